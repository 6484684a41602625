#pragma once

#include <cmath>

// The number rules of the money figures, kept in one place:
// - an entry's own rate and amount are single-precision floats, as the file stores them;
// - every sum over entries, and every figure made from sums, is a double: a float cannot hold the
//   cents of a total above about 167,000, and its rounding at each addition drifts much sooner;
// - rounding to the cent is rint(value * 100) / 100 in double. std::rint follows the current
//   rounding mode, which the program never changes: halves go to the even neighbour (0.125 gives
//   0.12, 0.375 gives 0.38).
inline double centsOf(double value)
{
    return std::rint(value * 100) / 100;
}

// An entry's figure joins a sum exactly as it is held.
inline double termOf(float value)
{
    return static_cast<double>(value);
}
