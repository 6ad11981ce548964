/*
 * Converts between 16-bit and 32-bit floats by table lookup. Both tables sit in one static object
 * that Tables() fills on first use. FloatToHalf picks a base by sign and exponent and adds the
 * rounded mantissa; a base of 0 marks the exponents left to SlowFloatToHalf.
 */
#include "Runtime/Graphics/Image/HalfConversion.h"

#include <bit>

namespace
{
struct HalfTables
{
    float halfToFloat[65536];
    uint16_t floatToHalfBase[512];
};

uint32_t HalfBitsToFloatBits(uint32_t half)
{
    const uint32_t sign = (half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 31u;
    uint32_t mantissa = half & 0x3FFu;
    if (exponent == 31)
        return sign | 0x7F800000u | (mantissa << 13);
    // 112 is the difference of the exponent biases, 127 - 15: half 0x3C00 has exponent 15, which
    // becomes 127, giving 1.0.
    if (exponent != 0)
        return sign | ((exponent + 112) << 23) | (mantissa << 13);
    if (mantissa == 0)
        return sign;
    // A denormal: shift the leading one up to the implicit bit.
    uint32_t floatExponent = 113;
    // Half 0x0001 shifts ten times and ends with exponent 103, which is 2^-24.
    while ((mantissa & 0x400u) == 0)
    {
        mantissa <<= 1;
        --floatExponent;
    }
    return sign | (floatExponent << 23) | ((mantissa & 0x3FFu) << 13);
}

HalfTables* BuildTables()
{
    static HalfTables tables;
    for (uint32_t half = 0; half < 65536; ++half)
        tables.halfToFloat[half] = std::bit_cast<float>(HalfBitsToFloatBits(half));
    for (uint32_t index = 0; index < 512; ++index)
    {
        const int32_t e = int32_t(index & 0xFF) - 112;
        // e stops at 29 so that a mantissa rounding up carries into exponent 30 at most, never
        // into infinity.
        tables.floatToHalfBase[index] =
            e >= 1 && e <= 29 ? uint16_t(((index & 0x100u) << 7) | (uint32_t(e) << 10)) : uint16_t(0);
    }
    return &tables;
}

const HalfTables& Tables()
{
    static const HalfTables* tables = BuildTables();
    return *tables;
}

uint16_t SlowFloatToHalf(uint32_t bits)
{
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int32_t exponent = int32_t((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFFu;
    if (exponent == 255)
    {
        if (mantissa == 0)
            return uint16_t(sign | 0x7C00u);
        // A NaN whose payload lies in the dropped bits stays a NaN.
        const uint32_t payload = mantissa >> 13;
        return uint16_t(sign | 0x7C00u | (payload != 0 ? payload : 0x200u));
    }
    int32_t e = exponent - 112;
    if (e <= 0)
    {
        if (e < -10)
            return 0;
        // 2^-25 has e = -10: shifted by 11 it is 0x1000, which rounds up to the smallest denormal,
        // 1.
        uint32_t m = (mantissa | 0x800000u) >> (113 - exponent);
        if ((m & 0x1000u) != 0)
            m += 0x2000u;
        return uint16_t(sign | (m >> 13));
    }
    if ((mantissa & 0x1000u) != 0)
    {
        mantissa += 0x2000u;
        // Rounding overflowed the mantissa: 65520 goes from e = 30 to 31 and so becomes infinity
        // below.
        if ((mantissa & 0x800000u) != 0)
        {
            mantissa = 0;
            ++e;
        }
    }
    if (e > 30)
        return uint16_t(sign | 0x7C00u);
    return uint16_t(sign | (uint32_t(e) << 10) | (mantissa >> 13));
}
} // namespace

void BuildHalfConversionTables()
{
    Tables();
}

const float* GetHalfToFloatTable()
{
    return Tables().halfToFloat;
}

float HalfToFloat(uint16_t half)
{
    return Tables().halfToFloat[half];
}

uint16_t FloatToHalf(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    if ((bits & 0x7FFFFFFFu) == 0)
        return 0;
    const uint16_t base = Tables().floatToHalfBase[bits >> 23];
    // Adding lets a rounding carry run into the exponent: mantissa 0x7FFFFF yields 0x400, one
    // exponent up.
    if (base != 0)
        return uint16_t(base + (((bits & 0x7FFFFFu) + 0x1000u) >> 13));
    return SlowFloatToHalf(bits);
}
