/*
 * Resolves shader property identifiers to values for a pass, and writes the time and colour-space
 * built-ins that such lookups can read back. Float, vector and matrix lookups share FindValue,
 * which hands back a pointer into the built-in block or a sheet; each wrapper turns null into its
 * default. Textures and buffers have their own searches, because an entry that exists can still be
 * unusable there: a texture of the wrong dimension, or a zero handle. The draw's sheet is asked
 * before the global one, so a draw can override a global property.
 */
#include "Runtime/Shaders/ShaderParameterLookup.h"

#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/BuiltinDefaultTextures.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Both defaults are handed out by reference, so they must outlive every call; a local variable
// would leave the caller with a dangling reference.
const Vector4f kZeroVector;
const Matrix4x4f kIdentityMatrix;
constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

// Read as unsigned, a built-in identifier is larger than the index mask. -1 becomes 0xFFFFFFFF and
// would pass that comparison as well, so it is excluded first: it means no name.
bool IsBuiltinID(int32_t id)
{
    return id != -1 && uint32_t(id) > FastPropertyName::kBuiltinIndexMask;
}

uint32_t BuiltinIndexOf(int32_t id)
{
    return uint32_t(id) & FastPropertyName::kBuiltinIndexMask;
}

// The current device's block; null without a device (nothing built in is found then).
const BuiltinShaderParamValues* Builtins()
{
    const GfxDevice* device = PeekGfxDevice();
    return device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
}

// The data offset of the kind's property named id in sheet, or -1.
int32_t FindIn(const ShaderPropertySheet* sheet, int32_t kind, int32_t id)
{
    // A null sheet answers like a sheet without the property, so callers may pass either sheet
    // unchecked.
    if (sheet == nullptr)
        return -1;
    const FastPropertyName name{id};
    switch (kind)
    {
    case ShaderPropertySheet::kFloat:
        return sheet->FindFloat(name);
    case ShaderPropertySheet::kVector:
        return sheet->FindVector(name);
    case ShaderPropertySheet::kMatrix:
        return sheet->FindMatrix(name);
    case ShaderPropertySheet::kTexture:
        return sheet->FindTexture(name);
    default:
        return sheet->FindBuffer(name);
    }
}

// The float, vector or matrix of id: built-in block, draw sheet, global
// sheet, else null (source already set for the caller's default).
const void* FindValue(const ShaderPropertySheet* draw, const ShaderPropertySheet* global, int32_t id,
                      int32_t kind, uint64_t& source)
{
    if (id == -1)
    {
        source = MakeValueSource(kValueFromNoName, kNoPosition);
        return nullptr;
    }
    if (IsBuiltinID(id))
    {
        // A built-in identifier is settled in this branch: when the block cannot supply it, the
        // sheets are not tried. Vectors and matrices are numbered separately, hence the two
        // limits. A float shares the vector slots, and its wrapper copies just the first four
        // bytes.
        const uint32_t index = BuiltinIndexOf(id);
        const bool matrix = kind == ShaderPropertySheet::kMatrix;
        const BuiltinShaderParamValues* builtins = Builtins();
        // An index past the block names nothing (a damaged identifier must not read beyond it).
        if (builtins == nullptr || index >= uint32_t(matrix ? kBuiltinMatrixCount : kBuiltinVectorCount))
        {
            source = kValueSourceNotFound;
            return nullptr;
        }
        // Index 5 gives 0x200000005: kind 2 in the high word, 5 in the low word.
        source = MakeValueSource(kValueFromBuiltin, index);
        return matrix ? static_cast<const void*>(&builtins->GetMatrix(int32_t(index)))
                      : static_cast<const void*>(&builtins->GetVector(int32_t(index)));
    }
    // Offset 0 is a real position, so only a negative result means missing. A hit at offset 16
    // gives source 0x10, since the draw sheet's kind is 0.
    if (const int32_t offset = FindIn(draw, kind, id); offset >= 0)
    {
        source = MakeValueSource(kValueFromDrawSheet, uint32_t(offset));
        return draw->GetValueData(offset);
    }
    if (const int32_t offset = FindIn(global, kind, id); offset >= 0)
    {
        source = MakeValueSource(kValueFromGlobalSheet, uint32_t(offset));
        return global->GetValueData(offset);
    }
    source = kValueSourceNotFound;
    return nullptr;
}

