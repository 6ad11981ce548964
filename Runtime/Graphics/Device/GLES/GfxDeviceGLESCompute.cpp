/*
 * Runs compute shaders on the OpenGL ES device: it builds their programs, keeps their buffers and
 * constants, binds resources and dispatches. Compute buffers are found by ID in m_ComputeBuffers,
 * while their atomic counters live apart in the shared m_CounterBuffers. A kernel's resources are
 * resolved from its program by reflection; constants, textures, buffers and images are then bound
 * before DispatchComputeProgram runs it. Binding marks the memory barriers that earlier writes
 * call for and the dispatch issues them, so the order matters. Functions that make a compute
 * program current hand the GL context back through RebindDrawProgram.
 */
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/Device/ComputeResourceRecords.h"
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslReflectionGLES.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceTextureCalls.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Memory-barrier kinds of the wrapper's table.
constexpr int32_t kCommandBarrier = 5;
constexpr int32_t kBufferUpdateBarrier = 8;
constexpr int32_t kAtomicCounterBarrier = 11;
constexpr int32_t kTextureFetchBarrier = 3;
constexpr int32_t kImageAccessBarrier = 4;
constexpr int32_t kShaderStorageBarrier = 12;
// Uniform, texture fetch, image access, transform feedback, atomic counter
// and shader storage: what a compute pass may read that earlier passes wrote.
constexpr uint32_t kDispatchFlushMask = 0x382C;

// Usages passed to the buffer pool; a replacement is requested with the same usage as the buffer
// it stands in for.
constexpr int32_t kGeneralDynamicUsage = 8;
constexpr int32_t kComputeUsage = 9;
constexpr int32_t kCounterUsage = 10;
// A counter takes 4 bytes, so one such buffer has room for 256 of them, at offsets 0 to 1020.
constexpr int32_t kCounterBufferSize = 1024;
constexpr int32_t kCounterBindings = 8;

// Data buffers take 32-bit byte counts; larger requests are refused.
bool FitsDataBuffer(const char* operation, uint64_t size)
{
    if (size <= uint64_t(std::numeric_limits<int32_t>::max()))
        return true;
    ORVEL_LOG_ERROR(
        Format("%s: compute buffer size %llu is too large", operation, (unsigned long long)size).c_str());
    return false;
}

ComputeProgramGLES* Program(ComputeProgramHandle* handle)
{
    return reinterpret_cast<ComputeProgramGLES*>(handle);
}
} // namespace

// An ID of 0 stands for no buffer and is never stored, since CreateComputeBuffer refuses it.
ComputeBufferGLES* GfxDeviceGLES::FindComputeBufferRecord(ComputeBufferID id) const
{
    if (id == 0)
        return nullptr;
    const auto found = m_ComputeBuffers.find(id);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

const ComputeBufferGLES* GfxDeviceGLES::FindComputeBuffer(ComputeBufferID id) const
{
    return FindComputeBufferRecord(id);
}

void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID id, uint64_t count, uint64_t stride, int32_t flags)
{
    if (!m_Wrapper.GetCaps().hasComputeShaders || id == 0)
        return;
    // Checked before multiplying, so a product that wraps cannot pass.
    const uint64_t largest = uint64_t(std::numeric_limits<int32_t>::max());
    // For a stride of 16 the limit is 2147483647 / 16 = 134217727 elements, and one more is
    // refused. A stride of 0 skips the division and gives a size of 0.
    if (stride != 0 && count > largest / stride)
    {
        ORVEL_LOG_ERROR(Format("CreateComputeBuffer: %llu elements of %llu bytes are too large",
                               (unsigned long long)count, (unsigned long long)stride)
                            .c_str());
        return;
    }
    const uint64_t size = count * stride;
    DestroyComputeBuffer(id); // an id reused without a destroy keeps nothing of the old buffer
    DataBufferGLES* buffer = GetDataBufferPool().Get(int32_t(size), kComputeUsage, false);
    // The old buffer is gone by now, so the ID stays unknown and later calls on it do nothing.
    if (buffer == nullptr)
        return;
    buffer->EnsureStorage(int32_t(size));
    // Pooled storage may still hold bytes from an earlier use, so a new buffer is zeroed. An empty
    // one is not mapped, because GL rejects a mapping of length 0.
    if (size > 0)
    {
        if (void* mapped = buffer->Map(0, int32_t(size), GL_MAP_WRITE_BIT))
        {
            std::memset(mapped, 0, size_t(size));
            buffer->Unmap();
        }
    }
    ComputeBufferGLES* record = OrvelNew<ComputeBufferGLES>(kMemGfxDevice);
    record->buffer = buffer;
    record->count = count;
    record->stride = stride;
    record->flags = flags;
    m_ComputeBuffers[id] = record;
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    ComputeBufferGLES* record = FindComputeBufferRecord(id);
    if (record == nullptr)
        return;
    // The record holds the pointer to the data buffer, which must be released before the record
    // goes.
    record->buffer->Release();
    OrvelDelete(record, kMemGfxDevice);
    m_ComputeBuffers.erase(id);
}

