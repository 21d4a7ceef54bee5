#pragma once

namespace quillo {

/**
 * The application-wide busy cursor: set by a command while it works, cleared by a reset or by the
 * command's own error branch. Setting it twice does not stack, so one clear always ends it.
 */
class BusyCursor
{
public:
    static void set();
    static void clear();
    static bool isSet();
};

} // namespace quillo
