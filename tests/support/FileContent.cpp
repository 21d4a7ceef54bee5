/*
 * Loops over File's short counts, writing until every byte is taken or reading until read()
 * returns zero or less.
 */
#include "FileContent.h"

namespace quillo::test {

bool writeAll(File& file, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = file.write(bytes.data() + done, bytes.size() - done);
        // A zero count also counts as failure, so a file that accepts nothing ends the loop
        // instead of spinning.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string readAll(File& file, std::size_t chunk)
{
    std::string result;
    std::string buffer(chunk, '\0');
    for (;;) {
        const auto n = file.read(buffer.data(), buffer.size());
        if (n <= 0)
            return result;
        result.append(buffer, 0, static_cast<std::size_t>(n));
    }
}

} // namespace quillo::test