void GfxDeviceGLES::ReleaseComputeBuffers()
{
    for (auto& [id, record] : m_ComputeBuffers)
    {
        record->buffer->Release();
        OrvelDelete(record, kMemGfxDevice);
    }
    // Emptied after the loop, since erasing entries inside it would invalidate the iteration.
    m_ComputeBuffers.clear();
    for (DataBufferGLES*& counter : m_CounterBuffers)
    {
        if (counter != nullptr)
            counter->Release();
        // A null entry makes BindComputeBuffer allocate the counter buffer again when it is next
        // needed.
        counter = nullptr;
    }
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID id, const void* data, uint64_t size)
{
    ComputeBufferGLES* record = FindComputeBufferRecord(id);
    if (record == nullptr || data == nullptr || !FitsDataBuffer("SetComputeBufferData", size))
        return;
    MemoryBarriersGLES& barriers = m_State.barriers;
    // Recent use and too little capacity both lead to a swap. The ID then names the new buffer,
    // but a binding point set earlier keeps the old one until BindComputeBuffer runs again.
    if (record->buffer->IsRecentlyUsed() || uint64_t(record->buffer->GetCapacity()) < size)
    {
        // The GPU may still read the old contents: write a fresh buffer instead.
        DataBufferGLES* fresh = GetDataBufferPool().Get(int32_t(size), kComputeUsage, false);
        if (fresh == nullptr)
            return;
        record->buffer->Release();
        record->buffer = fresh;
    }
    else
    {
        // When writing in place, earlier shader writes to the buffer have to land before the
        // upload, or they could overwrite it.
        barriers.IssueNow(m_Wrapper, kBufferUpdateBarrier, record->lastWrite);
    }
    record->buffer->Upload(0, int32_t(size), data);
    // The upload counts as a write too, so the record takes the current barrier counter, which
    // later barrier calls for this buffer are given.
    record->lastWrite = barriers.GetCounter();
    barriers.MarkPending(m_Wrapper, kBufferUpdateBarrier, record->lastWrite);
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID id, void* destination, uint64_t size)
{
    ComputeBufferGLES* record = FindComputeBufferRecord(id);
    if (record == nullptr || destination == nullptr || !FitsDataBuffer("GetComputeBufferData", size))
        return;
    // Shader writes may not show in a mapping until this barrier is issued, so it comes before
    // Map. If the mapping fails, destination is left as it was.
    m_State.barriers.IssueNow(m_Wrapper, kBufferUpdateBarrier, record->lastWrite);
    const void* mapped = record->buffer->Map(0, int32_t(size), GL_MAP_READ_BIT);
    if (mapped == nullptr)
        return;
    std::memcpy(destination, mapped, size_t(size));
    record->buffer->Unmap();
}

