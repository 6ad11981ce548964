/*
 * Keeps names, offsets and flags in arrays sorted by kind, with the values in one byte buffer that
 * the offsets point into. Setters make the arrays owned, find or add the property, then write
 * through its offset. Adding shifts property indices and may move the buffer but leaves existing
 * offsets alone, so offsets, not pointers, are carried across calls. A texture value also holds
 * the offsets of the vector properties that describe it. Hashing and the flat form use the same
 * arrays, and a flat buffer's offsets are checked before the arrays are pointed into it.
 */
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Core/Utilities/MurmurHash2.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kHashSeed = 0x9747b28cu;
// Bytes of one value by kind, in the order of the Kind enum that indexes this table. All are
// multiples of 4, so values appended one after another keep the alignment ValueFits demands.
constexpr size_t kValueSizes[] = {4, 16, 64, sizeof(TexturePropertyEntry), 4};
constexpr const char* kScaleOffsetSuffix = "_ST";
constexpr const char* kTexelSizeSuffix = "_TexelSize";
constexpr const char* kHDRSuffix = "_HDR";
constexpr Vector4f kIdentityScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
constexpr Vector4f kUnitTexelSize{1.0f, 1.0f, 1.0f, 1.0f};

const char* DimensionName(int32_t dimension)
{
    // The order follows the TextureDimension codes; a new code needs its name at the same index
    // and a wider range test below.
    static constexpr const char* kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= kTexDimAny ? kNames[dimension] : "unknown";
}

size_t Round4(size_t n)
{
    // 5 becomes 8, while 8 stays 8 and 0 stays 0.
    return (n + 3) & ~size_t(3);
}

bool InLinearSpace()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

uint8_t* CopyOut(uint8_t* out, const void* source, size_t size)
{
    // An empty array may have a null begin, which memcpy must not be given even for zero bytes.
    if (size != 0)
        std::memcpy(out, source, size);
    return out + size;
}

// The value's last byte lies inside the data, which ends before the hash;
// compared without a sum that could wrap.
bool ValueFits(int32_t offset, size_t valueSize, size_t dataSize)
{
    // The size test comes before the subtraction, which would wrap for a value larger than the
    // data. A 16-byte value in 40 bytes of data may start at 24 at the latest; 28 is refused.
    return offset >= 0 && offset % 4 == 0 && valueSize <= dataSize && size_t(offset) <= dataSize - valueSize;
}

// Companion offsets are written through, so each must name a vector inside the data.
bool TextureCompanionsFit(const uint8_t* data, size_t dataSize, const int32_t* offsets,
                          const int32_t* boundaries)
{
    // The entries' own offsets must have passed ValueFits before this runs, because the entries
    // are read through them here.
    for (int32_t i = boundaries[ShaderPropertySheet::kTexture]; i < boundaries[ShaderPropertySheet::kBuffer];
         ++i)
    {
        TexturePropertyEntry entry;
        std::memcpy(&entry, data + offsets[i], sizeof(entry));
        // -1 marks a companion that has not been made and is accepted.
        for (int32_t companion : {entry.scaleOffsetOffset, entry.texelSizeOffset, entry.hdrOffset})
            if (companion != -1 && !ValueFits(companion, 16, dataSize))
                return false;
    }
    return true;
}

FastPropertyName SuffixedName(FastPropertyName name, const char* suffix)
{
    // The result is an ordinary property name: "_MainTex" with "_ST" names the same vector a
    // caller reaches as "_MainTex_ST".
    const std::string text = std::string(name.GetName()) + suffix;
    return FastPropertyName{PropertyNameToID(text.c_str())};
}
} // namespace

// The new block is filled before the old one is released, since the values come from there. m_Size
// is untouched, so the contents stay the same while pointers into the old block become invalid.
template <typename T> void ShaderPropertySheet::Array<T>::Reallocate(size_t capacity)
{
    T* block = static_cast<T*>(ORVEL_MALLOC(m_Label, capacity * sizeof(T)));
    if (m_Size != 0)
        std::memcpy(block, m_Begin, m_Size * sizeof(T));
    Release();
    m_Begin = block;
    m_Capacity = capacity;
}

