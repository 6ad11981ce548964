#pragma once

#include "Runtime/Graphics/Device/GLES/GLEntryPointsGLES.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// A capture of the GL calls the OpenGL ES device makes, with the bytes they
// pass, and its replay by plain calls of the driver's functions. Capturing
// wraps every entry of a device's table; each call is recorded (arguments by
// value, the bytes behind data pointers copied) and then handed on, so the
// frame still renders. The replay calls the driver's functions the table held
// with the recorded arguments, in order, and nothing else: it is the raw loop
// a hand-written GL ES program would run for the same frame. Objects are
// named as the device made them, so a replay runs on the same context.
//
// A buffer the device maps is mapped in the replay too, and what the device
// wrote into it is copied there before each flush or unmap. A call the replay
// could not repeat faithfully (it makes or deletes an object, or passes bytes
// of a size not known here) marks the capture unusable, naming the function.

struct CapturedGLCall
{
    static constexpr size_t kMaxArguments = 12;
    void (*replay)(const CapturedGLCall& call) = nullptr;
    void* function = nullptr;
    uint64_t arguments[kMaxArguments] = {};
    // What the caller wrote into a mapped buffer, written again before the
    // flush or unmap that publishes it; at this offset into the mapping.
    const uint8_t* mappedBytes = nullptr;
    size_t mappedByteCount = 0;
    size_t mappedOffset = 0;
    // Map, flush and unmap: the buffer bound to the call's target (the
    // device may bind another buffer there between its map and its unmap).
    GLuint mappedBuffer = 0;
};

class GLCapture
{
public:
    // Starts recording the calls made through `gl` (the original entries are kept for the replay).
    void Begin(GLEntryPoints& gl);
    // Puts the original entries back.
    void End(GLEntryPoints& gl);

    bool Usable() const { return m_Unsupported.empty(); }
    // The functions that made the capture unusable, comma-separated.
    const std::string& Unsupported() const { return m_Unsupported; }
    size_t CallCount() const { return m_Calls.size(); }
    size_t DrawCount() const { return m_Draws; }

    // One replay of every recorded call.
    void Replay() const
    {
        for (const CapturedGLCall& call : m_Calls)
            call.replay(call);
    }

    // Called by the wrappers while recording.
    static GLCapture* s_Active;
    template <typename Result, typename... Arguments>
    void Record(GLEntry entry, Result (*function)(Arguments...), void (*replay)(const CapturedGLCall&),
                Arguments... arguments);
    template <typename... Arguments>
    void RecordMap(void* (*function)(Arguments...), void (*replay)(const CapturedGLCall&), void* mapped,
                   Arguments... arguments);

private:
    enum class DataKind
    {
        kValue,  // an offset into a bound buffer, or null: kept as it is
        kBytes,  // bytes copied into the capture
        kOutput, // the driver writes there: the replay gives it scratch space
        kUnsupported
    };
    DataKind ClassifyPointer(GLEntry entry, size_t index, const uint64_t* arguments, bool isConst,
                             size_t& bytes) const;
    bool MakesOrDeletesObjects(GLEntry entry) const;
    void MarkUnsupported(GLEntry entry);
    void RecordMappedWrite(GLEntry entry, CapturedGLCall& call);
    GLuint BufferBoundTo(GLenum target) const;

    std::vector<CapturedGLCall> m_Calls;
    std::deque<std::vector<uint8_t>> m_Bytes; // stable addresses for the replay
    GLEntryPoints m_Original;
    std::string m_Unsupported;
    size_t m_Draws = 0;
    struct Mapping
    {
        const uint8_t* bytes = nullptr;
        size_t length = 0;
        bool explicitFlushes = false; // flushed range by range, not at the unmap
    };
    std::map<GLuint, Mapping> m_Mappings; // the device's current mappings by buffer
};

inline GLCapture* GLCapture::s_Active = nullptr;