// Copies a buffer's 4-byte counter into another buffer. The value is not in the source's own
// storage but in the shared counter buffer of the binding it was last bound with, so a source with
// a negative counterBinding has nothing to copy.
void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                           uint32_t destinationOffset)
{
    ComputeBufferGLES* from = FindComputeBufferRecord(source);
    ComputeBufferGLES* to = FindComputeBufferRecord(destination);
    if (from == nullptr || to == nullptr || from->counterBinding < 0)
        return;
    MemoryBarriersGLES& barriers = m_State.barriers;
    // A shader may have just written the source's counter, and an earlier pass the destination.
    // Both writes have to land before the copy reads the one and writes the other.
    barriers.IssueNow(m_Wrapper, kBufferUpdateBarrier, from->lastWrite);
    barriers.IssueNow(m_Wrapper, kAtomicCounterBarrier, from->lastWrite);
    barriers.IssueNow(m_Wrapper, kBufferUpdateBarrier, to->lastWrite);
    DataBufferGLES* counter = m_CounterBuffers[from->counterBinding];
    if (counter != nullptr && destinationOffset <= uint32_t(std::numeric_limits<int32_t>::max()))
        to->buffer->CopyFrom(*counter, from->counterOffset, int32_t(destinationOffset), 4);
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    // The cast turns a negative index into a huge one, so one comparison rejects both ends.
    if (uint32_t(index) >= uint32_t(DeviceStateGLES::kRandomWriteSlots))
    {
        ORVEL_LOG_WARNING("Random write target index out of bounds");
        return;
    }
    // The highest slot in use bounds the loops that bind and clear the slots. It is inclusive, and
    // -1 means that no slot is set.
    m_State.randomWriteHighest = std::max(m_State.randomWriteHighest, index);
    m_State.randomWriteTextures[index] = texture;
    m_State.randomWriteBuffers[index] = 0;
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer)
{
    if (uint32_t(index) >= uint32_t(DeviceStateGLES::kRandomWriteSlots))
    {
        ORVEL_LOG_WARNING("Random write target index out of bounds");
        return;
    }
    m_State.randomWriteHighest = std::max(m_State.randomWriteHighest, index);
    m_State.randomWriteBuffers[index] = buffer;
    // A slot holds a texture or a buffer, not both. BindRandomWriteBuffers tests the texture
    // first, so one left here would hide the buffer.
    m_State.randomWriteTextures[index] = TextureID();
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int32_t slot = 0; slot <= m_State.randomWriteHighest; ++slot)
    {
        m_State.randomWriteTextures[slot] = TextureID();
        m_State.randomWriteBuffers[slot] = 0;
    }
    m_State.randomWriteHighest = -1;
}

// Binds a buffer for shader storage and, when a valid counter is given, the counter buffer that
// goes with it. Callers describe the access: markUsed for a buffer the dispatch reads, written for
// one it may write, resetCounter to zero the counter first. An unknown ID leaves the binding point
// as it was.
void GfxDeviceGLES::BindComputeBuffer(ComputeBufferID id, int32_t binding, int32_t counterBinding,
                                      int32_t counterOffset, bool resetCounter, bool markUsed, bool written)
{
    ComputeBufferGLES* record = FindComputeBufferRecord(id);
    if (record == nullptr)
        return;
    m_Wrapper.BindShaderStorageBufferBase(binding, record->buffer->GetName());
    if (markUsed)
        record->buffer->MarkUsed();
    MemoryBarriersGLES& barriers = m_State.barriers;
    // Marked against the previous write. NextWrite below replaces lastWrite with the stamp of the
    // coming pass, and marking after that would lose the write that has to be waited for.
    barriers.MarkPending(m_Wrapper, kShaderStorageBarrier, record->lastWrite);
    // Indirect arguments are fetched as commands and not by a shader, which GL covers with a
    // separate barrier.
    if ((record->flags & ComputeBufferGLES::kIndirectArguments) != 0)
        barriers.MarkPending(m_Wrapper, kCommandBarrier, record->lastWrite);
    if (written)
    {
        record->lastWrite = barriers.NextWrite();
        record->buffer->MarkWritten();
    }
    // A counter outside the device's bindings or its buffer would write past them.
    if (counterBinding < 0 || counterOffset < 0 || counterBinding >= kCounterBindings ||
        counterOffset > kCounterBufferSize - 4)
        return;
    // Remembered for CopyComputeBufferCount, which finds the counter through the record.
    record->counterBinding = counterBinding;
    record->counterOffset = counterOffset;
    // There is one counter buffer per binding, made on first use and shared by the compute buffers
    // bound there; counterOffset tells their counters apart.
    DataBufferGLES*& counter = m_CounterBuffers[counterBinding];
    const int32_t target = int32_t(BufferTargetForUsage(m_Wrapper, kCounterUsage));
    if (counter == nullptr)
    {
        // Counters have to start at zero. Where the device can clear buffer objects the pool is
        // asked for that; otherwise the buffer is cleared here, once its storage exists.
        const bool clearOnAllocation = m_Wrapper.GetCaps().gles.hasClearBufferObject;
        counter = GetDataBufferPool().Get(kCounterBufferSize, kCounterUsage, clearOnAllocation);
        if (counter == nullptr)
            return;
        counter->EnsureStorage(kCounterBufferSize);
        if (!clearOnAllocation)
            m_Wrapper.ClearBufferRange(counter->GetName(), target, 0, kCounterBufferSize);
    }
    // Clearing 4 bytes resets this counter and leaves its neighbours in the same buffer alone.
    if (resetCounter)
        m_Wrapper.ClearBufferRange(counter->GetName(), target, counterOffset, 4);
    m_Wrapper.BindAtomicCounterBufferBase(counterBinding, counter->GetName());
}