template <typename T> void ShaderPropertySheet::Array<T>::Release()
{
    // A view's memory belongs to someone else and is not freed. Zeroing the capacity below also
    // clears the not-owned bit, so the array counts as owned again; m_Size is left to the caller.
    if (IsOwned() && m_Begin)
        ORVEL_FREE(m_Label, m_Begin);
    m_Begin = nullptr;
    m_Capacity = 0;
}

template <typename T> void ShaderPropertySheet::Array<T>::Reserve(size_t count)
{
    // A view is reallocated even if count asks for no more room, which is how MakeOwned turns it
    // into a copy. The minimum of one element gives an empty view a block of its own too.
    if (!IsOwned() || count > Capacity())
        Reallocate(std::max<size_t>(count, 1));
}

template <typename T> void ShaderPropertySheet::Array<T>::Insert(size_t index, T value)
{
    // Doubling keeps repeated inserts cheap: capacity goes 0, 4, 8, 16. A view of 6 elements is
    // copied into room for 12.
    if (!IsOwned() || m_Size == Capacity())
        Reallocate(std::max<size_t>(Capacity() * 2, 4));
    // Source and target overlap by all but one element, hence memmove.
    std::memmove(m_Begin + index + 1, m_Begin + index, (m_Size - index) * sizeof(T));
    m_Begin[index] = value;
    ++m_Size;
}

template <typename T> void ShaderPropertySheet::Array<T>::AppendZeros(size_t count)
{
    // Grows to exactly the size needed, unlike Insert, so nearly every added property moves the
    // data buffer.
    if (!IsOwned() || m_Size + count > Capacity())
        Reallocate(m_Size + count);
    std::memset(m_Begin + m_Size, 0, count * sizeof(T));
    m_Size += count;
}

template <typename T> void ShaderPropertySheet::Array<T>::Assign(const T* values, size_t count)
{
    // With the size at zero first, a reallocation does not copy old values that are about to be
    // overwritten.
    m_Size = 0;
    Reserve(count);
    if (count != 0)
        std::memcpy(m_Begin, values, count * sizeof(T));
    m_Size = count;
}

template <typename T> void ShaderPropertySheet::Array<T>::Alias(const T* values, size_t count)
{
    Release();
    // The cast only fits the member's type; the sheet's setters make the arrays owned before they
    // write.
    m_Begin = const_cast<T*>(values);
    m_Size = count;
    // The top bit marks a view and the other bits hold its count.
    m_Capacity = kNotOwnedBit | count;
}

template <typename T> void ShaderPropertySheet::Array<T>::Clear(bool keepMemory)
{
    m_Size = 0;
    // A view is dropped even with keepMemory, as its memory cannot take new values.
    if (!keepMemory || !IsOwned())
        Release();
}

ShaderPropertySheet::ShaderPropertySheet(int32_t label)
    : m_Names(label), m_Offsets(label), m_Flags(label), m_Data(label)
{
}

ShaderPropertySheet::ShaderPropertySheet(const ShaderPropertySheet& other, int32_t label)
    : ShaderPropertySheet(label)
{
    CopyFrom(other);
}

ShaderPropertySheet::~ShaderPropertySheet() = default;

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    // Copying from itself would make Assign call memcpy with the same block as source and target.
    if (&other == this)
        return;
    std::memcpy(m_Boundaries, other.m_Boundaries, sizeof(m_Boundaries));
    m_Names.Assign(other.m_Names.Begin(), other.m_Names.Size());
    m_Offsets.Assign(other.m_Offsets.Begin(), other.m_Offsets.Size());
    m_Flags.Assign(other.m_Flags.Begin(), other.m_Flags.Size());
    m_Data.Assign(other.m_Data.Begin(), other.m_Data.Size());
    m_Hash = other.m_Hash;
    // The layout hash is not copied, so the next ComputeHash builds it again; until then GetHash
    // returns the copied hash.
    m_LayoutHashKnown = false;
}

