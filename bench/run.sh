#!/usr/bin/env bash
# Builds the benchmarks, makes the texts in a scratch folder and prints one report: our text view
# beside the floor (a minimal program that maps, splits and wraps the file), a Qt window that
# paints a label, QPlainTextEdit and (when installed) QScintilla, all measured in this run, then
# each target with "met" or "MISSED". Usage: bench/run.sh [runs]   (at least 5; default 5)
# Build folder: build-bench (Release). Texts: the largest bundled entry; the bundled entries
# concatenated and repeated to about 4 MB; that text repeated 12 times (about 49 MB) and 49 times
# (about 200 MB). The runs of all programs on one text alternate, so a busy moment of the machine
# falls on all of them alike.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
command_line="bench/run.sh${*:+ $*}"
runs=${1:-5}
[ "$runs" -ge 5 ] || runs=5
build="$root/build-bench"

# shellcheck source=../scripts/deps.sh
source "$root/scripts/deps.sh"
odelane_install_packages
# The peer view and the profiler are optional: a package that cannot be installed is skipped.
for pkg in libqscintilla2-qt6-dev valgrind; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        if [ "$(id -u)" -eq 0 ]; then
            apt-get install -y -q "$pkg" >/dev/null 2>&1 || echo "$pkg: not installed, skipped"
        elif command -v sudo >/dev/null 2>&1; then
            sudo apt-get install -y -q "$pkg" >/dev/null 2>&1 || echo "$pkg: not installed, skipped"
        fi
    fi
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(bench_floor bench_firstpaint bench_window bench_textview bench_find bench_settings)
# The QScintilla program exists only when the configure step found the library.
if grep -q '^QSCINTILLA_LIBRARY:FILEPATH=/' "$build/CMakeCache.txt"; then
    targets+=(bench_firstpaint_qsci)
fi
cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null
bin="$build/bin"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
started=$(date +%s)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

entries="$root/data/Data/Odelane"
# Largest entry file by size; the list file is not an entry.
small=$(find "$entries" -maxdepth 1 -name '[0-9]*.txt' -printf '%s %p\n' | sort -nr | head -1 |
    cut -d' ' -f2)
small_number=$(basename "$small" .txt)
python3 - "$entries" "$scratch" <<'PY'
import glob, os, sys
entries, scratch = sys.argv[1:3]
files = sorted(glob.glob(os.path.join(entries, "[0-9]*.txt")), key=lambda p: int(os.path.basename(p)[:-4]))
# Whole entries, each ended by CR LF, so no double-byte character is cut.
joined = b"".join(open(p, "rb").read().rstrip(b"\r\n") + b"\r\n" for p in files)
text = b""
while len(text) < 4_100_000:
    text += joined
cut = text.rfind(b"\r\n", 0, 4_100_000) + 2
text = text[:cut]
open(os.path.join(scratch, "text4mb.txt"), "wb").write(text)
open(os.path.join(scratch, "text49mb.txt"), "wb").write(text * 12)
open(os.path.join(scratch, "text200mb.txt"), "wb").write(text * 49)
PY
cp "$small" "$scratch/small.txt"