// Walks pairs of 32-bit integers, the index of a buffer parameter and a compute buffer ID, up to
// an index of -1. The values 0, 7, -1 bind buffer 7 the way parameter 0 describes.
// currentParameters must be set before the call. An index out of range ends the walk, and pairs
// already bound stay bound.
void GfxDeviceGLES::BindValueBuffers(const uint8_t* section)
{
    const std::vector<BufferParam>& params = m_State.currentParameters->GetBufferParams();
    for (;;)
    {
        int32_t entry[2] = {};
        // The terminator is a lone integer, so the second half of a pair is read after the first
        // is known not to be -1. memcpy lets the section start at any alignment.
        std::memcpy(entry, section, sizeof(entry[0]));
        if (entry[0] == -1)
            return;
        std::memcpy(entry, section, sizeof(entry));
        section += sizeof(entry);
        if (entry[0] < 0 || size_t(entry[0]) >= params.size())
        {
            ConsolePrintf("ERROR: Program values name buffer parameter %d of %zu\n", entry[0], params.size());
            return;
        }
        const BufferParam& param = params[size_t(entry[0])];
        BindComputeBuffer(ComputeBufferID(entry[1]), param.bindingIndex, param.value0, param.value1, false,
                          false, false);
    }
}

namespace
{
// Returns the first match. The pointer goes into the vector, so it lasts until the vector grows or
// loses entries.
template <typename Entry> Entry* FindByName(std::vector<Entry>& entries, int32_t nameID)
{
    for (Entry& entry : entries)
        if (entry.nameID == nameID)
            return &entry;
    return nullptr;
}

// Constant buffers are shared between kernels by name, while each kernel keeps its own binding
// points. The size comes from the first program that names the block, the parameters from the
// first that has any.
void ResolveConstantBuffers(const GpuProgramParameters& params, ComputeKernelResources& kernel,
                            std::vector<ComputeKernelConstantBuffer>& shared)
{
    for (const ConstantBufferParam& block : params.GetConstantBuffers())
    {
        ComputeKernelConstantBuffer* buffer = FindByName(shared, block.nameID);
        if (buffer == nullptr)
        {
            shared.push_back({block.nameID, block.size, {}});
            buffer = &shared.back();
        }
        if (buffer->params.empty())
            buffer->params = block.values;
        kernel.constantBufferBindings.push_back({block.nameID, block.bindIndex});
    }
}

// Without preserve the kernel's list is built from the reflected program. With it, existing
// entries take the program's bindings and names the kernel does not list are ignored. value0 and
// value1 are the counter's binding and offset; a negative value0 keeps the counter already
// recorded.
void ResolveBuffers(const GpuProgramParameters& params, ComputeKernelResources& kernel, bool preserve)
{
    for (const BufferParam& buffer : params.GetBufferParams())
    {
        if (!preserve)
        {
            kernel.buffers.push_back({buffer.nameID, buffer.bindingIndex, buffer.value0, buffer.value1});
            continue;
        }
        if (ComputeKernelBuffer* entry = FindByName(kernel.buffers, buffer.nameID))
        {
            entry->binding = buffer.bindingIndex;
            if (buffer.value0 >= 0)
            {
                entry->counterBinding = buffer.value0;
                entry->counterOffset = buffer.value1;
            }
        }
        else if (ComputeNameBinding* image = FindByName(kernel.images, buffer.nameID))
        {
            // The kernel may list as an image what the program reflects as a buffer; the entry
            // then follows the program's binding.
            image->binding = buffer.bindingIndex;
        }
    }
}

void ResolveTextures(const GpuProgramParameters& params, ComputeKernelResources& kernel, bool preserve)
{
    const std::vector<TextureParam>& textures = params.GetTextureParams();
    if (!preserve)
    {
        for (const TextureParam& texture : textures)
        {
            // Both lists grow together, so that one index means the same texture in each.
            kernel.textures.push_back({texture.nameID, texture.textureUnit});
            kernel.samplers.push_back({});
        }
        return;
    }
    // From the end, so that removing an entry leaves the ones still to visit in place.
    for (size_t i = kernel.textures.size(); i-- > 0;)
    {
        const auto found = std::find_if(textures.begin(), textures.end(),
                                        [&](const TextureParam& texture)
                                        { return texture.nameID == kernel.textures[i].nameID; });
        // The program does not use this texture. Its sampler entry goes with it, or the two lists
        // would fall out of step.
        if (found == textures.end())
        {
            kernel.textures.erase(kernel.textures.begin() + std::ptrdiff_t(i));
            if (i < kernel.samplers.size())
                kernel.samplers.erase(kernel.samplers.begin() + std::ptrdiff_t(i));
            continue;
        }
        int32_t& unit = kernel.textures[i].binding;
        // The low 16 bits take the new unit and the high 16 keep what they held: 0x00020005 with
        // unit 3 becomes 0x00020003.
        unit = int32_t((uint32_t(unit) & 0xFFFF0000u) | (uint32_t(found->textureUnit) & 0xFFFFu));
        if (i < kernel.samplers.size())
            kernel.samplers[i].unit = found->textureUnit;
    }
}
} // namespace

