#include "Runtime/Graphics/Device/GpuProgramParameters.h"

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Textures/BuiltinDefaultTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint64_t kOutsideBuffers = 0xFFFF;
constexpr int32_t kTerminator = -1;
const Matrix4x4f kIdentity;

bool IsBuiltinID(int32_t id)
{
    return id != -1 && uint32_t(id) > FastPropertyName::kBuiltinIndexMask;
}

int32_t BuiltinIndex(int32_t id)
{
    return int32_t(uint32_t(id) & FastPropertyName::kBuiltinIndexMask);
}

int32_t Register(const char* name, std::vector<int32_t>* collector)
{
    const int32_t id = name ? PropertyNameToID(name) : -1;
    if (collector && id != -1 && !IsBuiltinID(id))
        collector->push_back(id);
    return id;
}

void Append(std::vector<uint8_t>& buffer, const void* bytes, size_t size)
{
    const size_t at = buffer.size();
    buffer.resize(at + size);
    std::memcpy(buffer.data() + at, bytes, size);
}

void AppendInt(std::vector<uint8_t>& buffer, int32_t value)
{
    Append(buffer, &value, 4);
}

enum ValueKind
{
    kFloatValue,
    kVectorValue,
    kMatrixValue,
};

ValueKind KindOf(const ValueParam& param)
{
    if (param.isMatrix || param.arraySize > 1)
        return kMatrixValue;
    return param.columnCount == 1 ? kFloatValue : kVectorValue;
}

int32_t FindInSheet(const ShaderPropertySheet* sheet, ValueKind kind, FastPropertyName name)
{
    if (!sheet)
        return -1;
    switch (kind)
    {
    case kFloatValue:
        return sheet->FindFloat(name);
    case kVectorValue:
        return sheet->FindVector(name);
    default:
        return sheet->FindMatrix(name);
    }
}

TexturePropertyEntry EntryAt(const ShaderPropertySheet& sheet, int32_t offset)
{
    TexturePropertyEntry entry;
    std::memcpy(&entry, sheet.GetValueData(offset), sizeof(entry));
    return entry;
}

bool DimensionFits(int32_t stored, int32_t wanted)
{
    return wanted == kTexDimAny || stored == wanted;
}

TextureID OrDefault(TextureID id, int32_t dimension)
{
    return id.IsValid() ? id : GetBuiltinDefaultTexture(dimension);
}
} // namespace

// Where values come from and where they go for one write of the flat buffer.
struct GpuProgramParameters::Sources
{
    const ShaderPropertySheet* local;
    const ShaderPropertySheet* global;
    const BuiltinShaderParamValues* builtins;
    std::vector<uint8_t>& buffer;
    size_t start;
    uint64_t baseOffset;
    ValuePatchLists* patches;
    bool* missingTexture;
    bool sheetOnly;

    uint64_t OffsetOfNext() const { return baseOffset + (buffer.size() - start); }
    void Patch(std::vector<ValuePatch> ValuePatchLists::*list, ValuePatch patch) const
    {
        if (patches)
            (patches->*list).push_back(patch);
    }
};

ValueParam* GpuProgramParameters::AddVectorParam(int32_t index, int32_t dataType, int32_t columnCount,
                                                 const char* name, int32_t constantBuffer,
                                                 std::vector<int32_t>* collector)
{
    if (constantBuffer >= int32_t(m_ConstantBuffers.size()))
        return nullptr;
    ValueParam param;
    param.nameID = Register(name, collector);
    param.index = index;
    param.dataType = dataType;
    param.columnCount = uint8_t(columnCount);
    std::vector<ValueParam>& list =
        constantBuffer < 0 ? m_ValueParams : m_ConstantBuffers[size_t(constantBuffer)].values;
    list.push_back(param);
    m_Status = kChanged;
    return &list.back();
}

ValueParam* GpuProgramParameters::AddMatrixParam(int32_t index, int32_t dataType, int32_t rowCount,
                                                 int32_t columnCount, const char* name,
                                                 int32_t constantBuffer, std::vector<int32_t>* collector)
{
    if (constantBuffer >= int32_t(m_ConstantBuffers.size()))
        return nullptr;
    int32_t bufferValue = 0;
    if (constantBuffer >= 0)
    {
        const ConstantBufferParam& cb = m_ConstantBuffers[size_t(constantBuffer)];
        bufferValue = int32_t(uint32_t(cb.nameID) | uint32_t(cb.size) << 16);
    }
    if (name && AddBuiltinPerObjectMatrixParam(m_PerObjectMatrices, name, index, int16_t(rowCount),
                                               int16_t(columnCount), bufferValue))
        return nullptr;
    ValueParam param;
    param.nameID = Register(name, collector);
    param.index = index;
    param.dataType = dataType;
    param.rowCount = uint8_t(rowCount);
    param.columnCount = uint8_t(columnCount);
    param.isMatrix = 1;
    std::vector<ValueParam>& list =
        constantBuffer < 0 ? m_ValueParams : m_ConstantBuffers[size_t(constantBuffer)].values;
    list.push_back(param);
    m_Status = kChanged;
    return &list.back();
}

