/*
 * Keeps a copy of recorded command bytes together with the places in them whose values change from
 * play to play. Values are worked out from a property sheet and the built-in parameters, then
 * either written straight into the bytes or sent through a command stream and copied in by the
 * reader. The stream carries no tags or counts for them: writer and reader both walk the patch
 * lists kind by kind, in list order, so both sides need identical lists.
 */
#include "Runtime/Graphics/Device/Threaded/ThreadedDisplayList.h"

#include "Runtime/Graphics/Device/Threaded/GfxCommandStream.h"
#include "Runtime/Graphics/DeviceSupport/BuiltinDefaultTextures.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include <cstring>
#include <utility>

namespace
{
enum PatchKind
{
    kFloatPatch,
    kVectorPatch,
    kMatrixPatch,
    kTexturePatch,
    kBufferPatch,
    kPatchKindCount,
};

// Bytes per value, indexed by PatchKind. Values are packed with these strides in the stream and
// overwrite as many bytes in the recording, so a change here alters both layouts.
constexpr uint32_t kValueSizes[kPatchKindCount] = {4, 16, 64, 12, 4};
static_assert(sizeof(GfxTextureBinding) == 12);

const std::vector<ValuePatch>& ListOf(const ValuePatchLists& lists, int32_t kind)
{
    // The order must follow PatchKind, since the kind is the index here and in kValueSizes.
    const std::vector<ValuePatch>* all[kPatchKindCount] = {&lists.floats, &lists.vectors, &lists.matrices,
                                                           &lists.textures, &lists.buffers};
    return *all[kind];
}

bool IsBuiltinName(int32_t name)
{
    // -1 has to be ruled out by itself: as unsigned it is 0xFFFFFFFF and would pass the
    // comparison.
    return name != -1 && uint32_t(name) > FastPropertyName::kBuiltinIndexMask;
}

int32_t BuiltinIndexOf(int32_t name)
{
    return int32_t(uint32_t(name) & FastPropertyName::kBuiltinIndexMask);
}

// The sheet's value at a recorded offset, null when the sheet is too short for it.
const uint8_t* SheetValue(const ShaderPropertySheet* sheet, int32_t offset, uint32_t size)
{
    // The sum is taken in 64 bits so a large offset can't overflow. A 16-byte vector at offset 56
    // of a 64-byte sheet ends at 72 and yields null.
    if (sheet == nullptr || offset < 0 || int64_t(offset) + size > sheet->GetDataSize())
        return nullptr;
    return sheet->GetValueData(offset);
}

// A found-by-name value, null when absent.
const uint8_t* FindValue(const ShaderPropertySheet* sheet, int32_t kind, int32_t name, uint32_t size)
{
    if (sheet == nullptr)
        return nullptr;
    const FastPropertyName property{name};
    // The last branch serves buffers alone, because Evaluate hands textures to EvaluateTexture
    // before it comes here.
    const int32_t offset = kind == kFloatPatch    ? sheet->FindFloat(property)
                           : kind == kVectorPatch ? sheet->FindVector(property)
                           : kind == kMatrixPatch ? sheet->FindMatrix(property)
                                                  : sheet->FindBuffer(property);
    return offset >= 0 ? SheetValue(sheet, offset, size) : nullptr;
}

void EvaluateTexture(const ValuePatch& patch, const ShaderPropertySheet* sheet,
                     const BuiltinShaderParamValues& builtins, uint8_t* out)
{
    GfxTextureBinding binding;
    binding.textureUnit = patch.textureUnit;
    binding.samplerBinding = patch.samplerBinding;
    // A built-in texture names itself, or was reached through a sheet entry's default.
    const int32_t builtin = IsBuiltinName(patch.nameID) ? patch.nameID : patch.sourceIndex;
    // An index past the built-in textures isn't an error here; it falls through to the sheet
    // lookup.
    if (IsBuiltinName(builtin) && BuiltinIndexOf(builtin) < kBuiltinTextureCount)
    {
        const BuiltinTextureValue& value = builtins.GetTexture(BuiltinIndexOf(builtin));
        binding.texture = value.texture.IsValid() ? value.texture : GetBuiltinDefaultTexture(value.dimension);
    }
    else if (const uint8_t* at = SheetValue(sheet, patch.sourceIndex, sizeof(TexturePropertyEntry)))
    {
        TexturePropertyEntry entry;
        // Copied out rather than read through a cast pointer, so the entry's address needs no
        // particular alignment.
        std::memcpy(&entry, at, sizeof(entry));
        binding.texture =
            entry.textureID != 0 ? TextureID(entry.textureID) : GetBuiltinDefaultTexture(entry.dimension);
    }
    else
    {
        // With neither source available the whole binding becomes zero, including the texture unit
        // and sampler set above.
        std::memset(out, 0, sizeof(binding));
        return;
    }
    std::memcpy(out, &binding, sizeof(binding));
}

// One patch's value as of now: a built-in, the sheet's value at the recorded
// offset, the sheet's value of that name, else the kind's default.
void Evaluate(int32_t kind, const ValuePatch& patch, const ShaderPropertySheet* sheet,
              const BuiltinShaderParamValues& builtins, uint8_t* out)
{
    if (kind == kTexturePatch)
        return EvaluateTexture(patch, sheet, builtins, out);
    const uint32_t size = kValueSizes[kind];
    const uint8_t* from = nullptr;
    // Buffer names are never taken as built-in. The first matching case decides: a built-in index
    // out of range, or a recorded offset beyond the sheet, goes to the default below without a
    // search by name. A float patch with a built-in name takes the first 4 bytes of that vector.
    if (kind != kBufferPatch && IsBuiltinName(patch.nameID))
    {
        const int32_t index = BuiltinIndexOf(patch.nameID);
        if (kind == kMatrixPatch && index < kBuiltinMatrixCount)
            from = reinterpret_cast<const uint8_t*>(builtins.GetMatrix(index).m_Data);
        else if (kind != kMatrixPatch && index < kBuiltinVectorCount)
            from = reinterpret_cast<const uint8_t*>(&builtins.GetVector(index));
    }
    else if (patch.sourceIndex >= 0)
        from = SheetValue(sheet, patch.sourceIndex, size);
    else
        from = FindValue(sheet, kind, patch.nameID, size);
    if (from != nullptr)
        std::memcpy(out, from, size);
    else if (kind == kMatrixPatch)
        std::memcpy(out, Matrix4x4f().m_Data, size);
    else
        std::memset(out, 0, size);
}
} // namespace

