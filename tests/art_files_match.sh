#!/usr/bin/env bash
# Runs the art tool into a scratch folder and checks that it gives the committed pictures and
# icons byte for byte: the files in src/forms are the tool's output, not hand edits.
set -u
tool=$1
forms=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$tool" "$out" || { echo "arttool failed" >&2; exit 1; }
status=0
count=0
while IFS= read -r -d '' made; do
    name=${made#"$out"/}
    count=$((count + 1))
    if ! cmp -s "$made" "$forms/$name"; then
        echo "src/forms/$name differs from what arttool draws" >&2
        status=1
    fi
done < <(find "$out" -type f -print0)
# Nine pictures, twelve icon images and the icon file.
if [ "$count" -ne 22 ]; then
    echo "arttool wrote $count files, not 22" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "$count files match"
exit "$status"
