#!/bin/sh
# The command-line host's errors: every failure a user can meet gives its own exit status and
# one line on standard error that starts with "dozevuv: " (a usage error adds the usage line),
# and nothing on standard output.
#   cli_errors.sh DOZEVUV DRAWING          every case that any user can meet
#   cli_errors.sh DOZEVUV DRAWING --unreadable   a file without read permission (skipped, exit 77,
#                                                for root, who may read any file)
set -u
program=$1
drawing=$2
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
failures=0

# expect STATUS ERROR_LINES COMMAND...: runs the command and checks its status and output.
expect() {
    want=$1
    lines=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    status=$?
    got_lines=$(wc -l <"$work/err")
    first=$(head -n 1 "$work/err")
    if [ "$status" -ne "$want" ] || [ "$got_lines" -ne "$lines" ] || [ -s "$work/out" ] ||
        [ "${first#dozevuv: }" = "$first" ]; then
        echo "FAIL: $* -> exit $status (want $want), $got_lines error lines (want $lines):"
        cat "$work/err"
        failures=$((failures + 1))
    fi
}

if [ "${3:-}" = "--unreadable" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "running as root, who can read a file without read permission"
        exit 77
    fi
    cp "$drawing" "$work/locked.dxf"
    chmod 000 "$work/locked.dxf"
    expect 3 1 "$program" trace "$work/locked.dxf"
    expect 3 1 "$program" check "$work/locked.dxf"
    exit $((failures != 0))
fi

printf 'EXTENTS,1\n0.0,8.0\n' >"$work/notes.dxf"
mkdir "$work/folder"

# The input: missing, a directory, not DXF (the check command answers "no" with 1).
expect 3 1 "$program" trace "$work/missing.dxf"
expect 3 1 "$program" trace "$work/folder"
expect 4 1 "$program" trace "$work/notes.dxf"
expect 4 1 "$program" render "$work/notes.dxf" -o "$work/notes.svg"
expect 3 1 "$program" check "$work/missing.dxf"
expect 1 1 "$program" check "$work/notes.dxf"
# The output: a folder that does not exist, a full device.
expect 5 1 "$program" render "$drawing" -o "$work/missing/out.svg"
expect 5 1 "$program" render "$drawing" -o "$work/missing/out.png"
if [ -w /dev/full ]; then
    "$program" trace "$drawing" >/dev/full 2>"$work/err"
    status=$?
    if [ "$status" -ne 5 ] || [ "$(wc -l <"$work/err")" -ne 1 ]; then
        echo "FAIL: trace to a full device -> exit $status (want 5):"
        cat "$work/err"
        failures=$((failures + 1))
    fi
fi
# Usage: unknown option, unknown command, missing argument, bad option value.
expect 2 2 "$program" trace --no-such-option "$drawing"
expect 2 2 "$program" no-such-command "$drawing"
expect 2 2 "$program" trace
expect 2 2 "$program" trace --unit yard "$drawing"
expect 2 2 "$program" render --drawing sideways "$drawing" -o "$work/sideways.svg"
# A font folder or name that the library would not hold whole.
long=$(printf '%0260d' 0)
expect 2 2 "$program" trace --fonts "$long" "$drawing"
expect 2 2 "$program" info --fonts="$work/$long" "$drawing"
expect 2 2 "$program" render --default-font "$long" "$drawing" -o "$work/out.svg"
expect 2 1 "$program" render "$drawing" -o "$work/out.xyz"
expect 2 1 "$program" render "$drawing"
# A readable drawing is no error, also with the longest font folder and name.
longest=$(printf '%0259d' 0)
if ! "$program" trace --fonts "$longest" --default-font "$longest" "$drawing" >"$work/out" 2>"$work/err" ||
    [ -s "$work/err" ] || [ ! -s "$work/out" ]; then
    echo "FAIL: trace of $drawing"
    failures=$((failures + 1))
fi
exit $((failures != 0))
