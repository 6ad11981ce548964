#pragma once

#include "Runtime/Graphics/Device/GLES/GLEntryPointsGLES.h"
#include "Runtime/Graphics/Device/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <pthread.h>

#include <cstdint>
#include <memory>
#include <string>

struct GraphicsCaps;
namespace appkit
{
class GLESContext;
}

// The stencil state as GL takes it: functions and operations already
// translated, for the front then the back face.
struct GLStencilRecord
{
    bool enabled = false;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint32_t frontFunction = GL_ALWAYS, frontPass = GL_KEEP, frontFail = GL_KEEP, frontDepthFail = GL_KEEP;
    uint32_t backFunction = GL_ALWAYS, backPass = GL_KEEP, backFail = GL_KEEP, backDepthFail = GL_KEEP;
};

// Every GL call of the OpenGL ES back end goes through one GLWrapperGLES: its
// entry-point table, its translation tables and its shadow copy of the GL
// state the back end has set. Setters compare with the shadow copy and skip
// the call when nothing changes, once a full invalidation has made the
// shadow copy true (caching is off until then). Framebuffer bindings and the
// stencil state compare even while caching is off.
//
// Belongs to the thread whose context is current; nothing is locked.
class GLWrapperGLES
{
public:
    static constexpr uint32_t kUnknown = 0xFFFFFFFFu;
    static constexpr int32_t kMaxVertexAttributes = 11;
    static constexpr int32_t kMaxTextureUnits = 32;

    // Records the current context; fills nothing yet. The caps record is the
    // process-wide one unless a test gives its own.
    explicit GLWrapperGLES(GraphicsCaps& caps);
    GLWrapperGLES();
    ~GLWrapperGLES();
    GLWrapperGLES(const GLWrapperGLES&) = delete;
    GLWrapperGLES& operator=(const GLWrapperGLES&) = delete;

    // Loads the entry points for `level`, detects the capabilities (which may
    // lower the level), fills the translation tables and probes the
    // render-texture formats; makes this the active wrapper. False, with
    // nothing filled, when no context is current or the driver lacks the
    // string and integer queries.
    bool Init(int32_t level);
    int32_t GetLevel() const;
    // The context current at construction, Init or the last invalidation, and
    // the thread that was running then: the cache describes that context.
    appkit::GLESContext* GetContext() const { return m_Context; }
    pthread_t GetOwnerThread() const { return m_Thread; }

    GLEntryPoints gl;
    const GLEnumTablesGLES& GetTables() const { return m_Tables; }
    GraphicsCaps& GetCaps() { return m_Caps; }
    const GraphicsCaps& GetCaps() const { return m_Caps; }

    // Whole-word (level 1) or exact (other levels) match in the driver's
    // extension list; false for every name when the program was started
    // with "-no-extensions".
    bool HasExtension(const char* name) const;
    // The extension list; on levels other than 1 each name follows a space.
    std::string GetExtensionsString() const;
    // glGetString(GL_VENDOR + index): 0 vendor, 1 renderer, 2 version, 3
    // extensions; "" when the driver answers null.
    const char* GetString(int32_t index) const;
    // Labels through the EXT debug-label functions when the capability is
    // on; nothing otherwise. `kind` is the engine's object-label kind.
    void SetObjectLabel(int32_t kind, uint32_t name, int32_t length, const char* label);
    void GetObjectLabel(int32_t kind, uint32_t name, int32_t capacity, int32_t* length, char* label);

