/*
 * Collects a program's parameters and writes their current values into one flat byte buffer. The
 * layout is a section of plain values, one section per constant buffer, a counted list of texture
 * bindings, then index and handle pairs for buffers, closed by -1. Each value is looked up in the
 * draw's own sheet, then the global sheet, then the built-ins, and falls back to a default. Values
 * from outside the draw's sheet can be noted in patch lists with their offset in the buffer.
 * FlatSize must cover whatever the writers emit, because they write through an unchecked cursor.
 * ApplyTextureBindings later reads the texture list back and hands it to the device.
 */
#include "Runtime/Graphics/Device/GpuProgramParameters.h"

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/BuiltinDefaultTextures.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
// Fills the 16-bit buffer field of a lookup key for a value outside any constant buffer, so real
// buffer indices must stay below it.
constexpr uint64_t kOutsideBuffers = 0xFFFF;
constexpr int32_t kTerminator = -1;
const Matrix4x4f kIdentity;
constexpr float kZeros[16] = {};

bool IsBuiltinID(int32_t id)
{
    // The -1 of an unnamed parameter is the largest number once unsigned, so it has to be ruled
    // out before the comparison.
    return id != -1 && uint32_t(id) > FastPropertyName::kBuiltinIndexMask;
}

int32_t BuiltinIndex(int32_t id)
{
    return int32_t(uint32_t(id) & FastPropertyName::kBuiltinIndexMask);
}

int32_t Register(const char* name, std::vector<int32_t>* collector)
{
    const int32_t id = name ? PropertyNameToID(name) : -1;
    // The collector receives only names that a sheet can supply: unnamed and built-in parameters
    // are left out. Repeated names are added again.
    if (collector && id != -1 && !IsBuiltinID(id))
        collector->push_back(id);
    return id;
}

enum ValueKind
{
    kFloatValue,
    kVectorValue,
    kMatrixValue,
};

ValueKind KindOf(const ValueParam& param)
{
    // An array counts as a matrix whatever its column count, so it takes 64 bytes and is looked up
    // among the matrices.
    if (param.isMatrix || param.arraySize > 1)
        return kMatrixValue;
    return param.columnCount == 1 ? kFloatValue : kVectorValue;
}

size_t ValueSize(ValueKind kind)
{
    return kind == kMatrixValue ? 64 : 16;
}

// The bytes one value section takes at most: every value, then the terminator.
size_t SectionSize(const std::vector<ValueParam>& params)
{
    // Four bytes for the terminator, then four for the index ahead of each value: a float and a
    // matrix need 4 + 20 + 68 = 92.
    size_t size = 4;
    for (const ValueParam& param : params)
        size += 4 + ValueSize(KindOf(param));
    return size;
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
    // Copied out rather than cast, so the sheet's bytes need no particular alignment.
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

// Where a texture binding came from: a sheet's data offset, a built-in
// (0xC0000000 | index) or nowhere (-1); patched unless from the draw's sheet.
struct TextureSource
{
    TextureID texture;
    int32_t patchSource = 0;
    bool patched = false;
};

// The built-in texture of a built-in name when it holds a texture of the dimension wanted.
bool FindBuiltinTexture(const BuiltinShaderParamValues& builtins, int32_t nameID, int32_t dimension,
                        TextureSource& found)
{
    if (!IsBuiltinID(nameID) || BuiltinIndex(nameID) >= kBuiltinTextureCount)
        return false;
    const BuiltinTextureValue& value = builtins.GetTexture(BuiltinIndex(nameID));
    if (!value.texture.IsValid() || !DimensionFits(value.dimension, dimension))
        return false;
    // The tag sets a built-in index apart from a sheet offset in the same field. The result is
    // marked patched even when the draw's own sheet named this texture as its default, since the
    // texture itself comes from the built-ins.
    found = {value.texture, int32_t(FastPropertyName::kBuiltinTextureTag | uint32_t(BuiltinIndex(nameID))),
             true};
    return true;
}

// The sheet's texture of that name and dimension; where its entry holds none
// (or one of another dimension), the built-in texture the entry names as its
// default, when that one fits.
bool FindTextureIn(const ShaderPropertySheet* sheet, FastPropertyName name, int32_t dimension,
                   const BuiltinShaderParamValues& builtins, TextureSource& found, bool patched)
{
    // False sends the caller on to its next source. That happens when the name is absent, and also
    // when neither the entry's texture nor its default fits the dimension.
    const int32_t offset = sheet ? sheet->FindTexture(name) : -1;
    if (offset < 0)
        return false;
    const TexturePropertyEntry entry = EntryAt(*sheet, offset);
    if (entry.textureID != 0 && DimensionFits(entry.dimension, dimension))
    {
        found = {TextureID(entry.textureID), offset, patched};
        return true;
    }
    return FindBuiltinTexture(builtins, entry.defaultTextureName, dimension, found);
}
} // namespace