void GpuProgramParameters::AddTextureParam(int32_t textureUnit, int32_t samplerBinding, const char* name,
                                           int32_t dimension, std::vector<int32_t>* collector)
{
    m_TextureParams.push_back({Register(name, collector), textureUnit, samplerBinding, dimension});
    m_Status = kChanged;
}

void GpuProgramParameters::AddBufferParam(int32_t bindingIndex, const char* name,
                                          std::vector<int32_t>* collector, int32_t value0, int32_t value1)
{
    m_BufferParams.push_back({Register(name, collector), bindingIndex, value0, value1});
    m_Status = kChanged;
}

int32_t GpuProgramParameters::AddConstantBuffer(const char* name, int32_t size)
{
    ConstantBufferParam buffer;
    buffer.nameID = Register(name, nullptr);
    buffer.size = size;
    m_ConstantBuffers.push_back(std::move(buffer));
    m_Status = kChanged;
    return int32_t(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::AddImageParam(const char* name, int32_t unit, std::vector<int32_t>* collector)
{
    m_ImageParams.push_back({Register(name, collector), unit});
}

void GpuProgramParameters::SealParams()
{
    if (m_Status != kChanged)
        return;
    m_NameLookup.clear();
    const auto addKeys = [&](const std::vector<ValueParam>& params, uint64_t buffer)
    {
        for (size_t i = 0; i < params.size(); ++i)
            m_NameLookup.push_back(uint64_t(uint32_t(params[i].nameID)) | buffer << 32 | uint64_t(i) << 48);
    };
    addKeys(m_ValueParams, kOutsideBuffers);
    for (size_t b = 0; b < m_ConstantBuffers.size(); ++b)
        addKeys(m_ConstantBuffers[b].values, b);
    std::sort(m_NameLookup.begin(), m_NameLookup.end(),
              [](uint64_t a, uint64_t b) { return uint32_t(a) < uint32_t(b); });
    m_Status = kSealed;
}

void GpuProgramParameters::WriteValues(const std::vector<ValueParam>& params, Sources& sources)
{
    static constexpr std::vector<ValuePatch> ValuePatchLists::*kLists[] = {
        &ValuePatchLists::floats, &ValuePatchLists::vectors, &ValuePatchLists::matrices};
    for (size_t i = 0; i < params.size(); ++i)
    {
        const ValueParam& param = params[i];
        const ValueKind kind = KindOf(param);
        const size_t size = kind == kMatrixValue ? 64 : 16;
        float value[16] = {};
        if (kind == kMatrixValue)
            std::memcpy(value, kIdentity.m_Data, 64);
        const FastPropertyName name{param.nameID};
        const size_t copied = kind == kFloatValue ? 4 : size;
        int32_t patchSource = 0;
        bool patched = false;
        if (const int32_t offset = FindInSheet(sources.local, kind, name); offset >= 0)
            std::memcpy(value, sources.local->GetValueData(offset), copied);
        else if (sources.sheetOnly)
            continue;
        else if (param.nameID == -1)
            std::memset(value, 0, sizeof(value));
        else if (const int32_t global = FindInSheet(sources.global, kind, name); global >= 0)
        {
            std::memcpy(value, sources.global->GetValueData(global), copied);
            patchSource = global;
            patched = true;
        }
        else if (IsBuiltinID(param.nameID))
        {
            const int32_t index = BuiltinIndex(param.nameID);
            const bool isMatrix = kind == kMatrixValue;
            if (index < (isMatrix ? kBuiltinMatrixCount : kBuiltinVectorCount))
                std::memcpy(value,
                            isMatrix ? sources.builtins->GetMatrix(index).m_Data
                                     : &sources.builtins->GetVector(index).x,
                            copied);
            patchSource = index;
            patched = true;
        }
        else
        {
            patchSource = -1;
            patched = true;
        }
        AppendInt(sources.buffer, int32_t(i));
        if (patched)
            sources.Patch(kLists[kind], {patchSource, param.nameID, sources.OffsetOfNext(), -1, -1});
        Append(sources.buffer, value, size);
    }
    AppendInt(sources.buffer, kTerminator);
}

void GpuProgramParameters::WriteTextures(Sources& sources)
{
    const size_t countAt = sources.buffer.size();
    AppendInt(sources.buffer, 0);
    int32_t count = 0;
    for (const TextureParam& param : m_TextureParams)
    {
        GfxTextureBinding binding;
        binding.textureUnit = param.textureUnit;
        binding.samplerBinding = param.samplerBinding;
        int32_t patchSource = 0;
        bool patched = false;
        const FastPropertyName name{param.nameID};
        const int32_t local = sources.local ? sources.local->FindTexture(name) : -1;
        const TexturePropertyEntry localEntry =
            local >= 0 ? EntryAt(*sources.local, local) : TexturePropertyEntry();
        if (local >= 0 && DimensionFits(localEntry.dimension, param.dimension) &&
            (sources.sheetOnly || localEntry.textureID != 0))
            binding.texture = OrDefault(TextureID(localEntry.textureID), param.dimension);
        else if (sources.sheetOnly)
            continue;
        else if (const int32_t global = sources.global ? sources.global->FindTexture(name) : -1;
                 global >= 0 && EntryAt(*sources.global, global).textureID != 0 &&
                 DimensionFits(EntryAt(*sources.global, global).dimension, param.dimension))
        {
            binding.texture = TextureID(EntryAt(*sources.global, global).textureID);
            patchSource = global;
            patched = true;
        }
        else if (IsBuiltinID(param.nameID) && BuiltinIndex(param.nameID) < kBuiltinTextureCount &&
                 sources.builtins->GetTexture(BuiltinIndex(param.nameID)).texture.IsValid())
        {
            binding.texture = sources.builtins->GetTexture(BuiltinIndex(param.nameID)).texture;
            patchSource =
                int32_t(FastPropertyName::kBuiltinTextureTag | uint32_t(BuiltinIndex(param.nameID)));
            patched = true;
        }
        else
        {
            binding.texture = GetBuiltinDefaultTexture(param.dimension);
            patchSource = -1;
            patched = true;
            if (sources.missingTexture)
                *sources.missingTexture = true;
        }
        if (patched)
            sources.Patch(&ValuePatchLists::textures, {patchSource, param.nameID, sources.OffsetOfNext(),
                                                       binding.textureUnit, binding.samplerBinding});
        Append(sources.buffer, &binding, sizeof(binding));
        ++count;
    }
    std::memcpy(sources.buffer.data() + countAt, &count, 4);
}

void GpuProgramParameters::PrepareValues(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                                         const BuiltinShaderParamValues& builtins,
                                         std::vector<uint8_t>& buffer, uint64_t baseOffset,
                                         ValuePatchLists* patches, bool* missingTexture)
{
    SealParams();
    Sources sources{local,      global,  &builtins,      buffer, buffer.size(),
                    baseOffset, patches, missingTexture, false};
    WriteValues(m_ValueParams, sources);
    for (const ConstantBufferParam& cb : m_ConstantBuffers)
        WriteValues(cb.values, sources);
    WriteTextures(sources);
    for (size_t i = 0; i < m_BufferParams.size(); ++i)
    {
        const FastPropertyName name{m_BufferParams[i].nameID};
        int32_t handle = 0;
        const int32_t inLocal = local ? local->FindBuffer(name) : -1;
        const int32_t inGlobal = global ? global->FindBuffer(name) : -1;
        if (inLocal >= 0)
            std::memcpy(&handle, local->GetValueData(inLocal), 4);
        if (handle == 0 && inGlobal >= 0)
            std::memcpy(&handle, global->GetValueData(inGlobal), 4);
        AppendInt(buffer, int32_t(i));
        if (inLocal < 0 || handle == 0)
            sources.Patch(&ValuePatchLists::buffers,
                          {handle != 0 ? inGlobal : -1, name.index, sources.OffsetOfNext(), -1, -1});
        AppendInt(buffer, handle);
    }
    AppendInt(buffer, kTerminator);
}

void GpuProgramParameters::WriteSheetValues(const ShaderPropertySheet& sheet, std::vector<uint8_t>& buffer)
{
    SealParams();
    Sources sources{&sheet, nullptr, nullptr, buffer, buffer.size(), 0, nullptr, nullptr, true};
    WriteValues(m_ValueParams, sources);
    for (const ConstantBufferParam& cb : m_ConstantBuffers)
        WriteValues(cb.values, sources);
    WriteTextures(sources);
    AppendInt(buffer, kTerminator);
}

const uint8_t* ApplyTextureBindings(const uint8_t* section, GfxDevice& device, int32_t shaderStage)
{
    int32_t count = 0;
    std::memcpy(&count, section, 4);
    section += 4;
    if (count <= 0)
        return section;
    // The section lies in a byte buffer: the bindings are copied out to their
    // own alignment, on the stack for any usual count so binding allocates nothing.
    constexpr int32_t kOnStack = 32;
    GfxTextureBinding onStack[kOnStack];
    std::vector<GfxTextureBinding> onHeap(count > kOnStack ? size_t(count) : 0);
    GfxTextureBinding* bindings = count > kOnStack ? onHeap.data() : onStack;
    std::memcpy(bindings, section, size_t(count) * sizeof(GfxTextureBinding));
    device.SetTextures(shaderStage, count, bindings);
    return section + size_t(count) * sizeof(GfxTextureBinding);
}

bool IsArrayParamName(const char* name, uint32_t length, int32_t arraySize, bool* endsWithZero)
{
    const bool zero = length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithZero)
        *endsWithZero = zero;
    return zero || arraySize > 1;
}
