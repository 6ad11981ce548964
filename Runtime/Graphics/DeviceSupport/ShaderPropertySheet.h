#pragma once

#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Graphics/Device/TextureID.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class Texture;

// Texture dimension codes; kTexDimAny accepts every texture.
enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDimAny = 5,
};

// The value of a texture property: the bound texture, the dimension the
// property expects, the built-in texture used when nothing is bound (a
// property name, -1 none) and the data offsets of its three companion vectors
// (_ST, _TexelSize, _HDR; -1 until made).
struct TexturePropertyEntry
{
    int32_t textureID = 0;
    int32_t dimension = kTexDimNone;
    int32_t expectedDimension = kTexDimAny;
    int32_t defaultTextureName = -1;
    int32_t scaleOffsetOffset = -1;
    int32_t texelSizeOffset = -1;
    int32_t hdrOffset = -1;

    // Binds a texture of the given dimension. A dimension the property does
    // not expect is logged with the property's name, and the binding stands:
    // the shader samples whatever the caller bound. ID 0 of dimension 0 (no
    // texture) is never a mismatch.
    void Assign(TextureID id, int32_t textureDimension, FastPropertyName name);
};
static_assert(sizeof(TexturePropertyEntry) == 28, "the flat form stores 28-byte texture values");

// What a shader declares about one texture property.
struct TexturePropertyDescription
{
    int32_t expectedDimension = kTexDimAny;
    FastPropertyName defaultTexture;
};

// Named shader property values of five kinds (floats, vectors, matrices,
// textures, buffers), kept ordered by kind; a name occurs at most once per
// kind. Values live in one data buffer that grows exactly and keeps every
// value at its offset. Colour-flagged values are stored in linear space when
// the project renders linear and read back in gamma space. The hash changes
// only through ComputeHash, which hashes the names, offsets and flags again
// only after one of them changed. The flat form is one block a reader can use in
// place (Deserialize aliases it); such a sheet copies into owned memory before
// its first change. Not locked: share through the reference count, never
// change while shared.
class ShaderPropertySheet : public ThreadSharedObject
{
public:
    enum Kind : int32_t
    {
        kFloat = 0,
        kVector = 1,
        kMatrix = 2,
        kTexture = 3,
        kBuffer = 4,
        kKindCount = 5,
    };
    enum Flags : uint8_t
    {
        kColorFlag = 1,
        kCompanionFlag = 2,
    };

    explicit ShaderPropertySheet(int32_t label);
    ShaderPropertySheet(const ShaderPropertySheet& other, int32_t label);
    ~ShaderPropertySheet() override;
    ShaderPropertySheet& operator=(const ShaderPropertySheet&) = delete;

    void CopyFrom(const ShaderPropertySheet& other);
    // Empties the sheet; keepMemory keeps the property arrays' blocks.
    void Clear(bool keepMemory);
    void ReserveProperties(int32_t count);

    // The data offset of the property of that kind with the name, or -1.
    int32_t FindFloat(FastPropertyName name) const { return Find(kFloat, name); }
    int32_t FindVector(FastPropertyName name) const { return Find(kVector, name); }
    int32_t FindMatrix(FastPropertyName name) const { return Find(kMatrix, name); }
    int32_t FindTexture(FastPropertyName name) const { return Find(kTexture, name); }
    int32_t FindBuffer(FastPropertyName name) const { return Find(kBuffer, name); }
    bool HasProperty(FastPropertyName name) const;
    // The property index (for GetFloat, GetVector, GetName) of that kind with the name, or -1.
    int32_t FindPropertyIndex(int32_t kind, FastPropertyName name) const { return FindIndex(kind, name); }

    void SetFloat(FastPropertyName name, float value, bool isColor);
    void SetVector(FastPropertyName name, const Vector4f& value, bool isColor);
    // Sets component 0 to 3; a missing property is made from initial first.
    void SetVectorComponent(FastPropertyName name, int32_t component, const Vector4f& initial, bool isColor,
                            float value);
    int32_t SetMatrix(FastPropertyName name, const Matrix4x4f& value);

