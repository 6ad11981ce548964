#pragma once

#include <cstdint>

// Tables for converting 32-bit floats to 16-bit half floats by the float's
// exponent: the half's base bits and how far the mantissa is shifted (bits
// below the kept ones are dropped). Built once; readers need no lock after.
struct FloatToHalfTables
{
    uint16_t base[256];
    uint8_t shift[256];
    bool ready = false;
};

void BuildFloatToHalfTables(FloatToHalfTables& tables);
// The half of f from built tables: overflow gives infinity, underflow zero,
// infinity and NaN keep their kind.
uint16_t FloatToHalf(const FloatToHalfTables& tables, float f);