    // State cache. Indices are the engine's (GLEnumTablesGLES).
    void UseProgram(uint32_t program, bool usesTessellation = false);
    uint32_t GetCurrentProgram() const { return m_Program; }
    // kind 0 draw, 1 read.
    void BindFramebuffer(int32_t kind, uint32_t framebuffer);
    uint32_t GetFramebufferBinding(int32_t kind) const { return m_Framebuffers[kind == 1 ? 1 : 0]; }
    void Enable(int32_t capability);
    void Disable(int32_t capability);
    bool IsEnabled(int32_t capability) const;
    // Answers the GL target used (the update target unless buffers keep their own).
    uint32_t BindBuffer(uint32_t buffer, int32_t targetIndex);
    uint32_t UnbindBuffer(int32_t targetIndex);
    void BindElementArrayBuffer(uint32_t buffer);
    void BindDrawIndirectBuffer(uint32_t buffer);
    void BindUniformBufferBase(int32_t index, uint32_t buffer);
    void BindTransformFeedbackBufferBase(int32_t index, uint32_t buffer);
    void BindShaderStorageBufferBase(int32_t index, uint32_t buffer);
    void BindAtomicCounterBufferBase(int32_t index, uint32_t buffer);
    // Buffer objects (GLWrapperBuffersGLES.cpp). Each binds through
    // BindBuffer and leaves the buffer bound. Negative offsets or sizes are
    // refused with a console error and no GL call.
    uint32_t CreateBuffer(int32_t targetIndex, int64_t size, const void* data, uint32_t usage);
    void BufferData(uint32_t buffer, int32_t targetIndex, int64_t size, const void* data, uint32_t usage);
    void BufferSubData(uint32_t buffer, int32_t targetIndex, int64_t offset, int64_t size, const void* data);
    void* MapBufferRange(uint32_t buffer, int32_t targetIndex, int64_t offset, int64_t length,
                         uint32_t access);
    void UnmapBuffer(uint32_t buffer, int32_t targetIndex);
    void FlushMappedBufferRange(uint32_t buffer, int32_t targetIndex, int64_t offset, int64_t length);
    void CopyBufferSubData(uint32_t source, uint32_t destination, int64_t sourceOffset,
                           int64_t destinationOffset, int64_t size);
    void ClearBuffer(uint32_t buffer, int32_t targetIndex);
    // Zeroes whole 32-bit words: by the GL clear when the driver has it,
    // else through a mapping, else not at all.
    void ClearBufferRange(uint32_t buffer, int32_t targetIndex, int64_t offset, int64_t size);
    // Unbinds the buffer wherever the cache holds it, deletes it and sets
    // the name to kUnknown; names 0 and kUnknown are left alone.
    void DeleteBuffer(uint32_t& buffer);
    // Textures and samplers (GLWrapperTexturesGLES.cpp). Dimensions 2 (2D),
    // 3 (3D), 4 (cube); rows of the format table. Operations that bind a
    // texture restore the active unit's binding unless they say otherwise.
    // Sizes, levels and image sizes that GL cannot take are refused with a
    // console error and no GL call.
    uint32_t GenTexture();
    // The storage of every level; answers the levels allocated (0 when
    // refused).
    uint32_t CreateTexture(int32_t dimension, int32_t row, int32_t mipCount, int32_t width, int32_t height,
                           int32_t depth, bool generateMipmaps, int32_t& levels);
    int32_t CreateTextureStorage(uint32_t texture, int32_t dimension, int32_t row, int32_t mipCount,
                                 int32_t width, int32_t height, int32_t depth, bool generateMipmaps);
    // On the texture bound by the caller. False, with the error logged, when
    // the size is not a multiple of the format's tile.
    bool CreateSparseTexture(int32_t dimension, int32_t row, int32_t mipCount, int32_t width, int32_t height,
                             int32_t& tileWidth, int32_t& tileHeight, int32_t& firstNonSparseLevel);
    void CommitSparseRegion(int32_t dimension, int32_t level, int32_t x, int32_t y, int32_t z, int32_t width,
                            int32_t height, int32_t depth, bool commit);
    // One whole level of the texture bound by the caller; face -1 or 0-5.
    void UploadTextureImage(int32_t dimension, int32_t face, int32_t row, int32_t level, int32_t width,
                            int32_t height, int32_t depth, int32_t imageSize, const void* data);
    void UploadTextureSubImage(uint32_t texture, int32_t dimension, int32_t row, int32_t level, int32_t x,
                               int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth,
                               int32_t imageSize, const void* data);
    void GenerateMipmaps(uint32_t texture, int32_t dimension);
    // On the texture bound to the active unit. Filter 0 point, 1 bilinear,
    // 2 trilinear; wrap 0 repeat, 1 clamp; shadow compare 0 on, 1 off;
    // sRGB decode 1 skip, 0 decode; other values of those two leave GL as is.
    void SetTextureParameters(int32_t dimension, int32_t filter, int32_t wrap, int32_t anisotropy,
                              bool hasMipmaps, int32_t shadowCompare, int32_t sRGBDecode, float mipBias);
    void SetTextureSwizzle(int32_t dimension, int32_t swizzle);
    // Unbinds the texture from every unit that holds it (keeping each unit's
    // dimension), re-activates the active unit, deletes it and sets the name
    // to kUnknown; names 0 and kUnknown are left alone.
    void DeleteTexture(uint32_t& texture);
    uint32_t CreateSampler(int32_t filter, int32_t wrap, int32_t anisotropy);
    void DeleteSampler(uint32_t& sampler);
    int32_t GetActiveTextureUnit() const { return m_ActiveUnit; }
    // Framebuffers and renderbuffers (GLWrapperFramebuffersGLES.cpp).
    uint32_t GenFramebuffer();
    // Whether GL finds the framebuffer complete; the draw binding is kept.
    bool CheckFramebuffer(uint32_t framebuffer);
    // Rebinds `replacement` (0 when it is the framebuffer itself) wherever
    // the framebuffer is bound, deletes it and sets it to kUnknown; names 0
    // and kUnknown are left alone.
    void DeleteFramebuffer(uint32_t& framebuffer, uint32_t replacement);
    // For the bound framebuffer; counts outside 0..8 are refused.
    void SetDrawBuffers(int32_t count, const uint32_t* attachments);
    // Storage of the row's internal format; multisampled when asked and the
    // driver can. 0 for a size GL cannot take.
    uint32_t CreateRenderbuffer(int32_t samples, int32_t row, int32_t width, int32_t height);
    void DeleteRenderbuffer(uint32_t& renderbuffer);
    // Copies a rectangle between framebuffers (only where the driver can
    // blit). Source colour index as in the colour-buffer table, 1 keeping
    // the read buffer; blit kind as in the blit-mask table. A scaled copy of
    // a multisampled source goes through `intermediate` when the driver
    // cannot resolve and scale in one step. Bindings are restored.
    void BlitFramebuffer(uint32_t source, int32_t sourceColorIndex, uint32_t destination,
                         uint32_t intermediate, const GfxRect& sourceRect, const GfxRect& destinationRect,
                         int32_t blitKind);
    void BlitFramebufferSameRect(uint32_t source, int32_t sourceColorIndex, uint32_t destination,
                                 int32_t width, int32_t height, int32_t blitKind);
    void BindVertexArray(uint32_t vertexArray);
    uint32_t GenVertexArray();
    void DeleteVertexArray(uint32_t& vertexArray);
    bool IsVertexArray(uint32_t vertexArray);
    int32_t GetInteger(uint32_t parameter);
    // kind 0 float, 1 normalized, 2 integer; vertexFormat an engine index.
    void SetVertexAttribute(int32_t index, uint32_t buffer, int32_t kind, int32_t components,
                            int32_t vertexFormat, uint32_t stride, uint64_t offset);
    void DisableVertexAttribute(int32_t index);
    void SetPatchVertices(int32_t count);
    void SetStencilState(const GLStencilRecord* stencil, int32_t reference);
    void SetWireframe(bool on);
    // 0 off, 1 front faces, 2 back faces.
    void SetCullMode(int32_t mode);
    void SetActiveTexture(int32_t unit);
    // 2 2D, 3 3D, 4 cube.
    void BindTexture(uint32_t texture, int32_t dimension);
    void BindTextureOnUnit(int32_t unit, uint32_t texture, int32_t dimension);
    void BindSampler(int32_t unit, uint32_t sampler);
    uint32_t GetTextureOnUnit(int32_t unit) const;

