/*
 * Fills the table of GL function pointers in two passes over the same lookup sources. The core
 * pass looks up each entry before BufferStorage by its own name and stores the result, null
 * included. The fallback pass then walks an ordered table of alternative names, mostly extension
 * variants, and by default fills only what is still null. The core pass must therefore run first:
 * run later, it would overwrite what the fallbacks found. Names are sought in the program image,
 * and the fallback pass can also ask the driver.
 */
#include "Runtime/Graphics/Device/GLES/GLEntryPointLoaderGLES.h"

#include "Platform/AppKitLinux/GLESContext.h"

#include <dlfcn.h>

#include <mutex>

namespace
{
// The kind of context a fallback row applies to, tested against the numeric level given to the
// loader.
enum class Levels : uint8_t
{
    Any,
    ES,
    Desktop,
};

// Decides whether a row may touch an entry that already has a function. A row whose function is
// not found leaves the entry as it was in both modes.
enum class Mode : uint8_t
{
    // Only while the entry is still null.
    Fill,
    // Takes the entry over when the function exists.
    Replace,
};

// One alternative name for one entry. An entry may have several rows, and their order in the table
// is their priority. The owners limit only the driver lookup, while the gate switches off the
// whole row, including the lookup in the image.
struct Fallback
{
    GLEntry entry;
    const char* name;
    // The extensions the name belongs to (the driver is asked only when one
    // is advertised); none for a name only the image can provide.
    const char* owner;
    // Either owner is enough. glGenQueriesEXT lists both query extensions, so the driver is asked
    // for it even when only the occlusion one is advertised; glQueryCounterEXT lists the timer
    // extension alone.
    const char* otherOwner;
    // Looked up only when this extension is advertised; null for always.
    const char* gate;
    Mode mode;
    Levels levels;
};

constexpr const char* kTimerQuery = "GL_EXT_disjoint_timer_query";
constexpr const char* kOcclusionQuery = "GL_EXT_occlusion_query_boolean";
constexpr const char* kMSAAToTexture = "GL_EXT_multisampled_render_to_texture";

// In order: tessellation, buffer storage, multisampling, debug output and
// labels, queries, then the extension-gated replacements.
const Fallback kFallbacks[] = {
    {GLEntry::PatchParameteri, "glPatchParameteriOES", "GL_OES_tessellation_shader", nullptr, nullptr,
     Mode::Fill, Levels::Any},
    {GLEntry::PatchParameteri, "glPatchParameteriEXT", "GL_EXT_tessellation_shader", nullptr, nullptr,
     Mode::Fill, Levels::Any},
    {GLEntry::PatchParameterfv, "glPatchParameterfvOES", "GL_OES_tessellation_shader", nullptr, nullptr,
     Mode::Fill, Levels::Any},
    {GLEntry::PatchParameterfv, "glPatchParameterfvEXT", "GL_EXT_tessellation_shader", nullptr, nullptr,
     Mode::Fill, Levels::Any},
    {GLEntry::BufferStorage, "glBufferStorage", nullptr, nullptr, nullptr, Mode::Fill, Levels::Any},
    {GLEntry::BufferStorage, "glBufferStorageEXT", "GL_EXT_buffer_storage", nullptr, nullptr, Mode::Fill,
     Levels::Any},
    // Multisampled renderbuffers pair with the render-to-texture function
    // of the same extension.
    {GLEntry::RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT", kMSAAToTexture, nullptr,
     nullptr, Mode::Replace, Levels::Any},
    {GLEntry::FramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT", kMSAAToTexture,
     nullptr, nullptr, Mode::Fill, Levels::Any},
    {GLEntry::RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG",
     "GL_IMG_multisampled_render_to_texture", nullptr, nullptr, Mode::Fill, Levels::Any},
    {GLEntry::FramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG",
     "GL_IMG_multisampled_render_to_texture", nullptr, nullptr, Mode::Fill, Levels::Any},
    {GLEntry::RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE",
     "GL_APPLE_framebuffer_multisample", nullptr, nullptr, Mode::Fill, Levels::Any},
    {GLEntry::ResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE",
     "GL_APPLE_framebuffer_multisample", nullptr, nullptr, Mode::Fill, Levels::Any},
    {GLEntry::RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV",
     "GL_NV_framebuffer_multisample", nullptr, nullptr, Mode::Fill, Levels::Any},
    {GLEntry::DebugMessageControl, "glDebugMessageControlKHR", "GL_KHR_debug", nullptr, nullptr, Mode::Fill,
     Levels::ES},
    {GLEntry::DebugMessageCallback, "glDebugMessageCallbackKHR", "GL_KHR_debug", nullptr, nullptr, Mode::Fill,
     Levels::ES},
    {GLEntry::DebugMessageInsert, "glDebugMessageInsertKHR", "GL_KHR_debug", nullptr, nullptr, Mode::Fill,
     Levels::ES},
    {GLEntry::ObjectLabel, "glObjectLabelKHR", "GL_KHR_debug", nullptr, nullptr, Mode::Fill, Levels::ES},
    {GLEntry::GetObjectLabel, "glGetObjectLabelKHR", "GL_KHR_debug", nullptr, nullptr, Mode::Fill,
     Levels::ES},
    {GLEntry::PushDebugGroup, "glPushDebugGroupKHR", "GL_KHR_debug", nullptr, nullptr, Mode::Fill,
     Levels::ES},
    {GLEntry::PopDebugGroup, "glPopDebugGroupKHR", "GL_KHR_debug", nullptr, nullptr, Mode::Fill, Levels::ES},
    {GLEntry::DebugMessageControl, "glDebugMessageControl", nullptr, nullptr, nullptr, Mode::Fill,
     Levels::Desktop},
    {GLEntry::DebugMessageCallback, "glDebugMessageCallback", nullptr, nullptr, nullptr, Mode::Fill,
     Levels::Desktop},
    {GLEntry::DebugMessageInsert, "glDebugMessageInsert", nullptr, nullptr, nullptr, Mode::Fill,
     Levels::Desktop},
    {GLEntry::ObjectLabel, "glObjectLabel", nullptr, nullptr, nullptr, Mode::Fill, Levels::Desktop},
    {GLEntry::GetObjectLabel, "glGetObjectLabel", nullptr, nullptr, nullptr, Mode::Fill, Levels::Desktop},
    {GLEntry::PushDebugGroup, "glPushDebugGroup", nullptr, nullptr, nullptr, Mode::Fill, Levels::Desktop},
    {GLEntry::PopDebugGroup, "glPopDebugGroup", nullptr, nullptr, nullptr, Mode::Fill, Levels::Desktop},
    {GLEntry::DebugMessageControl, "glDebugMessageControlARB", "GL_ARB_debug_output", nullptr, nullptr,
     Mode::Fill, Levels::Any},
    {GLEntry::DebugMessageCallback, "glDebugMessageCallbackARB", "GL_ARB_debug_output", nullptr, nullptr,
     Mode::Fill, Levels::Any},
    {GLEntry::DebugMessageInsert, "glDebugMessageInsertARB", "GL_ARB_debug_output", nullptr, nullptr,
     Mode::Fill, Levels::Any},
    {GLEntry::PushGroupMarkerEXT, "glPushGroupMarkerEXT", "GL_EXT_debug_marker", nullptr, nullptr, Mode::Fill,
     Levels::Any},
    {GLEntry::PopGroupMarkerEXT, "glPopGroupMarkerEXT", "GL_EXT_debug_marker", nullptr, nullptr, Mode::Fill,
     Levels::Any},
    {GLEntry::LabelObjectEXT, "glLabelObjectEXT", "GL_EXT_debug_label", nullptr, nullptr, Mode::Fill,
     Levels::Any},
    {GLEntry::GetObjectLabelEXT, "glGetObjectLabelEXT", "GL_EXT_debug_label", nullptr, nullptr, Mode::Fill,
     Levels::Any},
    {GLEntry::GenQueries, "glGenQueriesEXT", kTimerQuery, kOcclusionQuery, nullptr, Mode::Fill, Levels::Any},
    {GLEntry::DeleteQueries, "glDeleteQueriesEXT", kTimerQuery, kOcclusionQuery, nullptr, Mode::Fill,
     Levels::Any},
    {GLEntry::BeginQuery, "glBeginQueryEXT", kTimerQuery, kOcclusionQuery, nullptr, Mode::Fill, Levels::Any},
    {GLEntry::EndQuery, "glEndQueryEXT", kTimerQuery, kOcclusionQuery, nullptr, Mode::Fill, Levels::Any},
    {GLEntry::QueryCounter, "glQueryCounterEXT", kTimerQuery, nullptr, nullptr, Mode::Fill, Levels::Any},
    {GLEntry::GetQueryObjectui64v, "glGetQueryObjectui64vEXT", kTimerQuery, nullptr, nullptr, Mode::Fill,
     Levels::Any},
    {GLEntry::GetQueryObjectuiv, "glGetQueryObjectuivEXT", kTimerQuery, kOcclusionQuery, nullptr, Mode::Fill,
     Levels::Any},
    {GLEntry::QueryCounter, "glQueryCounterNV", "GL_NV_timer_query", nullptr, nullptr, Mode::Fill,
     Levels::Any},
    {GLEntry::GetQueryObjectui64v, "glGetQueryObjectui64vNV", "GL_NV_timer_query", nullptr, nullptr,
     Mode::Fill, Levels::Any},
    {GLEntry::TexImage3D, "glTexImage3DOES", "GL_OES_texture_3D", nullptr, "GL_OES_texture_3D", Mode::Fill,
     Levels::Any},
    {GLEntry::TexSubImage3D, "glTexSubImage3DOES", "GL_OES_texture_3D", nullptr, "GL_OES_texture_3D",
     Mode::Fill, Levels::Any},
    {GLEntry::BindVertexArray, "glBindVertexArrayOES", "GL_OES_vertex_array_object", nullptr,
     "GL_OES_vertex_array_object", Mode::Fill, Levels::Any},
    {GLEntry::DeleteVertexArrays, "glDeleteVertexArraysOES", "GL_OES_vertex_array_object", nullptr,
     "GL_OES_vertex_array_object", Mode::Fill, Levels::Any},
    {GLEntry::GenVertexArrays, "glGenVertexArraysOES", "GL_OES_vertex_array_object", nullptr,
     "GL_OES_vertex_array_object", Mode::Fill, Levels::Any},
    {GLEntry::GenQueries, "glGenQueriesEXT", kTimerQuery, nullptr, kTimerQuery, Mode::Fill, Levels::Any},
    {GLEntry::DrawBuffers, "glDrawBuffersEXT", "GL_EXT_draw_buffers", nullptr, "GL_EXT_draw_buffers",
     Mode::Fill, Levels::Any},
    {GLEntry::DrawBuffers, "glDrawBuffersNV", "GL_NV_draw_buffers", nullptr, "GL_NV_draw_buffers", Mode::Fill,
     Levels::Any},
    {GLEntry::ReadBuffer, "glReadBufferNV", "GL_NV_read_buffer", nullptr, "GL_NV_read_buffer", Mode::Fill,
     Levels::Any},
    {GLEntry::BlitFramebuffer, "glBlitFramebufferNV", "GL_NV_framebuffer_blit", nullptr,
     "GL_NV_framebuffer_blit", Mode::Fill, Levels::Any},
    // Same arguments as the core function: target, count, attachments.
    {GLEntry::InvalidateFramebuffer, "glDiscardFramebufferEXT", "GL_EXT_discard_framebuffer", nullptr,
     "GL_EXT_discard_framebuffer", Mode::Fill, Levels::Any},
    {GLEntry::MapBufferRange, "glMapBufferRangeEXT", "GL_EXT_map_buffer_range", nullptr,
     "GL_EXT_map_buffer_range", Mode::Fill, Levels::Any},
    {GLEntry::FlushMappedBufferRange, "glFlushMappedBufferRangeEXT", "GL_EXT_map_buffer_range", nullptr,
     "GL_EXT_map_buffer_range", Mode::Fill, Levels::Any},
    {GLEntry::UnmapBuffer, "glUnmapBufferOES", "GL_OES_mapbuffer", "GL_EXT_map_buffer_range",
     "GL_EXT_map_buffer_range", Mode::Fill, Levels::Any},
    {GLEntry::UnmapBuffer, "glUnmapBufferEXT", "GL_EXT_map_buffer_range", nullptr, "GL_EXT_map_buffer_range",
     Mode::Fill, Levels::Any},
    {GLEntry::GetProgramBinary, "glGetProgramBinaryOES", "GL_OES_get_program_binary", nullptr,
     "GL_OES_get_program_binary", Mode::Fill, Levels::Any},
    {GLEntry::ProgramBinary, "glProgramBinaryOES", "GL_OES_get_program_binary", nullptr,
     "GL_OES_get_program_binary", Mode::Fill, Levels::Any},
    {GLEntry::DrawElementsBaseVertex, "glDrawElementsBaseVertexOES", "GL_OES_draw_elements_base_vertex",
     nullptr, "GL_OES_draw_elements_base_vertex", Mode::Fill, Levels::Any},
    {GLEntry::DrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES",
     "GL_OES_draw_elements_base_vertex", nullptr, "GL_OES_draw_elements_base_vertex", Mode::Fill,
     Levels::Any},
    {GLEntry::DrawElementsBaseVertex, "glDrawElementsBaseVertexEXT", "GL_EXT_draw_elements_base_vertex",
     nullptr, "GL_EXT_draw_elements_base_vertex", Mode::Fill, Levels::Any},
    {GLEntry::DrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT",
     "GL_EXT_draw_elements_base_vertex", nullptr, "GL_EXT_draw_elements_base_vertex", Mode::Fill,
     Levels::Any},
    {GLEntry::TexPageCommitment, "glTexPageCommitmentARB", "GL_ARB_sparse_texture", nullptr,
     "GL_ARB_sparse_texture", Mode::Fill, Levels::Any},
    {GLEntry::TexPageCommitment, "glTexPageCommitmentEXT", "GL_EXT_sparse_texture", nullptr,
     "GL_EXT_sparse_texture", Mode::Fill, Levels::Any},
    {GLEntry::TexStorage2D, "glTexStorage2DEXT", "GL_EXT_texture_storage", nullptr, "GL_EXT_texture_storage",
     Mode::Fill, Levels::Any},
    {GLEntry::TexStorage3D, "glTexStorage3DEXT", "GL_EXT_texture_storage", nullptr, "GL_EXT_texture_storage",
     Mode::Fill, Levels::Any},
    {GLEntry::BlendBarrier, "glBlendBarrierKHR", "GL_KHR_blend_equation_advanced", nullptr,
     "GL_KHR_blend_equation_advanced", Mode::Fill, Levels::Any},
    {GLEntry::BlendBarrier, "glBlendBarrierNV", "GL_NV_blend_equation_advanced", nullptr,
     "GL_NV_blend_equation_advanced", Mode::Fill, Levels::Any},
};

// Levels 1 to 4 count as ES and 6 to 13 as Desktop. Any other level, such as 0, 5 or 14, matches
// neither, so only the rows marked Any apply to it.
bool LevelMatches(Levels levels, int level)
{
    switch (levels)
    {
    case Levels::Any:
        return true;
    case Levels::ES:
        return level >= 1 && level <= 4;
    case Levels::Desktop:
        return level >= 6 && level <= 13;
    }
    // Reached only by a value that is none of the enumerators; such a row is skipped.
    return false;
}

// Tries the image first, then the driver. Returns null when neither has the function or the driver
// may not be asked, and the caller then leaves the entry alone.
void* Resolve(const Fallback& fallback, const GLSymbolSources& sources)
{
    // A name found in the image is taken without looking at the owners, so a row that must depend
    // on its extension in every case needs a gate as well.
    if (void* exported = sources.exported(fallback.name))
        return exported;
    // With both owners null this is false, so a row such as the unsuffixed glBufferStorage ends
    // with the image lookup.
    const bool owned = (fallback.owner != nullptr && sources.hasExtension(fallback.owner)) ||
                       (fallback.otherOwner != nullptr && sources.hasExtension(fallback.otherOwner));
    return owned ? sources.driver(fallback.name) : nullptr;
}

// The GL functions are looked up in the program image, so the image must
// load the GL library: this reference keeps the linker from dropping it from
// programs that call no GL function by name.
[[maybe_unused]] const volatile auto kKeepGLLibrary = &glGetString;

// Opening a null path gives a handle for the main program, through which dlsym also searches the
// libraries loaded with it. The handle is opened once, even if several threads ask at the same
// time, and is kept for the life of the process.
void* ProgramImage()
{
    static std::once_flag once;
    static void* image = nullptr;
    std::call_once(once, [] { image = dlopen(nullptr, RTLD_LOCAL | RTLD_LAZY); });
    return image;
}
} // namespace

