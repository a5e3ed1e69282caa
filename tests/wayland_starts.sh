#!/usr/bin/env bash
# Starts the program on a Wayland-only session (a headless weston, no X server) and checks that
# it is still running a few seconds later: it falls back from X11 to Wayland instead of ending.
set -u
program=$1
data=$2
command -v weston >/dev/null || { echo "weston is not installed"; exit 77; }
work=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
    rm -rf "$work" "$runtime"
}
trap cleanup EXIT
cp -R "$data/." "$work/"

export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --socket=odelane-test --idle-time=0 \
    >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 50); do
    [ -S "$runtime/odelane-test" ] && break
    sleep 0.1
done
[ -S "$runtime/odelane-test" ] || { cat "$runtime/weston.log"; echo "weston did not start" >&2; exit 1; }

cd "$work" || exit 1
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=odelane-test ODELANE_PROGRAM_FOLDER="$work" \
    timeout 6 "$program" 2>"$runtime/program.log"
status=$?
if [ "$status" -ne 124 ]; then
    cat "$runtime/program.log" >&2
    echo "the program ended on a Wayland-only session with status $status" >&2
    exit 1
fi
echo "still running on Wayland after 6 s"
