/*
 * Converts decimals exactly between their packed parts, integers and text, and compares them by
 * value. Each way in gathers a 128-bit coefficient and passes it to Make, which packs the fields
 * and checks nothing, so the range checks belong to its callers. ToString and Equals get the
 * coefficient back through Coefficient.
 */
#include "Platform/Calvex/Decimal.h"

#include <algorithm>

namespace calvex
{
namespace
{
using Wide = unsigned __int128;
constexpr Wide kMaxCoefficient = (Wide(1) << 96) - 1;

Wide Coefficient(const Decimal& value)
{
    return (Wide(value.hi) << 64) | (Wide(value.mid) << 32) | value.lo;
}

Decimal Make(Wide coefficient, bool negative, int32_t scale)
{
    Decimal value;
    value.lo = uint32_t(coefficient);
    value.mid = uint32_t(coefficient >> 32);
    value.hi = uint32_t(coefficient >> 64);
    // A zero coefficient never gets the sign bit, so "-0.0" parses to a value that prints as
    // "0.0".
    value.flags = int32_t((uint32_t(scale) << 16) | (negative && coefficient != 0 ? 0x80000000u : 0u));
    return value;
}

std::string Digits(Wide value)
{
    std::string digits;
    do
    {
        digits.push_back(char('0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}
} // namespace

Decimal Decimal::FromInt64(int64_t value)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also gives the right magnitude for the lowest int64_t, 2^63,
    // where -value would overflow.
    const uint64_t magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
    return Make(magnitude, negative, 0);
}

std::optional<Decimal> Decimal::FromParts(uint32_t lo, uint32_t mid, uint32_t hi, bool negative,
                                          int32_t scale)
{
    if (scale < 0 || scale > kMaxScale)
        return std::nullopt;
    return Make((Wide(hi) << 64) | (Wide(mid) << 32) | lo, negative, scale);
}

std::optional<Decimal> Decimal::Parse(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    Wide coefficient = 0;
    int32_t scale = 0;
    bool point = false;
    bool anyDigit = false;
    for (char c : text)
    {
        if (c == '.' && !point)
        {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        coefficient = coefficient * 10 + Wide(c - '0');
        anyDigit = true;
        // Testing after each digit keeps the next multiplication by ten far inside 128 bits,
        // however long the text is.
        if (coefficient > kMaxCoefficient)
            return std::nullopt;
        if (point && ++scale > kMaxScale)
            return std::nullopt;
    }
    if (!anyDigit)
        return std::nullopt;
    return Make(coefficient, negative, scale);
}

std::string Decimal::ToString() const
{
    std::string digits = Digits(Coefficient(*this));
    const size_t scale = size_t(Scale());
    if (scale > 0)
    {
        // Pads until one digit is left before the point: 5 at scale 2 becomes "005", then "0.05".
        if (digits.size() <= scale)
            digits.insert(0, scale + 1 - digits.size(), '0');
        digits.insert(digits.size() - scale, 1, '.');
    }
    return IsNegative() ? "-" + digits : digits;
}

bool Decimal::Equals(const Decimal& other) const
{
    Wide a = Coefficient(*this);
    Wide b = Coefficient(other);
    if (a == 0 && b == 0)
        return true;
    if (IsNegative() != other.IsNegative())
        return false;
    // Scaling the coarser one up could pass 128 bits; dividing the finer one down is exact or
    // proves them different.
    int32_t sa = Scale();
    int32_t sb = other.Scale();
    // 1.00 is 100 at scale 2 and 1.0 is 10 at scale 1; one division makes them equal, while 105 at
    // scale 2 stops on its remainder.
    while (sa > sb)
    {
        if (a % 10 != 0)
            return false;
        a /= 10;
        --sa;
    }
    while (sb > sa)
    {
        if (b % 10 != 0)
            return false;
        b /= 10;
        --sb;
    }
    return a == b;
}
} // namespace calvex
