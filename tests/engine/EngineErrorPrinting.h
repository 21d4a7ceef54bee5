#pragma once

#include "EngineError.h"

#include <ostream>

namespace quillo {

/// Lets a failed expectation show the failure record instead of its bytes.
inline void PrintTo(const EngineError& error, std::ostream* out)
{
    *out << "{\"" << error.path << "\", " << error.code << "}";
}

} // namespace quillo
