/*
 * Converts floats to half floats by looking up a base and a mantissa shift under the float's eight
 * exponent bits. The tables must be built before a conversion reads them; the shared set is built
 * inside a function-local static, which C++ initialises once even when threads race.
 */
#include "Runtime/Math/FloatToHalf.h"

#include <cstring>

void BuildFloatToHalfTables(FloatToHalfTables& tables)
{
    for (int i = 0; i < 256; ++i)
    {
        const int e = i - 127;
        uint16_t base;
        uint8_t shift;
        if (e < -24)
            base = 0, shift = 24;
        else if (e <= -15)
            base = static_cast<uint16_t>(0x0400 >> (-e - 14)), shift = static_cast<uint8_t>(-e - 1);
        else if (e <= 15)
            base = static_cast<uint16_t>((e + 15) << 10), shift = 13;
        else if (e <= 127)
            base = 0x7C00, shift = 24;
        else
            base = 0x7C00, shift = 13;
        tables.base[i] = base;
        tables.shift[i] = shift;
    }
    tables.ready = true;
}

uint16_t FloatToHalf(const FloatToHalfTables& tables, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t sign = (bits >> 16) & 0x8000;
    const uint32_t mantissa = bits & 0x7FFFFF;
    uint32_t half = tables.base[exponent] | sign | (mantissa >> tables.shift[exponent]);
    // A NaN whose kept bits are all zero would read as infinity.
    if (exponent == 0xFF && mantissa != 0 && (half & 0x3FF) == 0)
        half |= 0x0200;
    return static_cast<uint16_t>(half);
}

const FloatToHalfTables& SharedFloatToHalfTables()
{
    static const FloatToHalfTables s_Tables = []
    {
        FloatToHalfTables built;
        BuildFloatToHalfTables(built);
        return built;
    }();
    return s_Tables;
}