void ShaderPropertySheet::Clear(bool keepMemory)
{
    std::fill(std::begin(m_Boundaries), std::end(m_Boundaries), 0);
    m_Names.Clear(keepMemory);
    m_Offsets.Clear(keepMemory);
    m_Flags.Clear(keepMemory);
    m_Data.Clear(keepMemory);
    m_Hash = 0;
    m_LayoutHashKnown = false;
}

void ShaderPropertySheet::ReserveProperties(int32_t count)
{
    m_Names.Reserve(size_t(count));
    m_Offsets.Reserve(size_t(count));
    m_Flags.Reserve(size_t(count));
}

void ShaderPropertySheet::CopyIntoOwnedMemory()
{
    m_Names.MakeOwned();
    m_Offsets.MakeOwned();
    m_Flags.MakeOwned();
    m_Data.MakeOwned();
}

bool ShaderPropertySheet::HasProperty(FastPropertyName name) const
{
    for (int32_t kind = 0; kind < kKindCount; ++kind)
        if (FindIndex(kind, name) >= 0)
            return true;
    return false;
}

int32_t ShaderPropertySheet::AddProperty(FastPropertyName name, int32_t kind, size_t valueSize, uint8_t flags)
{
    MakeOwned();
    // The property goes to the end of its kind's range, and all boundaries after it move up by
    // one. With boundaries 0, 2, 3, 3, 3, 3 a new float gets index 2 and they become 0, 3, 4, 4,
    // 4, 4, so indices held for later kinds are out of date.
    const size_t index = size_t(m_Boundaries[kind + 1]);
    const int32_t offset = int32_t(m_Data.Size());
    m_Names.Insert(index, name.index);
    m_Offsets.Insert(index, offset);
    m_Flags.Insert(index, flags);
    for (int32_t k = kind + 1; k <= kKindCount; ++k)
        ++m_Boundaries[k];
    m_LayoutHashKnown = false;
    // The value starts as zero bytes, not as a default, and callers write the real one straight
    // after.
    m_Data.AppendZeros(valueSize);
    return offset;
}

int32_t ShaderPropertySheet::FindOrAddColorable(int32_t kind, FastPropertyName name, bool isColor,
                                                size_t valueSize)
{
    MakeOwned();
    const int32_t index = FindIndex(kind, name);
    if (index < 0)
    {
        AddProperty(name, kind, valueSize, isColor ? kColorFlag : 0);
        // AddProperty has just raised this boundary, so the new property sits right below it: a
        // vector range of [2, 5) becomes [2, 6) and the index is 5.
        return m_Boundaries[kind + 1] - 1;
    }
    // A colour flag once set stays: the stored value is in linear space.
    if (isColor)
        SetFlag(index, kColorFlag);
    return index;
}

bool ShaderPropertySheet::StoresLinear(int32_t index) const
{
    // The stored flag decides, not the caller's isColor, so a plain write to a property already
    // flagged as a colour is converted as well.
    return (m_Flags.At(index) & kColorFlag) && InLinearSpace();
}

float ShaderPropertySheet::StoredColor(int32_t index, float value) const
{
    return StoresLinear(index) ? GammaToLinearSpace(value) : value;
}

void ShaderPropertySheet::SetFloat(FastPropertyName name, float value, bool isColor)
{
    const int32_t index = FindOrAddColorable(kFloat, name, isColor, 4);
    *FloatsAt(m_Offsets.At(index)) = StoredColor(index, value);
}

