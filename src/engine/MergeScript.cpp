#include "MergeScript.h"

#include "Paths.h"
#include "PieceNames.h"
#include "ScriptFile.h"

#include <algorithm>

namespace quillo::mergescript {

namespace {

constexpr std::string_view kHead = R"sh(#!/bin/sh
# Rebuilds a file from its numbered pieces beside this script: run "sh NAME.sh" from any folder
# ("sh ./NAME.sh" when the name starts with a dash, which sh would take for an option).
# The pieces are checked first (and against the .sha256 file when sha256sum or shasum is there,
# the rebuilt file against the .whole.sha256 file); an existing file of that name is never replaced.
)sh";

// Ends the run with one sentence on standard error, taking the temporary file with it.
constexpr std::string_view kStart = R"sh(t=
fail() {
	[ -z "$t" ] || rm -f -- "$t"
	printf '%s\n' "$1" >&2
	exit 1
}
# A piece that is gone or damaged: the parity files, where the split wrote them, rebuild it.
bad() {
	[ -f "$n.par2" ] || fail "$1"
	fail "$1
'par2 repair' can rebuild it from the parity files beside it: par2 repair '$n.par2'"
}
trap 'fail "Stopped; nothing was joined."' HUP INT QUIT TERM
# Sets p to the name of piece $1, its number zero-padded to z digits (N.001 where z is 3).
at() {
	p=$1
	while [ "${#p}" -lt "$z" ]; do
		p=0$p
	done
	p=$n.$p
}
case $0 in
*/*) d=${0%/*} ;;
*) d=. ;;
esac
case $d in
/*) ;;
'') d=/ ;;
*) d=./$d ;;
esac
cd "$d" || fail "The folder of '$0' cannot be entered."
if [ -e "$n" ] || [ -L "$n" ]; then
	fail "'$n' already exists; nothing was joined."
fi
)sh";

constexpr std::string_view kPresence = R"sh(i=1
while [ "$i" -le "$count" ]; do
	at "$i"
	[ -e "$p" ] || bad "Piece '$p' is missing."
	[ -f "$p" ] || fail "Piece '$p' is not a file."
)sh";

// Sizes stay strings: they outgrow the arithmetic of some shells (32 bits in mksh). wc pads its
// count with blanks on some systems; they are cut off on both sides.
constexpr std::string_view kSizeCheck =
    R"sh(	s=$(wc -c <"$p") || fail "Piece '$p' cannot be read."
	s=${s#"${s%%[! 	]*}"}
	s=${s%"${s##*[! 	]}"}
	[ "$s" = "$e" ] || bad "Piece '$p' has $s bytes, $e expected."
)sh";

// Lines are found by name, in one pass over each file into one variable per piece (which keeps
// sets of many thousand pieces fast): the lines may come in any order (N.10 before N.2 where a
// tool sorted them), lines for other files and lines sha256sum would skip may stand among them.
// N.whole.sha256, or in sets of earlier versions a line of N.sha256, names N. The tools print
// lowercase digests; a line may hold uppercase ones. The name is only ever quoted in patterns:
// it may hold any pattern character.
constexpr std::string_view kChecksums = R"sh(	i=$((i + 1))
done
c=$n.sha256
h=
w=
if [ -f "$c" ]; then
	if command -v sha256sum >/dev/null 2>&1; then
		h=sha256sum
	elif command -v shasum >/dev/null 2>&1; then
		h='shasum -a 256'
	else
		printf '%s\n' "Neither sha256sum nor shasum was found, so '$c' is not checked." >&2
	fi
fi
cr=$(printf '\r')
# Keeps digest x in the variable named $1; two lines for one name that differ leave a digest
# that nothing matches.
keep() {
	eval "o=\${$1}"
	[ -z "$o" ] || [ "$o" = "$x" ] || x=-
	eval "$1=\$x"
}
# Reads checksum file $1: the digest of N into w, of piece k into sum<k>. Reading it with cat
# first stops on a file that cannot be read, where a failed redirection would skip the loop.
sums() {
	cat -- "$1" >/dev/null 2>&1 || fail "'$1' cannot be read."
	while IFS= read -r l || [ -n "$l" ]; do
		l=${l%"$cr"}
		x=${l%% *}
		f=${l#"$x" }
		f=${f#[ *]}
		case $x in
		*[!0-9A-Fa-f]*) continue ;;
		*[A-F]*) x=$(printf '%s\n' "$x" | tr 'A-F' 'a-f') ;;
		esac
		[ "${#x}" -eq 64 ] && [ "$f" != "$l" ] || continue
		case $f in
		"$n") keep w ;;
		"$n". | "$n".*[!0-9]*) ;;
		"$n".*)
			k=${f#"$n".}
			keep "sum$k"
			;;
		esac
	done <"$1"
}
if [ -n "$h" ]; then
	# No variable of the environment stands in for a missing line.
	i=1
	while [ "$i" -le "$count" ]; do
		at "$i"
		k=${p#"$n".}
		unset "sum$k"
		i=$((i + 1))
	done
	sums "$c"
	i=1
	while [ "$i" -le "$count" ]; do
		at "$i"
		k=${p#"$n".}
		eval "x=\$sum$k"
		[ -n "$x" ] || fail "'$c' has no line for piece '$p'."
		s=$($h <"$p") || fail "Piece '$p' cannot be read."
		[ "${s%% *}" = "$x" ] || bad "Piece '$p' does not match its checksum in '$c'."
		i=$((i + 1))
	done
	wf=$c
	if [ -z "$w" ] && [ -f "$n.whole.sha256" ]; then
		wf=$n.whole.sha256
		sums "$wf"
		[ -n "$w" ] || fail "'$wf' has no line for '$n'."
	elif [ -z "$w" ]; then
		printf '%s\n' "'$n.whole.sha256' is missing, so the joined file is not checked." >&2
	fi
fi
)sh";

// A hard link never replaces anything; file systems without links (FAT) get mv -n, which is
// checked by whether it moved the file. The temporary file is made in a subshell: a redirection
// that fails on the special builtin ':' would end most shells on the spot.
constexpr std::string_view kJoin = R"sh(
if ! (set -C && : >"$t") 2>/dev/null; then
	t=
	fail "No temporary file can be made in this folder; nothing was joined."
fi
i=1
while [ "$i" -le "$count" ]; do
	at "$i"
	cat -- "$p" || fail "Piece '$p' could not be copied; nothing was joined."
	i=$((i + 1))
done >>"$t"
if [ -n "$w" ]; then
	s=$($h <"$t") || fail "'$t' cannot be read; nothing was joined."
	[ "${s%% *}" = "$w" ] ||
		fail "The joined file does not match its checksum in '$wf'; nothing was joined."
fi
if ln -- "$t" "$n" 2>/dev/null ||
	{ [ ! -e "$n" ] && [ ! -L "$n" ] && mv -n -- "$t" "$n" 2>/dev/null && [ ! -e "$t" ]; }; then
	rm -f -- "$t"
	t=
	printf '%s\n' "Rebuilt '$n' from $count pieces."
	exit 0
fi
if [ -e "$n" ] || [ -L "$n" ]; then
	fail "'$n' already exists; nothing was joined."
fi
fail "'$t' could not be renamed to '$n'."
)sh";

// Inside single quotes nothing is special but the quote itself, which ends them: '\'' puts one in.
std::string singleQuoted(std::string_view text)
{
    std::string result = "'";
    for (const char c : text)
        result += c == '\'' ? std::string_view(R"('\'')") : std::string_view(&c, 1);
    return result + "'";
}

bool allButLastAlike(const std::vector<std::uint64_t>& sizes)
{
    return sizes.size() < 3 ||
           std::all_of(sizes.begin() + 1, sizes.end() - 1,
                       [&](std::uint64_t size) { return size == sizes.front(); });
}

// The sizes the pieces must have: two numbers for a set cut in one size, else one per piece.
// `before` goes before the presence loop, `each` into it, setting e to piece i's size.
void sizeLines(const std::vector<std::uint64_t>& sizes, std::string& before, std::string& each)
{
    if (allButLastAlike(sizes)) {
        before = "size=" + std::to_string(sizes.front()) +
                 "\nlast=" + std::to_string(sizes.back()) + '\n';
        each = "\te=$size\n\t[ \"$i\" -lt \"$count\" ] || e=$last\n";
    } else {
        before = "set --";
        for (const auto size : sizes)
            before += ' ' + std::to_string(size);
        before += '\n';
        each = "\te=$1\n\tshift\n";
    }
    each += kSizeCheck;
}

} // namespace

std::string text(std::string_view sourceFN, const PieceSet& set)
{
    std::string before;
    std::string each;
    if (!set.sizes.empty() && set.sizes.size() == set.count)
        sizeLines(set.sizes, before, each);

    std::string result(kHead);
    result.append("n=").append(singleQuoted(path::fileName(sourceFN))).append("\n");
    result.append("count=").append(std::to_string(set.count)).append("\n");
    result.append("z=").append(std::to_string(set.width)).append("\n");
    result.append(kStart).append(before).append(kPresence).append(each);
    result.append(kChecksums).append("t=").append(kTemporaryPrefix).append("$$.part");
    return result.append(kJoin);
}

std::string filePath(std::string_view destFolder, std::string_view sourceFN)
{
    return path::withTrailingSeparator(destFolder) + std::string(path::fileName(sourceFN)) +
           std::string(kScriptSuffix);
}

void write(FileSystem& fileSystem, std::string_view sourceFN, std::string_view destFolder,
           const PieceSet& set, OutputFile::Existing existing)
{
    scriptfile::write(fileSystem, filePath(destFolder, sourceFN), text(sourceFN, set), true,
                      existing);
}

} // namespace quillo::mergescript
