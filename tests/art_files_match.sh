#!/usr/bin/env bash
# Runs the art tool into a scratch folder and checks that it gives the committed pictures (at
# both sizes) and icons: the files in src/forms are the tool's output, not hand edits. The pictures are compared
# by their pixels within a level or two, since antialiased drawing differs that much between CPUs.
#
#   art_files_match.sh <arttool> <artfilesmatch> <forms-folder>
set -u
tool=$1
compare=$2
forms=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$tool" "$out" || { echo "arttool failed" >&2; exit 1; }
status=0
"$compare" "$out" "$forms" || status=1
# Nine pictures, each again at twice the size, thirteen icon images and the icon file.
count=$(find "$out" -type f | wc -l)
if [ "$count" -ne 32 ]; then
    echo "arttool wrote $count files, not 32" >&2
    status=1
fi
exit "$status"