# A peer whose one run on 200 MB takes longer than this is reported as skipped.
slow_limit=60
results="$scratch/results.txt"
: >"$results"
kinds=(floor ours empty plain scintilla scintilla_wrap_first)
for text in small text4mb text49mb text200mb; do
    file="$scratch/$text.txt"
    for ((run = 0; run < runs; run++)); do
        for kind in "${kinds[@]}"; do
            limit=300
            case "$kind" in
            floor) program="$bin/bench_floor" ;;
            scintilla*) program="$bin/bench_firstpaint_qsci" ;;
            *) program="$bin/bench_firstpaint" ;;
            esac
            [ -x "$program" ] || continue
            # Wrapping before the text is shown on the smaller texts only: it takes tens of
            # seconds at 49 MB.
            if [ "$kind" = scintilla_wrap_first ] && [ "$text" != small ] && [ "$text" != text4mb ]; then
                continue
            fi
            # On 200 MB the slow peers get one run, cut off after slow_limit seconds.
            if [ "$text" = text200mb ] && { [ "$kind" = plain ] || [ "$kind" = scintilla ]; }; then
                [ "$run" -eq 0 ] || continue
                limit=$slow_limit
            fi
            extra=()
            [ "$kind" = ours ] && extra=(scroll)
            status=0
            if [ "$kind" = floor ]; then
                line=$(timeout "$limit" "$program" "$file" "$(date +%s%N)" 2>/dev/null) || status=$?
            else
                line=$(timeout "$limit" "$program" "$kind" "$file" "$(date +%s%N)" "${extra[@]}" \
                    2>/dev/null) || status=$?
            fi
            if [ "$status" -eq 124 ]; then
                line="timeout_s=$limit"
            elif [ "$status" -ne 0 ] || [ -z "$line" ]; then
                line="failed=1"
            fi
            echo "$text $kind $line" >>"$results"
        done
    done
done

"$bin/bench_window" "$root/data" "$small_number" 2>"$scratch/window.err" >"$scratch/window.txt" ||
    echo "bench_window failed: $(cat "$scratch/window.err")" >&2
# Typing in the middle of each large text: 50 keys, each until painted.
for text in text4mb text49mb text200mb; do
    line=$("$bin/bench_textview" "$scratch/$text.txt" 2>"$scratch/typing.err") || {
        line="failed=1"
        echo "bench_textview $text failed: $(tail -1 "$scratch/typing.err")" >&2
    }
    echo "$text typing $line" >>"$results"
done

python3 - "$results" "$scratch/window.txt" "$scratch" "$small_number" "$runs" "$slow_limit" \
    "$command_line" "$load_before" "$started" "$root" "$(nproc)" <<'PY'
import os, platform, re, statistics, subprocess, sys, time

(results, window, scratch, small_number, runs, slow_limit, command_line, load_before, started,
 root, nproc) = sys.argv[1:12]
data = {}
for line in open(results):
    text, kind, *pairs = line.split()
    for pair in pairs:
        key, value = pair.split("=")
        data.setdefault((text, kind, key), []).append(float(value))

texts = ("small", "text4mb", "text49mb", "text200mb")
sizes = {t: os.path.getsize(os.path.join(scratch, t + ".txt")) for t in texts}
names = {"small": "125 KB entry", "text4mb": "4.1 MB", "text49mb": "49 MB", "text200mb": "200 MB"}
mb = {t: sizes[t] / 1e6 for t in texts}

def values(text, kind, key):
    return data.get((text, kind, key), [])

def med(text, kind, key):
    v = values(text, kind, key)
    return statistics.median(v) if v else None

def cell(text, kind, key, scale=1.0, fmt="{:.1f}"):
    v = values(text, kind, key)
    if not v:
        if values(text, kind, "timeout_s"):
            return "skipped (one run > {} s)".format(slow_limit)
        if values(text, kind, "failed"):
            return "failed"
        return "n/a"
    v = [x * scale for x in v]
    if len(v) == 1:
        return (fmt + " (1 run)").format(v[0])
    return (fmt + " (" + fmt + "-" + fmt + ")").format(statistics.median(v), min(v), max(v))

def ratio(a, b):
    return "n/a" if a is None or b is None or b == 0 else "{:.2f}x".format(a / b)

def first(line_re, path):
    try:
        m = re.search(line_re, open(path).read())
    except OSError:
        return None
    return m

# The machine and the code measured.
cpu = "unknown"
for line in open("/proc/cpuinfo"):
    if line.startswith("model name"):
        cpu = line.split(":", 1)[1].strip()
        break
