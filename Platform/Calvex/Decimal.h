#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calvex
{
// System.Decimal: a 96-bit unsigned coefficient, a power-of-ten scale 0..28
// and a sign, laid out as the class library's (flags, hi, lo, mid). Equal
// values of different scales (1.0 and 1.00) compare equal; the text keeps the
// scale ("1.00").
struct Decimal
{
    int32_t flags = 0; // bit 31 the sign, bits 16..23 the scale
    uint32_t hi = 0;
    uint32_t lo = 0;
    uint32_t mid = 0;

    static constexpr int32_t kMaxScale = 28;

    static Decimal FromInt64(int64_t value);
    // Null when scale is over 28.
    static std::optional<Decimal> FromParts(uint32_t lo, uint32_t mid, uint32_t hi, bool negative,
                                            int32_t scale);
    // The invariant text form: optional '-', digits, optional '.' and digits
    // (no exponent); null for anything else or a value beyond 96 bits.
    static std::optional<Decimal> Parse(std::string_view text);

    bool IsNegative() const { return flags < 0; }
    int32_t Scale() const { return (flags >> 16) & 0xFF; }
    // The invariant text form ("-12.50"), as ToString(CultureInfo.InvariantCulture).
    std::string ToString() const;
    bool Equals(const Decimal& other) const;
};
static_assert(sizeof(Decimal) == 16);
} // namespace calvex