    // Binds a texture (or none) and fills its _TexelSize and _HDR companions. These take an asset
    // texture, so they are defined with the textures (ShaderPropertySheetTextures.cpp); the device
    // side of the sheet knows textures by ID only.
    void SetTexture(FastPropertyName name, const Texture* texture);
    // useDeviceValues picks the device's size of the texture over its data size.
    void SetTextureWithScaleOffset(FastPropertyName name, const Texture* texture, Vector2f scale,
                                   Vector2f offset, bool useDeviceValues);
    void SetTextureIDWithSize(FastPropertyName name, TextureID id, int32_t width, int32_t height,
                              float texelSizeX, float texelSizeY);
    // Only the _ST companion; scales within 1e-6 of 1 store 1, offsets within 1e-6 of 0 store 0.
    void SetTextureScaleOffset(FastPropertyName name, Vector2f scale, Vector2f offset);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int32_t component, float value);
    // Binds a raw ID; a missing property is made without companions.
    void SetTextureID(FastPropertyName name, TextureID id, int32_t dimension);
    void SetTextureEntry(FastPropertyName name, const TexturePropertyEntry& entry);
    // Adds a texture property after its three companions; description may be null.
    int32_t AddTextureProperty(FastPropertyName name, const TexturePropertyDescription* description);

    // Values by property index, colour values converted back to gamma space.
    float GetFloat(int32_t index) const;
    Vector4f GetVector(int32_t index) const;
    // The _ST value at a data offset; (1, 1, 0, 0) for -1.
    Vector4f GetScaleOffset(int32_t offset) const;

    int32_t GetPropertyCount() const { return m_Boundaries[kKindCount]; }
    // Properties of kind k have the indices [GetKindBegin(k), GetKindBegin(k + 1)).
    int32_t GetKindBegin(int32_t kind) const { return m_Boundaries[kind]; }
    FastPropertyName GetName(int32_t index) const { return FastPropertyName{m_Names.At(index)}; }
    int32_t GetOffset(int32_t index) const { return m_Offsets.At(index); }
    uint8_t GetFlags(int32_t index) const { return m_Flags.At(index); }
    const uint8_t* GetValueData(int32_t offset) const { return m_Data.Begin() + offset; }
    int32_t GetDataSize() const { return int32_t(m_Data.Size()); }

    uint32_t GetHash() const { return m_Hash; }
    uint32_t ComputeHash();

    // The flat form: boundaries, names, offsets, flags padded to 4 bytes, data, hash.
    size_t GetSerializedSize() const;
    void Serialize(uint8_t* destination) const;
    // Reads the flat form in place (the buffer must outlive the sheet's use of
    // it and be 4-byte aligned). A buffer whose boundaries or offsets do not
    // fit its size is refused: false, and the sheet is left empty.
    bool Deserialize(const uint8_t* buffer, size_t size);

private:
    // A growable array of plain values in labelled memory, or a view of
    // memory it does not own (after Deserialize), copied on its first growth.
    template <typename T> class Array
    {
    public:
        explicit Array(int32_t label) : m_Label(label) {}
        ~Array() { Release(); }
        Array(const Array&) = delete;
        Array& operator=(const Array&) = delete;

        T* Begin() const { return m_Begin; }
        size_t Size() const { return m_Size; }
        T At(int32_t index) const { return m_Begin[index]; }
        bool IsOwned() const { return (m_Capacity & kNotOwnedBit) == 0; }
        void Reserve(size_t count);
        void Insert(size_t index, T value);
        // Appends count zero values.
        void AppendZeros(size_t count);
        void Assign(const T* values, size_t count);
        void Alias(const T* values, size_t count);
        // Empties the array; keepMemory keeps an owned block.
        void Clear(bool keepMemory);
        void MakeOwned() { Reserve(m_Size); }

    private:
        static constexpr size_t kNotOwnedBit = size_t(1) << (sizeof(size_t) * 8 - 1);
        size_t Capacity() const { return m_Capacity & ~kNotOwnedBit; }
        void Reallocate(size_t capacity);
        void Release();

        T* m_Begin = nullptr;
        size_t m_Size = 0;
        size_t m_Capacity = 0;
        int32_t m_Label;
    };

    int32_t Find(int32_t kind, FastPropertyName name) const
    {
        const int32_t index = FindIndex(kind, name);
        return index < 0 ? -1 : m_Offsets.At(index);
    }
    // The first index of the kind's range holding id, or -1. Names are
    // compared sixteen, then four at a time into one mask, so where the name
    // sits costs no mispredicted branch per name.
    int32_t FindIndex(int32_t kind, FastPropertyName name) const
    {
        const int32_t* names = m_Names.Begin();
        const int32_t id = name.index;
        int32_t i = m_Boundaries[kind];
        const int32_t end = m_Boundaries[kind + 1];
        for (; i + 16 <= end; i += 16)
            if (const uint32_t hits = Match16(names + i, id))
                return i + std::countr_zero(hits);
        for (; i + 4 <= end; i += 4)
            if (const uint32_t hits = Match4(names + i, id))
                return i + std::countr_zero(hits);
        for (; i < end; ++i)
            if (names[i] == id)
                return i;
        return -1;
    }
