#!/usr/bin/env bash
# Builds the benchmarks, makes the texts in a scratch folder and prints one table comparing our
# text view with an empty Qt window, QPlainTextEdit and (when installed) QScintilla, all measured
# in this run. Usage: bench/run.sh [runs]   (at least 5; default 5)
# Build folder: build-bench (Release). Texts: the largest bundled entry; the bundled entries
# concatenated and repeated to about 4 MB; that text repeated 12 times (about 49 MB).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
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
targets=(bench_firstpaint bench_window bench_textview)
# The QScintilla program exists only when the configure step found the library.
if grep -q '^QSCINTILLA_LIBRARY:FILEPATH=/' "$build/CMakeCache.txt"; then
    targets+=(bench_firstpaint_qsci)
fi
cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null
bin="$build/bin"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1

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
PY
cp "$small" "$scratch/small.txt"

results="$scratch/results.txt"
: >"$results"
kinds=(ours empty plain scintilla)
for text in small text4mb text49mb; do
    file="$scratch/$text.txt"
    for kind in "${kinds[@]}"; do
        program="$bin/bench_firstpaint"
        if [ "$kind" = scintilla ]; then
            program="$bin/bench_firstpaint_qsci"
            [ -x "$program" ] || continue
        fi
        extra=()
        [ "$kind" = ours ] && extra=(scroll)
        for ((run = 0; run < runs; run++)); do
            line=$(timeout 300 "$program" "$kind" "$file" "$(date +%s%N)" "${extra[@]}" \
                2>/dev/null) || line="failed=1"
            echo "$text $kind $line" >>"$results"
        done
    done
done

"$bin/bench_window" "$root/data" "$small_number" "$scratch/small.txt" "$scratch/text4mb.txt" \
    "$scratch/text49mb.txt" 2>/dev/null >"$scratch/window.txt"
# Typing in the middle of the 4 MB text (bench_textview times 20 keys in each of 7 views).
"$bin/bench_textview" "$scratch/text4mb.txt" 2>/dev/null >"$scratch/typing.txt"

python3 - "$results" "$scratch/window.txt" "$scratch/typing.txt" "$scratch" <<'PY'
import os, re, statistics, sys
results, window, typing, scratch = sys.argv[1:5]
data = {}
for line in open(results):
    text, kind, *pairs = line.split()
    for pair in pairs:
        key, value = pair.split("=")
        data.setdefault((text, kind, key), []).append(float(value))

def cell(values, scale=1.0, fmt="{:.1f}"):
    if not values:
        return "n/a"
    values = [v * scale for v in values]
    return (fmt + " (" + fmt + "-" + fmt + ")").format(statistics.median(values), min(values), max(values))

def ratio(a, b):
    if not a or not b:
        return "n/a"
    return "{:.2f}x".format(statistics.median(a) / statistics.median(b))

sizes = {t: os.path.getsize(os.path.join(scratch, t + ".txt")) for t in ("small", "text4mb", "text49mb")}
names = {"small": "small ({:,} B)", "text4mb": "4 MB ({:,} B)", "text49mb": "49 MB ({:,} B)"}
print("A: process start to first paint, ms, median (min-max); ratio = ours / peer")
print("| text | ours | empty window | QPlainTextEdit | QScintilla | ours/empty | ours/plain | ours/QScintilla |")
print("|---|---|---|---|---|---|---|---|")
for t in ("small", "text4mb", "text49mb"):
    g = lambda k, key="first_paint_ms": data.get((t, k, key), [])
    print("| {} | {} | {} | {} | {} | {} | {} | {} |".format(names[t].format(sizes[t]), cell(g("ours")), cell(g("empty")),
          cell(g("plain")), cell(g("scintilla")), ratio(g("ours"), g("empty")), ratio(g("ours"), g("plain")),
          ratio(g("ours"), g("scintilla"))))
print()
print("C: peak resident memory, MB, median (min-max); ratio = ours / peer")
print("| text | ours | empty window | QPlainTextEdit | QScintilla | ours/empty | ours/plain | ours/QScintilla |")
print("|---|---|---|---|---|---|---|---|")
for t in ("small", "text4mb", "text49mb"):
    g = lambda k: data.get((t, k, "maxrss_kb"), [])
    print("| {} | {} | {} | {} | {} | {} | {} | {} |".format(names[t].format(sizes[t]), cell(g("ours"), 1 / 1024),
          cell(g("empty"), 1 / 1024), cell(g("plain"), 1 / 1024), cell(g("scintilla"), 1 / 1024),
          ratio(g("ours"), g("empty")), ratio(g("ours"), g("plain")), ratio(g("ours"), g("scintilla"))))
print()
print("Ours only, ms, median (min-max)")
print("| measure | small | 4 MB | 49 MB |")
print("|---|---|---|---|")
print("| B: scroll to the last row + paint | " + " | ".join(cell(data.get((t, "ours", "scroll_ms"), []), fmt="{:.2f}")
      for t in ("small", "text4mb", "text49mb")) + " |")
floor = {}
for line in open(window):
    m = re.match(r"(\S+)(?: (\S+))? median=(\S+) min=(\S+) max=(\S+) runs=(\d+)", line)
    if m:
        floor[(m.group(1), m.group(2))] = "{:.2f} ({:.2f}-{:.2f})".format(*map(float, m.group(3, 4, 5)))
print("| floor: read + split + wrap, no paint | " + " | ".join(floor.get(("floor_ms", f), "n/a")
      for f in ("small.txt", "text4mb.txt", "text49mb.txt")) + " |")
print("| D: main window, ListBox1Click on the largest entry + paint | "
      + floor.get(("D_window_entry_ms", None), "n/a") + " | | |")
m = re.search(r"one typed character\+paint ([\d.]+) ms", open(typing).read())
print("| E: one typed character mid-text + paint (median) | | " + (m.group(1) if m else "n/a") + " | |")
PY