namespace benchmark_gl_capture
{
template <typename T> uint64_t Pack(T value)
{
    static_assert(sizeof(T) <= sizeof(uint64_t));
    uint64_t packed = 0;
    std::memcpy(&packed, &value, sizeof(T));
    return packed;
}

template <typename T> T Unpack(uint64_t packed)
{
    T value;
    std::memcpy(&value, &packed, sizeof(T));
    return value;
}

// Where the replay points output arguments: room for a read of a 1024x1024 RGBA frame.
inline uint8_t s_Scratch[4 << 20];
// The replay's current mappings, by buffer.
inline std::map<GLuint, uint8_t*> s_ReplayMappings;

template <GLEntry Entry, typename Function> struct Thunk;
template <GLEntry Entry, typename Result, typename... Arguments> struct Thunk<Entry, Result (*)(Arguments...)>
{
    using Function = Result (*)(Arguments...);
    static inline Function original = nullptr;

    static Result Call(Arguments... arguments)
    {
        GLCapture* capture = GLCapture::s_Active;
        if constexpr (Entry == GLEntry::MapBufferRange)
        {
            Result mapped = original(arguments...);
            if (capture != nullptr)
                capture->RecordMap(original, &Replay, mapped, arguments...);
            return mapped;
        }
        else
        {
            if (capture != nullptr)
                capture->Record(Entry, original, &Replay, arguments...);
            return original(arguments...);
        }
    }

    static void Replay(const CapturedGLCall& call)
    {
        if constexpr (Entry == GLEntry::MapBufferRange)
            s_ReplayMappings[call.mappedBuffer] =
                static_cast<uint8_t*>(Invoke(call, std::index_sequence_for<Arguments...>()));
        else
        {
            if constexpr (Entry == GLEntry::FlushMappedBufferRange || Entry == GLEntry::UnmapBuffer)
            {
                uint8_t* mapped = s_ReplayMappings[call.mappedBuffer];
                if (call.mappedByteCount != 0 && mapped != nullptr)
                    std::memcpy(mapped + call.mappedOffset, call.mappedBytes, call.mappedByteCount);
            }
            Invoke(call, std::index_sequence_for<Arguments...>());
        }
    }

    template <size_t... I> static Result Invoke(const CapturedGLCall& call, std::index_sequence<I...>)
    {
        return reinterpret_cast<Function>(call.function)(Unpack<Arguments>(call.arguments[I])...);
    }
};
// GL functions a program defines in front of the driver's so that calls made
// by name, outside the table, are captured as well (see CaptureDirectCall).
// The table may hold the same definitions; those entries are not wrapped again.
inline void* s_DirectDefinitions[kGLEntryCount] = {};
} // namespace benchmark_gl_capture

// The body of such a definition: records the call while capturing and hands
// it to the driver's function of that name.
template <GLEntry Entry, typename Function, typename... Arguments>
auto CaptureDirectCall(const char* name, Arguments... arguments)
{
    static const auto driver = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    if (GLCapture::s_Active != nullptr)
        GLCapture::s_Active->Record(Entry, driver, &benchmark_gl_capture::Thunk<Entry, Function>::Replay,
                                    arguments...);
    return driver(arguments...);
}

template <typename Result, typename... Arguments>
void GLCapture::Record(GLEntry entry, Result (*function)(Arguments...), void (*replay)(const CapturedGLCall&),
                       Arguments... arguments)
{
    static_assert(sizeof...(Arguments) <= CapturedGLCall::kMaxArguments);
    CapturedGLCall call;
    call.replay = replay;
    call.function = reinterpret_cast<void*>(function);
    [[maybe_unused]] size_t index = 0;
    ((call.arguments[index++] = benchmark_gl_capture::Pack(arguments)), ...);
    if (MakesOrDeletesObjects(entry))
        MarkUnsupported(entry);
    index = 0;
    auto fixPointer = [&](auto argument)
    {
        using T = decltype(argument);
        if constexpr (std::is_pointer_v<T>)
        {
            constexpr bool isConst = std::is_const_v<std::remove_pointer_t<T>>;
            size_t bytes = 0;
            switch (ClassifyPointer(entry, index, call.arguments, isConst, bytes))
            {
            case DataKind::kValue:
                break;
            case DataKind::kBytes:
            {
                const auto* from = reinterpret_cast<const uint8_t*>(argument);
                m_Bytes.emplace_back(from, from + bytes);
                call.arguments[index] = benchmark_gl_capture::Pack(m_Bytes.back().data());
                break;
            }
            case DataKind::kOutput:
                call.arguments[index] = benchmark_gl_capture::Pack(&benchmark_gl_capture::s_Scratch[0]);
                break;
            case DataKind::kUnsupported:
                MarkUnsupported(entry);
                break;
            }
        }
        ++index;
    };
    (fixPointer(arguments), ...);
    static_cast<void>(fixPointer); // a call without arguments uses it nowhere
    if (entry == GLEntry::MapBufferRange || entry == GLEntry::FlushMappedBufferRange ||
        entry == GLEntry::UnmapBuffer)
        call.mappedBuffer = BufferBoundTo(benchmark_gl_capture::Unpack<GLenum>(call.arguments[0]));
    if (entry == GLEntry::FlushMappedBufferRange || entry == GLEntry::UnmapBuffer)
        RecordMappedWrite(entry, call);
    switch (entry)
    {
    case GLEntry::DrawArrays:
    case GLEntry::DrawElements:
    case GLEntry::DrawArraysInstanced:
    case GLEntry::DrawElementsInstanced:
    case GLEntry::DrawElementsBaseVertex:
    case GLEntry::DrawElementsInstancedBaseVertex:
        ++m_Draws;
        break;
    default:
        break;
    }
    m_Calls.push_back(call);
}