// The extension test is stored and called later, during the fallback pass, so whatever it captures
// must live as long as the returned sources are used.
GLSymbolSources GetDefaultGLSymbolSources(std::function<bool(const char* extension)> hasExtension)
{
    GLSymbolSources sources;
    sources.exported = [](const char* name) -> void*
    {
        void* image = ProgramImage();
        // If the image could not be opened, every lookup in it answers null and only the driver is
        // left to provide functions.
        return image != nullptr ? dlsym(image, name) : nullptr;
    };
    sources.driver = [](const char* name) { return appkit::GetGLESProcAddress(name); };
    sources.hasExtension = std::move(hasExtension);
    return sources;
}

// Relies on the order of GLEntry: an entry declared before BufferStorage is looked up here under
// its own name, while one declared from there on stays untouched and depends on a fallback row.
void LoadGLCoreEntryPoints(GLEntryPoints& gl, const GLSymbolSources& sources)
{
    // The entries from BufferStorage on have no unsuffixed lookup of their own.
    for (size_t index = 0; index < static_cast<size_t>(GLEntry::BufferStorage); ++index)
    {
        const GLEntry entry = static_cast<GLEntry>(index);
        // A missing function is stored as null, which is what lets a Fill row supply it
        // afterwards.
        gl.Set(entry, sources.exported(GetGLEntryName(entry)));
    }
}