void ShaderPropertySheet::SetVector(FastPropertyName name, const Vector4f& value, bool isColor)
{
    const int32_t index = FindOrAddColorable(kVector, name, isColor, 16);
    float* stored = FloatsAt(m_Offsets.At(index));
    // The colour space asked once for the three components.
    const bool linear = StoresLinear(index);
    stored[0] = linear ? GammaToLinearSpace(value.x) : value.x;
    stored[1] = linear ? GammaToLinearSpace(value.y) : value.y;
    stored[2] = linear ? GammaToLinearSpace(value.z) : value.z;
    stored[3] = value.w; // alpha is linear already
}

void ShaderPropertySheet::SetVectorComponent(FastPropertyName name, int32_t component,
                                             const Vector4f& initial, bool isColor, float value)
{
    // Tested before anything is added, so a bad component leaves the sheet unchanged.
    if (component < 0 || component > 3)
        return;
    // Making the whole vector first gives the other three components their initial values.
    if (FindIndex(kVector, name) < 0)
        SetVector(name, initial, isColor);
    const int32_t index = FindOrAddColorable(kVector, name, isColor, 16);
    // Component 3 is stored as given, matching the alpha rule of SetVector.
    FloatsAt(m_Offsets.At(index))[component] = component == 3 ? value : StoredColor(index, value);
}

int32_t ShaderPropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    MakeOwned();
    int32_t offset = FindMatrix(name);
    if (offset < 0)
        offset = AddProperty(name, kMatrix, 64, 0);
    std::memcpy(FloatsAt(offset), value.m_Data, 64);
    // The offset stays good while properties are added, until the sheet is cleared, copied into or
    // read from a buffer.
    return offset;
}

float ShaderPropertySheet::GetFloat(int32_t index) const
{
    float value;
    std::memcpy(&value, GetValueData(m_Offsets.At(index)), 4);
    // Undoes StoredColor, so a caller gets back what it set, apart from rounding.
    return (m_Flags.At(index) & kColorFlag) && InLinearSpace() ? LinearToGammaSpace(value) : value;
}

Vector4f ShaderPropertySheet::GetVector(int32_t index) const
{
    Vector4f value;
    std::memcpy(&value, GetValueData(m_Offsets.At(index)), 16);
    if ((m_Flags.At(index) & kColorFlag) && InLinearSpace())
    {
        value.x = LinearToGammaSpace(value.x);
        value.y = LinearToGammaSpace(value.y);
        value.z = LinearToGammaSpace(value.z);
    }
    return value;
}

Vector4f ShaderPropertySheet::GetScaleOffset(int32_t offset) const
{
    Vector4f value = kIdentityScaleOffset;
    if (offset >= 0)
        std::memcpy(&value, GetValueData(offset), 16);
    return value;
}

void ShaderPropertySheet::SetFlag(int32_t index, uint8_t flag)
{
    uint8_t& flags = m_Flags.Begin()[index];
    // Setting a flag that is already there keeps the cached layout hash, so rewriting a colour
    // costs only a hash of the data.
    if ((flags & flag) == 0)
        m_LayoutHashKnown = false;
    flags |= flag;
}

int32_t ShaderPropertySheet::Companion(FastPropertyName name, const char* suffix)
{
    // Gives back a data offset, because an index would shift with the next property added. A
    // vector that already has this name is adopted with its value and offset and only gains the
    // flag.
    const FastPropertyName companion = SuffixedName(name, suffix);
    const int32_t index = FindIndex(kVector, companion);
    if (index < 0)
        return AddProperty(companion, kVector, 16, kCompanionFlag);
    SetFlag(index, kCompanionFlag);
    return m_Offsets.At(index);
}

