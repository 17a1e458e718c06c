#!/bin/sh
# The command-line host on inputs that are no regular files: a FIFO with a writer, standard input
# as "-" and as /dev/stdin give every command the output it gives on the regular file, and the
# temporary copy they are read through is gone afterwards, however the command ended. A command
# that blocks on such an input is ended by the test's time limit (tests/cmake/cli_inputs.cmake).
#   cli_inputs.sh DOZEVUV DRAWING
set -u
program=$1
drawing=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
TMPDIR=$work/tmp
export TMPDIR
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The temporary folder holds nothing once a command has ended.
check_clean() {
    if [ -n "$(ls -A "$TMPDIR")" ]; then
        fail "$1 left files in TMPDIR:" "$(ls -A "$TMPDIR")"
        rm -rf "${TMPDIR:?}"/*
    fi
}

# reference OUT COMMAND [ARGUMENTS]: the command's output and status on the regular file; render
# writes its picture to OUT.
reference() {
    out=$1
    shift
    "$program" "$@" "$drawing" >"$work/want.out" 2>"$work/want.err"
    echo $? >"$work/want.status"
    if [ -n "$out" ]; then mv "$out" "$work/want.picture"; fi
}

# compare HOW OUT: the last run's output, status and picture against those of reference.
compare() {
    echo "$status" >"$work/got.status"
    if ! cmp -s "$work/want.status" "$work/got.status" || ! cmp -s "$work/want.out" "$work/got.out" ||
        [ -s "$work/got.err" ]; then
        fail "$1: exit $status (want $(cat "$work/want.status")), $(wc -c <"$work/got.out") bytes of output" \
            "(want $(wc -c <"$work/want.out")):" "$(cat "$work/got.err")"
    elif [ -n "$2" ] && ! cmp -s "$work/want.picture" "$2"; then
        fail "$1: the picture differs from that of the file"
    fi
    rm -f "$2"
    check_clean "$1"
}

mkfifo "$work/pipe.dxf"
for command in check info trace render; do
    out=
    set -- "$command"
    if [ "$command" = render ]; then
        out=$work/picture.svg
        set -- render -o "$out"
    fi
    reference "$out" "$@"

    # A FIFO with a writer. A writer that is still waiting to open it was never read: end it.
    cat "$drawing" >"$work/pipe.dxf" &
    writer=$!
    "$program" "$@" "$work/pipe.dxf" >"$work/got.out" 2>"$work/got.err"
    status=$?
    kill "$writer" 2>/dev/null
    wait "$writer" 2>/dev/null
    compare "$command on a FIFO" "$out"

    "$program" "$@" - <"$drawing" >"$work/got.out" 2>"$work/got.err"
    status=$?
    compare "$command - from a file" "$out"

    cat "$drawing" | "$program" "$@" - >"$work/got.out" 2>"$work/got.err"
    status=$?
    compare "$command - from a pipe" "$out"

    cat "$drawing" | "$program" "$@" /dev/stdin >"$work/got.out" 2>"$work/got.err"
    status=$?
    compare "$command /dev/stdin from a pipe" "$out"
done

# Ends other than success leave no copy either: not DXF, the output closed early (SIGPIPE), the
# output full. None of them is reported on standard output.
printf 'EXTENTS,1\n0.0,8.0\n' | "$program" info - >"$work/got.out" 2>"$work/got.err"
status=$?
if [ "$status" -ne 4 ] || [ "$(cat "$work/got.err")" != "dozevuv: '-' is not a DXF file" ] || [ -s "$work/got.out" ]; then
    fail "info - of a text: exit $status (want 4):" "$(cat "$work/got.err")"
fi
check_clean "info - of a text"
printf 'EXTENTS,1\n0.0,8.0\n' | "$program" check - >/dev/null 2>&1
status=$?
if [ "$status" -ne 1 ]; then fail "check - of a text: exit $status (want 1)"; fi
check_clean "check - of a text"
"$program" trace - <"$drawing" 2>/dev/null | head -n 1 >/dev/null
check_clean "trace - into a pipe closed after one line"
if [ -w /dev/full ]; then
    "$program" trace - <"$drawing" >/dev/full 2>"$work/got.err"
    status=$?
    if [ "$status" -ne 5 ]; then fail "trace - to a full device: exit $status (want 5)"; fi
    check_clean "trace - to a full device"
fi

# No folder for the copy: the input cannot be read, one line.
TMPDIR=$work/missing "$program" info - <"$drawing" >"$work/got.out" 2>"$work/got.err"
status=$?
if [ "$status" -ne 3 ] || [ "$(wc -l <"$work/got.err")" -ne 1 ] || [ -s "$work/got.out" ]; then
    fail "info - without a temporary folder: exit $status (want 3):" "$(cat "$work/got.err")"
fi
exit $((failures != 0))
