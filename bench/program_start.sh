#!/usr/bin/env bash
# Times the whole program's start and measures its memory, beside an empty Qt window measured the
# same way in the same run. Usage: bench/program_start.sh [runs]   (at least 5; default 5)
#
# Under Xvfb with openbox, the program (on a fresh copy of the bundled anthology each run) and
# bench_emptywindow (a plain window of the main window's size painting one label) start in turn.
# Each is timed from just before its start to its first painted window, read from Qt's own
# painting log (QT_LOGGING_RULES=qt.widgets.painting=true: the first "Flushing" of a non-empty
# region, stamped with the monotonic clock). 10 s after its start the resident memory of its
# whole process tree is summed from /proc/<pid>/smaps_rollup of every process in it (PSS and
# RSS). Then it gets SIGTERM, and the time until the last process of the tree is gone is noted.
# Prints median (min-max) of every figure, the start ratio, and whether the targets hold: start
# within 1.5x of the empty window; PSS and RSS of the tree under 200 MB (10^6 bytes).
# The banner's page goes to a proxy nobody listens on, so no network is used.
# ODELANE_BENCH_CURRENT_TEXT names a file that each run's copy takes as its current text
# (Tem/00.dat), for the start with a large text.
# Build folder: build-bench (Release), or ODELANE_BENCH_BUILD. A QTWEBENGINE_CHROMIUM_FLAGS of
# the caller reaches the program (it adds its own after them), for trying engine switches.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
[ "$runs" -ge 5 ] || runs=5
build=${ODELANE_BENCH_BUILD:-$root/build-bench}

if [ -z "${ODELANE_BENCH_IN_XVFB:-}" ]; then
    # shellcheck source=../scripts/deps.sh
    source "$root/scripts/deps.sh"
    odelane_install_packages
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j2 --target odelane bench_emptywindow >/dev/null
    # A display of our own, whatever the caller's session: every run sees the same screen.
    ODELANE_BENCH_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$runs"
fi