// Reflects a compute program into one kernel's record; with preserve, a record filled earlier
// keeps its entries and has their bindings updated. The void pointers are cast unchecked, so they
// must point to a ComputeKernelResources and to vectors of ComputeKernelConstantBuffer and
// ComputeKernelUniform.
void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgramHandle* handle, void* kernelRecord,
                                                   void* constantBuffers, void* uniforms, bool preserve)
{
    const ComputeProgramGLES* program = Program(handle);
    if (program == nullptr || kernelRecord == nullptr || constantBuffers == nullptr || uniforms == nullptr)
        return;
    auto& kernel = *static_cast<ComputeKernelResources*>(kernelRecord);
    if (!preserve)
    {
        kernel.textures.clear();
        kernel.samplers.clear();
        kernel.buffers.clear();
        kernel.images.clear();
    }
    // Rebuilt below in both modes, so old entries would end up listed beside the new ones. The
    // uniforms differ: they are appended to whatever the caller's list holds.
    kernel.constantBufferBindings.clear();
    m_Wrapper.UseProgram(program->program);
    GpuProgramParameters params;
    ReflectGlslProgram(m_Wrapper, program->program, params, nullptr);
    // Reflection ran with the compute program current, and a following draw would otherwise use
    // it.
    RebindDrawProgram();
    auto& uniformList = *static_cast<std::vector<ComputeKernelUniform>*>(uniforms);
    for (const ValueParam& value : params.GetValueParams())
        uniformList.push_back(
            {value.nameID, value.index, value.arraySize, value.rowCount, value.columnCount});
    ResolveConstantBuffers(params, kernel,
                           *static_cast<std::vector<ComputeKernelConstantBuffer>*>(constantBuffers));
    ResolveBuffers(params, kernel, preserve);
    ResolveTextures(params, kernel, preserve);
    for (const ImageParam& image : params.GetImageParams())
    {
        if (!preserve)
            kernel.images.push_back({image.nameID, image.unit});
        else if (ComputeNameBinding* entry = FindByName(kernel.images, image.nameID))
            entry->binding = image.unit;
    }
}

// Binds what the next dispatch reads and writes, skipping null lists. The written list has to come
// last: it stamps its resources with a new write, and a resource also read in this pass would then
// be marked against that stamp and not against the earlier write.
void GfxDeviceGLES::UpdateComputeResources(const void* textures, const void* /*samplers*/,
                                           const void* buffers, const void* images)
{
    TextureIdMap* map = GetTextureIdMap();
    if (const auto* list = static_cast<const ComputeResourceList<ComputeTextureBinding>*>(textures))
        for (int32_t i = 0; i < list->count; ++i)
        {
            const ComputeTextureBinding& entry = list->entries[i];
            auto* record = entry.texture.IsValid() && map != nullptr
                               ? static_cast<TextureGLES*>(map->Find(entry.texture))
                               : nullptr;
            // A texture that is unset or unknown leaves its unit with whatever was bound before.
            if (record == nullptr)
                continue;
            m_State.barriers.MarkPending(m_Wrapper, kTextureFetchBarrier, record->lastWrite);
            m_State.textureUnits.SetTextureOnUnit(m_Wrapper, record->name, entry.dimension, entry.unit,
                                                  entry.samplerKind);
        }
    if (const auto* list = static_cast<const ComputeResourceList<ComputeBufferBinding>*>(buffers))
        for (int32_t i = 0; i < list->count; ++i)
        {
            const ComputeBufferBinding& entry = list->entries[i];
            BindComputeBuffer(entry.buffer, int32_t(entry.binding), entry.counterBinding, entry.counterOffset,
                              false, true, false);
        }
    if (const auto* list = static_cast<const ComputeResourceList<ComputeWrittenResource>*>(images))
        for (int32_t i = 0; i < list->count; ++i)
        {
            const ComputeWrittenResource& entry = list->entries[i];
            const uint32_t binding = entry.target.binding;
            // A flag in the binding tells images from buffers, and is stripped to get the image
            // unit.
            if ((binding & kComputeImageBinding) != 0)
                BindImage(entry.texture, int32_t(binding & ~kComputeImageBinding));
            else
                BindComputeBuffer(entry.target.buffer, int32_t(binding), entry.target.counterBinding,
                                  entry.target.counterOffset, false, false, true);
        }
}