// Copies the bytes, so the caller's buffer may go away afterwards. The nested lists come without a
// new reference being counted: one reference per entry passes to this object, and the destructor
// releases it.
ThreadedDisplayList::ThreadedDisplayList(const void* bytes, uint32_t size,
                                         const uint8_t (&stageActive)[kShaderStageCount], uint8_t programsSet,
                                         int32_t stencilRef, std::vector<ThreadedDisplayList*> nested,
                                         const ValuePatchLists& patches)
    : m_Bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size),
      m_Nested(std::move(nested)), m_ProgramsSet(programsSet), m_StencilRef(stencilRef)
{
    std::memcpy(m_StageActive, stageActive, sizeof(m_StageActive));
    std::vector<ValuePatch>* lists[kPatchKindCount] = {
        &m_Patches.floats, &m_Patches.vectors, &m_Patches.matrices, &m_Patches.textures, &m_Patches.buffers};
    // Only patches that lie inside the bytes are kept, so a play never writes past them.
    for (int32_t kind = 0; kind < kPatchKindCount; ++kind)
    {
        for (const ValuePatch& patch : ListOf(patches, kind))
        {
            // Comparing the offset first keeps the subtraction from wrapping. With 100 bytes, a
            // float at 96 just fits and stays, while a matrix there would need 64 bytes of the
            // remaining 4 and is dropped.
            if (patch.byteOffset <= size && size - patch.byteOffset >= kValueSizes[kind])
                lists[kind]->push_back(patch);
        }
    }
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* list : m_Nested)
        list->Release();
}