int32_t ShaderPropertySheet::AddTextureProperty(FastPropertyName name,
                                                const TexturePropertyDescription* description)
{
    MakeOwned();
    // Built in a local because each Companion and AddProperty call can move the buffer. On an
    // empty sheet the companions land at 0, 16 and 32, the entry at 48, and the data ends at 76.
    TexturePropertyEntry entry;
    entry.scaleOffsetOffset = Companion(name, kScaleOffsetSuffix);
    // Written even when Companion found an existing vector, so a value set earlier under that name
    // is replaced by the default.
    std::memcpy(FloatsAt(entry.scaleOffsetOffset), &kIdentityScaleOffset, 16);
    entry.texelSizeOffset = Companion(name, kTexelSizeSuffix);
    std::memcpy(FloatsAt(entry.texelSizeOffset), &kUnitTexelSize, 16);
    entry.hdrOffset = Companion(name, kHDRSuffix);
    const Vector4f hdr = ComputeHDRDecodeValues(0, false);
    std::memcpy(FloatsAt(entry.hdrOffset), &hdr, 16);
    if (description)
    {
        entry.expectedDimension = description->expectedDimension;
        entry.defaultTextureName = description->defaultTexture.index;
    }
    // The name is not looked up here; TextureOffset does that first, which keeps it unique within
    // its kind.
    const int32_t offset = AddProperty(name, kTexture, sizeof(TexturePropertyEntry), 0);
    EntryAt(offset) = entry;
    return offset;
}

int32_t ShaderPropertySheet::TextureOffset(FastPropertyName name)
{
    MakeOwned();
    const int32_t offset = FindTexture(name);
    return offset >= 0 ? offset : AddTextureProperty(name, nullptr);
}

void TexturePropertyEntry::Assign(TextureID id, int32_t textureDimension, FastPropertyName name)
{
    textureID = id.m_ID;
    dimension = textureDimension;
    // The binding is already stored at this point, so the test only decides whether to log. An ID
    // of 0 with a real dimension is still compared.
    if ((id.m_ID == 0 && textureDimension == kTexDimNone) || expectedDimension == kTexDimAny ||
        expectedDimension == textureDimension)
        return;
    ORVEL_LOG_ERROR(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                           DimensionName(textureDimension), DimensionName(expectedDimension), name.GetName())
                        .c_str());
}

void ShaderPropertySheet::AssignEntry(int32_t offset, TextureID id, int32_t dimension, FastPropertyName name)
{
    EntryAt(offset).Assign(id, dimension, name);
}

int32_t ShaderPropertySheet::EntryCompanion(int32_t textureOffset, FastPropertyName name,
                                            int32_t TexturePropertyEntry::*field, const char* suffix)
{
    int32_t offset = EntryAt(textureOffset).*field;
    // Entries made by SetTextureID start without companions and get each one on the first write to
    // it.
    if (offset < 0)
    {
        // Adding moves the data buffer: the entry is found again by its offset.
        offset = Companion(name, suffix);
        EntryAt(textureOffset).*field = offset;
    }
    return offset;
}

void ShaderPropertySheet::SetCompanion(int32_t textureOffset, FastPropertyName name,
                                       int32_t TexturePropertyEntry::*field, const char* suffix,
                                       const Vector4f& value)
{
    const int32_t offset = EntryCompanion(textureOffset, name, field, suffix);
    std::memcpy(FloatsAt(offset), &value, 16);
}

// textureOffset must come from a sheet whose arrays are already owned, since AssignEntry writes
// straight into the data.
void ShaderPropertySheet::BindTextureValues(int32_t textureOffset, FastPropertyName name,
                                            const BoundTexture* texture)
{
    if (texture != nullptr)
        AssignEntry(textureOffset, texture->id, texture->dimension, name);
    else
        AssignEntry(textureOffset, TextureID(), kTexDimNone, name);
    SetCompanion(textureOffset, name, &TexturePropertyEntry::texelSizeOffset, kTexelSizeSuffix,
                 texture != nullptr ? texture->texelSize : kUnitTexelSize);
    SetCompanion(textureOffset, name, &TexturePropertyEntry::hdrOffset, kHDRSuffix,
                 texture != nullptr ? texture->hdr : ComputeHDRDecodeValues(0, false));
}

