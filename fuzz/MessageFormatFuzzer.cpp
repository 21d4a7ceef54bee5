// Any bytes as a message format from a language file, filled with a few texts and numbers: the
// result or FormatError, never a crash.
#include "MessageFormat.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the arguments: each bit a text or a number, as many as its low bits.
    const unsigned choice = data[0];
    const auto format = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                          static_cast<qsizetype>(size - 1));
    QList<quillo::MessageArgument> args;
    for (unsigned i = 0; i < (choice & 7u); ++i) {
        if (choice & (8u << (i % 5)))
            args.append(QStringLiteral("a%s%d%%text"));
        else
            args.append(i % 2 ? std::numeric_limits<std::int64_t>::min()
                              : std::int64_t{std::numeric_limits<std::uint32_t>::max()});
    }
    try {
        quillo::formatMessage(format, args);
    } catch (const quillo::FormatError&) {
    }
    return 0;
}