template <typename... Arguments>
void GLCapture::RecordMap(void* (*function)(Arguments...), void (*replay)(const CapturedGLCall&),
                          void* mapped, Arguments... arguments)
{
    using benchmark_gl_capture::Unpack;
    Record(GLEntry::MapBufferRange, function, replay, arguments...);
    const uint64_t* packed = m_Calls.back().arguments;
    Mapping& mapping = m_Mappings[m_Calls.back().mappedBuffer];
    mapping.bytes = static_cast<const uint8_t*>(mapped);
    mapping.length = size_t(Unpack<GLsizeiptr>(packed[2]));
    mapping.explicitFlushes = (Unpack<GLbitfield>(packed[3]) & GL_MAP_FLUSH_EXPLICIT_BIT) != 0;
    if (mapped == nullptr)
        MarkUnsupported(GLEntry::MapBufferRange);
}

inline GLuint GLCapture::BufferBoundTo(GLenum target) const
{
    GLenum binding = 0;
    switch (target)
    {
    case GL_ARRAY_BUFFER:
        binding = GL_ARRAY_BUFFER_BINDING;
        break;
    case GL_ELEMENT_ARRAY_BUFFER:
        binding = GL_ELEMENT_ARRAY_BUFFER_BINDING;
        break;
    case GL_COPY_READ_BUFFER:
        binding = GL_COPY_READ_BUFFER_BINDING;
        break;
    case GL_COPY_WRITE_BUFFER:
        binding = GL_COPY_WRITE_BUFFER_BINDING;
        break;
    case GL_UNIFORM_BUFFER:
        binding = GL_UNIFORM_BUFFER_BINDING;
        break;
    case GL_PIXEL_UNPACK_BUFFER:
        binding = GL_PIXEL_UNPACK_BUFFER_BINDING;
        break;
    default:
        return 0;
    }
    GLint buffer = 0;
    m_Original.GetIntegerv(binding, &buffer);
    return GLuint(buffer);
}

inline void GLCapture::RecordMappedWrite(GLEntry entry, CapturedGLCall& call)
{
    using benchmark_gl_capture::Unpack;
    const Mapping mapping = m_Mappings[call.mappedBuffer];
    const bool flush = entry == GLEntry::FlushMappedBufferRange;
    if (!flush)
        m_Mappings.erase(call.mappedBuffer);
    if (!flush && mapping.explicitFlushes)
        return;
    const size_t offset = flush ? size_t(Unpack<GLintptr>(call.arguments[1])) : 0;
    const size_t length = flush ? size_t(Unpack<GLsizeiptr>(call.arguments[2])) : mapping.length;
    if (mapping.bytes == nullptr || offset + length > mapping.length)
    {
        MarkUnsupported(entry);
        return;
    }
    m_Bytes.emplace_back(mapping.bytes + offset, mapping.bytes + offset + length);
    call.mappedBytes = m_Bytes.back().data();
    call.mappedByteCount = length;
    call.mappedOffset = offset;
}

inline void GLCapture::Begin(GLEntryPoints& gl)
{
    m_Calls.clear();
    m_Bytes.clear();
    m_Unsupported.clear();
    m_Draws = 0;
    m_Original = gl;
#define ORVEL_CAPTURE_ENTRY(entry, type)                                                                     \
    benchmark_gl_capture::Thunk<GLEntry::entry, type>::original = gl.entry;                                  \
    if (gl.entry != nullptr && reinterpret_cast<void*>(gl.entry) !=                                          \
                                   benchmark_gl_capture::s_DirectDefinitions[size_t(GLEntry::entry)])        \
        gl.entry = &benchmark_gl_capture::Thunk<GLEntry::entry, type>::Call;
    ORVEL_GL_ENTRY_POINTS(ORVEL_CAPTURE_ENTRY)
#undef ORVEL_CAPTURE_ENTRY
    s_Active = this;
}

inline void GLCapture::End(GLEntryPoints& gl)
{
    s_Active = nullptr;
    gl = m_Original;
}

