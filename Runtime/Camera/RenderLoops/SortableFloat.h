#pragma once

#include <cmath>
#include <limits>

// A float fit to compare in a sort. Compared as they are, floats are no
// strict weak order once a NaN is among them (a NaN is neither less nor
// greater than anything), and a sort then leaves even the finite values
// around it out of order. A NaN sorts as +infinity; every other value is kept.
inline float SortableFloat(float value)
{
    return std::isnan(value) ? std::numeric_limits<float>::infinity() : value;
}
