/*
 * Converts text between UTF-8 and UTF-16 in buffers the caller supplies, keeping no state. The
 * UTF-8 reader takes a sequence's length from its lead byte, checks that it is complete, then
 * legal, and only then decodes it. The two directions are not exact inverses: a surrogate pair
 * written as four bytes reads back as one U+FFFD.
 */
#include "Runtime/Core/Strings/UTFConversion.h"

namespace
{
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Bytes that follow a lead byte, by the lead byte's top bits.
int TrailingBytes(uint8_t lead)
{
    // Stray trailing bytes (0x80 to 0xBF) also land here; IsLegalSequence then rejects them as
    // single bytes.
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// The amount the byte sum of a sequence exceeds its code point, by trailing count.
constexpr uint32_t kSequenceOffsets[6] = {0x00000000, 0x00003080, 0x000E2080,
                                          0x03C82080, 0xFA082080, 0x82082080};

bool IsLegalSequence(const uint8_t* s, int length)
{
    // Leads from 0xF8 up announce five or six bytes and are refused here. The caller must have
    // made sure that length bytes are readable.
    if (length > 4)
        return false;
    uint8_t lead = s[0];
    if (length == 1)
        return lead < 0x80;
    // 0xC0 and 0xC1 could only encode values below 0x80, and leads above 0xF4 only values past
    // U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4)
        return false;
    for (int i = 1; i < length; ++i)
    {
        if (s[i] < 0x80 || s[i] > 0xBF)
            return false;
    }
    // Overlong forms, encoded surrogates and code points past U+10FFFF show in the second byte.
    switch (lead)
    {
    // For example E0 9F BF would be U+07FF, which fits in two bytes; ED A0 80 would be U+D800, and
    // F4 90 80 80 would be U+110000.
    case 0xE0:
        return s[1] >= 0xA0;
    case 0xED:
        return s[1] < 0xA0;
    case 0xF0:
        return s[1] >= 0x90;
    case 0xF4:
        return s[1] < 0x90;
    default:
        return true;
    }
}
} // namespace

bool ConvertUTF8ToUTF16(const char* source, size_t byteCount, uint16_t* target, size_t* outLength)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(source);
    const uint8_t* end = s + byteCount;
    size_t written = 0;
    while (s < end)
    {
        int trailing = TrailingBytes(*s);
        // end - s counts the lead byte too: with only E2 82 left, trailing is 2 and 2 >= 2 stops
        // the loop, keeping the units already written.
        if (trailing >= end - s)
            break;
        if (!IsLegalSequence(s, trailing + 1))
        {
            *outLength = 0;
            return false;
        }
        uint32_t c = 0;
        for (int i = 0; i <= trailing; ++i)
            c = (c << 6) + *s++;
        // Removes the marker bits of all bytes at once. C3 A9 sums to 0x3169, and subtracting
        // 0x3080 gives U+00E9.
        c -= kSequenceOffsets[trailing];
        bool representable = c <= 0xFFFF && (c < 0xD800 || c > 0xDFFF);
        target[written++] = static_cast<uint16_t>(representable ? c : kReplacementCharacter);
    }
    *outLength = written;
    return true;
}

bool ConvertUTF16ToUTF8(const uint16_t* source, size_t unitCount, char* target, size_t* outByteCount)
{
    uint8_t* t = reinterpret_cast<uint8_t*>(target);
    for (size_t i = 0; i < unitCount; ++i)
    {
        uint32_t c = source[i];
        // The bound is tested before the next unit is read. D83D DE00 gives 0xF400 + 0x200 +
        // 0x10000 = U+1F600, and ++i consumes the second unit.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < unitCount && source[i + 1] >= 0xDC00 &&
            source[i + 1] <= 0xDFFF)
            c = ((c - 0xD800) << 10) + (source[++i] - 0xDC00) + 0x10000;
        // A lone surrogate takes the three-byte branch: D800 becomes ED A0 80, which
        // ConvertUTF8ToUTF16 refuses. Four bytes arise only from a pair.
        if (c < 0x80)
            *t++ = static_cast<uint8_t>(c);
        else if (c < 0x800)
        {
            *t++ = static_cast<uint8_t>(0xC0 | (c >> 6));
            *t++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            *t++ = static_cast<uint8_t>(0xE0 | (c >> 12));
            *t++ = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
            *t++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
        else
        {
            *t++ = static_cast<uint8_t>(0xF0 | (c >> 18));
            *t++ = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
            *t++ = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
            *t++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
    }
    *outByteCount = static_cast<size_t>(t - reinterpret_cast<uint8_t*>(target));
    return true;
}