mem_kb = next(int(l.split()[1]) for l in open("/proc/meminfo") if l.startswith("MemTotal"))
try:
    commit = subprocess.run(["git", "-C", root, "rev-parse", "--short", "HEAD"], capture_output=True,
                            text=True).stdout.strip() or "unknown"
    dirty = subprocess.run(["git", "-C", root, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.strip()
    commit += " with local changes" if dirty else ""
except OSError:
    commit = "unknown"
load_after = " ".join(open("/proc/loadavg").read().split()[:3])
print("Odelane benchmarks, {}".format(time.strftime("%Y-%m-%d %H:%M")))
print("Command: {}   ({} runs per figure; QPlainTextEdit and QScintilla 1 run on 200 MB)".format(
      command_line, runs))
print("Machine: {} CPUs (nproc), {}, {:.1f} GB RAM, Linux {}; code at {}".format(
      nproc, cpu, mem_kb / 1048576, platform.release(), commit))
print("Load average (1, 5, 15 min) before: {}, after: {}; the run took {:.0f} s".format(
      load_before, load_after, time.time() - int(started)))
print("Texts: 125 KB = the largest bundled entry ({}.txt); 4.1 MB = the entries joined and repeated;"
      .format(small_number))
print("       49 MB and 200 MB = the 4.1 MB text 12 and 49 times. Sizes: " + ", ".join(
      "{} {:,} B".format(names[t], sizes[t]) for t in texts))
print("All views 473 x 409 pixels, 12 px Song face, word wrap on, offscreen. Times run from just")
print("before the process starts to the end of its first paint (the floor: to the end of its wrap).")
print()

peers = [("floor", "floor"), ("ours", "ours"), ("empty", "empty window"),
         ("plain", "QPlainTextEdit"), ("scintilla", "QScintilla")]
def table(title, key, scale, fmt, floor_key):
    print(title)
    print("| text | " + " | ".join(n for _, n in peers)
          + " | ours/floor | ours/empty | ours/QPlainTextEdit | ours/QScintilla |")
    print("|---" * (len(peers) + 5) + "|")
    for t in texts:
        k = lambda kind: floor_key if kind == "floor" else key
        cells = [cell(t, kind, k(kind), scale, fmt) for kind, _ in peers]
        ours = med(t, "ours", key)
        # The empty window reads no text: only the entry's row compares a start with it.
        ratios = [ratio(ours, med(t, "floor", floor_key)),
                  ratio(ours, med(t, "empty", key)) if t == "small" else "",
                  ratio(ours, med(t, "plain", key)), ratio(ours, med(t, "scintilla", key))]
        print("| {} | {} | {} |".format(names[t], " | ".join(cells), " | ".join(ratios)))
    print()

table("A: process start to first paint, ms, median (min-max). QScintilla gets its text first and "
      "its wrap mode after the text,\n   as its users set it up; the empty window paints a label "
      "\"empty\" in the same font.", "first_paint_ms", 1.0, "{:.1f}", "done_ms")
table("C: peak resident memory (maxrss), MB, median (min-max)", "maxrss_kb", 1 / 1024, "{:.0f}",
      "maxrss_kb")

after = med("text4mb", "scintilla", "first_paint_ms")
before = med("text4mb", "scintilla_wrap_first", "first_paint_ms")
if after is not None or before is not None:
    print("QScintilla's set-up order, start to first paint, ms: wrap mode after the text (as above) "
          "vs wrap mode set before the text")
    for t in ("small", "text4mb"):
        print("  {}: after {}, before {}; before/after {}".format(
              names[t], cell(t, "scintilla", "first_paint_ms"),
              cell(t, "scintilla_wrap_first", "first_paint_ms"),
              ratio(med(t, "scintilla_wrap_first", "first_paint_ms"),
                    med(t, "scintilla", "first_paint_ms"))))
    print()

window_d = None
m = first(r"D_window_entry_ms median=(\S+) min=(\S+) max=(\S+) runs=(\d+)", window)
if m:
    window_d = float(m.group(1))
print("Ours only, ms, median (min-max)")
print("| measure | 125 KB | 4.1 MB | 49 MB | 200 MB |")
print("|---|---|---|---|---|")
print("| B: scroll to the last row + paint | " + " | ".join(
      cell(t, "ours", "scroll_ms", fmt="{:.2f}") for t in texts) + " |")
for key, label in (("first_key_ms", "E: first typed character mid-text until painted"),
                   ("median_key_ms", "E: typed character, median of 50"),
                   ("max_key_ms", "E: typed character, slowest of 50")):
    print("| {} | | ".format(label) + " | ".join(
          "{:.3f}".format(med(t, "typing", key)) if med(t, "typing", key) is not None else "n/a"
          for t in texts[1:]) + " |")
for key, label in (("row_layout_ms", "F: whole text laid out in rows (horizontal view)"),
                   ("column_layout_ms", "F: whole text laid out in columns (vertical view)")):
    print("| {} | | ".format(label) + " | ".join(
          "{:.3f}".format(med(t, "typing", key)) if med(t, "typing", key) is not None else "n/a"
          for t in texts[1:]) + " |")
print("| D: main window, choosing entry {} (ListBox1Click) until painted, {} runs | {} | | | |".format(
      small_number, m.group(4) if m else "n/a",
      "{:.2f} ({:.2f}-{:.2f})".format(*map(float, m.group(1, 2, 3))) if m else "n/a"))
def count(text, kind, key="rows"):
    value = med(text, kind, key)
    return "n/a" if value is None else "{:,.0f}".format(value)
print("| display rows at first paint: ours (columns per row) / floor (75) / QScintilla | " + " | ".join(
      "{} ({}) / {} / {}".format(count(t, "ours"), count(t, "ours", "columns"), count(t, "floor"),
                                 count(t, "scintilla")) for t in texts) + " |")
print("| lines (floor) | " + " | ".join(count(t, "floor", "lines") for t in texts) + " |")
print()

# Growth from 49 MB to 200 MB: what each further MB costs, against what each MB of the 49 MB
# text cost above the fixed start (the empty window). Linear growth keeps the two close.
print("Growth from 49 MB to 200 MB, per MB of text (ours; the floor in brackets)")
def growth(kind, key, base, scale=1.0):
    a, b = med("text49mb", kind, key), med("text200mb", kind, key)
    if a is None or b is None:
        return None, None
    per_mb_49 = (a - base) * scale / mb["text49mb"]
    marginal = (b - a) * scale / (mb["text200mb"] - mb["text49mb"])
    return per_mb_49, marginal
empty_ms = med("small", "empty", "first_paint_ms") or 0.0
empty_kb = med("small", "empty", "maxrss_kb") or 0.0
linear = {}
for label, key, floor_key, base, scale, unit in (
        ("time", "first_paint_ms", "done_ms", empty_ms, 1.0, "ms"),
        ("memory", "maxrss_kb", "maxrss_kb", empty_kb, 1 / 1024, "MB")):
    ours49, ours_marginal = growth("ours", key, base, scale)
    floor49, floor_marginal = growth("floor", floor_key, 0.0, scale)
    if ours49 is None:
        print("  {}: n/a".format(label))
        continue
    linear[label] = ours_marginal / ours49 if ours49 > 0 else None
    print("  {}: up to 49 MB {:.2f} {}/MB, from 49 to 200 MB {:.2f} {}/MB (ratio {:.2f}); floor {}"
          .format(label, ours49, unit, ours_marginal, unit, linear[label] or 0.0,
                  "{:.2f} and {:.2f} {}/MB".format(floor49, floor_marginal, unit)
                  if floor49 is not None else "n/a"))
print()

targets = []
def target(text, value, limit, unit, detail=""):
    if value is None:
        targets.append((text, "n/a", "MISSED"))
        return
    targets.append((text, "{:.2f}{}{}".format(value, unit if unit == "x" else " " + unit, detail),
                    "met" if value <= limit else "MISSED"))

def best(text, kind, key):
    v = values(text, kind, key)
    return min(v) if v else None

# A ratio target shows its medians and, as a check against a busy moment of the machine, the ratio
# of the best runs.
def ratio_detail(text, kind, key, peer, peer_key):
    a, b = best(text, kind, key), best(text, peer, peer_key)
    return " (medians {:.1f} vs {:.1f} ms; best runs {:.1f} vs {:.1f} ms, {})".format(
        med(text, kind, key), med(text, peer, peer_key), a, b, ratio(a, b))

ours_small, empty_small = med("small", "ours", "first_paint_ms"), med("small", "empty", "first_paint_ms")
target("125 KB: start to first paint within 1.25x of the empty window",
       ours_small / empty_small if ours_small and empty_small else None, 1.25, "x",
       ratio_detail("small", "ours", "first_paint_ms", "empty", "first_paint_ms")
       if ours_small and empty_small else "")
target("4.1 MB: start to first paint under 60 ms", med("text4mb", "ours", "first_paint_ms"), 60, "ms")
target("49 MB: start to first paint under 250 ms", med("text49mb", "ours", "first_paint_ms"), 250, "ms")
ours49, floor49 = med("text49mb", "ours", "first_paint_ms"), med("text49mb", "floor", "done_ms")
target("49 MB: start to first paint at most 3.5x the floor",
       ours49 / floor49 if ours49 and floor49 else None, 3.5, "x",
       ratio_detail("text49mb", "ours", "first_paint_ms", "floor", "done_ms")
       if ours49 and floor49 else "")
for label in ("time", "memory"):
    target("200 MB: {} per MB from 49 to 200 MB within 1.25x of that up to 49 MB".format(label),
           linear.get(label), 1.25, "x")
rss49 = med("text49mb", "ours", "maxrss_kb")
target("49 MB: peak memory under 130 MB", rss49 / 1024 if rss49 else None, 130, "MB")
target("49 MB: one typed character mid-text until painted under 2 ms (median of 50)",
       med("text49mb", "typing", "median_key_ms"), 2, "ms",
       " (first {}, slowest {})".format(*("{:.2f} ms".format(v) if v is not None else "n/a" for v in (
           med("text49mb", "typing", "first_key_ms"), med("text49mb", "typing", "max_key_ms")))))
target("49 MB: scroll to the end and paint under 5 ms", med("text49mb", "ours", "scroll_ms"), 5, "ms")
target("choosing the largest entry in the main window until painted under 5 ms", window_d, 5, "ms")
rows4, columns4 = med("text4mb", "typing", "row_layout_ms"), med("text4mb", "typing", "column_layout_ms")
target("4.1 MB: whole text in columns within 1.5x of it in rows",
       columns4 / rows4 if rows4 and columns4 else None, 1.5, "x",
       " ({:.3f} vs {:.3f} ms)".format(columns4, rows4) if rows4 and columns4 else "")
print("Targets (verdicts on the medians)")
width = max(len(t) for t, _, _ in targets)
for text, value, verdict in targets:
    print("  {:<{}}  {:<6} {}".format(text, width, verdict, value))
load = max(float(load_before.split()[0]), float(load_after.split()[0]))
if load > int(nproc):
    print("Note: the machine was busy (load average {:.1f} on {} CPUs): times wait for a CPU and "
          "vary from run to run;\n      compare the figures of one run, or run again on a quiet "
          "machine.".format(load, nproc))
PY

# Search across the whole bundled anthology, loaded once: the load, then the median and slowest
# query of a table (target: a query under 30 ms).
echo
"$bin/bench_find" "$root/data" | sed -n '1p;$p' || echo "bench_find failed" >&2

# The close's settings writes on a 50 MB settings file, in one batch (target: well under a
# second) and one by one.
echo
"$bin/bench_settings" "$runs" || echo "bench_settings failed" >&2
