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
// The half of f from built tables, truncated toward zero: overflow gives
// infinity, underflow zero, infinity stays infinity, and a NaN keeps its sign
// and top ten mantissa bits (with the quiet bit set when those are all zero,
// so that it stays a NaN).
uint16_t FloatToHalf(const FloatToHalfTables& tables, float f);
// One process-wide table record, built on first use, read-only after.
const FloatToHalfTables& SharedFloatToHalfTables();
