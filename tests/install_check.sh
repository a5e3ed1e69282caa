#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands there: the launcher, the
# program under libexec with its anthology, the menu entry, the AppStream file and the icons.
# Then the launcher is run as a new user would run it: once with a stand-in for the program,
# which shows where and how it is started, and once with the real program.
#
#   install_check.sh <build-folder> <bindir> <libexecdir> <datadir>
set -u
unset XDG_DATA_HOME
build=$1
bindir=$2
libexecdir=$3
datadir=$4
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix

fail() {
    echo "$*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

launcher=$prefix/$bindir/odelane
program=$prefix/$libexecdir/odelane/odelane
data=$prefix/$datadir/odelane/data
[ -x "$launcher" ] || fail "no launcher $bindir/odelane"
[ -x "$program" ] || fail "no program $libexecdir/odelane/odelane"
for name in Data/Odelane/list.txt Data/Odelane/01.txt Tem/00.dat; do
    [ -f "$data/$name" ] || fail "no $datadir/odelane/data/$name"
done
[ -f "$prefix/$datadir/applications/com.example.odelane.desktop" ] || fail "no menu entry"
[ -f "$prefix/$datadir/metainfo/com.example.odelane.metainfo.xml" ] || fail "no metainfo file"
for size in 16 24 32 48 64 72 96 128; do
    icon=$prefix/$datadir/icons/hicolor/${size}x${size}/apps/odelane.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    # The PNG header's width and height, big-endian, at bytes 16 to 23.
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
    width=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
    height=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
    [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] ||
        fail "the ${size}x${size} icon is ${width}x${height}"
done

# The launcher with a stand-in program that tells where it runs.
mv "$program" "$program.real"
cat >"$program" <<'STANDIN'
#!/bin/sh
{ pwd; echo "$ODELANE_PROGRAM_FOLDER"; echo "$*"; } >"$ODELANE_REPORT"
STANDIN
chmod +x "$program"
export ODELANE_REPORT=$root/report
home=$root/home
mkdir -p "$home"

HOME=$home XDG_DATA_HOME= "$launcher" one two || fail "the launcher failed"
work=$home/.local/share/odelane
[ -f "$work/Data/Odelane/list.txt" ] && [ -f "$work/Tem/00.dat" ] ||
    fail "the first start did not copy the anthology to $work"
cmp -s "$work/Data/Odelane/list.txt" "$data/Data/Odelane/list.txt" || fail "list.txt differs"
[ "$(ls -A "$home/.local/share")" = odelane ] || fail "the first start left more behind"
printf '%s\n' "$work" "$work" "one two" | cmp -s - "$ODELANE_REPORT" ||
    fail "the program did not run in $work with its folder named: $(cat "$ODELANE_REPORT")"

# A later start keeps the user's copy as it is.
echo edited >"$work/Tem/00.dat"
HOME=$home "$launcher" || fail "the second start failed"
[ "$(cat "$work/Tem/00.dat")" = edited ] || fail "the second start copied the anthology again"

# An absolute XDG_DATA_HOME is used; a relative one is ignored.
HOME=$home XDG_DATA_HOME=$root/xdg "$launcher" || fail "the launcher failed with XDG_DATA_HOME"
[ -f "$root/xdg/odelane/Tem/00.dat" ] || fail "XDG_DATA_HOME was not used"
(cd "$root" && HOME=$home XDG_DATA_HOME=relative "$launcher") || fail "relative XDG_DATA_HOME"
[ ! -e "$root/relative" ] || fail "a relative XDG_DATA_HOME was used"

# The real program, started by the launcher for a new user, is still running a few seconds
# later: it found its anthology and opened its window.
mv "$program.real" "$program"
rm -rf "$home"
mkdir -p "$home"
HOME=$home XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen timeout 4 "$launcher"
status=$?
[ "$status" -eq 124 ] || fail "the installed program ended during start-up with status $status"
[ -f "$home/.local/share/odelane/Tem/00.dat" ] || fail "the real start copied no anthology"
echo "installed files and launcher work"
