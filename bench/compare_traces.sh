#!/bin/sh
# Host-call traces before and after a change, byte for byte.
#
#   bench/compare_traces.sh record DOZEVUV FONTS OUT FILE.dxf...
#       writes OUT/<name>.trace (no font folder) and OUT/<name>.shx.trace (--fonts FONTS)
#       for every FILE with the command-line host DOZEVUV, in compatible mode (DRAWING=full:
#       in full mode).
#   bench/compare_traces.sh compare BEFORE AFTER
#       compares every trace of BEFORE with the one of the same name in AFTER; prints the
#       files that differ or are missing and exits 1 when there is any.
set -u

usage() {
    echo "usage: $0 record DOZEVUV FONTS OUT FILE.dxf... | compare BEFORE AFTER" >&2
    exit 2
}

[ $# -ge 1 ] || usage
mode=$1
shift

case $mode in
record)
    [ $# -ge 4 ] || usage
    dozevuv=$1
    fonts=$2
    out=$3
    shift 3
    mkdir -p "$out"
    # The drawing mode traced: compatible unless DRAWING=full; a command from before the modes
    # draws in compatible mode and has no option for it.
    drawing=
    if "$dozevuv" trace --help | grep -q -- --drawing; then drawing="--drawing=${DRAWING:-compatible}"; fi
    for file in "$@"; do
        name=$(basename "$file" .dxf)
        "$dozevuv" trace $drawing "$file" >"$out/$name.trace" 2>&1
        echo "exit $?" >>"$out/$name.trace"
        "$dozevuv" trace $drawing "$file" --fonts "$fonts" >"$out/$name.shx.trace" 2>&1
        echo "exit $?" >>"$out/$name.shx.trace"
    done
    ;;
compare)
    [ $# -eq 2 ] || usage
    before=$1
    after=$2
    compared=0
    differing=0
    for trace in "$before"/*.trace; do
        name=$(basename "$trace")
        compared=$((compared + 1))
        if [ ! -f "$after/$name" ]; then
            echo "missing: $name"
            differing=$((differing + 1))
        elif ! cmp -s "$trace" "$after/$name"; then
            echo "differs: $name"
            differing=$((differing + 1))
        fi
    done
    echo "$compared traces compared, $differing differ"
    [ "$differing" -eq 0 ]
    ;;
*)
    usage
    ;;
esac
