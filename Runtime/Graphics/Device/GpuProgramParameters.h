#pragma once

#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"

#include <cstdint>
#include <vector>

class GfxDevice;
class ShaderPropertySheet;

// One uniform a program stage reads: the property it is fed from (-1 none),
// its location (or byte offset inside a constant buffer) and its shape.
struct ValueParam
{
    int32_t nameID = -1;
    int32_t index = 0;
    int32_t arraySize = 1;
    int32_t dataType = 0;
    uint8_t rowCount = 1;
    uint8_t columnCount = 4;
    uint8_t isMatrix = 0;
};

struct TextureParam
{
    int32_t nameID = -1;
    int32_t textureUnit = 0;
    int32_t samplerBinding = -1;
    int32_t dimension = 5;
};

struct BufferParam
{
    int32_t nameID = -1;
    int32_t bindingIndex = -1;
    int32_t value0 = 0;
    int32_t value1 = 0;
};

// An image a compute or fragment stage writes at random, on its image unit.
struct ImageParam
{
    int32_t nameID = -1;
    int32_t unit = 0;
};

struct ConstantBufferParam
{
    int32_t nameID = -1;
    int32_t size = 0;
    // The bind point the shader asked for by name; -1: none asked.
    int32_t bindIndex = -1;
    std::vector<ValueParam> values;
};

// Where one flat-buffer value came from when it was not the draw's own sheet:
// the global sheet (its data offset), the built-in block (its index; textures
// tagged 0xC0000000 | index) or nowhere (-1); the threaded client rewrites
// those values at replay.
struct ValuePatch
{
    int32_t sourceIndex = -1;
    int32_t nameID = -1;
    uint64_t byteOffset = 0;
    int32_t textureUnit = -1;
    int32_t samplerBinding = -1;
};

struct ValuePatchLists
{
    std::vector<ValuePatch> floats, vectors, matrices, textures, buffers;
};

// The patches of one bind, per shader stage with offsets from the first byte
// of that stage's values, and whether a texture was found nowhere (such a
// value cannot be refreshed).
struct ShaderValuePatches
{
    static constexpr int32_t kStageCount = 6;
    ValuePatchLists stages[kStageCount];
    bool missingTexture = false;

    // Empties every list, keeping their storage.
    void Clear();
};

// The parameter lists of one compiled program stage, filled when the program
// is made, sealed (a name lookup sorted by name ID) on first use, and turned
// at every bind into one flat byte buffer the back end walks once:
//   per value section (outside buffers, then each constant buffer): for each
//   value, i32 parameter index and its 16 or 64 bytes, then -1;
//   i32 texture count and that many GfxTextureBinding;
//   full form only: i32 parameter index and i32 buffer handle per buffer;
//   then -1. All integers little-endian.
// Adding after sealing reseals on the next use. Main thread.
class GpuProgramParameters
{
public:
    enum Status : uint32_t
    {
        kNew = 0,
        kChanged = 1,
        kSealed = 2,
    };

    // Each add records a name's identifier in collector (when given) unless it is a built-in.
    // constantBuffer -1 adds outside buffers; an index with no buffer adds nothing (null).
    ValueParam* AddVectorParam(int32_t index, int32_t dataType, int32_t columnCount, const char* name,
                               int32_t constantBuffer, std::vector<int32_t>* collector);
    // A per-object matrix name goes to the per-object table instead (null).
    ValueParam* AddMatrixParam(int32_t index, int32_t dataType, int32_t rowCount, int32_t columnCount,
                               const char* name, int32_t constantBuffer, std::vector<int32_t>* collector);
    void AddTextureParam(int32_t textureUnit, int32_t samplerBinding, const char* name, int32_t dimension,
                         std::vector<int32_t>* collector);
    void AddBufferParam(int32_t bindingIndex, const char* name, std::vector<int32_t>* collector,
                        int32_t value0, int32_t value1);
    // Answers the new buffer's index.
    int32_t AddConstantBuffer(const char* name, int32_t size, int32_t bindIndex = -1);
    void AddImageParam(const char* name, int32_t unit, std::vector<int32_t>* collector);
    // The binding of the next active atomic-counter buffer, in the driver's order.
    void AddAtomicCounterBinding(int32_t binding) { m_AtomicCounterBindings.push_back(binding); }

    void SealParams();

    // Appends the full flat buffer, each value from the local sheet, the
    // global sheet, the built-in block, else its default (zero, identity, the
    // default texture of the dimension). A sheet's texture entry that holds no
    // texture of the dimension wanted stands for the built-in texture it names
    // as its default, when that one is bound and fits. Patches (when lists are
    // given) carry byte offsets counted from baseOffset at the first byte
    // written here. Allocates only when the buffer or a list must grow.
    void PrepareValues(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                       const BuiltinShaderParamValues& builtins, std::vector<uint8_t>& buffer,
                       uint64_t baseOffset, ValuePatchLists* patches, bool* missingTexture);
    // Appends only the values the sheet holds (textures of a matching
    // dimension or for parameters taking any); no buffer section.
    void WriteSheetValues(const ShaderPropertySheet& sheet, std::vector<uint8_t>& buffer);

    const std::vector<ValueParam>& GetValueParams() const { return m_ValueParams; }
    const std::vector<TextureParam>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<BufferParam>& GetBufferParams() const { return m_BufferParams; }
    const std::vector<ConstantBufferParam>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const std::vector<ImageParam>& GetImageParams() const { return m_ImageParams; }
    const std::vector<int32_t>& GetAtomicCounterBindings() const { return m_AtomicCounterBindings; }
    const BuiltinPerObjectMatrixParams& GetPerObjectMatrices() const { return m_PerObjectMatrices; }
    // Low 32 bits name ID, bits 32-47 constant buffer (0xFFFF outside), 48-63 parameter index.
    const std::vector<uint64_t>& GetNameLookup() const { return m_NameLookup; }
    Status GetStatus() const { return m_Status; }

private:
    struct Sources;
    // The bytes the flat buffer takes at most (the full form with its buffer section).
    size_t FlatSize(bool withBuffers) const;
    void WriteValues(const std::vector<ValueParam>& params, Sources& sources);
    void WriteTextures(Sources& sources);

    std::vector<ValueParam> m_ValueParams;
    std::vector<uint64_t> m_NameLookup;
    std::vector<TextureParam> m_TextureParams;
    std::vector<BufferParam> m_BufferParams;
    std::vector<ConstantBufferParam> m_ConstantBuffers;
    std::vector<ImageParam> m_ImageParams;
    std::vector<int32_t> m_AtomicCounterBindings;
    BuiltinPerObjectMatrixParams m_PerObjectMatrices;
    Status m_Status = kNew;
};

// Binds the texture section at section (its count, then the bindings) on the
// stage when the count is non-zero; answers the first byte past the section.
const uint8_t* ApplyTextureBindings(const uint8_t* section, GfxDevice& device, int32_t shaderStage);

// True when the name ends with "[0]" (endsWithZero then set) or arraySize exceeds 1.
bool IsArrayParamName(const char* name, uint32_t length, int32_t arraySize, bool* endsWithZero);
