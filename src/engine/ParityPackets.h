#pragma once

#include <cstddef>
#include <string_view>

/// What the parity files' writer and reader agree on: every packet starts with the magic, its
/// length (a multiple of 4, little-endian like every number), the MD5 of what follows from the
/// set ID on, the set ID and the type; the body comes after these 64 bytes.
namespace quillo::parity {

inline constexpr std::string_view kMagic{"PAR2\0PKT", 8};
inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::string_view kMainType{"PAR 2.0\0Main\0\0\0\0", 16};
inline constexpr std::string_view kFileType{"PAR 2.0\0FileDesc", 16};
inline constexpr std::string_view kSliceSumsType{"PAR 2.0\0IFSC\0\0\0\0", 16};
inline constexpr std::string_view kRecoveryType{"PAR 2.0\0RecvSlic", 16};
inline constexpr std::string_view kCreatorType{"PAR 2.0\0Creator\0", 16};

} // namespace quillo::parity