inline bool GLCapture::MakesOrDeletesObjects(GLEntry entry) const
{
    switch (entry)
    {
    case GLEntry::GenBuffers:
    case GLEntry::GenFramebuffers:
    case GLEntry::GenRenderbuffers:
    case GLEntry::GenTextures:
    case GLEntry::GenQueries:
    case GLEntry::GenVertexArrays:
    case GLEntry::GenTransformFeedbacks:
    case GLEntry::GenSamplers:
    case GLEntry::CreateProgram:
    case GLEntry::CreateShader:
    case GLEntry::DeleteBuffers:
    case GLEntry::DeleteFramebuffers:
    case GLEntry::DeleteProgram:
    case GLEntry::DeleteRenderbuffers:
    case GLEntry::DeleteShader:
    case GLEntry::DeleteTextures:
    case GLEntry::DeleteQueries:
    case GLEntry::DeleteVertexArrays:
    case GLEntry::DeleteTransformFeedbacks:
    case GLEntry::DeleteSamplers:
        return true;
    default:
        return false;
    }
}

inline void GLCapture::MarkUnsupported(GLEntry entry)
{
    const std::string name = GetGLEntryName(entry);
    if (("," + m_Unsupported + ",").find("," + name + ",") != std::string::npos)
        return;
    m_Unsupported += (m_Unsupported.empty() ? "" : ",") + name;
}

inline GLCapture::DataKind GLCapture::ClassifyPointer(GLEntry entry, size_t index, const uint64_t* arguments,
                                                      bool isConst, size_t& bytes) const
{
    using benchmark_gl_capture::Unpack;
    if (!isConst)
        return DataKind::kOutput;
    if (arguments[index] == 0)
        return DataKind::kValue;
    auto vectors = [&](size_t countIndex, size_t components)
    {
        bytes = size_t(Unpack<GLsizei>(arguments[countIndex])) * components * 4;
        return DataKind::kBytes;
    };
    auto boundBuffer = [&](GLenum binding)
    {
        GLint buffer = 0;
        m_Original.GetIntegerv(binding, &buffer);
        return buffer != 0 ? DataKind::kValue : DataKind::kUnsupported;
    };
    auto text = [&](size_t lengthIndex)
    {
        const GLsizei length = Unpack<GLsizei>(arguments[lengthIndex]);
        const char* chars = Unpack<const char*>(arguments[index]);
        bytes = length < 0 ? std::strlen(chars) + 1 : size_t(length);
        return DataKind::kBytes;
    };
    switch (entry)
    {
    case GLEntry::Uniform1fv:
    case GLEntry::Uniform1iv:
        return vectors(1, 1);
    case GLEntry::Uniform2fv:
    case GLEntry::Uniform2iv:
        return vectors(1, 2);
    case GLEntry::Uniform3fv:
    case GLEntry::Uniform3iv:
        return vectors(1, 3);
    case GLEntry::Uniform4fv:
    case GLEntry::Uniform4iv:
        return vectors(1, 4);
    case GLEntry::UniformMatrix3fv:
        return vectors(1, 9);
    case GLEntry::UniformMatrix4fv:
        return vectors(1, 16);
    case GLEntry::BufferData:
        bytes = size_t(Unpack<GLsizeiptr>(arguments[1]));
        return DataKind::kBytes;
    case GLEntry::BufferSubData:
        bytes = size_t(Unpack<GLsizeiptr>(arguments[2]));
        return DataKind::kBytes;
    case GLEntry::DrawBuffers:
        return vectors(0, 1);
    case GLEntry::InvalidateFramebuffer:
        return vectors(1, 1);
    case GLEntry::TexParameteriv:
    {
        constexpr GLenum kSwizzleRGBA = 0x8E46; // four values; every other parameter takes one
        bytes = Unpack<GLenum>(arguments[1]) == kSwizzleRGBA ? 16 : 4;
    }
        return DataKind::kBytes;
    case GLEntry::VertexAttribPointer:
    case GLEntry::VertexAttribIPointer:
        return boundBuffer(GL_ARRAY_BUFFER_BINDING);
    case GLEntry::DrawElements:
    case GLEntry::DrawElementsInstanced:
    case GLEntry::DrawElementsBaseVertex:
    case GLEntry::DrawElementsInstancedBaseVertex:
        return boundBuffer(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    case GLEntry::PushDebugGroup:
        return text(2);
    case GLEntry::PushGroupMarkerEXT:
        return text(0);
    default:
        return DataKind::kUnsupported;
    }
}
