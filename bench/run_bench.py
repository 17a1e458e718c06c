#!/usr/bin/env python3
"""Read benchmark, side by side with the peers, in one run.

Makes the benchmark drawings (1, 10 and 100 MB) with make_dxf.py, builds the dxflib peer
(Debian's libdxflib-dev) and the every-byte-once limit, then for each drawing runs, round after
round, each of: our reader drawing into a counting host with the texts on the TrueType path, the
same with an SHX font for the styles, the dxflib peer (parse only) and the memchr limit. Every
run is a fresh process reading the file once, so the runs alternate under the same machine load
and each peak memory is that of one read. Prints the medians as a table of MB/s and peak memory
with the ratios to the dxflib peer, then how time and memory grow with the drawing.

With --moving-realloc our reader runs under the shim of peers/moving_realloc.c, whose realloc
always allocates anew, copies and frees, as a heap that cannot grow a large block in place does.
With --in-block the drawings hold their entities in one block that model space inserts once
(make_dxf.py --in-block), so that the reader's block storage grows with the drawing.

Usage: bench/run_bench.py [--build build/release] [--sizes 1,10,25,50,100] [--repeat 5]
                          [--moving-realloc] [--in-block]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ENTITIES_FOR_MB = {1: 2000, 10: 25000, 25: 64000, 50: 128000, 100: 255000}
PEAK_RSS = os.path.join(HERE, "peers", "peak_rss")
MOVING_REALLOC = os.path.join(HERE, "peers", "moving_realloc.so")


def measured(command, env=None):
    """Runs a command under the peak-memory probe: (wall seconds, peak RSS in MB of that
    process alone, stdout)."""
    start = time.perf_counter()
    done = subprocess.run([PEAK_RSS] + command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          check=False, env=env)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(command), done.stderr))
    peak_kb = [line.split()[1] for line in done.stderr.splitlines() if line.startswith("peak_rss_kb ")]
    return seconds, float(peak_kb[-1]) / 1024.0, done.stdout


def ours(bench, path, extra, env):
    """One read in a fresh process: seconds of the read alone, as the benchmark reports it, and
    the peak memory of the process."""
    _, peak, out = measured([bench, "--repeat", "1"] + extra + [path], env)
    fields = dict(line.split(" ", 1) for line in out.strip().splitlines())
    return float(fields["seconds_median"]), peak


def peer(program, path):
    seconds, peak, _ = measured([program, path])
    return seconds, peak


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--sizes", default="1,10,100")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--moving-realloc", action="store_true",
                        help="run our reader with a realloc that always moves the block")
    parser.add_argument("--in-block", action="store_true",
                        help="drawings whose entities lie in one block inserted once")
    args = parser.parse_args()

    bench = os.path.join(args.build, "bench", "dozevuv_bench")
    if not os.path.exists(bench):
        sys.exit("build the release preset first: cmake --preset release && cmake --build --preset release")
    data = os.path.join(args.build, "bench-data")
    os.makedirs(data, exist_ok=True)

    # SHX fonts for the styles of the benchmark drawings ("txt" and "romans.shx").
    fonts = os.path.join(data, "fonts")
    os.makedirs(fonts, exist_ok=True)
    source_font = os.path.join(ROOT, "tests", "data", "fonts", "hershey-simplex.shx")
    for name in ("txt.shx", "romans.shx"):
        shutil.copyfile(source_font, os.path.join(fonts, name))

    subprocess.run(["make", "-s", "-C", os.path.join(HERE, "peers"), "all"], check=True)
    dxflib_peer = os.path.join(HERE, "peers", "dxflib_peer")
    memchr_limit = os.path.join(HERE, "peers", "memchr_limit")

    ours_env = None
    if args.moving_realloc:
        ours_env = dict(os.environ, LD_PRELOAD=MOVING_REALLOC)
    readers = [
        ("dozeVUV, TrueType texts", lambda path: ours(bench, path, [], ours_env)),
        ("dozeVUV, SHX texts", lambda path: ours(bench, path, ["--fonts", fonts], ours_env)),
        ("dxflib (parse only)", lambda path: peer(dxflib_peer, path)),
        ("memchr limit", lambda path: peer(memchr_limit, path)),
    ]

    print("| drawing | reader | MB/s | peak MB | peak / file | x dxflib |")
    print("|---|---|---|---|---|---|")
    medians = {}
    for size in [int(s) for s in args.sizes.split(",")]:
        layout = ["--in-block"] if args.in_block else []
        path = os.path.join(data, "bench_%dmb%s.dxf" % (size, "_in_block" if args.in_block else ""))
        if not os.path.exists(path):
            subprocess.run([sys.executable, os.path.join(HERE, "make_dxf.py"), "--entities",
                            str(ENTITIES_FOR_MB[size]), "--seed", "1"] + layout + ["-o", path], check=True)
        megabytes = os.path.getsize(path) / 1e6
        runs = {name: [] for name, _ in readers}
        for _ in range(args.repeat):
            for name, read in readers:
                runs[name].append(read(path))
        for name, _ in readers:
            seconds = statistics.median(r[0] for r in runs[name])
            peak = statistics.median(r[1] for r in runs[name])
            medians[(size, name)] = (seconds, peak, megabytes)
        peer_rate = megabytes / medians[(size, "dxflib (parse only)")][0]
        for name, _ in readers:
            seconds, peak, _ = medians[(size, name)]
            rate = megabytes / seconds
            print("| %.0f MB | %s | %.1f | %.1f | %.2f | %.1f |"
                  % (megabytes, name, rate, peak, peak / megabytes, rate / peer_rate))
        sys.stdout.flush()

    sizes = sorted({size for size, _ in medians})
    if len(sizes) >= 2:
        small, large = sizes[-2], sizes[-1]
        print()
        print("time of the %d MB drawing over the %d MB one (file sizes %.2f apart):"
              % (large, small, medians[(large, readers[0][0])][2] / medians[(small, readers[0][0])][2]))
        for name, _ in readers[:3]:
            print("  %s: %.2f" % (name, medians[(large, name)][0] / medians[(small, name)][0]))


if __name__ == "__main__":
    main()
