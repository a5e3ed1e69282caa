#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands there: the launcher, the
# program under libexec with its anthology, the menu entry, the AppStream file and the icons.
# Then the launcher is run as a new user would run it: once with a stand-in for the program,
# which shows where and how it is started, and once with the real program.
#
#   install_check.sh <build-folder> <bindir> <libexecdir> <datadir>
set -u
unset XDG_DATA_HOME ODELANE_LAUNCH_ERROR ODELANE_LAUNCH_ERROR_TIMEOUT_MS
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
module=$prefix/$libexecdir/odelane/odelane-banner.so
[ -f "$module" ] || fail "no banner module $libexecdir/odelane/odelane-banner.so"
if readelf -d "$program" | grep -qE 'NEEDED.*libQt6(WebEngine|Quick|Qml)'; then
    fail "the program links the web engine itself instead of opening its module"
fi
for name in Data/Odelane/list.txt Data/Odelane/01.txt Tem/00.dat; do
    [ -f "$data/$name" ] || fail "no $datadir/odelane/data/$name"
done
app_id=com.example.odelane
entry=$prefix/$datadir/applications/$app_id.desktop
metainfo=$prefix/$datadir/metainfo/$app_id.metainfo.xml
[ -f "$entry" ] || fail "no menu entry"
[ -f "$metainfo" ] || fail "no metainfo file"

# One product under one name and version: the menu entry and the AppStream file give the main
# window's caption as the Chinese name and the About window's version, as does CMake's project.
source=$(sed -n 's/^Odelane_SOURCE_DIR:STATIC=//p' "$build/CMakeCache.txt")
caption=$(sed -n 's|.*name="windowTitle"><string>\(.*\)</string>.*|\1|p' "$source/src/forms/Form1.ui")
version=$(sed -n 's|.*<string>版本:\(.*\)</string>.*|\1|p' "$source/src/forms/Form2.ui")
[ -n "$caption" ] && [ -n "$version" ] || fail "no caption or version found in $source/src/forms"
grep -q "<string>$caption</string>" "$source/src/forms/Form2.ui" ||
    fail "the About window does not name the product $caption"
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$project_version" = "$version" ] || fail "CMake's project version $project_version is not $version"
grep -qx "Name\[zh_CN\]=$caption" "$entry" || fail "the menu entry's Chinese name is not $caption"
grep -q "<name xml:lang=\"zh-CN\">$caption</name>" "$metainfo" ||
    fail "the AppStream file's Chinese name is not $caption"
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the AppStream file's release is not version $version"

# The icon is named as the application, in every size the icon theme gets.
grep -qx "Icon=$app_id" "$entry" || fail "the menu entry's icon is not $app_id"
for size in 16 24 32 48 64 72 96 128 256; do
    icon=$prefix/$datadir/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    # The PNG header's width and height, big-endian, at bytes 16 to 23.
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
    width=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
    height=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
    [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] ||
        fail "the ${size}x${size} icon is ${width}x${height}"
done

# The launcher with a stand-in program that tells where it runs and what error, if any, the
# launcher asked it to show.
mv "$program" "$program.real"
cat >"$program" <<'STANDIN'
#!/bin/sh
{ pwd; echo "${ODELANE_PROGRAM_FOLDER-}"; echo "$*"; echo "${ODELANE_LAUNCH_ERROR-}"; } \
    >"$ODELANE_REPORT"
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
printf '%s\n' "$work" "$work" "one two" "" | cmp -s - "$ODELANE_REPORT" ||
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

# Each start brings back every anthology file missing from the user's copy, and only those:
# the user's edits stay, and so does whatever the user put in a file's place. Names are matched
# as the program opens them, whatever their case, so a folder the user renamed to lower case
# gets its missing file back and no second folder beside it.
installed=$data/Data/Odelane
rm "$work/Data/Odelane/07.txt"
echo edited >"$work/Data/Odelane/08.txt"
rm "$work/Data/Odelane/09.txt" && mkdir "$work/Data/Odelane/09.txt"
rm "$work/Data/Odelane/10.txt" && ln -s "$root/nowhere" "$work/Data/Odelane/10.txt"
HOME=$home "$launcher" || fail "the start after files were removed failed"
cmp -s "$work/Data/Odelane/07.txt" "$installed/07.txt" || fail "a removed entry file stayed away"
[ "$(cat "$work/Data/Odelane/08.txt")" = edited ] || fail "an edited entry file was replaced"
[ -d "$work/Data/Odelane/09.txt" ] || fail "a folder in a file's place was replaced"
[ -L "$work/Data/Odelane/10.txt" ] && [ ! -e "$root/nowhere" ] ||
    fail "a link in a file's place was replaced or written through"
[ "$(cat "$work/Tem/00.dat")" = edited ] || fail "the current text was replaced"
mv "$work/Data" "$work/data" && mv "$work/data/Odelane" "$work/data/odelane"
rm "$work/data/odelane/07.txt" "$work/data/odelane/list.txt"
HOME=$home "$launcher" || fail "the start with a lower-case folder failed"
cmp -s "$work/data/odelane/07.txt" "$installed/07.txt" &&
    cmp -s "$work/data/odelane/list.txt" "$installed/list.txt" ||
    fail "files missing from a lower-case folder stayed away"
