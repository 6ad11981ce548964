#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PuppetWriter
{
// The object tags of a model file's stream that the writer uses by name.
enum ObjectTag : uint32_t
{
    kTagNull = 0,
    kTagString = 1,
    kTagInt = 10,
    kTagDoubleRect = 11,
    kTagFloatRect = 12,
    kTagDoublePoint = 13,
    kTagFloatPoint = 14,
    kTagList = 15,
    kTagIntArray = 16,
    kTagMatrix = 17,
    kTagIntRect = 21,
    kTagIntPoint = 22,
    kTagError = 23,
    kTagIntArrayAlias = 25,
    kTagDoubleArray = 26,
    kTagFloatArray = 27,
    kTagBackReference = 33,
    kTagDrawableId = 50,
    kTagDeformerId = 51,
    kTagParameterId = 60,
    kTagGridDeformer = 65,
    kTagKeyGrid = 66,
    kTagKeyAxis = 67,
    kTagAffineDeformer = 68,
    kTagAffineFrame = 69,
    kTagMeshDrawable = 70,
    kTagParameterSpec = 131,
    kTagPuppetPart = 133,
    kTagPartId = 134,
    kTagPuppetData = 136,
    kTagParameterSpecList = 137,
    kTagLegacyPart = 142,
};

// The four identifier kinds, each interned apart: a part and a drawable of one name are two objects.
enum class IdKind : uint32_t
{
    Parameter = kTagParameterId,
    Part = kTagPartId,
    Drawable = kTagDrawableId,
    Deformer = kTagDeformerId,
};

// The end marker of files of version 8 and later.
constexpr uint32_t kEndMarker = 0x88888888u;
// The largest value the number encoding holds (4 groups of 7 bits).
constexpr uint32_t kMaxEncodedNumber = (1u << 28) - 1;

// Lays out the bytes of a model file's stream: every primitive big-endian as the reader takes it, tags,
// objects and back-references. It counts objects as the reader does (an object gets the next index once
// its whole payload is written, a null too, a back-reference never), so the caller can point back at
// anything it wrote. Nothing is checked: it writes broken streams as readily as good ones (a number in
// more bytes than it needs, a tag of any value, a reference to an index not yet written).
class ModelEncoder
{
public:
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }
    // Objects completed so far: the index the next completed object gets.
    int32_t ObjectCount() const { return objectCount_; }

    // "moc" and the version byte.
    void Header(uint8_t version);
    void Raw(std::span<const uint8_t> bytes);
    void Byte(uint8_t value) { bytes_.push_back(value); }
    void Flag(bool value) { Byte(value ? 1 : 0); }
    // A number in the fewest bytes; values above kMaxEncodedNumber keep their low 28 bits.
    void Number(uint32_t value);
    // A number spread over exactly width bytes (1 to 4), leading groups zero: 1 in four bytes is
    // 0x80 0x80 0x80 0x01. Groups that do not fit the width are dropped.
    void NumberIn(uint32_t value, int width);
    void Int(int32_t value);
    void Float(float value);
    void Double(double value);
    void String(std::string_view text);
    void IntArray(std::span<const int32_t> values);
    void FloatArray(std::span<const float> values);
    void DoubleArray(std::span<const double> values);
    void EndMarker() { Int(int32_t(kEndMarker)); }

    // An object's tag alone, for the caller to write its payload and then EndObject.
    void BeginObject(uint32_t tag) { Number(tag); }
    // Counts the object just written and answers its index.
    int32_t EndObject() { return objectCount_++; }
    // A list's tag and count; its elements follow, then EndObject.
    void BeginList(uint32_t count);

    // Whole objects; each answers its index.
    int32_t Null();
    int32_t StringObject(std::string_view text);
    int32_t IntObject(int32_t value);
    int32_t IntArrayObject(std::span<const int32_t> values);
    int32_t FloatArrayObject(std::span<const float> values);
    int32_t DoubleArrayObject(std::span<const double> values);
    // Tag 33 and the index; nothing is counted. Answers the index.
    int32_t BackReference(int32_t index);
    // An identifier: written in full the first time its kind and text come, a back-reference to that
    // object after. Answers the identifier's index.
    int32_t Identifier(IdKind kind, std::string_view text);
    // A tag with no payload the reader knows (an unknown record tag, an error tag), counted as the null
    // the reader makes of an unknown one.
    int32_t BareTag(uint32_t tag);

private:
    std::vector<uint8_t> bytes_;
    int32_t objectCount_ = 0;
    std::map<std::pair<IdKind, std::string>, int32_t> identifiers_;
};
} // namespace PuppetWriter
