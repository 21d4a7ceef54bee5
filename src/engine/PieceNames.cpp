/*
 * Builds and recognises the names of numbered pieces. pieceName() writes base, a dot and a
 * zero-padded number, and the parsers take that form apart again. digitsAfter() and valueOf()
 * serve both pieceNumberOf() and isAnyPieceName(): the first accepts only the exact text
 * pieceName() would write for the given width, the second accepts any padding. firstPieceWidth()
 * reads the width from a first piece's extension, so that the later pieces can be named the same
 * way.
 */
#include "PieceNames.h"

#include "Paths.h"

#include <algorithm>
#include <limits>

namespace quillo {

namespace {

// The digits after "<stem>.", or nothing when `name` is not of that form.
std::optional<std::string_view> digitsAfter(std::string_view name, std::string_view stem)
{
    // The size test requires at least one character after the dot, so "N." is rejected, and the
    // dot must come right after the stem.
    if (name.size() <= stem.size() + 1 || !name.starts_with(stem) || name[stem.size()] != '.')
        return std::nullopt;
    const auto digits = name.substr(stem.size() + 1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return digits;
}

// The value of a run of digits that fits 32 bits, leading zeros allowed.
std::optional<std::uint32_t> valueOf(std::string_view digits)
{
    std::uint64_t number = 0;
    for (const char digit : digits) {
        // The check runs after each digit, so the value never exceeds (2^32 − 1) × 10 + 9 and
        // cannot overflow 64 bits, however many digits there are. Leading zeros add nothing to it.
        number = number * 10 + static_cast<std::uint64_t>(digit - '0');
        if (number > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

} // namespace

std::string pieceName(std::string_view base, std::uint32_t number, unsigned width)
{
    const auto digits = std::to_string(number);
    std::string name(base);
    name += '.';
    // Shorter numbers are padded, so 7 at width 3 gives "N.007". A wider number is written in
    // full, so 1234 at width 3 stays "N.1234".
    if (digits.size() < width)
        name.append(width - digits.size(), '0');
    name += digits;
    return name;
}

std::optional<std::uint32_t> pieceNumberOf(std::string_view name, std::string_view stem,
                                           unsigned width)
{
    const auto digits = digitsAfter(name, stem);
    if (!digits || digits->size() > kMaxPieceWidth)
        return std::nullopt;
    // The check below writes the number again with an empty base, which gives ".<digits>", and
    // substr(1) drops the dot. At width 3, "007" passes, while "7" and "0007" fail.
    const auto number = valueOf(*digits);
    // Exactly as pieceName() writes it: padded to the width, never wider than the number needs.
    if (!number || *number == 0 || pieceName({}, *number, width).substr(1) != *digits)
        return std::nullopt;
    return number;
}

bool isAnyPieceName(std::string_view name, std::string_view stem)
{
    const auto digits = digitsAfter(name, stem);
    if (!digits || digits->size() > kMaxPieceWidth)
        return false;
    const auto number = valueOf(*digits);
    // Zero is refused because numbering starts at 1, but any padding is accepted.
    return number && *number != 0;
}

std::optional<unsigned> firstPieceWidth(std::string_view path)
{
    const auto extension = path::extension(path);
    // "." then zeros then the one.
    if (extension.size() < 2 || extension.size() > kMaxPieceWidth + 1 || extension.back() != '1')
        return std::nullopt;
    // For ".001" the zeros are "00" and the width is 3, the extension's size less its dot.
    const auto zeros = extension.substr(1, extension.size() - 2);
    if (zeros.find_first_not_of('0') != std::string_view::npos)
        return std::nullopt;
    return static_cast<unsigned>(extension.size() - 1);
}

bool isFirstPiece(std::string_view path)
{
    return firstPieceWidth(path).has_value();
}

unsigned paddedWidth(std::uint32_t count)
{
    // A count of 42 gives width 3 ("N.001"), and a count of 12345 gives width 5.
    return std::max<unsigned>(3, static_cast<unsigned>(std::to_string(count).size()));
}

std::string piecePath(std::string_view destFolder, std::string_view sourceFN, std::uint32_t number,
                      unsigned width)
{
    // destFolder is joined directly to the file name, so it must already end in a separator.
    std::string base(destFolder);
    base += path::fileName(sourceFN);
    return pieceName(base, number, width);
}

} // namespace quillo