// Where values come from and where they go for one write of the flat
// buffer. The buffer is sized once for the most this write can take and
// written through a cursor; Finish cuts it to what was written.
struct GpuProgramParameters::Sources
{
    const ShaderPropertySheet* local;
    const ShaderPropertySheet* global;
    const BuiltinShaderParamValues* builtins;
    std::vector<uint8_t>& buffer;
    uint64_t baseOffset;
    ValuePatchLists* patches;
    bool* missingTexture;
    bool sheetOnly;
    size_t start = 0;
    uint8_t* cursor = nullptr;

    void Begin(size_t most)
    {
        // Earlier contents of the buffer are kept and this write is appended. The cursor points
        // into the vector's storage, so nothing may resize the buffer before Finish.
        start = buffer.size();
        buffer.resize(start + most);
        cursor = buffer.data() + start;
    }
    void Finish() { buffer.resize(size_t(cursor - buffer.data())); }
    // Does no bounds check: it relies on Begin having been given a size at least as large as
    // everything taken.
    uint8_t* Take(size_t size)
    {
        uint8_t* at = cursor;
        cursor += size;
        return at;
    }
    void Int(int32_t value) { std::memcpy(Take(4), &value, 4); }
    // Counts from where this write began, not from the start of the buffer, so baseOffset must
    // already place that beginning for whoever uses the patches.
    uint64_t OffsetOfNext() const { return baseOffset + uint64_t(cursor - (buffer.data() + start)); }
    void Patch(std::vector<ValuePatch> ValuePatchLists::*list, ValuePatch patch) const
    {
        if (patches)
            (patches->*list).push_back(patch);
    }
};

// The patch lists keep a stage count of their own, which must follow the shader stage count.
static_assert(ShaderValuePatches::kStageCount == kShaderStageCount);

void ShaderValuePatches::Clear()
{
    for (ValuePatchLists& lists : stages)
    {
        // Clearing a vector keeps its capacity, so lists reused from draw to draw soon stop
        // allocating.
        for (std::vector<ValuePatch>* list :
             {&lists.floats, &lists.vectors, &lists.matrices, &lists.textures, &lists.buffers})
            list->clear();
    }
    missingTexture = false;
}

size_t GpuProgramParameters::FlatSize(bool withBuffers) const
{
    // The two fours are the texture count and the closing terminator. One plain vector, one
    // texture and one buffer come to 24 + 4 + 4 + 8 = 40 bytes plus the size of one binding. This
    // is an upper bound, since a sheet-only write skips what the sheet lacks.
    size_t size = SectionSize(m_ValueParams) + 4 + m_TextureParams.size() * sizeof(GfxTextureBinding) + 4;
    for (const ConstantBufferParam& cb : m_ConstantBuffers)
        size += SectionSize(cb.values);
    return withBuffers ? size + 8 * m_BufferParams.size() : size;
}

// A negative constantBuffer puts the value outside any buffer; an index not yet added gives null
// before the name is registered. The returned pointer is good only until the next parameter is
// added to the same list, which may move it.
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

// Null has two meanings here: the constant buffer index is unknown, or the name was taken as a
// built-in per-object matrix. Such a matrix is kept in m_PerObjectMatrices and never enters the
// value lists, so WriteValues does not write it.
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
        // The buffer's size goes above its name ID: name 5 and size 256 give 0x01000005. A matrix
        // outside any buffer passes 0.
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

