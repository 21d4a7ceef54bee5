#include "PieceNames.h"

#include "Paths.h"

#include <limits>

namespace quillo {

std::string pieceName(std::string_view base, std::uint32_t number)
{
    std::string name(base);
    name += '.';
    name += std::to_string(number);
    return name;
}

std::optional<std::uint32_t> pieceNumberOf(std::string_view name, std::string_view stem)
{
    if (name.size() <= stem.size() + 1 || !name.starts_with(stem) || name[stem.size()] != '.')
        return std::nullopt;
    const auto digits = name.substr(stem.size() + 1);
    if (digits.front() == '0' || digits.size() > 10)
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    if (number > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

bool isFirstPiece(std::string_view path)
{
    return path::extension(path) == pieceName({}, 1);
}

std::string piecePath(std::string_view destFolder, std::string_view sourceFN, std::uint32_t number)
{
    std::string base(destFolder);
    base += path::fileName(sourceFN);
    return pieceName(base, number);
}

} // namespace quillo
