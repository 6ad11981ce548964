/*
 * Creates, fills, maps, copies, clears and deletes GL buffer objects. An operation binds its
 * buffer through BindBuffer and then works on the target which that call returns, because the bind
 * may be redirected away from the target the caller asked for. Caller-supplied offsets and sizes
 * pass ValidRange before any bind, so a rejected call leaves GL and the binding cache as they
 * were. Deletion goes through ForgetBuffer, which takes the name out of the tracked bindings
 * before GL can hand it out again.
 */
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <cstring>
#include <iterator>

namespace
{
// Offsets and sizes reach GL only when they are ranges it can take; a bad
// one would otherwise be a GL error at best and a driver overrun at worst.
bool ValidRange(const char* operation, int64_t offset, int64_t size)
{
    // Zero passes for both values, while offset 16 with size -1 does not. The buffer's real size
    // is not known here, so a range that runs past its end is not caught.
    if (offset >= 0 && size >= 0)
        return true;
    ConsolePrintf("ERROR: %s: invalid buffer range (offset %lld, size %lld)\n", operation,
                  static_cast<long long>(offset), static_cast<long long>(size));
    return false;
}

// The clears repeat this one word over the range they cover.
constexpr uint32_t kZeroWord = 0;
} // namespace

// Returns 0 for a negative size, before a name is generated. A null data pointer allocates the
// store and leaves its contents undefined. The new buffer stays bound afterwards.
uint32_t GLWrapperGLES::CreateBuffer(int32_t targetIndex, int64_t size, const void* data, uint32_t usage)
{
    if (!ValidRange("CreateBuffer", 0, size))
        return 0;
    GLuint buffer = 0;
    gl.GenBuffers(1, &buffer);
    const uint32_t target = BindBuffer(buffer, targetIndex);
    gl.BufferData(target, static_cast<GLsizeiptr>(size), data, usage);
    return buffer;
}

// Replaces the whole store, so the old contents and size are gone even when the new size is the
// same. BufferSubData is the call that keeps the store and overwrites a part of it.
void GLWrapperGLES::BufferData(uint32_t buffer, int32_t targetIndex, int64_t size, const void* data,
                               uint32_t usage)
{
    if (!ValidRange("BufferData", 0, size))
        return;
    const uint32_t target = BindBuffer(buffer, targetIndex);
    gl.BufferData(target, static_cast<GLsizeiptr>(size), data, usage);
}

void GLWrapperGLES::BufferSubData(uint32_t buffer, int32_t targetIndex, int64_t offset, int64_t size,
                                  const void* data)
{
    if (!ValidRange("BufferSubData", offset, size))
        return;
    const uint32_t target = BindBuffer(buffer, targetIndex);
    gl.BufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

// Null means that the range was rejected, that the entry point is absent or that GL refused the
// mapping, so callers must test the result. A successful mapping has to be ended with UnmapBuffer
// on the same buffer.
void* GLWrapperGLES::MapBufferRange(uint32_t buffer, int32_t targetIndex, int64_t offset, int64_t length,
                                    uint32_t access)
{
    if (!ValidRange("MapBufferRange", offset, length) || gl.MapBufferRange == nullptr)
        return nullptr;
    const uint32_t target = BindBuffer(buffer, targetIndex);
    return gl.MapBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length), access);
}

void GLWrapperGLES::UnmapBuffer(uint32_t buffer, int32_t targetIndex)
{
    if (gl.UnmapBuffer == nullptr)
        return;
    gl.UnmapBuffer(BindBuffer(buffer, targetIndex));
}

// The offset counts from the start of the mapped range, not from the start of the buffer: with
// bytes 256 to 511 mapped, offset 0 flushes from byte 256. GL accepts this only for a mapping made
// with the explicit flush bit.
void GLWrapperGLES::FlushMappedBufferRange(uint32_t buffer, int32_t targetIndex, int64_t offset,
                                           int64_t length)
{
    if (!ValidRange("FlushMappedBufferRange", offset, length) || gl.FlushMappedBufferRange == nullptr)
        return;
    const uint32_t target = BindBuffer(buffer, targetIndex);
    gl.FlushMappedBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length));
}

void GLWrapperGLES::CopyBufferSubData(uint32_t source, uint32_t destination, int64_t sourceOffset,
                                      int64_t destinationOffset, int64_t size)
{
    // One size serves both sides, so it is checked against both offsets before either buffer is
    // bound.
    if (!ValidRange("CopyBufferSubData", sourceOffset, size) ||
        !ValidRange("CopyBufferSubData", destinationOffset, size) || gl.CopyBufferSubData == nullptr)
        return;
    // The copy writes through the target the destination was bound to,
    // which the update-target rule may have moved off the copy-write one.
    const uint32_t writeTarget = BindBuffer(destination, 2);
    // Slot 3 caches the copy-read binding. The source is bound here directly and not through
    // BindBuffer, whose redirection could put it on the target that already holds the destination.
    if (!Cached(m_Buffers[3] == source))
    {
        m_Buffers[3] = source;
        gl.BindBuffer(GL_COPY_READ_BUFFER, source);
    }
    gl.CopyBufferSubData(GL_COPY_READ_BUFFER, writeTarget, static_cast<GLintptr>(sourceOffset),
                         static_cast<GLintptr>(destinationOffset), static_cast<GLsizeiptr>(size));
}

