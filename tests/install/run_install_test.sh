#!/bin/sh
# Installs the build into a temporary prefix, then builds the host outside the tree twice (with
# find_package and with pkg-config) and runs both on a drawing.
set -eu
build_dir=$1
source_dir=$2
drawing=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/dozevuv"

# Public headers compile alone in C++17 and C++20.
for standard in c++17 c++20; do
    for header in dozevuv.h sink.h; do
        echo "#include <$header>" | c++ -std=$standard -Wall -Wextra -Werror -fsyntax-only \
            -I"$prefix/include/dozevuv" -x c++ -
    done
done

cmake -S "$source_dir" -B "$work/with-cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/with-cmake" >/dev/null
LD_LIBRARY_PATH="$prefix/lib:${LD_LIBRARY_PATH:-}" "$work/with-cmake/install_host" "$drawing"

libdir=$(find "$prefix" -name dozevuv.pc -exec dirname {} \;)
export PKG_CONFIG_PATH="$libdir"
# shellcheck disable=SC2046
c++ -std=c++17 -Wall -Wextra -Werror -o "$work/with-pkg-config" "$source_dir/host.cpp" \
    $(pkg-config --cflags --libs dozevuv)
LD_LIBRARY_PATH="$prefix/lib:$(dirname "$libdir"):${LD_LIBRARY_PATH:-}" "$work/with-pkg-config" "$drawing"
