// The hidden-line engine's shared codes: visibility answers, the overflow-store free mark and the position scale.
#pragma once

#include "foundation/Numeric.h"

#include <cstdint>

// Visibility answers as four-character codes. Seen from an occluder, kCA means hidden by it and kVI
// not hidden by it.
inline constexpr std::int32_t kVI = 0x5F5F5649;  // '__VI' wholly visible
inline constexpr std::int32_t kCA = 0x5F5F4341;  // '__CA' wholly hidden
inline constexpr std::int32_t kPA = 0x5F5F5041;  // '__PA' partly visible
inline constexpr std::int32_t kND = 0x5F5F4E44;  // '__ND' not determined
inline constexpr std::int32_t kRF = 0x5F5F5246;  // '__RF' kept in an overflow entry
inline constexpr std::int32_t kDI = 0x5F5F4449;  // '__DI' a free entry of a face overflow store

// The end of a segment, a whole turn of an arc, a side of a surface's parameter square.
inline constexpr std::int32_t kPosE = kCoeffUnit;
static_assert(kPosE == 1048576000);
