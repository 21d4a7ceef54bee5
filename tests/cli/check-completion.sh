#!/usr/bin/env bash
# Completes command lines of quillo-cli as bash would at a prompt: loads bash-completion and the
# generated completion, sets the COMP_* variables and calls the completion function.
# Usage: check-completion.sh COMPLETION_FILE
set -uo pipefail
completion=$1
# shellcheck disable=SC1091
. /usr/share/bash-completion/bash_completion || { echo "FAIL: no bash-completion" >&2; exit 1; }
# shellcheck disable=SC1090
. "$completion" || { echo "FAIL: $completion does not load" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch a.bin.1 a.bin.2 b.001 c.txt d.10 e.01
mkdir sub

failures=0

# The words bash hands over for `line`, the cursor at its end: split at blanks and at "=", which
# the shell's COMP_WORDBREAKS holds; a line ending in a blank has an empty word to complete.
complete_line() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"${line//=/ = }"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quillo_cli quillo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

# expect LINE EXACT-SORTED-REPLY
expect() {
    local got
    got=$(complete_line "$1")
    if [[ $got != "$2" ]]; then
        echo "FAIL: '$1' completes to '$got', expected '$2'" >&2
        failures=$((failures + 1))
    fi
}

# expect_without LINE WORDS...: none of WORDS is offered, and something is.
expect_without() {
    local line=$1 got word
    shift
    got=" $(complete_line "$line") "
    [[ $got != "  " ]] || { echo "FAIL: '$line' completes to nothing" >&2; failures=$((failures + 1)); }
    for word in "$@"; do
        if [[ $got == *" $word "* ]]; then
            echo "FAIL: '$line' offers $word" >&2
            failures=$((failures + 1))
        fi
    done
}

# The commands, before and after options that come first.
expect "quillo-cli " "merge repair split verify"
expect "quillo-cli s" "split"
expect "quillo-cli --dest sub " "merge repair split verify"
# Options the command takes.
expect "quillo-cli split --pr" "--preset"
expect "quillo-cli verify --" "--help --version"
expect_without "quillo-cli merge --" --preset --size --parts --parity --batch --naming
expect "quillo-cli merge --i" "--irregular"
expect "quillo-cli split --ir" ""
# Option values, given apart or after "=".
expect "quillo-cli split --preset c" "cd650 cd700"
expect "quillo-cli split --preset=c" "cd650 cd700"
expect "quillo-cli split --naming " "001 1"
expect "quillo-cli split --size " ""
expect "quillo-cli merge --dest " "sub"
# Files: any for split; the first pieces of a set, and folders to look in, for the others. An
# option's value is no operand.
expect "quillo-cli split " "a.bin.1 a.bin.2 b.001 c.txt d.10 e.01 sub"
expect "quillo-cli merge " "a.bin.1 b.001 e.01 sub"
expect "quillo-cli verify --help " "a.bin.1 b.001 e.01 sub"
expect "quillo-cli split --size 10M --preset cd700 c" "c.txt"
expect "quillo-cli merge --dest sub a" "a.bin.1"
expect "quillo-cli repair -- " "a.bin.1 b.001 e.01 sub"
# One file only.
expect "quillo-cli merge a.bin.1 " ""
# Not a command.
expect "quillo-cli join " ""

[[ $failures -eq 0 ]] || exit 1
echo "completion ok"