// Rows run from top to bottom, and each sees what the earlier ones stored. If the core pass found
// glRenderbufferStorageMultisample, the EXT row still replaces it when its own function is found,
// and the IMG, APPLE and NV rows then find the entry taken. With both tessellation extensions
// available, the OES name wins because its row comes first.
void LoadGLFallbackEntryPoints(GLEntryPoints& gl, int level, const GLSymbolSources& sources)
{
    for (const Fallback& fallback : kFallbacks)
    {
        // At level 7 the KHR debug rows are skipped and the unsuffixed names are tried; at level 3
        // it is the other way round. The ARB rows apply at both levels, but only to entries that
        // are still null.
        if (!LevelMatches(fallback.levels, level))
            continue;
        // Tested before any extension query or lookup, so a row whose entry is already filled
        // costs nothing more.
        if (fallback.mode == Mode::Fill && gl.Get(fallback.entry) != nullptr)
            continue;
        // glUnmapBufferOES shows how gate and owner differ: with only GL_OES_mapbuffer advertised
        // its owner matches, yet the row is skipped because its gate is GL_EXT_map_buffer_range.
        if (fallback.gate != nullptr && !sources.hasExtension(fallback.gate))
            continue;
        // Stored only when found, so a failed Replace row keeps the core function and a failed
        // Fill row leaves the entry null for the next row.
        if (void* function = Resolve(fallback, sources))
            gl.Set(fallback.entry, function);
    }
}