scratch=$(mktemp -d)
openbox_pid=
cleanup() {
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

python3 - "$build/bin/odelane" "$build/bin/bench_emptywindow" "$root/data" "$scratch" "$runs" \
    <<'PY'
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import time

program, empty, data, scratch, runs = sys.argv[1:6]
runs = int(runs)
SETTLE = 10.0          # seconds from start to the memory reading
START_RATIO = 1.5      # target: start within this factor of the empty window
MEMORY_LIMIT = 200e6   # target: bytes of PSS and of RSS over the process tree
FLUSH = re.compile(r"^\s*(\d+\.\d+) Flushing QRegion\((?!null)")


def children_of():
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        table.setdefault(parent, []).append(int(entry))
    return table


def tree(pid):
    table = children_of()
    found, queue = [], [pid]
    while queue:
        current = queue.pop()
        found.append(current)
        queue += table.get(current, [])
    return found


def memory(pids):
    """PSS and RSS in bytes, summed over the processes."""
    pss = rss = 0
    for pid in pids:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    name, _, rest = line.partition(":")
                    if name == "Pss":
                        pss += int(rest.split()[0]) * 1024
                    elif name == "Rss":
                        rss += int(rest.split()[0]) * 1024
        except OSError:
            pass
    return pss, rss


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def run_once(kind, number):
    folder = os.path.join(scratch, "%s%d" % (kind, number))
    shutil.copytree(data, folder)
    if os.environ.get("ODELANE_BENCH_CURRENT_TEXT"):
        shutil.copyfile(os.environ["ODELANE_BENCH_CURRENT_TEXT"],
                        os.path.join(folder, "Tem", "00.dat"))
    env = dict(os.environ)
    env.update({
        "QT_LOGGING_RULES": "qt.widgets.painting=true",
        "QT_MESSAGE_PATTERN": "%{time boot} %{message}",
        "ODELANE_PROGRAM_FOLDER": folder + "/",
        "http_proxy": "http://127.0.0.1:9",
        "https_proxy": "http://127.0.0.1:9",
    })
    log_path = os.path.join(folder, "painting.log")
    with open(log_path, "wb") as log:
        started = time.monotonic()
        process = subprocess.Popen([program if kind == "ours" else empty], cwd=folder, env=env,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   start_new_session=True)
        time.sleep(max(0.0, started + SETTLE - time.monotonic()))
        pids = tree(process.pid)
        pss, rss = memory(pids)
        process.send_signal(signal.SIGTERM)
        asked = time.monotonic()
        while any(alive(p) for p in pids) and time.monotonic() - asked < 20:
            time.sleep(0.01)
        ended = time.monotonic() - asked
        leftovers = [p for p in pids if alive(p)]
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
    first = None
    with open(log_path, errors="replace") as log:
        for line in log:
            match = FLUSH.match(line)
            if match:
                first = (float(match.group(1)) - started) * 1000
                break
    shutil.rmtree(folder, ignore_errors=True)
    return {"start": first, "pss": pss / 1e6, "rss": rss / 1e6, "processes": len(pids),
            "end": ended * 1000, "leftovers": len(leftovers)}


results = {"ours": [], "empty": []}
for number in range(runs):
    # In turn, so that a slower moment of the machine falls on both.
    for kind in ("empty", "ours"):
        result = run_once(kind, number)
        results[kind].append(result)
        print("run %d %-5s start %s ms, PSS %.1f MB, RSS %.1f MB, %d processes, ended %.0f ms "
              "after SIGTERM%s" % (number + 1, kind,
                                   "%.1f" % result["start"] if result["start"] else "(no paint)",
                                   result["pss"], result["rss"], result["processes"],
                                   result["end"],
                                   ", %d left running" % result["leftovers"]
                                   if result["leftovers"] else ""), flush=True)


def summary(values, unit, digits=1):
    values = [v for v in values if v is not None]
    if not values:
        return "none"
    return "%.*f %s (%.*f-%.*f)" % (digits, statistics.median(values), unit, digits, min(values),
                                    digits, max(values))


print()
print("%d runs each, median (min-max); memory is the whole process tree %d s after start"
      % (runs, SETTLE))
print("%-14s %-24s %-24s %-24s %-11s %s" % ("", "start to first paint", "PSS", "RSS",
                                             "processes", "end after SIGTERM"))
for kind, label in (("ours", "program"), ("empty", "empty window")):
    rows = results[kind]
    print("%-14s %-24s %-24s %-24s %-11s %s" % (
        label, summary([r["start"] for r in rows], "ms"), summary([r["pss"] for r in rows], "MB"),
        summary([r["rss"] for r in rows], "MB"),
        summary([r["processes"] for r in rows], "", 0).strip(),
        summary([r["end"] for r in rows], "ms", 0)))

ours_start = [r["start"] for r in results["ours"]]
empty_start = [r["start"] for r in results["empty"]]
if None in ours_start or None in empty_start:
    print("a run painted no window: no ratio")
    sys.exit(1)
ratio = statistics.median(ours_start) / statistics.median(empty_start)
pss = statistics.median(r["pss"] for r in results["ours"])
rss = statistics.median(r["rss"] for r in results["ours"])
left = sum(r["leftovers"] for r in results["ours"])


def verdict(ok):
    return "met" if ok else "MISSED"


print()
print("start ratio program / empty window: %.2fx" % ratio)
print("target start within %.1fx of the empty window: %s" % (START_RATIO, verdict(ratio <= START_RATIO)))
print("target PSS of the tree under 200 MB: %s (%.1f MB)" % (verdict(pss < MEMORY_LIMIT / 1e6), pss))
print("target RSS of the tree under 200 MB: %s (%.1f MB)" % (verdict(rss < MEMORY_LIMIT / 1e6), rss))
print("processes still running 20 s after SIGTERM: %d" % left)
PY
