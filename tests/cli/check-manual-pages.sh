#!/usr/bin/env bash
# Checks manual pages with both formatters a system may read them with: no warnings from mandoc's
# lint or from groff, and no roff escape left over in the text a reader sees.
# Usage: check-manual-pages.sh PAGE...
set -uo pipefail
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for page in "$@"; do
    [ -s "$page" ] || { fail "$page is missing or empty"; continue; }
    lint=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc cannot read $page"
    [ -z "$lint" ] || fail "mandoc warns about $page:"$'\n'"$lint"
    warnings=$(groff -ww -z -man "$page" 2>&1) || fail "groff cannot read $page"
    [ -z "$warnings" ] || fail "groff warns about $page:"$'\n'"$warnings"
    # The pages hold no backslash of their own, so one in the output is an escape gone wrong.
    for text in "$(mandoc -T ascii "$page" | col -b)" "$(groff -man -T ascii -P -c "$page" | col -b)"; do
        stray=$(grep -n '\\' <<<"$text")
        [ -z "$stray" ] || fail "$page shows a stray escape:"$'\n'"$stray"
    done
done

[ "$failures" -eq 0 ] || exit 1
echo "manual pages ok"