void GLWrapperGLES::ClearBuffer(uint32_t buffer, int32_t targetIndex)
{
    if (gl.ClearBufferData == nullptr)
        return;
    const uint32_t target = BindBuffer(buffer, targetIndex);
    gl.ClearBufferData(target, GL_R32UI, GL_RED, GL_UNSIGNED_INT, &kZeroWord);
}

void GLWrapperGLES::ClearBufferRange(uint32_t buffer, int32_t targetIndex, int64_t offset, int64_t size)
{
    if (!ValidRange("ClearBufferRange", offset, size))
        return;
    // Both the capability and the entry point are needed for the direct clear. Otherwise the range
    // is mapped and zeroed by the CPU, and without mapping support the call does nothing.
    if (m_Caps.gles.hasClearBufferObject && gl.ClearBufferSubData != nullptr)
    {
        const uint32_t target = BindBuffer(buffer, targetIndex);
        gl.ClearBufferSubData(target, GL_R32UI, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size),
                              GL_RED, GL_UNSIGNED_INT, &kZeroWord);
        return;
    }
    if (!m_Caps.gles.hasMapBufferRange)
        return;
    // The old contents of the range are about to be overwritten, so invalidating them spares the
    // driver from preserving them or waiting for draws that still read them.
    void* mapped =
        MapBufferRange(buffer, targetIndex, offset, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (mapped == nullptr)
        return;
    // Writes whole 4-byte words: a size of 64 zeroes 16 words.
    std::memset(mapped, 0, static_cast<size_t>(size / 4) * 4);
    UnmapBuffer(buffer, targetIndex);
}

// The bindings have to be dropped while the name still exists. The caller's variable ends as
// kUnknown, so it no longer holds a name that GL may reuse.
void GLWrapperGLES::DeleteBuffer(uint32_t& buffer)
{
    if (!ValidName(buffer))
        return;
    ForgetBuffer(buffer);
    gl.DeleteBuffers(1, &buffer);
    buffer = kUnknown;
}

// GL may give a deleted name to the next new buffer. A cache slot still holding it would then make
// the bind of that new buffer look redundant, and the bind would be skipped.
void GLWrapperGLES::ForgetBuffer(uint32_t buffer)
{
    const GraphicsCapsGLES& gles = m_Caps.gles;
    // Generic targets: while the cache is not trusted, unbind regardless.
    auto unbind = [&](int32_t index, uint32_t target)
    {
        if (m_Caching && m_Buffers[index] != buffer)
            return;
        m_Buffers[index] = 0;
        gl.BindBuffer(target, 0);
    };
    unbind(1, GL_ARRAY_BUFFER);
    unbind(0, GL_ELEMENT_ARRAY_BUFFER);
    // The targets from here on exist only on some devices, and binding to one that the context
    // lacks is a GL error, so the matching capability guards each.
    if (gles.hasQueryBufferObject)
        unbind(9, GL_QUERY_BUFFER);
    if (gles.hasIndirectParameters)
        unbind(8, GL_PARAMETER_BUFFER_ARB);
    if (gles.hasCopyBuffer)
    {
        unbind(3, GL_COPY_READ_BUFFER);
        unbind(2, GL_COPY_WRITE_BUFFER);
    }
    if (m_Caps.hasComputeShaders)
        unbind(6, GL_DISPATCH_INDIRECT_BUFFER);
    if (gles.hasDrawIndirect)
        unbind(7, GL_DRAW_INDIRECT_BUFFER);
    // Indexed slots are compared even while caching is off, so a slot marked kUnknown is left
    // alone here.
    auto unbindIndexed = [&](uint32_t* cache, size_t count, uint32_t target)
    {
        for (size_t i = 0; i < count; ++i)
        {
            if (cache[i] != buffer)
                continue;
            cache[i] = 0;
            gl.BindBufferBase(target, static_cast<GLuint>(i), 0);
        }
    };
    unbindIndexed(m_UniformBuffers, std::size(m_UniformBuffers), GL_UNIFORM_BUFFER);
    unbindIndexed(m_TransformFeedbackBuffers, std::size(m_TransformFeedbackBuffers),
                  GL_TRANSFORM_FEEDBACK_BUFFER);
    unbindIndexed(m_ShaderStorageBuffers, std::size(m_ShaderStorageBuffers), GL_SHADER_STORAGE_BUFFER);
    unbindIndexed(m_AtomicCounterBuffers, std::size(m_AtomicCounterBuffers), GL_ATOMIC_COUNTER_BUFFER);
}
