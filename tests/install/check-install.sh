#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets: the program folder with
# its language files and guides, the links in bin, the menu entry and the icon.
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }

for program in quillo quillo-cli; do
    [ -x "$prefix/lib/quillo/$program" ] || fail "$program is not in lib/quillo"
    [ -L "$prefix/bin/$program" ] || fail "bin/$program is not a link"
    [ "$(readlink -f "$prefix/bin/$program")" = "$(readlink -f "$prefix/lib/quillo/$program")" ] ||
        fail "bin/$program does not lead to lib/quillo"
done

shopt -s nullglob
languages=("$prefix"/lib/quillo/language/*.lng)
[ ${#languages[@]} -ge 2 ] || fail "fewer than two language files installed"
for file in "${languages[@]}"; do
    help=$(grep -a -m1 '^Help=' "$file" | cut -d= -f2- | tr -d '\r')
    [ -n "$help" ] || fail "$file names no help document"
    [ -f "$prefix/lib/quillo/$help" ] || fail "the help document '$help' of $file is not installed"
done

id=io.github.quillo.Quillo
[ -f "$prefix/share/applications/$id.desktop" ] || fail "no menu entry"
for icon in scalable/apps/$id.svg 16x16/apps/$id.png 48x48/apps/$id.png 256x256/apps/$id.png; do
    [ -f "$prefix/share/icons/hicolor/$icon" ] || fail "no icon $icon"
done
[ -f "$prefix/share/metainfo/$id.metainfo.xml" ] || fail "no software centre metadata"
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "menu entry invalid"
# The metadata, the menu entry it launches and the icon agree, as a software centre reads them.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/appstream.sh"
check_software_centre_data "$prefix" /

for page in quillo quillo-cli; do
    gzip -t "$prefix/share/man/man1/$page.1.gz" 2>/dev/null || fail "no manual page $page(1)"
done
[ -f "$prefix/share/bash-completion/completions/quillo-cli" ] || fail "no bash completion"

# The installed front end works from its link.
"$prefix/bin/quillo-cli" --version | grep -q '^quillo-cli ' || fail "quillo-cli --version"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 300000 /dev/urandom > "$work/data.bin"
"$prefix/bin/quillo-cli" split --size 100K --dest "$work/pieces" --new-folder "$work/data.bin" >/dev/null
"$prefix/bin/quillo-cli" merge --dest "$work/joined" --new-folder "$work/pieces/data.bin.1" >/dev/null
cmp -s "$work/data.bin" "$work/joined/data.bin" || fail "installed split and merge changed the bytes"

# The installed window starts (and keeps running until it is stopped).
status=0
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" timeout 3 "$prefix/bin/quillo" \
    >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "the installed program ended at once (status $status)"
echo "install layout ok"