    void DrawArrays(int32_t topology, int32_t first, int32_t count, int32_t instances);
    void DrawElements(int32_t topology, uint64_t indexOffset, int32_t count, int32_t baseVertex,
                      int32_t instances);
    void DrawArraysWithTransformFeedback(int32_t topology, int32_t count);
    void DrawArraysIndirect(int32_t topology, uint64_t offset);
    void Clear(uint32_t mask, const float color[4], int32_t stencil, float depth);
    // 0 flush, 1 finish.
    void Submit(int32_t mode);
    // Red, green, blue, alpha, depth, stencil bits, samples, sample buffers,
    // coverage samples and coverage buffers.
    struct FramebufferBits
    {
        int32_t values[10] = {};
    };
    FramebufferBits GetFramebufferBits();

    // Stage indices as in the translation tables (0 vertex ... 5 compute).
    uint32_t CreateShader(int32_t stage, const char* source);
    // False when the compile failed: the driver's log and the source are
    // printed, the shader deleted and the name set to kUnknown.
    bool CheckShader(uint32_t& shader);
    void DeleteShader(uint32_t& shader);
    uint32_t CreateProgram(uint32_t vertex, uint32_t tessControl, uint32_t tessEvaluation, uint32_t geometry,
                           uint32_t fragment);
    uint32_t CreateComputeProgram(uint32_t compute);
    void LinkProgram(uint32_t program);
    bool CheckProgram(uint32_t& program);
    void DeleteProgram(uint32_t& program);