void ThreadedDisplayList::Release()
{
    // The release half publishes each owner's writes and the acquire half lets the last owner see
    // them before it deletes. Deleting releases the nested lists in turn, which may delete those
    // too.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Evaluates the patches now, on the calling thread, and leaves m_Bytes untouched. The sheet is
// therefore not needed when ReadPatchValues later takes the values out.
void ThreadedDisplayList::WritePatchValues(GfxCommandWriter& writer, const ShaderPropertySheet* sheet,
                                           const BuiltinShaderParamValues& builtins) const
{
    for (int32_t kind = 0; kind < kPatchKindCount; ++kind)
    {
        const std::vector<ValuePatch>& list = ListOf(m_Patches, kind);
        // Empty kinds take no space in the stream; ReadPatchValues skips them by the same test.
        if (list.empty())
            continue;
        uint8_t* out = writer.Reserve(uint32_t(list.size()) * kValueSizes[kind]);
        if (out == nullptr)
            return;
        for (const ValuePatch& patch : list)
        {
            Evaluate(kind, patch, sheet, builtins, out);
            out += kValueSizes[kind];
        }
    }
}

// Sends the values that m_Bytes holds at this moment, in the layout of WritePatchValues, so the
// reader can't tell which of the two wrote them.
void ThreadedDisplayList::WriteRecordedValues(GfxCommandWriter& writer) const
{
    for (int32_t kind = 0; kind < kPatchKindCount; ++kind)
    {
        const std::vector<ValuePatch>& list = ListOf(m_Patches, kind);
        if (list.empty())
            continue;
        uint8_t* out = writer.Reserve(uint32_t(list.size()) * kValueSizes[kind]);
        if (out == nullptr)
            return;
        for (const ValuePatch& patch : list)
        {
            std::memcpy(out, m_Bytes.data() + patch.byteOffset, kValueSizes[kind]);
            out += kValueSizes[kind];
        }
    }
}

// The route without a stream. It overwrites the recorded values, so a later WriteRecordedValues
// sends the patched ones. The constructor's bounds filter is what keeps these writes inside
// m_Bytes.
void ThreadedDisplayList::PatchInPlace(const ShaderPropertySheet* sheet,
                                       const BuiltinShaderParamValues& builtins)
{
    for (int32_t kind = 0; kind < kPatchKindCount; ++kind)
    {
        for (const ValuePatch& patch : ListOf(m_Patches, kind))
            Evaluate(kind, patch, sheet, builtins, m_Bytes.data() + patch.byteOffset);
    }
}

bool ThreadedDisplayList::ReadPatchValues(GfxCommandReader& reader)
{
    for (int32_t kind = 0; kind < kPatchKindCount; ++kind)
    {
        const std::vector<ValuePatch>& list = ListOf(m_Patches, kind);
        if (list.empty())
            continue;
        const uint8_t* in = reader.Consume(uint32_t(list.size()) * kValueSizes[kind]);
        // Kinds copied before this point stay changed, so after false the bytes may hold a mix of
        // new and old values.
        if (in == nullptr)
            return false;
        for (const ValuePatch& patch : list)
        {
            std::memcpy(m_Bytes.data() + patch.byteOffset, in, kValueSizes[kind]);
            in += kValueSizes[kind];
        }
    }
    return true;
}

// Sums the block sizes the write methods reserve: three floats and two vectors give 12 + 32 = 44
// bytes.
uint32_t ThreadedDisplayList::GetPatchValueSize() const
{
    uint32_t size = 0;
    for (int32_t kind = 0; kind < kPatchKindCount; ++kind)
        size += uint32_t(ListOf(m_Patches, kind).size()) * kValueSizes[kind];
    return size;
}
