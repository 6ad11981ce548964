/*
 * Holds the one client that receives typing and offers the UTF-8 helpers for editing its text. The
 * client is a plain pointer that is not owned here, so it must be unset before the object dies.
 * Validation decodes each sequence fully, since checking the bit patterns alone would let overlong
 * forms and surrogates through.
 */
#include "Platform/AppKitLinux/TextInputClient.h"

#include <cstdint>

namespace appkit
{
namespace
{
TextInputClient* s_Client = nullptr;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the sequence a lead byte starts and the smallest code point
// it may encode; 0 for a byte no sequence starts with.
size_t SequenceLength(unsigned char lead, uint32_t& minimum, uint32_t& value)
{
    if (lead < 0x80)
    {
        minimum = 0;
        value = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        minimum = 0x80;
        value = lead & 0x1F;
        return 2;
    }
    if ((lead & 0xF0) == 0xE0)
    {
        minimum = 0x800;
        value = lead & 0x0F;
        return 3;
    }
    if ((lead & 0xF8) == 0xF0)
    {
        minimum = 0x10000;
        value = lead & 0x07;
        return 4;
    }
    return 0;
}
} // namespace

void SetTextInputClient(TextInputClient* client)
{
    s_Client = client;
}

TextInputClient* GetTextInputClient()
{
    return s_Client;
}

std::string RemoveLastCodePoint(const std::string& text)
{
    size_t end = text.size();
    if (end == 0)
        return text;
    // Back over at most three continuation bytes to the lead byte.
    size_t start = end - 1;
    // For "a" followed by E2 82 AC, start moves from 3 to 1, leaving "a". The limit keeps a run of
    // stray continuation bytes from being removed whole.
    while (start > 0 && end - start < 4 && IsContinuation(static_cast<unsigned char>(text[start])))
        --start;
    return text.substr(0, start);
}

bool IsValidUTF8(const char* text, size_t length)
{
    for (size_t i = 0; i < length;)
    {
        uint32_t minimum = 0;
        uint32_t value = 0;
        const size_t size = SequenceLength(static_cast<unsigned char>(text[i]), minimum, value);
        // Rejects a sequence cut off by the end before its missing bytes are read.
        if (size == 0 || i + size > length)
            return false;
        for (size_t k = 1; k < size; ++k)
        {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (!IsContinuation(byte))
                return false;
            // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
            value = (value << 6) | (byte & 0x3F);
        }
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, and is refused as overlong.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += size;
    }
    return true;
}
} // namespace appkit
