#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

// Where a pass finds each value it needs, by property identifier: built-in
// identifiers in the current device's built-in block, others in the draw's
// sheet and then the global sheet (either sheet may be null; without a
// device nothing built in is found). A lookup never fails: nothing found
// gives the kind's default. The source out-parameter says where the value
// came from, as the high word kind and the low word position below; callers
// set it to kValueSourceNotFound first. Main thread; nothing allocates.
enum ShaderValueSourceKind : uint32_t
{
    kValueFromDrawSheet = 0, // low word: the value's byte offset in the sheet's data
    kValueFromGlobalSheet = 1,
    kValueFromBuiltin = 2, // low word: the built-in index
    kValueFromNoName = 3,  // identifier -1; low word 0xFFFFFFFF
    kValueNotFound = 4,    // low word 0xFFFFFFFF
};
constexpr uint64_t kValueSourceNotFound = 0x4FFFFFFFFull;

constexpr uint64_t MakeValueSource(uint32_t kind, uint32_t position)
{
    return uint64_t(kind) << 32 | position;
}

// 0 when nothing holds it.
float LookupFloatPropertyValue(const ShaderPropertySheet* draw, const ShaderPropertySheet* global, int32_t id,
                               uint64_t& source);
// The zero vector when nothing holds it.
const Vector4f& LookupVectorPropertyValue(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                                          int32_t id, uint64_t& source);
// The identity when nothing holds it.
const Matrix4x4f& LookupMatrixPropertyValue(const ShaderPropertySheet* draw,
                                            const ShaderPropertySheet* global, int32_t id, uint64_t& source);
// A bound texture of the dimension (kTexDimAny accepts any): a sheet entry
// without a texture or of another dimension falls to its default texture
// when that is a built-in one, else the search goes on. Nothing found gives
// an entry without a texture of the requested dimension.
TexturePropertyEntry LookupTexturePropertyValue(const ShaderPropertySheet* draw,
                                                const ShaderPropertySheet* global, int32_t id,
                                                int32_t dimension, uint64_t& source);
// The buffer handle; 0 when no sheet holds a non-zero one.
uint32_t LookupBufferPropertyValue(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                                   int32_t id, uint64_t& source);

// The binding of entry to a unit: its texture, or the default texture of its
// dimension when it has none.
GfxTextureBinding MakeTextureBinding(const TexturePropertyEntry& entry, int32_t textureUnit,
                                     int32_t samplerIndex);

// Writes the time, delta-time and colour-space built-ins into the current
// device's block (nothing without a device); a negative time reads the
// time manager's.
void SetShaderTimeParams(float time);