[ ! -e "$work/Data" ] || fail "a second anthology folder appeared beside the lower-case one"
rm -rf "$work/Tem"
HOME=$home "$launcher" || fail "the start without Tem failed"
cmp -s "$work/Tem/00.dat" "$data/Tem/00.dat" || fail "a removed folder stayed away"

# What a killed first start left (its hidden copy beside the user's) is gone after the next
# start; a copy that another start is making at this moment, which holds the share folder
# locked, is left to finish.
share=$home/.local/share
mkdir -p "$share/.odelane.Kill3d/Data" && echo part >"$share/.odelane.Kill3d/Data/list.txt"
mkdir "$share/.odelane.Bz0Qx1"
exec 8<"$share"
flock -s 8
HOME=$home "$launcher" || fail "the start beside a copy in the making failed"
[ -d "$share/.odelane.Kill3d" ] && [ -d "$share/.odelane.Bz0Qx1" ] ||
    fail "a copy in the making was removed"
exec 8<&-
HOME=$home "$launcher" || fail "the start after a killed first start failed"
[ "$(ls -A "$share")" = odelane ] ||
    fail "a killed first start's copy is still there: $(ls -A "$share")"

# Two first starts at once both start the program in one whole copy.
rm -rf "$home/.local"
HOME=$home ODELANE_REPORT=$root/report1 "$launcher" &
first=$!
HOME=$home ODELANE_REPORT=$root/report2 "$launcher" &
second=$!
wait "$first" && wait "$second" || fail "one of two first starts at once failed"
for report in "$root/report1" "$root/report2"; do
    [ "$(head -n 1 "$report")" = "$work" ] || fail "one of two first starts ran elsewhere"
done
diff -r "$data" "$work" >/dev/null || fail "two first starts at once made no whole copy"
[ "$(ls -A "$home/.local/share")" = odelane ] || fail "two first starts at once left more behind"

# A start that cannot make the user's copy reaches the program with its reason, to be shown in
# the program's error box, as well as on standard error; the program starts where the launcher
# was started and is given no folder. The share folder under a regular file stands for one that
# cannot be written (root writes into a read-only folder all the same).
echo file >"$root/file"
while IFS='|' read -r what home_value xdg shown; do
    rm -f "$ODELANE_REPORT"
    (
        cd "$root" || exit 1
        if [ "$home_value" = unset ]; then unset HOME; else export HOME=$home_value; fi
        XDG_DATA_HOME=$xdg "$launcher" one two 2>"$root/stderr" </dev/null
    ) || fail "$what: the stand-in program did not run"
    printf '%s\n' "$root" "" "" "$shown" | cmp -s - "$ODELANE_REPORT" ||
        fail "$what: the program was not started with the error: $(cat "$ODELANE_REPORT")"
    grep -qF "$shown" "$root/stderr" || fail "$what: standard error lacks the message"
done <<ROWS
no HOME|unset||未设置 HOME，无法确定用户文件夹
no HOME, relative XDG_DATA_HOME|unset|relative|未设置 HOME，无法确定用户文件夹
share folder cannot be made|$root/file||无法建立文件夹 $root/file/.local/share
XDG_DATA_HOME cannot be made|$home|$root/file/xdg|无法建立文件夹 $root/file/xdg
ROWS

# The real program, started by the launcher for a new user, is still running a few seconds
# later: it found its anthology and opened its window.
mv "$program.real" "$program"
rm -rf "$home"
mkdir -p "$home"
HOME=$home XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen timeout 4 "$launcher"
status=$?
[ "$status" -eq 124 ] || fail "the installed program ended during start-up with status $status"
[ -f "$home/.local/share/odelane/Tem/00.dat" ] || fail "the real start copied no anthology"

# The installed program finds its banner module: the banner's page is asked for at start-up,
# from a logging proxy here, and nothing is said about the module.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
coproc proxy { exec python3 "$source/tests/banner_proxy.py" "$port"; }
read -r -t 10 line <&"${proxy[0]}" && [ "$line" = ready ] || fail "the logging proxy did not start"
HOME=$home XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen http_proxy=http://127.0.0.1:$port \
    "$launcher" 2>"$root/stderr" &
started=$!
request=
read -r -t 30 request <&"${proxy[0]}" || true
kill "$started" 2>/dev/null
wait "$started" 2>/dev/null
eval "exec ${proxy[1]}>&-"
[ "$request" = "GET http://news.odelane.example/" ] ||
    fail "the installed program asked the proxy for no banner page within 30 s: $(cat "$root/stderr")"
if grep -q "banner stays empty" "$root/stderr"; then
    fail "the installed program did not open its banner module: $(cat "$root/stderr")"
fi

# Given the launcher's error, the real program shows it and ends with a failure status; the
# box closes by itself here, as nobody clicks.
(
    cd "$root" || exit 1
    unset HOME
    QT_QPA_PLATFORM=offscreen ODELANE_LAUNCH_ERROR_TIMEOUT_MS=200 timeout 30 "$launcher" \
        2>"$root/stderr"
)
status=$?
[ "$status" -ne 124 ] || fail "the program with the launcher's error did not end"
[ "$status" -ne 0 ] || fail "the program with the launcher's error ended with status 0"
grep -qF "未设置 HOME" "$root/stderr" || fail "the launcher's error is not on standard error"
echo "installed files and launcher work"