#if defined(__SSE2__)
    static uint32_t Match4(const int32_t* names, int32_t id)
    {
        const __m128i equal =
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(names)), _mm_set1_epi32(id));
        return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(equal)));
    }
    static uint32_t Match16(const int32_t* names, int32_t id)
    {
        const __m128i key = _mm_set1_epi32(id);
        const auto* at = reinterpret_cast<const __m128i*>(names);
        const __m128i low = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(at), key),
                                            _mm_cmpeq_epi32(_mm_loadu_si128(at + 1), key));
        const __m128i high = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(at + 2), key),
                                             _mm_cmpeq_epi32(_mm_loadu_si128(at + 3), key));
        return uint32_t(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    }
#else
    static uint32_t Match4(const int32_t* names, int32_t id)
    {
        return uint32_t(names[0] == id) | uint32_t(names[1] == id) << 1 | uint32_t(names[2] == id) << 2 |
               uint32_t(names[3] == id) << 3;
    }
    static uint32_t Match16(const int32_t* names, int32_t id)
    {
        return Match4(names, id) | Match4(names + 4, id) << 4 | Match4(names + 8, id) << 8 |
               Match4(names + 12, id) << 12;
    }
#endif
    int32_t AddProperty(FastPropertyName name, int32_t kind, size_t valueSize, uint8_t flags);
    // Every array owned before a change; a read-in sheet never writes into its buffer.
    void MakeOwned()
    {
        if (!m_Data.IsOwned() || !m_Names.IsOwned() || !m_Offsets.IsOwned() || !m_Flags.IsOwned())
            CopyIntoOwnedMemory();
    }
    void CopyIntoOwnedMemory();
    float* FloatsAt(int32_t offset)
    {
        return reinterpret_cast<float*>(m_Data.Begin() + offset);
    }
    bool StoresLinear(int32_t index) const;
    float StoredColor(int32_t index, float value) const;
    void SetFlag(int32_t index, uint8_t flag);
    int32_t FindOrAddColorable(int32_t kind, FastPropertyName name, bool isColor, size_t valueSize);

    int32_t TextureOffset(FastPropertyName name);
    int32_t Companion(FastPropertyName name, const char* suffix);
    TexturePropertyEntry& EntryAt(int32_t offset)
    {
        return *reinterpret_cast<TexturePropertyEntry*>(m_Data.Begin() + offset);
    }
    void AssignEntry(int32_t offset, TextureID id, int32_t dimension, FastPropertyName name);
    // The companion's offset, made and remembered in the entry when missing.
    int32_t EntryCompanion(int32_t textureOffset, FastPropertyName name, int32_t TexturePropertyEntry::*field,
                           const char* suffix);
    void SetCompanion(int32_t textureOffset, FastPropertyName name, int32_t TexturePropertyEntry::*field,
                      const char* suffix, const Vector4f& value);
    void BindTexture(int32_t textureOffset, FastPropertyName name, const Texture* texture,
                     bool useDeviceValues);
    // What a bound texture gives its entry and companions; null binds none.
    struct BoundTexture
    {
        TextureID id;
        int32_t dimension;
        Vector4f texelSize;
        Vector4f hdr;
    };
    void BindTextureValues(int32_t textureOffset, FastPropertyName name, const BoundTexture* texture);
    void UpdateScaleOffset(int32_t textureOffset, FastPropertyName name, Vector4f value);

    int32_t m_Boundaries[kKindCount + 1] = {};
    Array<int32_t> m_Names;
    Array<int32_t> m_Offsets;
    Array<uint8_t> m_Flags;
    Array<uint8_t> m_Data;
    uint32_t m_Hash = 0;
    // The hash of names, offsets and flags, which the data's hash continues;
    // every change of them clears m_LayoutHashKnown.
    uint32_t m_LayoutHash = 0;
    bool m_LayoutHashKnown = false;
};