void ShaderPropertySheet::UpdateScaleOffset(int32_t textureOffset, FastPropertyName name, Vector4f value)
{
    // Scales and offsets that went through float arithmetic land exactly on the identity.
    if (std::fabs(value.x - 1.0f) <= 1e-6f && std::fabs(value.y - 1.0f) <= 1e-6f)
        value.x = value.y = 1.0f;
    if (std::fabs(value.z) <= 1e-6f && std::fabs(value.w) <= 1e-6f)
        value.z = value.w = 0.0f;
    SetCompanion(textureOffset, name, &TexturePropertyEntry::scaleOffsetOffset, kScaleOffsetSuffix, value);
}

void ShaderPropertySheet::SetTextureIDWithSize(FastPropertyName name, TextureID id, int32_t width,
                                               int32_t height, float texelSizeX, float texelSizeY)
{
    // Stays valid through the calls below even if they add companions, because existing values
    // keep their offsets.
    const int32_t textureOffset = TextureOffset(name);
    Vector4f texelSize = kUnitTexelSize;
    // With an invalid ID the size arguments are ignored and the unit texel size is stored.
    if (id.IsValid())
    {
        AssignEntry(textureOffset, id, kTexDim2D, name);
        texelSize = {texelSizeX, texelSizeY, float(width), float(height)};
    }
    else
    {
        AssignEntry(textureOffset, TextureID(), kTexDimNone, name);
    }
    SetCompanion(textureOffset, name, &TexturePropertyEntry::texelSizeOffset, kTexelSizeSuffix, texelSize);
    SetCompanion(textureOffset, name, &TexturePropertyEntry::hdrOffset, kHDRSuffix,
                 ComputeHDRDecodeValues(0, false));
}

void ShaderPropertySheet::SetTextureScaleOffset(FastPropertyName name, Vector2f scale, Vector2f offset)
{
    UpdateScaleOffset(TextureOffset(name), name, {scale.x, scale.y, offset.x, offset.y});
}

void ShaderPropertySheet::SetTextureScaleOffsetComponent(FastPropertyName name, int32_t component,
                                                         float value)
{
    if (component < 0 || component > 3)
        return;
    const int32_t textureOffset = TextureOffset(name);
    // Reads the current vector, or the identity if there is no companion yet, so the other three
    // components survive the write. Components 0 and 1 are the scale, 2 and 3 the offset.
    Vector4f current = GetScaleOffset(EntryAt(textureOffset).scaleOffsetOffset);
    (&current.x)[component] = value;
    UpdateScaleOffset(textureOffset, name, current);
}

void ShaderPropertySheet::SetTextureID(FastPropertyName name, TextureID id, int32_t dimension)
{
    MakeOwned();
    int32_t offset = FindTexture(name);
    if (offset < 0)
    {
        offset = AddProperty(name, kTexture, sizeof(TexturePropertyEntry), 0);
        // The zero bytes from AddProperty would read as companions at offset 0 and an expected
        // dimension of none; the default entry has -1 and any.
        EntryAt(offset) = TexturePropertyEntry();
    }
    AssignEntry(offset, id, dimension, name);
}

void ShaderPropertySheet::SetTextureEntry(FastPropertyName name, const TexturePropertyEntry& entry)
{
    MakeOwned();
    int32_t offset = FindTexture(name);
    if (offset < 0)
        offset = AddProperty(name, kTexture, sizeof(TexturePropertyEntry), 0);
    // Copied whole, companion offsets included, so these must be -1 or name vectors in this
    // sheet's own data.
    EntryAt(offset) = entry;
}

uint32_t ShaderPropertySheet::ComputeHash()
{
    const size_t count = size_t(GetPropertyCount());
    if (count == 0)
        return m_Hash = 0;
    if (!m_LayoutHashKnown)
    {
        const uint32_t names = MurmurHash2(m_Names.Begin(), count * 4, kHashSeed);
        // Each hash seeds the next: names, then offsets, then flags, then the data below. Setting
        // a value on an existing property thus repeats only the last step.
        m_LayoutHash = MurmurHash2(m_Flags.Begin(), count, MurmurHash2(m_Offsets.Begin(), count * 4, names));
        m_LayoutHashKnown = true;
    }
    return m_Hash = MurmurHash2(m_Data.Begin(), m_Data.Size(), m_LayoutHash);
}