// Binds level 0 of a render texture, with all its layers, for writing. The access is
// GL_WRITE_ONLY, so what a shader would read through this unit is undefined.
void GfxDeviceGLES::BindImage(TextureID id, int32_t unit)
{
    if (!id.IsValid())
        return;
    TextureIdMap* map = GetTextureIdMap();
    auto* record = map != nullptr ? static_cast<TextureGLES*>(map->Find(id)) : nullptr;
    const GfxDeviceTextureCalls* textures = GetGfxDeviceTextureCalls();
    int32_t format = -1;
    if (record == nullptr || textures == nullptr || !textures->renderTextureColorFormat(id, format))
        return;
    const GraphicsCaps& caps = m_Wrapper.GetCaps();
    // format starts at -1 and indexes the caps table, so its range is tested before the lookup.
    if (format < 0 || format >= kRenderTextureFormatCount || !caps.supportsRandomWriteFormat[format])
    {
        ORVEL_LOG_WARNING(
            "Bad render texture format for random writes: Not supported as GL image unit format.");
        return;
    }
    MemoryBarriersGLES& barriers = m_State.barriers;
    // As in BindComputeBuffer, the earlier write is marked before the new stamp takes its place.
    barriers.MarkPending(m_Wrapper, kImageAccessBarrier, record->lastWrite);
    record->lastWrite = barriers.NextWrite();
    const GLFormatRecord gl = m_Wrapper.GetTables().GetRenderTextureFormatRecord(format, false);
    m_Wrapper.gl.BindImageTexture(GLuint(unit), record->name, 0, GL_TRUE, 0, GL_WRITE_ONLY,
                                  gl.internalFormat);
}

// Binds the random write targets that the setters recorded. The slot number serves as image unit
// or storage binding, and also as index into the current program's buffer parameters, which supply
// the counter. With one parameter, slot 1 gets a counter binding of -1, which BindComputeBuffer
// takes as none. Counters bound here are reset to zero on each call.
void GfxDeviceGLES::BindRandomWriteBuffers()
{
    const std::vector<BufferParam>* params =
        m_State.currentParameters != nullptr ? &m_State.currentParameters->GetBufferParams() : nullptr;
    for (int32_t slot = 0; slot <= m_State.randomWriteHighest; ++slot)
    {
        if (m_State.randomWriteTextures[slot].IsValid())
        {
            BindImage(m_State.randomWriteTextures[slot], slot);
            continue;
        }
        const ComputeBufferID id = m_State.randomWriteBuffers[slot];
        if (id == 0)
            continue;
        const bool described = params != nullptr && size_t(slot) < params->size();
        const int32_t counterBinding = described ? (*params)[size_t(slot)].value0 : -1;
        const int32_t counterOffset = described ? (*params)[size_t(slot)].value1 : -1;
        BindComputeBuffer(id, slot, counterBinding, counterOffset, true, false, true);
    }
}

ComputeProgramHandle* GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, uint64_t size)
{
    if (!m_Wrapper.GetCaps().hasComputeShaders || code == nullptr)
        return nullptr;
    constexpr int32_t kComputeStage = 5;
    // The code comes with a length and need not end in a zero; the string supplies the terminator
    // that a C string needs.
    const std::string source(reinterpret_cast<const char*>(code), size_t(size));
    uint32_t shader = m_Wrapper.CreateShader(kComputeStage, source.c_str());
    if (!m_Wrapper.CheckShader(shader))
        return nullptr;
    uint32_t program = m_Wrapper.CreateComputeProgram(shader);
    m_Wrapper.DeleteShader(shader); // the program keeps it while it lives
    if (!m_Wrapper.CheckProgram(program))
    {
        // A handle to a deleted program would be dispatched as if valid.
        ORVEL_LOG_ERROR("ERROR: Unable to link compute shader!");
        return nullptr;
    }
    ComputeProgramGLES* holder = OrvelNew<ComputeProgramGLES>(kMemGfxDevice);
    holder->program = program;
    return reinterpret_cast<ComputeProgramHandle*>(holder);
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle*& handle)
{
    ComputeProgramGLES* holder = Program(handle);
    if (holder == nullptr)
        return;
    m_Wrapper.DeleteProgram(holder->program);
    OrvelDelete(holder, kMemGfxDevice);
    // With the caller's handle cleared, a second destroy does nothing.
    handle = nullptr;
}

