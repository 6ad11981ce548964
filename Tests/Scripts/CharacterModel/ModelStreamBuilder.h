/*
 * Writes a stream as a chain of calls, since the writers return the builder and append to the one
 * public vector in call order. The tagged writers put a tag in front of the untagged primitives.
 * Nothing is checked: a list gets its tag and count here, and the caller must append the elements
 * itself, which is also how a deliberately wrong count is made.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

// Bytes of a model file's object stream, written by hand so that tests can
// build any stream, broken ones included: primitives big-endian, numbers in
// the 7-bit form, tags, and the file's header and end marker.
class ModelStreamBuilder
{
public:
    std::vector<uint8_t> bytes;

    ModelStreamBuilder& Byte(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    ModelStreamBuilder& Bytes(std::initializer_list<uint8_t> values)
    {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    // Seven bits go into a byte, highest group first, with the top bit set on all bytes but the
    // last. Leading zero groups are skipped, so 300 becomes 0x82 0x2C and 0 is a single zero byte.
    // Four groups carry 28 bits, so the value must be below 2^28.
    ModelStreamBuilder& Number(uint32_t value)
    {
        int32_t shift = 21;
        while (shift > 0 && (value >> shift) == 0)
            shift -= 7;
        for (; shift > 0; shift -= 7)
            Byte(static_cast<uint8_t>(0x80 | ((value >> shift) & 0x7F)));
        return Byte(static_cast<uint8_t>(value & 0x7F));
    }
    ModelStreamBuilder& Tag(uint32_t tag) { return Number(tag); }
    ModelStreamBuilder& Int(int32_t value)
    {
        const auto bits = static_cast<uint32_t>(value);
        for (int32_t shift = 24; shift >= 0; shift -= 8)
            Byte(static_cast<uint8_t>(bits >> shift));
        return *this;
    }
    ModelStreamBuilder& Float(float value) { return Int(std::bit_cast<int32_t>(value)); }
    ModelStreamBuilder& Double(double value)
    {
        const auto bits = std::bit_cast<uint64_t>(value);
        // The high word goes first, which keeps all eight bytes big-endian.
        Int(static_cast<int32_t>(bits >> 32));
        return Int(static_cast<int32_t>(bits));
    }
    ModelStreamBuilder& Flag(bool value) { return Byte(value ? 1 : 0); }
    // A string's length and UTF-8 bytes, without a tag.
    ModelStreamBuilder& Text(std::string_view text)
    {
        Number(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    ModelStreamBuilder& Ints(const std::vector<int32_t>& values)
    {
        Number(static_cast<uint32_t>(values.size()));
        for (int32_t v : values)
            Int(v);
        return *this;
    }
    ModelStreamBuilder& Floats(const std::vector<float>& values)
    {
        Number(static_cast<uint32_t>(values.size()));
        for (float v : values)
            Float(v);
        return *this;
    }

    // Tagged objects.
    ModelStreamBuilder& Null() { return Tag(0); }
    ModelStreamBuilder& String(std::string_view text) { return Tag(1).Text(text); }
    ModelStreamBuilder& List(uint32_t count) { return Tag(15).Number(count); }
    ModelStreamBuilder& IntArray(const std::vector<int32_t>& values) { return Tag(16).Ints(values); }
    ModelStreamBuilder& FloatArray(const std::vector<float>& values) { return Tag(27).Floats(values); }
    // The index is a full four-byte integer, unlike the counts and lengths, which use the 7-bit
    // form.
    ModelStreamBuilder& BackReference(int32_t index) { return Tag(33).Int(index); }
    ModelStreamBuilder& DrawableId(std::string_view text) { return Tag(50).Text(text); }
    ModelStreamBuilder& DeformerId(std::string_view text) { return Tag(51).Text(text); }
    ModelStreamBuilder& ParameterId(std::string_view text) { return Tag(60).Text(text); }
    ModelStreamBuilder& PartId(std::string_view text) { return Tag(134).Text(text); }

    ModelStreamBuilder& Header(uint8_t version) { return Bytes({'m', 'o', 'c', version}); }
    // The constant is above the signed range, so it is written as unsigned and cast for Int.
    ModelStreamBuilder& EndMarker() { return Int(static_cast<int32_t>(0x88888888u)); }
};
