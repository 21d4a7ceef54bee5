#pragma once

#include <stdexcept>

namespace quillo::cli {

/** A command line that cannot be run; what() is one sentence naming the fault. */
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace quillo::cli