// Fills the caller's array with pooled data buffers. An entry is null when the device has no
// compute shaders, the size exceeds a signed 32-bit count or the pool returns nothing; updating
// and destroying step over such entries.
void GfxDeviceGLES::CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, void** buffers)
{
    const bool compute = m_Wrapper.GetCaps().hasComputeShaders;
    for (int32_t i = 0; i < count; ++i)
    {
        const bool fits = sizes[i] <= uint32_t(std::numeric_limits<int32_t>::max());
        buffers[i] = compute && fits ? GetDataBufferPool().Get(int32_t(sizes[i]), kGeneralDynamicUsage, false)
                                     : nullptr;
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(int32_t count, void** buffers)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (buffers[i] != nullptr)
            static_cast<DataBufferGLES*>(buffers[i])->Release();
        buffers[i] = nullptr;
    }
}

// Uploads buffers whose dirty bit is set and binds those that have a binding point. A dirtyMask of
// 5 selects buffers 0 and 2 for upload. Entries of the array may be replaced by fresh buffers, so
// the caller must go on using the array and not pointers copied from it.
void GfxDeviceGLES::UpdateComputeConstantBuffers(int32_t count, void** buffers, const void* bindings,
                                                 const void* data)
{
    if (buffers == nullptr || bindings == nullptr)
        return;
    const auto& update = *static_cast<const ComputeConstantBufferUpdate*>(bindings);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* buffer = static_cast<DataBufferGLES*>(buffers[i]);
        if (update.bindings[i] < 0 || buffer == nullptr)
            continue;
        // Shifting a 32-bit value by 32 or more is undefined, so the index is tested before the
        // mask.
        const bool dirty = i < 32 && (update.dirtyMask >> i & 1u) != 0 && bytes != nullptr;
        const uint32_t size = update.sizes[i];
        if (dirty && size <= uint32_t(buffer->GetCapacity()))
        {
            // The GPU may still read the old bytes: write a fresh buffer instead.
            if (buffer->IsRecentlyUsed())
            {
                DataBufferGLES* fresh = GetDataBufferPool().Get(int32_t(size), kGeneralDynamicUsage, false);
                if (fresh == nullptr)
                    continue;
                buffer->Release();
                buffers[i] = buffer = fresh;
            }
            buffer->Upload(0, int32_t(size), bytes + update.offsets[i]);
        }
        else if (dirty)
        {
            ORVEL_LOG_ERROR("Compute constant buffer update larger than its buffer");
        }
        // Unchanged buffers are bound as well, because another kernel may have taken the binding
        // point since. After a refused update the old contents are bound.
        m_Wrapper.BindUniformBufferBase(update.bindings[i], buffer->GetName());
        // The dispatch reads it: a later update must not overwrite it in place.
        buffer->MarkUsed();
    }
}

namespace
{
// Setters by column count 1-4 (entry 0 unused); matrices by rows and columns 2-4.
void SetFloatUniform(const GLEntryPoints& gl, GLuint program, const ComputeUniformGLES& p, const GLfloat* v)
{
    if (p.rows == 1)
    {
        const decltype(gl.ProgramUniform1fv) vectors[] = {nullptr, gl.ProgramUniform1fv, gl.ProgramUniform2fv,
                                                          gl.ProgramUniform3fv, gl.ProgramUniform4fv};
        if (p.columns <= 4)
            vectors[p.columns](program, p.location, p.arraySize, v);
        return;
    }
    // The row count picks the first index and the column count the second: 3 rows of 4 columns
    // give matrices[1][2], ProgramUniformMatrix3x4fv. GL reads that name as 3 columns of 4 values,
    // so a row here is sent as a GL column, without transposing.
    const decltype(gl.ProgramUniformMatrix2fv) matrices[3][3] = {
        {gl.ProgramUniformMatrix2fv, gl.ProgramUniformMatrix2x3fv, gl.ProgramUniformMatrix2x4fv},
        {gl.ProgramUniformMatrix3x2fv, gl.ProgramUniformMatrix3fv, gl.ProgramUniformMatrix3x4fv},
        {gl.ProgramUniformMatrix4x2fv, gl.ProgramUniformMatrix4x3fv, gl.ProgramUniformMatrix4fv},
    };
    // A single column of several rows has no setter.
    if (p.rows <= 4 && p.columns >= 2 && p.columns <= 4)
        matrices[p.rows - 2][p.columns - 2](program, p.location, p.arraySize, GL_FALSE, v);
}

void SetIntUniform(const GLEntryPoints& gl, GLuint program, const ComputeUniformGLES& p, const GLint* v)
{
    const decltype(gl.ProgramUniform1iv) vectors[] = {nullptr, gl.ProgramUniform1iv, gl.ProgramUniform2iv,
                                                      gl.ProgramUniform3iv, gl.ProgramUniform4iv};
    // SetComputeUniform refuses column counts below 1, so the null entry 0 is not reached.
    if (p.columns <= 4)
        vectors[p.columns](program, p.location, p.arraySize, v);
}

void SetUintUniform(const GLEntryPoints& gl, GLuint program, const ComputeUniformGLES& p, const GLuint* v)
{
    const decltype(gl.ProgramUniform1uiv) vectors[] = {nullptr, gl.ProgramUniform1uiv, gl.ProgramUniform2uiv,
                                                       gl.ProgramUniform3uiv, gl.ProgramUniform4uiv};
    if (p.columns <= 4)
        vectors[p.columns](program, p.location, p.arraySize, v);
}
} // namespace

