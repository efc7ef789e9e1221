#pragma once
// The program's one rule for turning a floating value into an integer.
#include <cassert>
#include <cmath>

namespace vorel {

// Nearest integer, ties to the even neighbour (2.5 -> 2, 3.5 -> 4), as every conversion in the
// program does unless floor is asked for. Relies on the default rounding mode.
inline double roundHalfEven(double v) { return std::nearbyint(v); }

// The same rounding without a library call, so that loops over pixels vectorise: adding and
// removing 2^52 + 2^51 leaves the nearest integer, ties to even. Only for |v| < 2^51.
inline double roundHalfEvenSmall(double v) {
    constexpr double kShift = 6755399441055744.0;
    return (v + kShift) - kShift;
}

// Both require a value whose result fits an int: a NaN, an infinity or a value beyond the int
// range has no int, and converting it is undefined. Callers keep to that by what they take in
// (settings a file can hold, sides of at most kMaxScreenSide), so these do not test for it.
inline int roundToInt(double v) {
    assert(v >= -2147483648.5 && v < 2147483647.5);
    return static_cast<int>(std::nearbyint(v));
}

inline int floorToInt(double v) {
    assert(v >= -2147483648.0 && v < 2147483648.0);
    return static_cast<int>(std::floor(v));
}

}  // namespace vorel
