#!/usr/bin/env python3
"""Read benchmark, side by side with the peers, in one run.

Makes the benchmark drawings (1, 10 and 100 MB) with make_dxf.py, builds the dxflib peer
(Debian's libdxflib-dev) and the every-byte-once limit, then for each drawing runs, in turn:
our reader drawing into a counting host with the texts on the TrueType path, the same with an
SHX font for the styles, the dxflib peer (parse only) and the memchr limit. Prints a table of
MB/s and peak memory with the ratios to the dxflib peer.

Usage: bench/run_bench.py [--build build/release] [--sizes 1,10,100] [--repeat 3]
"""

import argparse
import os
import resource
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ENTITIES_FOR_MB = {1: 2000, 10: 25000, 100: 255000}


def run_child(command):
    """Runs a command, returns (seconds, peak RSS in MB of that child, stdout)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(command), done.stderr))
    after = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    return seconds, max(after, before) / 1024.0, done.stdout


def best_of(command, repeat):
    runs = [run_child(command) for _ in range(repeat)]
    runs.sort(key=lambda r: r[0])
    return runs[len(runs) // 2]


def ours(bench, path, repeat, extra):
    """Median seconds of the read alone (reported by the benchmark) and its peak memory."""
    _, _, out = run_child([bench, "--repeat", str(repeat)] + extra + [path])
    fields = dict(line.split(" ", 1) for line in out.strip().splitlines())
    return float(fields["seconds_median"]), float(fields["peak_rss_mb"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--sizes", default="1,10,100")
    parser.add_argument("--repeat", type=int, default=3)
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

    subprocess.run(["make", "-s", "-C", os.path.join(HERE, "peers"), "dxflib_peer", "memchr_limit"], check=True)
    dxflib_peer = os.path.join(HERE, "peers", "dxflib_peer")
    memchr_limit = os.path.join(HERE, "peers", "memchr_limit")

    print("| drawing | reader | MB/s | peak MB | x dxflib |")
    print("|---|---|---|---|---|")
    for size in [int(s) for s in args.sizes.split(",")]:
        path = os.path.join(data, "bench_%dmb.dxf" % size)
        if not os.path.exists(path):
            subprocess.run([sys.executable, os.path.join(HERE, "make_dxf.py"), "--entities",
                            str(ENTITIES_FOR_MB[size]), "--seed", "1", "-o", path], check=True)
        megabytes = os.path.getsize(path) / 1e6
        peer_seconds, peer_peak, _ = best_of([dxflib_peer, path], args.repeat)
        limit_seconds, _, _ = best_of([memchr_limit, path], args.repeat)
        tt_seconds, tt_peak = ours(bench, path, args.repeat, [])
        shx_seconds, shx_peak = ours(bench, path, args.repeat, ["--fonts", fonts])
        peer_rate = megabytes / peer_seconds
        rows = [
            ("dozeVUV, TrueType texts", megabytes / tt_seconds, tt_peak),
            ("dozeVUV, SHX texts", megabytes / shx_seconds, shx_peak),
            ("dxflib (parse only)", peer_rate, peer_peak),
            ("memchr limit", megabytes / limit_seconds, float("nan")),
        ]
        for name, rate, peak in rows:
            print("| %.0f MB | %s | %.1f | %.1f | %.1f |" % (megabytes, name, rate, peak, rate / peer_rate))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