// Sets one uniform without making the program current, since the ProgramUniform calls name the
// program themselves; the draw program therefore needs no rebinding. The data is taken as 4-byte
// values whatever the type.
void GfxDeviceGLES::SetComputeUniform(ComputeProgramHandle* handle, const void* param, uint64_t size,
                                      const void* data)
{
    const ComputeProgramGLES* holder = Program(handle);
    if (holder == nullptr || param == nullptr || data == nullptr)
        return;
    const ComputeUniformGLES& p = *static_cast<const ComputeUniformGLES*>(param);
    // Zero or negative counts would reach the null setter or index the tables from below.
    if (p.arraySize <= 0 || p.columns <= 0 || p.rows <= 0)
        return;
    // An array of 2 with 4 columns and 1 row expects 4 * 1 * 2 = 8 values, or 32 bytes. 40 bytes
    // give 10 values, which warns and sets 8; 28 bytes give 7, which is refused because GL would
    // read past the end of data.
    const int64_t expected = int64_t(p.columns) * p.rows * p.arraySize;
    const int64_t given = int64_t(size / 4);
    if (given > expected)
        ORVEL_LOG_WARNING(Format("ComputeShader: Trying to set uniform with %i elements whereas only %i were "
                                 "expected. The excess data is being discarded.",
                                 int(given), int(expected))
                              .c_str());
    if (given < expected)
    {
        ORVEL_LOG_ERROR(
            Format("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. "
                   "Could not set uniform.",
                   int(given), int(expected))
                .c_str());
        return;
    }
    const GLEntryPoints& gl = m_Wrapper.gl;
    // Type 0 is float and 1 is signed integer; other values are taken as unsigned.
    if (p.type == 0)
        SetFloatUniform(gl, holder->program, p, static_cast<const GLfloat*>(data));
    else if (p.type == 1)
        SetIntUniform(gl, holder->program, p, static_cast<const GLint*>(data));
    else
        SetUintUniform(gl, holder->program, p, static_cast<const GLuint*>(data));
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgramHandle* handle, uint32_t x, uint32_t y, uint32_t z)
{
    const ComputeProgramGLES* holder = Program(handle);
    if (holder == nullptr)
        return;
    m_Wrapper.UseProgram(holder->program);
    // Issued after the resources were bound, which marked the barriers, and before the dispatch
    // that depends on them. The mask is in GL barrier bits, where image access is 0x20, and not in
    // shifts of the wrapper's kinds, where it would be 1 << 4. Command barriers are not in it.
    m_State.barriers.Flush(m_Wrapper, kDispatchFlushMask);
    m_Wrapper.gl.DispatchCompute(x, y, z);
    RebindDrawProgram();
}

// Makes the draw program current again after compute work. With no draw program set it does
// nothing, and the compute program stays current. Tessellation is requested when both the program
// and the device have it.
void GfxDeviceGLES::RebindDrawProgram()
{
    if (m_State.currentProgram != nullptr && m_State.currentProgram->GetProgram() != 0)
        m_Wrapper.UseProgram(m_State.currentProgram->GetProgram(),
                             m_State.currentProgram->HasTessellation() &&
                                 m_Wrapper.GetCaps().gles.hasTessellation);
}
