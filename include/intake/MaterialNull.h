#pragma once

#include <cstdint>

// The values that mark a material value as not set: a floating-point value holds NullDouble, a
// 32-bit integer NullLong, and a text is empty. The material record sets read a Null column as
// its marker and store Null when given the marker.
inline constexpr double NullDouble = 1e35;
inline constexpr int32_t NullLong = -999999999;