int32_t GpuProgramParameters::AddConstantBuffer(const char* name, int32_t size, int32_t bindIndex)
{
    ConstantBufferParam buffer;
    // The buffer's own name is not collected, as only the values inside it are looked up in
    // sheets. The returned index is what the Add functions take as constantBuffer.
    buffer.nameID = Register(name, nullptr);
    buffer.size = size;
    buffer.bindIndex = bindIndex;
    m_ConstantBuffers.push_back(std::move(buffer));
    m_Status = kChanged;
    return int32_t(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::AddImageParam(const char* name, int32_t unit, std::vector<int32_t>* collector)
{
    // The status is left alone because image parameters enter neither the name lookup nor the flat
    // buffer.
    m_ImageParams.push_back({Register(name, collector), unit});
}

// Rebuilds the name lookup only after a change, so calling it before each write costs one
// comparison once sealed.
void GpuProgramParameters::SealParams()
{
    if (m_Status != kChanged)
        return;
    m_NameLookup.clear();
    const auto addKeys = [&](const std::vector<ValueParam>& params, uint64_t buffer)
    {
        // A key holds the name in its low 32 bits, the buffer in the next 16 and the position in
        // the top 16: name 7 in buffer 1 at position 2 is 0x0002000100000007. Positions must
        // therefore stay below 65536.
        for (size_t i = 0; i < params.size(); ++i)
            m_NameLookup.push_back(uint64_t(uint32_t(params[i].nameID)) | buffer << 32 | uint64_t(i) << 48);
    };
    addKeys(m_ValueParams, kOutsideBuffers);
    for (size_t b = 0; b < m_ConstantBuffers.size(); ++b)
        addKeys(m_ConstantBuffers[b].values, b);
    // Sorted by name alone, as unsigned, so unnamed values (-1) come last. The order among equal
    // names is unspecified.
    std::sort(m_NameLookup.begin(), m_NameLookup.end(),
              [](uint64_t a, uint64_t b) { return uint32_t(a) < uint32_t(b); });
    m_Status = kSealed;
}

void GpuProgramParameters::WriteValues(const std::vector<ValueParam>& params, Sources& sources)
{
    // In the order of ValueKind, which indexes this table.
    static constexpr std::vector<ValuePatch> ValuePatchLists::*kLists[] = {
        &ValuePatchLists::floats, &ValuePatchLists::vectors, &ValuePatchLists::matrices};
    for (size_t i = 0; i < params.size(); ++i)
    {
        const ValueParam& param = params[i];
        const ValueKind kind = KindOf(param);
        const FastPropertyName name{param.nameID};
        // Null: the default (zero, the identity for a matrix).
        const void* from = nullptr;
        int32_t patchSource = -1;
        bool patched = true;
        // The draw's own sheet wins over every other source, and its values need no patch.
        if (const int32_t offset = FindInSheet(sources.local, kind, name); offset >= 0)
        {
            from = sources.local->GetValueData(offset);
            patched = false;
        }
        else if (sources.sheetOnly)
            continue;
        else if (param.nameID == -1)
        {
            // An unnamed value has no source that could change it, so it is written as zeros
            // without a patch. The zeros cover 64 bytes, which means an unnamed matrix gets zeros
            // and not the identity.
            from = &kZeros;
            patched = false;
        }
        else if (const int32_t global = FindInSheet(sources.global, kind, name); global >= 0)
        {
            from = sources.global->GetValueData(global);
            patchSource = global;
        }
        else if (IsBuiltinID(param.nameID))
        {
            // An index past the built-in tables leaves the source null, so the default is written.
            patchSource = BuiltinIndex(param.nameID);
            if (kind != kMatrixValue && patchSource < kBuiltinVectorCount)
                from = &sources.builtins->GetVector(patchSource);
            else if (kind == kMatrixValue && patchSource < kBuiltinMatrixCount)
                from = &sources.builtins->GetMatrix(patchSource);
        }
        // The index goes in before the patch is made, so that the patch's offset points at the
        // value itself. With baseOffset 100, a first vector has its index at 100 and its patch at
        // 104; a second has them at 120 and 124.
        sources.Int(int32_t(i));
        if (patched)
            sources.Patch(kLists[kind], {patchSource, param.nameID, sources.OffsetOfNext(), -1, -1});
        // Each size a constant, so every copy is a few vector moves.
        uint8_t* to = sources.Take(ValueSize(kind));
        if (kind == kMatrixValue)
            std::memcpy(to, from ? from : kIdentity.m_Data, 64);
        else if (kind == kVectorValue)
            std::memcpy(to, from ? from : kZeros, 16);
        else
        {
            // A float fills a whole 16-byte slot, but only 4 bytes are read from its source; the
            // other 12 stay zero.
            std::memcpy(to, kZeros, 16);
            std::memcpy(to, from ? from : kZeros, 4);
        }
    }
    // Written even for an empty section. No index is negative, so -1 can't be taken for a value.
    sources.Int(kTerminator);
}

void GpuProgramParameters::WriteTextures(Sources& sources)
{
    // The count comes first but is known only after the loop, since a sheet-only write may skip
    // parameters. Its place is reserved here and filled at the end.
    uint8_t* countAt = sources.Take(4);
    int32_t count = 0;
    for (const TextureParam& param : m_TextureParams)
    {
        GfxTextureBinding binding;
        binding.textureUnit = param.textureUnit;
        binding.samplerBinding = param.samplerBinding;
        const FastPropertyName name{param.nameID};
        TextureSource found;
        // A sheet-only write has no built-ins, so it must not reach the searches below. A texture
        // the sheet lacks, or holds with another dimension, is skipped; an entry of the right
        // dimension without a texture gets the default one.
        if (sources.sheetOnly)
        {
            const int32_t offset = sources.local->FindTexture(name);
            if (offset < 0)
                continue;
            const TexturePropertyEntry entry = EntryAt(*sources.local, offset);
            if (!DimensionFits(entry.dimension, param.dimension))
                continue;
            found.texture = OrDefault(TextureID(entry.textureID), param.dimension);
        }
        else if (!FindTextureIn(sources.local, name, param.dimension, *sources.builtins, found, false) &&
                 !FindTextureIn(sources.global, name, param.dimension, *sources.builtins, found, true) &&
                 !FindBuiltinTexture(*sources.builtins, param.nameID, param.dimension, found))
        {
            // Nothing fits, so a default texture of the wanted dimension is bound and the patch
            // source is -1. The flag is only ever raised here; clearing it is up to its owner.
            found = {GetBuiltinDefaultTexture(param.dimension), -1, true};
            if (sources.missingTexture)
                *sources.missingTexture = true;
        }
        binding.texture = found.texture;
        // Must come before the binding is written, because the patch records the offset of the
        // next byte.
        if (found.patched)
            sources.Patch(&ValuePatchLists::textures,
                          {found.patchSource, param.nameID, sources.OffsetOfNext(), binding.textureUnit,
                           binding.samplerBinding});
        std::memcpy(sources.Take(sizeof(binding)), &binding, sizeof(binding));
        ++count;
    }
    std::memcpy(countAt, &count, 4);
}

void GpuProgramParameters::PrepareValues(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                                         const BuiltinShaderParamValues& builtins,
                                         std::vector<uint8_t>& buffer, uint64_t baseOffset,
                                         ValuePatchLists* patches, bool* missingTexture)
{
    SealParams();
    Sources sources{local, global, &builtins, buffer, baseOffset, patches, missingTexture, false};
    // Sized after sealing and before the first write. The sections below must keep this order, as
    // no header in the buffer says where each one starts.
    sources.Begin(FlatSize(true));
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
        // A zero handle in the draw's sheet counts as no buffer, so the global sheet is tried
        // next. If that has none either, 0 is written and the patch source is -1.
        if (handle == 0 && inGlobal >= 0)
            std::memcpy(&handle, global->GetValueData(inGlobal), 4);
        sources.Int(int32_t(i));
        if (inLocal < 0 || handle == 0)
            sources.Patch(&ValuePatchLists::buffers,
                          {handle != 0 ? inGlobal : -1, name.index, sources.OffsetOfNext(), -1, -1});
        sources.Int(handle);
    }
    sources.Int(kTerminator);
    sources.Finish();
}

void GpuProgramParameters::WriteSheetValues(const ShaderPropertySheet& sheet, std::vector<uint8_t>& buffer)
{
    SealParams();
    // Without built-ins, global sheet or patch lists, the last flag keeps both writers to what
    // this sheet holds.
    Sources sources{&sheet, nullptr, nullptr, buffer, 0, nullptr, nullptr, true};
    sources.Begin(FlatSize(false));
    WriteValues(m_ValueParams, sources);
    for (const ConstantBufferParam& cb : m_ConstantBuffers)
        WriteValues(cb.values, sources);
    WriteTextures(sources);
    // Closes a buffer list that is always empty here, so the layout matches that of PrepareValues
    // for a program without buffers.
    sources.Int(kTerminator);
    sources.Finish();
}

// The section must point at the count WriteTextures stored, past the value sections. The result
// points just after the last binding, or just after the count when there are none, where the
// buffer pairs begin.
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
    // Up to 32 bindings use the stack array; with 33 or more the vector, otherwise empty, holds
    // them.
    GfxTextureBinding* bindings = count > kOnStack ? onHeap.data() : onStack;
    std::memcpy(bindings, section, size_t(count) * sizeof(GfxTextureBinding));
    device.SetTextures(shaderStage, count, bindings);
    return section + size_t(count) * sizeof(GfxTextureBinding);
}

bool IsArrayParamName(const char* name, uint32_t length, int32_t arraySize, bool* endsWithZero)
{
    // At least one character must stand before the suffix: "a[0]" passes and "[0]" does not. The
    // length is given, so the name needs no terminating zero. "lights" with an array size of 4 is
    // an array as well, but endsWithZero is then false.
    const bool zero = length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithZero)
        *endsWithZero = zero;
    return zero || arraySize > 1;
}