size_t ShaderPropertySheet::GetSerializedSize() const
{
    const size_t count = size_t(GetPropertyCount());
    // 28 is the six 4-byte boundaries plus the 4-byte hash; 8 per property covers name and offset.
    // A sheet with one float takes 4 + 4 + 8 + 28 = 44 bytes.
    return m_Data.Size() + Round4(count) + 8 * count + 28;
}

void ShaderPropertySheet::Serialize(uint8_t* destination) const
{
    const size_t count = size_t(GetPropertyCount());
    uint8_t* out = destination;
    // The order and sizes written here must match what Deserialize reads and what
    // GetSerializedSize adds up.
    out = CopyOut(out, m_Boundaries, 24);
    out = CopyOut(out, m_Names.Begin(), count * 4);
    out = CopyOut(out, m_Offsets.Begin(), count * 4);
    out = CopyOut(out, m_Flags.Begin(), count);
    // Zeroed padding makes equal sheets give equal bytes.
    std::memset(out, 0, Round4(count) - count);
    out += Round4(count) - count;
    out = CopyOut(out, m_Data.Begin(), m_Data.Size());
    // The hash is written as last computed; call ComputeHash beforehand if values have changed
    // since.
    CopyOut(out, &m_Hash, 4);
}

bool ShaderPropertySheet::Deserialize(const uint8_t* buffer, size_t size)
{
    Clear(false);
    // 28 bytes is the flat form of an empty sheet. Alignment matters because names and offsets are
    // used in place as 4-byte integers.
    if (size < 28 || reinterpret_cast<uintptr_t>(buffer) % 4 != 0)
        return false;
    int32_t boundaries[kKindCount + 1];
    std::memcpy(boundaries, buffer, 24);
    if (boundaries[0] != 0)
        return false;
    // Starting at 0 and never falling, the boundaries cannot be negative, and the last one is the
    // property count.
    for (int32_t k = 0; k < kKindCount; ++k)
        if (boundaries[k + 1] < boundaries[k])
            return false;
    const size_t count = size_t(boundaries[kKindCount]);
    const size_t dataBegin = 24 + 8 * count + Round4(count);
    // count is below 2^31, so none of these sums wraps.
    if (dataBegin + 4 > size)
        return false;
    // The data has no stored length: it is what remains between the padded flags and the final
    // hash.
    const size_t dataSize = size - 4 - dataBegin;
    const auto* offsets = reinterpret_cast<const int32_t*>(buffer + 24 + 4 * count);
    // Every value must lie inside the data: readers index it by these offsets.
    for (int32_t k = 0; k < kKindCount; ++k)
        for (int32_t i = boundaries[k]; i < boundaries[k + 1]; ++i)
            if (!ValueFits(offsets[i], kValueSizes[k], dataSize))
                return false;
    // Comes after the offset checks, which make it possible to read the entries at all.
    if (!TextureCompanionsFit(buffer + dataBegin, dataSize, offsets, boundaries))
        return false;
    // Members are set only once all checks have passed, so a refused buffer leaves the sheet as
    // Clear left it.
    std::memcpy(m_Boundaries, boundaries, sizeof(m_Boundaries));
    m_Names.Alias(reinterpret_cast<const int32_t*>(buffer + 24), count);
    m_Offsets.Alias(offsets, count);
    m_Flags.Alias(buffer + 24 + 8 * count, count);
    m_Data.Alias(buffer + dataBegin, dataSize);
    // Taken as stored, not computed again; the layout hash stays unknown until ComputeHash is
    // called.
    std::memcpy(&m_Hash, buffer + size - 4, 4);
    return true;
}
