#include "PieceNames.h"

#include "Paths.h"

namespace quillo {

std::string pieceName(std::string_view base, std::uint32_t number)
{
    std::string name(base);
    name += '.';
    name += std::to_string(number);
    return name;
}

std::string piecePath(std::string_view destFolder, std::string_view sourceFN, std::uint32_t number)
{
    std::string base(destFolder);
    base += path::fileName(sourceFN);
    return pieceName(base, number);
}

} // namespace quillo
