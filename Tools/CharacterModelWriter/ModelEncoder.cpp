/*
 * Appends primitives, arrays and tagged objects to one growing byte buffer. Tags and counts go out
 * as variable-width numbers, data as fixed-width big-endian values, and a whole object is a
 * payload between BeginObject and EndObject. The object count ties the calls together: an index is
 * given out when an object ends, so elements written inside a list are numbered before the list,
 * and the identifier map remembers such indexes for later back-references.
 */
#include "Tools/CharacterModelWriter/ModelEncoder.h"

#include <bit>

namespace PuppetWriter
{
namespace
{
// Callers pass an unsigned T holding the value's bit pattern, so the shifts bring in no sign bits.
// For 32 bits the shift runs 24, 16, 8, 0: 0x01020304 gives 01 02 03 04.
template <typename T> void PutBigEndian(std::vector<uint8_t>& bytes, T value)
{
    for (int shift = int(sizeof(T) * 8) - 8; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
}
} // namespace

void ModelEncoder::Header(uint8_t version)
{
    Raw(std::span<const uint8_t>{reinterpret_cast<const uint8_t*>("moc"), 3});
    Byte(version);
}

void ModelEncoder::Raw(std::span<const uint8_t> bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ModelEncoder::Number(uint32_t value)
{
    // Masking first means four groups always suffice for the width search below.
    value &= kMaxEncodedNumber;
    int width = 1;
    // 300 needs two groups (300 >> 7 is 2, 300 >> 14 is 0) and becomes 0x82 0x2C.
    while (width < 4 && (value >> (7 * width)) != 0)
        ++width;
    NumberIn(value, width);
}

void ModelEncoder::NumberIn(uint32_t value, int width)
{
    for (int group = width - 1; group >= 0; --group)
    {
        const auto bits = uint8_t((value >> (7 * group)) & 0x7F);
        // The high bit says another group follows, so only the last byte has it clear.
        Byte(group > 0 ? uint8_t(bits | 0x80) : bits);
    }
}

void ModelEncoder::Int(int32_t value)
{
    PutBigEndian(bytes_, uint32_t(value));
}

void ModelEncoder::Float(float value)
{
    PutBigEndian(bytes_, std::bit_cast<uint32_t>(value));
}

void ModelEncoder::Double(double value)
{
    PutBigEndian(bytes_, std::bit_cast<uint64_t>(value));
}

void ModelEncoder::String(std::string_view text)
{
    Number(uint32_t(text.size()));
    Raw(std::span<const uint8_t>{reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void ModelEncoder::IntArray(std::span<const int32_t> values)
{
    Number(uint32_t(values.size()));
    for (int32_t value : values)
        Int(value);
}

void ModelEncoder::FloatArray(std::span<const float> values)
{
    Number(uint32_t(values.size()));
    for (float value : values)
        Float(value);
}

void ModelEncoder::DoubleArray(std::span<const double> values)
{
    Number(uint32_t(values.size()));
    for (double value : values)
        Double(value);
}

void ModelEncoder::BeginList(uint32_t count)
{
    BeginObject(kTagList);
    Number(count);
}

int32_t ModelEncoder::Null()
{
    BeginObject(kTagNull);
    return EndObject();
}

int32_t ModelEncoder::StringObject(std::string_view text)
{
    BeginObject(kTagString);
    String(text);
    return EndObject();
}

int32_t ModelEncoder::IntObject(int32_t value)
{
    BeginObject(kTagInt);
    Int(value);
    return EndObject();
}

int32_t ModelEncoder::IntArrayObject(std::span<const int32_t> values)
{
    BeginObject(kTagIntArray);
    IntArray(values);
    return EndObject();
}

int32_t ModelEncoder::FloatArrayObject(std::span<const float> values)
{
    BeginObject(kTagFloatArray);
    FloatArray(values);
    return EndObject();
}

int32_t ModelEncoder::DoubleArrayObject(std::span<const double> values)
{
    BeginObject(kTagDoubleArray);
    DoubleArray(values);
    return EndObject();
}

int32_t ModelEncoder::BackReference(int32_t index)
{
    BeginObject(kTagBackReference);
    Int(index);
    // Returning without EndObject keeps the count still; counting here would shift the index of
    // every later object.
    return index;
}

int32_t ModelEncoder::Identifier(IdKind kind, std::string_view text)
{
    auto key = std::make_pair(kind, std::string(text));
    if (auto found = identifiers_.find(key); found != identifiers_.end())
        return BackReference(found->second);
    BeginObject(uint32_t(kind));
    String(text);
    const int32_t index = EndObject();
    // Stored only once the object is complete, since its index does not exist before EndObject.
    identifiers_.emplace(std::move(key), index);
    return index;
}

int32_t ModelEncoder::BareTag(uint32_t tag)
{
    BeginObject(tag);
    return EndObject();
}
} // namespace PuppetWriter
