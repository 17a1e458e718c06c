#!/bin/sh
# Regenerates the golden traces tests/data/golden/*.trace.gz from the current build, for a change
# that alters output on purpose; the commit that carries the new traces says why they changed.
#
# Usage: tests/scripts/update_golden.sh [BUILD_DIR]      (default: build/debug)
#
# The traces are written by golden_test itself (DOZEVUV_UPDATE_GOLDEN=1), so the drawings, the
# font set-up and the line format are the ones the comparison uses. The table of drawings is
# kCases in tests/golden_test.cpp; a drawing that draws text has two traces:
#   NAME.truetype.trace.gz  no font folder: texts are "Arial" outlines (FreeType, Liberation Sans);
#                           the same as `dozevuv trace FILE | gzip`
#   NAME.shx.trace.gz       a temporary font folder holding tests/data/fonts/hershey-simplex.shx
#                           under its own name (default font hershey-simplex) and as txt.shx and
#                           simplex.shx, and hershey-simplex-uni.shx as romans.shx: the SHX names
#                           the drawings' text styles use. Styles naming other files (shape files,
#                           arial.ttf) stay on the outline path.
# A drawing without text has only the first. NAME.full.shx.trace.gz is the drawing read in full
# drawing mode (qvSetDrawingMode QV_DRAW_FULL) with the Hershey folder. Each trace is checked before it is written: a
# colour before any drawing, BeginText/EndText in pairs, progress rising to 100.
#
# tests/data/bench_small.dxf is made once by bench/make_dxf.py (below) and then kept as it is,
# so a change of the generator does not move its trace.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build/debug"}
golden="$root/tests/data/golden"

if [ ! -f "$root/tests/data/bench_small.dxf" ]; then
    python3 "$root/bench/make_dxf.py" --entities 200 --seed 1 -o "$root/tests/data/bench_small.dxf"
fi

cmake --build "$build" --target golden_test -j4
mkdir -p "$golden"
rm -f "$golden"/*.trace.gz
DOZEVUV_UPDATE_GOLDEN=1 "$build/tests/golden_test" --gtest_brief=1
# The traces just written must now compare equal.
"$build/tests/golden_test" --gtest_brief=1
du -ch "$golden"/*.trace.gz | tail -n 1
