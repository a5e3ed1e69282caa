#!/usr/bin/env bash
# Takes the screenshot that the AppStream file lists: the program, built in build/, started on a
# copy of the bundled anthology under a window manager on a virtual display, showing its first
# entry; the main window alone is saved as a PNG.
#
#   tools/screenshot/screenshot.sh [output.png]    (default: dist/screenshots/main.png)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=$(realpath -m "${1:-$root/dist/screenshots/main.png}")
program=$root/build/bin/odelane
[ -x "$program" ] || { echo "build the program first (cmake --build build)" >&2; exit 1; }
for tool in xvfb-run openbox xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb openbox xdotool imagemagick)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$root/data/." "$work/"
# The first entry is shown; the settings file is the default one.
cp "$work/Data/Odelane/01.txt" "$work/Tem/00.dat"
mkdir -p "$(dirname "$out")"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
program=$1 work=$2 out=$3
openbox --sm-disable >/dev/null 2>&1 &
sleep 1
cd "$work"
ODELANE_PROGRAM_FOLDER=$work/ QTWEBENGINE_DISABLE_SANDBOX=1 http_proxy=http://127.0.0.1:9 \
    "$program" >"$work/program.log" 2>&1 &
pid=$!
window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$pid" --name '大典$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "no window appeared" >&2; kill "$pid"; exit 1; }
# The fade-in and the banner's page settle first.
sleep 4
import -window "$window" "$out"
kill -TERM "$pid"
wait "$pid"
SESSION
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/session.sh" "$program" "$work" "$out"
echo "wrote $out"
