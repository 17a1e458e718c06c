#!/bin/sh
# Installs the Debian packages the build, the tests and the pictures need. As root it installs
# what is missing; otherwise it prints the one command that would. Further sets on request:
#   --fuzz or DOZEVUV_SETUP_FUZZ=1        clang and its sanitizer runtime for the fuzz targets
#   --windows or DOZEVUV_SETUP_WINDOWS=1  mingw-w64 cross compilers, zlib for them, and wine
#   --bench or DOZEVUV_SETUP_BENCH=1      the peer reader of the benchmark and python3
set -eu

PACKAGES="cmake g++ make pkg-config python3 googletest libgtest-dev libbenchmark-dev \
libfreetype-dev libfontconfig-dev fontconfig fonts-liberation2 libcairo2-dev zlib1g-dev libexpat1-dev"

for option in "$@"; do
    case "$option" in
        --fuzz) DOZEVUV_SETUP_FUZZ=1 ;;
        --windows) DOZEVUV_SETUP_WINDOWS=1 ;;
        --bench) DOZEVUV_SETUP_BENCH=1 ;;
        *) echo "setup-debian.sh: unknown option '$option'" >&2; exit 2 ;;
    esac
done
if [ "${DOZEVUV_SETUP_FUZZ:-0}" = 1 ]; then
    PACKAGES="$PACKAGES clang libclang-rt-14-dev"
fi
if [ "${DOZEVUV_SETUP_WINDOWS:-0}" = 1 ]; then
    PACKAGES="$PACKAGES mingw-w64 libz-mingw-w64-dev wine wine64"
fi
if [ "${DOZEVUV_SETUP_BENCH:-0}" = 1 ]; then
    PACKAGES="$PACKAGES libdxflib-dev"
fi

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing
