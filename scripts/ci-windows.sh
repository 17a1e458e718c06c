#!/bin/sh
# Continuous integration for Windows: cross-builds the windows preset (dozeVUV.dll, its tests and
# the Windows host) with mingw-w64 and runs every test under wine, one wine server serving them all.
set -eu
cd "$(dirname "$0")/.."

DOZEVUV_SETUP_WINDOWS=1 ./scripts/setup-debian.sh
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake --preset windows
cmake --build --preset windows -j "$jobs"

# The same wine settings as the windows test preset, for the server started here.
export WINEDEBUG=-all
export WINEPREFIX="$PWD/build/windows/wineprefix"
export WINEDLLOVERRIDES="mscoree,mshtml="

mkdir -p "$WINEPREFIX"

# A persistent server for the whole run: without it every test starts one and then waits seconds
# for it to exit. Its output is detached so that it does not hold the job's output open.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
# Creates the prefix on the first run, so that no test pays for it.
wine cmd /c exit </dev/null >/dev/null 2>&1

# Under load wine now and then fails to start a test process at all (no output, a few
# milliseconds); a test that fails is run once more, so only a failure seen twice fails.
ctest --preset windows -j "$jobs" --repeat until-pass:2
