/*
 * Formats a byte count as plain bytes, as whole KiB rounded half to even, or as tenths of a MiB
 * rounded half up.
 */
#include "FileSizeText.h"

namespace quillo {

QString fileSizeText(std::uint64_t size, const QString& bytesUnit)
{
    constexpr std::uint64_t kKiB = 1024;
    constexpr std::uint64_t kMiB = 1048576;
    if (size == 0)
        return QStringLiteral("0");
    if (size < kKiB)
        return QString::number(size) + bytesUnit;
    // Example: 1536 bytes gives 1 KiB with rest 512, exactly half; 1 is odd, so it shows 2KB(s).
    // 2560 bytes gives 2 with rest 512 and stays 2KB(s).
    if (size < kMiB - 1) {
        auto kib = size / kKiB;
        const auto rest = size % kKiB;
        if (rest > kKiB / 2 || (rest == kKiB / 2 && kib % 2 != 0))
            ++kib;
        return QString::number(kib) + QStringLiteral("KB(s)");
    }
    // Tenths of a MiB, half up, without overflow for any size.
    const auto tenths = size / kMiB * 10 + ((size % kMiB) * 10 + kMiB / 2) / kMiB;
    return QString::number(tenths / 10) + u'.' + QString::number(tenths % 10) +
           QStringLiteral("MB(s)");
}

} // namespace quillo