bool DimensionFits(int32_t stored, int32_t wanted)
{
    // The wildcard works on the wanted side only: a stored kTexDimAny does not satisfy a request
    // for a specific dimension.
    return wanted == kTexDimAny || stored == wanted;
}

// The built-in texture of id when it is bound and of the dimension.
bool FindBuiltinTexture(int32_t id, int32_t dimension, TexturePropertyEntry& entry, uint64_t& source)
{
    const uint32_t index = BuiltinIndexOf(id);
    const BuiltinShaderParamValues* builtins = Builtins();
    if (builtins == nullptr || index >= uint32_t(kBuiltinTextureCount))
        return false;
    const BuiltinTextureValue& value = builtins->GetTexture(int32_t(index));
    // Leaving here keeps entry and source as they were, so the caller can go on searching with the
    // same variables.
    if (!value.texture.IsValid() || !DimensionFits(value.dimension, dimension))
        return false;
    entry = TexturePropertyEntry();
    entry.textureID = value.texture.m_ID;
    entry.dimension = value.dimension;
    source = MakeValueSource(kValueFromBuiltin, index);
    return true;
}

// The sheet's texture of id, or the built-in default texture its entry names.
bool FindSheetTexture(const ShaderPropertySheet* sheet, uint32_t kind, int32_t id, int32_t dimension,
                      TexturePropertyEntry& entry, uint64_t& source)
{
    const int32_t offset = FindIn(sheet, ShaderPropertySheet::kTexture, id);
    if (offset < 0)
        return false;
    TexturePropertyEntry stored;
    std::memcpy(&stored, sheet->GetValueData(offset), sizeof(stored));
    if (stored.textureID != 0 && DimensionFits(stored.dimension, dimension))
    {
        entry = stored;
        source = MakeValueSource(kind, uint32_t(offset));
        return true;
    }
    // When the default is used, source names the built-in index and not this sheet, because the
    // texture came from the block. A default name that is not a built-in identifier is not
    // followed.
    return IsBuiltinID(stored.defaultTextureName) &&
           FindBuiltinTexture(stored.defaultTextureName, dimension, entry, source);
}
} // namespace

float LookupFloatPropertyValue(const ShaderPropertySheet* draw, const ShaderPropertySheet* global, int32_t id,
                               uint64_t& source)
{
    const void* value = FindValue(draw, global, id, ShaderPropertySheet::kFloat, source);
    float result = 0.0f;
    if (value != nullptr)
        std::memcpy(&result, value, sizeof(result));
    return result;
}

const Vector4f& LookupVectorPropertyValue(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                                          int32_t id, uint64_t& source)
{
    const void* value = FindValue(draw, global, id, ShaderPropertySheet::kVector, source);
    return value != nullptr ? *static_cast<const Vector4f*>(value) : kZeroVector;
}

const Matrix4x4f& LookupMatrixPropertyValue(const ShaderPropertySheet* draw,
                                            const ShaderPropertySheet* global, int32_t id, uint64_t& source)
{
    const void* value = FindValue(draw, global, id, ShaderPropertySheet::kMatrix, source);
    return value != nullptr ? *static_cast<const Matrix4x4f*>(value) : kIdentityMatrix;
}

TexturePropertyEntry LookupTexturePropertyValue(const ShaderPropertySheet* draw,
                                                const ShaderPropertySheet* global, int32_t id,
                                                int32_t dimension, uint64_t& source)
{
    TexturePropertyEntry entry;
    // Unlike in FindValue, a built-in identifier without a usable texture is not final: the sheets
    // are still asked for it.
    if (IsBuiltinID(id) && FindBuiltinTexture(id, dimension, entry, source))
        return entry;
    // The first success ends the search, so a draw-sheet entry whose built-in default fits hides a
    // texture that the global sheet holds under the same name.
    if (FindSheetTexture(draw, kValueFromDrawSheet, id, dimension, entry, source) ||
        FindSheetTexture(global, kValueFromGlobalSheet, id, dimension, entry, source))
        return entry;
    entry = TexturePropertyEntry();
    // The entry carries the default texture's own ID, so source is what tells this result from a
    // texture that was found.
    entry.textureID = GetBuiltinDefaultTexture(dimension).m_ID;
    entry.dimension = dimension;
    source = kValueSourceNotFound;
    return entry;
}

