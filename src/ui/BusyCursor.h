#pragma once

namespace quillo {

/**
 * The application-wide busy cursor, shown while at least one guard lives: a command holds one
 * over its work, so that every way out of it (a result, an error, a cancel) ends the busy state.
 * Guards nest; only the outermost shows and ends the cursor. Window thread only.
 */
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    /// True while any guard lives.
    static bool isSet();
};

} // namespace quillo
