#pragma once

#include <QString>
#include <cstdint>

namespace quillo {

/**
 * The size of a file as the Split page shows it: "0"; bytes up to 1023 followed by `bytesUnit`;
 * whole KB (half to even) followed by "KB(s)" up to 1048574 bytes; from 1048575 bytes on, MB to one
 * decimal (half up, always a full stop) followed by "MB(s)". Sizes of 4 GiB and more show as
 * they are.
 */
QString fileSizeText(std::uint64_t size, const QString& bytesUnit);

} // namespace quillo