uint32_t LookupBufferPropertyValue(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                                   int32_t id, uint64_t& source)
{
    if (id == -1)
    {
        source = MakeValueSource(kValueFromNoName, kNoPosition);
        return 0;
    }
    // The source kind doubles as the index into this array, which relies on kValueFromDrawSheet
    // being 0 and kValueFromGlobalSheet being 1.
    const ShaderPropertySheet* sheets[2] = {draw, global};
    for (uint32_t kind = kValueFromDrawSheet; kind <= kValueFromGlobalSheet; ++kind)
    {
        const int32_t offset = FindIn(sheets[kind], ShaderPropertySheet::kBuffer, id);
        uint32_t handle = 0;
        if (offset >= 0)
            std::memcpy(&handle, sheets[kind]->GetValueData(offset), sizeof(handle));
        // A stored zero counts as absent: a draw sheet holding 0 lets the global sheet's handle
        // through.
        if (handle != 0)
        {
            source = MakeValueSource(kind, uint32_t(offset));
            return handle;
        }
    }
    source = kValueSourceNotFound;
    return 0;
}

GfxTextureBinding MakeTextureBinding(const TexturePropertyEntry& entry, int32_t textureUnit,
                                     int32_t samplerIndex)
{
    GfxTextureBinding binding;
    binding.textureUnit = textureUnit;
    binding.samplerBinding = samplerIndex;
    binding.texture =
        entry.textureID != 0 ? TextureID(entry.textureID) : GetBuiltinDefaultTexture(entry.dimension);
    return binding;
}

namespace
{
void SetColorSpaceParams(BuiltinShaderParamValues& values, bool linear)
{
    // Mid-grey 0.5 decoded from sRGB is about 0.214. The three values must switch together, as
    // shaders combine them in one colour space.
    const float grey = linear ? 0.21404114f : 0.5f;
    const float twice = linear ? 4.594794f : 2.0f;
    const float specular = linear ? 0.039999984f : 0.2209163f;
    values.SetVector(kShaderVecColorSpaceGrey, {grey, grey, grey, 0.5f});
    values.SetVector(kShaderVecColorSpaceDouble, {twice, twice, twice, 2.0f});
    values.SetVector(kShaderVecColorSpaceDielectricSpec, {specular, specular, specular, 1.0f - specular});
    values.SetVector(kShaderVecColorSpaceLuminance,
                     linear ? Vector4f{0.039681915f, 0.45802179f, 0.0060965396f, 1.0f}
                            : Vector4f{0.22f, 0.707f, 0.071f, 0.0f});
}
} // namespace

void SetShaderTimeParams(float time)
{
    GfxDevice* device = PeekGfxDevice();
    if (device == nullptr)
        return;
    float delta = 0.0f;
    float smoothDelta = 0.0f;
    // The deltas come from the time manager even when the caller passes its own time. Without a
    // manager both stay 0 and the clamp raises them to 0.005.
    if (const TimeManager* timeManager = GetTimeManagerPtr())
    {
        if (time < 0.0f)
            time = float(timeManager->GetTimeSinceLevelLoad());
        delta = timeManager->GetDeltaTime();
        smoothDelta = timeManager->GetSmoothDeltaTime();
    }
    else if (time < 0.0f)
        time = 0.0f;
    // The clamp keeps 1/dt finite on the first frame and after a pause.
    delta = std::clamp(delta, 0.005f, 0.2f);
    smoothDelta = std::clamp(smoothDelta, 0.005f, 0.2f);

    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    const float t = time;
    constexpr float kPi = 3.1415927f;
    // For t = 10 this stores 0.5, 10, 20 and 30.
    values.SetVector(kShaderVecTime, {t * 0.05f, t, 2.0f * t, 3.0f * t});
    values.SetVector(kShaderVecSinTime,
                     {std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)});
    values.SetVector(kShaderVecCosTime,
                     {std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)});
    // Each multiple is formed before it is wrapped: t = 10 gives 10 - 3 pi = 0.575 first, then 20
    // - 6 pi = 1.150.
    values.SetVector(kShaderVecPiTime, {std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi),
                                        std::fmod(4.0f * t, kPi)});
    // With the clamped deltas the reciprocals stay between 5 and 200: a step of 0.02 gives 50, and
    // a step of 1 counts as 0.2 and gives 5.
    values.SetVector(kShaderVecDeltaTime, {delta, 1.0f / delta, smoothDelta, 1.0f / smoothDelta});
    SetColorSpaceParams(values, GetActiveColorSpace() == kLinearColorSpace);
}