    // Re-sets every tracked piece of GL state to a known value, then trusts
    // the cache. `defaultFramebuffer` and `defaultVertexArray` are the
    // context's (a vertex array that is no longer valid is re-created).
    void InvalidateGLState(uint32_t defaultFramebuffer, uint32_t& defaultVertexArray);
    bool IsCaching() const { return m_Caching; }

private:
    struct VertexAttribute
    {
        uint64_t offset = 0;
        uint32_t stride = 0;
        uint32_t buffer = 0;
        uint8_t format = 0;
        bool operator==(const VertexAttribute&) const = default;
    };

    bool Cached(bool equal) const { return m_Caching && equal; }
    void SetEnabled(int32_t capability, bool on);
    bool ValidName(uint32_t name) const { return name != 0 && name != kUnknown; }
    void ForgetProgram(uint32_t program);
    void ForgetBuffer(uint32_t buffer);
    struct TextureBinding
    {
        uint32_t texture;
        int32_t dimension;
    };
    TextureBinding RememberTexture() const;
    void RestoreTexture(const TextureBinding& binding);

    GraphicsCaps& m_Caps;
    GLEnumTablesGLES m_Tables;
    appkit::GLESContext* m_Context = nullptr;
    pthread_t m_Thread;
    bool m_NoExtensions = false;

    bool m_Caching = false;
    uint32_t m_Program = 0;
    bool m_ProgramUsesTessellation = false;
    uint32_t m_Framebuffers[2] = {};
    uint32_t m_Buffers[kGLBufferTargetCount] = {};
    uint32_t m_UniformBuffers[64] = {};
    uint32_t m_TransformFeedbackBuffers[4] = {};
    uint32_t m_ShaderStorageBuffers[24] = {};
    uint32_t m_AtomicCounterBuffers[8] = {};
    uint32_t m_VertexArray = 0;
    VertexAttribute m_Attributes[kMaxVertexAttributes] = {};
    uint32_t m_EnabledAttributes = 0;
    int32_t m_CullMode = 0;
    int32_t m_PatchVertices = 0;
    const GLStencilRecord* m_Stencil = nullptr;
    int32_t m_StencilReference = 0;
    uint64_t m_Enabled = 0;
    bool m_Wireframe = false;
    int32_t m_ActiveUnit = 0;
    uint32_t m_Textures[kMaxTextureUnits] = {};
    int32_t m_TextureDimensions[kMaxTextureUnits] = {};
    uint32_t m_Samplers[kMaxTextureUnits] = {};
};

// The wrapper in use; set by Init.
extern GLWrapperGLES* g_ActiveGLWrapper;
