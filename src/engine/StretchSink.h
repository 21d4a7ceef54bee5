#pragma once

#include <cstddef>

namespace quillo {

/**
 * Takes the bytes of a copy as a BackgroundHasher reads them, on the hasher's thread: the pieces
 * in order, each closed by endPiece(). Either may throw (std::bad_alloc above all); the hasher
 * then fails.
 */
class StretchSink
{
public:
    virtual ~StretchSink() = default;

    /// The next `size` bytes of the current piece.
    virtual void take(const char* data, std::size_t size) = 0;

    /// The current piece is complete.
    virtual void endPiece() = 0;
};

} // namespace quillo
