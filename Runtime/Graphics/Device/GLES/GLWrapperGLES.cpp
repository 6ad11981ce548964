/*
 * Wraps one GL context: it loads the entry points, answers extension queries, and sends state
 * changes, draws and shader builds to GL. Init has to succeed first, since it fills the function
 * table, the capabilities and the enum tables that the other methods read. State setters compare
 * against cached values and skip calls that would change nothing, which holds only while GL state
 * is changed through this class. InvalidateGLState brings GL and the cache back to a common
 * starting point, for example after other code has used the context.
 */
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"

#include "Platform/AppKitLinux/GLESContext.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Core/Utilities/StringUtility.h"
#include "Runtime/Graphics/Device/GLES/CapsDetectionGLES.h"
#include "Runtime/Graphics/Device/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Device/GLES/GLEntryPointLoaderGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/ShellGraphicsGLES.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Set by Init once the basic entry points are found, and cleared by the destructor of the wrapper
// it points to.
GLWrapperGLES* g_ActiveGLWrapper = nullptr;

namespace
{
// Indexed by the result of StageIndexFromGLType, so the order must follow the engine's stage
// indices.
const char* const kStageNames[] = {"vertex shader",
                                   "tessellation control shader",
                                   "tessellation evaluation shader",
                                   "geometry evaluation shader",
                                   "fragment evaluation shader",
                                   "compute evaluation shader"};

bool IsDesktop(int32_t level)
{
    return level >= 6 && level <= 13;
}

bool IsES3(int32_t level)
{
    return level >= 2 && level <= 4;
}

// Packs three small values into one byte so that attribute records compare cheaply. Kind 1, 4
// components and vertex format 2 give 1 + 16 + 64 = 81. The fields take 2, 3 and 3 bits, and
// larger values would be cut off.
uint8_t AttributeFormat(int32_t kind, int32_t components, int32_t vertexFormat)
{
    return static_cast<uint8_t>((kind & 3) | ((components & 7) << 2) | ((vertexFormat & 7) << 5));
}
} // namespace

GLWrapperGLES::GLWrapperGLES(GraphicsCaps& caps)
    : m_Caps(caps), m_Context(GetCurrentGLContext()), m_Thread(pthread_self())
{
    // Dimension 2 is the 2D target, the same one InvalidateGLState binds on the units.
    std::fill(std::begin(m_TextureDimensions), std::end(m_TextureDimensions), 2);
}

GLWrapperGLES::GLWrapperGLES() : GLWrapperGLES(GetGraphicsCaps())
{
}

// Makes no GL call, so it does not need a current context. GL objects made through the wrapper are
// not deleted here.
GLWrapperGLES::~GLWrapperGLES()
{
    if (g_ActiveGLWrapper == this)
        g_ActiveGLWrapper = nullptr;
}

// Needs a current context on the calling thread, and returns false without one or when the basic
// query functions cannot be loaded.
bool GLWrapperGLES::Init(int32_t level)
{
    m_Context = GetCurrentGLContext();
    m_Thread = pthread_self();
    m_NoExtensions = HasCommandLineArgument("no-extensions");
    if (m_Context == nullptr)
        return false;
    const GLSymbolSources sources =
        GetDefaultGLSymbolSources([this](const char* name) { return HasExtension(name); });
    // HasExtension chooses its query by the stored level, so the level must be in place before the
    // loaders use the callback above.
    m_Caps.gles.level = level;
    LoadGLCoreEntryPoints(gl, sources);
    if (gl.GetString == nullptr || gl.GetIntegerv == nullptr)
    {
        // Drops a partly loaded table, so that a failed Init leaves no stray entry points behind.
        gl = GLEntryPoints();
        return false;
    }
    g_ActiveGLWrapper = this;
    // The order matters from here. Detection needs the loaded functions, capabilities whose
    // functions are absent are then cleared, and only after that are the enum tables filled from
    // what remains. The render-texture probe is handed the wrapper with those tables ready.
    LoadGLFallbackEntryPoints(gl, level, sources);
    DetectCapsGLES(*this, m_Caps, level);
    ClearCapsWithoutEntryPoints(gl, m_Caps);
    m_Tables.Fill(m_Caps, level);
    ProbeRenderTextureFormats(*this, m_Caps);
    return true;
}

int32_t GLWrapperGLES::GetLevel() const
{
    return m_Caps.gles.level;
}

// Compares whole names, so a name that is only the beginning of a longer one does not match. With
// the no-extensions argument the answer is false for any name.
bool GLWrapperGLES::HasExtension(const char* name) const
{
    if (m_NoExtensions || name == nullptr || *name == '\0')
        return false;
    if (GetLevel() == 1)
    {
        // Level 1 reads the single space-separated string, while other levels go through the
        // indexed query below.
        return ContainsSpaceSeparatedWord(GetString(3), name);
    }
    if (gl.GetStringi == nullptr)
        return false;
    // Starts at 0, so the loop does not run if the query fails and leaves the value untouched.
    GLint count = 0;
    gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension =
            reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

// The indexed form puts a space before each name, giving " A B" for two extensions. Unlike
// HasExtension, this ignores the no-extensions argument and reports what the driver lists.
std::string GLWrapperGLES::GetExtensionsString() const
{
    if (GetLevel() == 1)
        return GetString(3);
    std::string result;
    if (gl.GetStringi == nullptr)
        return result;
    GLint count = 0;
    gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension =
            reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        result += ' ';
        result += extension != nullptr ? extension : "";
    }
    return result;
}

const char* GLWrapperGLES::GetString(int32_t index) const
{
    if (gl.GetString == nullptr)
        return "";
    // The four GL string names are consecutive: 0 is the vendor, 1 the renderer, 2 the version and
    // 3 the extension list. A null answer becomes an empty string, so callers never get a null
    // pointer.
    const GLubyte* text = gl.GetString(static_cast<GLenum>(GL_VENDOR + index));
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

void GLWrapperGLES::SetObjectLabel(int32_t kind, uint32_t name, int32_t length, const char* label)
{
    if (m_Caps.gles.hasDebugLabel)
        gl.LabelObjectEXT(m_Tables.ObjectLabelKind(kind), name, length, label);
}

// Without label support, length and label are not written, so the caller has to initialise them.
void GLWrapperGLES::GetObjectLabel(int32_t kind, uint32_t name, int32_t capacity, int32_t* length,
                                   char* label)
{
    if (m_Caps.gles.hasDebugLabel)
        gl.GetObjectLabelEXT(m_Tables.ObjectLabelKind(kind), name, capacity, length, label);
}

void GLWrapperGLES::UseProgram(uint32_t program, bool usesTessellation)
{
    // Stored before the early return, because the draw calls read it to choose patches even when
    // the program itself does not change.
    m_ProgramUsesTessellation = usesTessellation;
    if (Cached(m_Program == program))
        return;
    m_Program = program;
    gl.UseProgram(program);
}

// Compares with the cached slot even while caching is off, so a forced bind needs the slot set to
// kUnknown first. A kind other than 1 counts as draw.
void GLWrapperGLES::BindFramebuffer(int32_t kind, uint32_t framebuffer)
{
    const int32_t slot = kind == 1 ? 1 : 0;
    if (m_Framebuffers[slot] == framebuffer)
        return;
    const uint32_t target = m_Tables.FramebufferTarget(slot);
    m_Framebuffers[slot] = framebuffer;
    // Where the device has a single framebuffer target, one bind changes both drawing and reading,
    // so both slots must record it.
    if (target == GL_FRAMEBUFFER)
        m_Framebuffers[1 - slot] = framebuffer;
    gl.BindFramebuffer(target, framebuffer);
}

void GLWrapperGLES::SetEnabled(int32_t capability, bool on)
{
    if (capability < 0 || capability >= kGLCapabilityCount)
        return;
    // One bit per engine capability index: the depth test, index 6, is bit 0x40. The 64-bit mask
    // has room for all 27 indices.
    const uint64_t bit = uint64_t{1} << capability;
    if (Cached(((m_Enabled & bit) != 0) == on))
        return;
    m_Enabled = on ? (m_Enabled | bit) : (m_Enabled & ~bit);
    if (on)
        gl.Enable(m_Tables.Capability(capability));
    else
        gl.Disable(m_Tables.Capability(capability));
}

void GLWrapperGLES::Enable(int32_t capability)
{
    SetEnabled(capability, true);
}

void GLWrapperGLES::Disable(int32_t capability)
{
    SetEnabled(capability, false);
}

// Answers from the cached mask without asking GL. An index out of range reads as disabled.
bool GLWrapperGLES::IsEnabled(int32_t capability) const
{
    return capability >= 0 && capability < kGLCapabilityCount &&
           (m_Enabled & (uint64_t{1} << capability)) != 0;
}

// Returns the target the buffer was really bound to, and callers must pass that one to the GL call
// that follows. Without bindBuffersToOwnTarget, the requested index is replaced by the device's
// common update target.
uint32_t GLWrapperGLES::BindBuffer(uint32_t buffer, int32_t targetIndex)
{
    if (!m_Caps.gles.bindBuffersToOwnTarget)
        targetIndex = m_Caps.gles.bufferUpdateTarget;
    const uint32_t target = m_Tables.BufferTarget(targetIndex);
    // An index outside the table is neither bound nor cached, and the caller gets the table's
    // answer for it.
    if (targetIndex < 0 || targetIndex >= kGLBufferTargetCount)
        return target;
    if (Cached(m_Buffers[targetIndex] == buffer))
        return target;
    m_Buffers[targetIndex] = buffer;
    gl.BindBuffer(target, buffer);
    return target;
}

// Applies the same redirection as BindBuffer, but makes the GL call whatever the cache says.
uint32_t GLWrapperGLES::UnbindBuffer(int32_t targetIndex)
{
    if (!m_Caps.gles.bindBuffersToOwnTarget)
        targetIndex = m_Caps.gles.bufferUpdateTarget;
    const uint32_t target = m_Tables.BufferTarget(targetIndex);
    if (targetIndex < 0 || targetIndex >= kGLBufferTargetCount)
        return target;
    m_Buffers[targetIndex] = 0;
    gl.BindBuffer(target, 0);
    return target;
}

// Skips the update-target redirection, since indexed draws read their indices from this target and
// no other.
void GLWrapperGLES::BindElementArrayBuffer(uint32_t buffer)
{
    if (Cached(m_Buffers[0] == buffer))
        return;
    m_Buffers[0] = buffer;
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    // The draw after an index-buffer change sends every per-object matrix again.
    if (g_DeviceStateGLES != nullptr && g_DeviceStateGLES->wrapper == this)
        g_DeviceStateGLES->dirty |= kAllMatricesDirty;
}

// Binds the buffer from which DrawArraysIndirect reads its arguments, so it has to come before
// that draw.
void GLWrapperGLES::BindDrawIndirectBuffer(uint32_t buffer)
{
    if (Cached(m_Buffers[7] == buffer))
        return;
    m_Buffers[7] = buffer;
    gl.BindBuffer(GL_DRAW_INDIRECT_BUFFER, buffer);
}

namespace
{
// Shared by the four indexed binding kinds. The array length N bounds the index, so a slot past
// the end is ignored instead of written. Returns true only when a GL call was made.
template <size_t N>
bool BindIndexed(const GLEntryPoints& gl, bool caching, uint32_t (&cache)[N], uint32_t target, int32_t index,
                 uint32_t buffer)
{
    if (index < 0 || static_cast<size_t>(index) >= N)
        return false;
    if (caching && cache[index] == buffer)
        return false;
    cache[index] = buffer;
    gl.BindBufferBase(target, static_cast<GLuint>(index), buffer);
    return true;
}
} // namespace

void GLWrapperGLES::BindUniformBufferBase(int32_t index, uint32_t buffer)
{
    BindIndexed(gl, m_Caching, m_UniformBuffers, GL_UNIFORM_BUFFER, index, buffer);
}

void GLWrapperGLES::BindTransformFeedbackBufferBase(int32_t index, uint32_t buffer)
{
    BindIndexed(gl, m_Caching, m_TransformFeedbackBuffers, GL_TRANSFORM_FEEDBACK_BUFFER, index, buffer);
}

void GLWrapperGLES::BindShaderStorageBufferBase(int32_t index, uint32_t buffer)
{
    BindIndexed(gl, m_Caching, m_ShaderStorageBuffers, GL_SHADER_STORAGE_BUFFER, index, buffer);
}

void GLWrapperGLES::BindAtomicCounterBufferBase(int32_t index, uint32_t buffer)
{
    BindIndexed(gl, m_Caching, m_AtomicCounterBuffers, GL_ATOMIC_COUNTER_BUFFER, index, buffer);
}

void GLWrapperGLES::BindVertexArray(uint32_t vertexArray)
{
    if (Cached(m_VertexArray == vertexArray))
        return;
    m_VertexArray = vertexArray;
    gl.BindVertexArray(vertexArray);
}

uint32_t GLWrapperGLES::GenVertexArray()
{
    GLuint name = 0;
    gl.GenVertexArrays(1, &name);
    return name;
}

void GLWrapperGLES::DeleteVertexArray(uint32_t& vertexArray)
{
    gl.DeleteVertexArrays(1, &vertexArray);
    // GL returns to vertex array 0 by itself when the bound one is deleted, so only the cached
    // value needs correcting.
    if (m_VertexArray == vertexArray)
        m_VertexArray = 0;
    vertexArray = 0;
}

bool GLWrapperGLES::IsVertexArray(uint32_t vertexArray)
{
    // GL answers false for a name that was generated but never bound.
    return gl.IsVertexArray(vertexArray) == GL_TRUE;
}

int32_t GLWrapperGLES::GetInteger(uint32_t parameter)
{
    // Stays 0 when GL rejects the parameter, so an unsupported query reads as 0.
    GLint value = 0;
    gl.GetIntegerv(parameter, &value);
    return value;
}

// Enables the attribute and describes its source. Kind 2 hands integers to the shader unconverted,
// kind 1 normalises them, and other kinds convert them to float as they are. The offset is in
// bytes from the start of the buffer.
void GLWrapperGLES::SetVertexAttribute(int32_t index, uint32_t buffer, int32_t kind, int32_t components,
                                       int32_t vertexFormat, uint32_t stride, uint64_t offset)
{
    if (index < 0 || index >= kMaxVertexAttributes)
        return;
    const uint32_t bit = 1u << index;
    // Enabling is tracked apart from the layout, so an attribute that was disabled and comes back
    // with the same layout costs only the enable call.
    if (!m_Caching || (m_EnabledAttributes & bit) == 0)
    {
        gl.EnableVertexAttribArray(static_cast<GLuint>(index));
        m_EnabledAttributes |= bit;
    }
    const VertexAttribute record{offset, stride, buffer, AttributeFormat(kind, components, vertexFormat)};
    if (Cached(m_Attributes[index] == record))
        return;
    m_Attributes[index] = record;
    const uint32_t type = m_Tables.VertexFormat(vertexFormat);
    // The pointer calls below take their buffer from the current array-buffer binding, so it must
    // be right before they run. Slot 1 caches that binding.
    if (!Cached(m_Buffers[1] == buffer))
    {
        m_Buffers[1] = buffer;
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    }
    const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
    if (kind == 2)
        gl.VertexAttribIPointer(static_cast<GLuint>(index), components, type, static_cast<GLsizei>(stride),
                                pointer);
    else
        gl.VertexAttribPointer(static_cast<GLuint>(index), components, type, kind == 1 ? GL_TRUE : GL_FALSE,
                               static_cast<GLsizei>(stride), pointer);
}

void GLWrapperGLES::DisableVertexAttribute(int32_t index)
{
    if (index < 0 || index >= kMaxVertexAttributes)
        return;
    const uint32_t bit = 1u << index;
    if (Cached((m_EnabledAttributes & bit) == 0))
        return;
    m_EnabledAttributes &= ~bit;
    gl.DisableVertexAttribArray(static_cast<GLuint>(index));
}

void GLWrapperGLES::SetPatchVertices(int32_t count)
{
    if (Cached(m_PatchVertices == count))
        return;
    m_PatchVertices = count;
    gl.PatchParameteri(GL_PATCH_VERTICES, count);
}

// Records are compared by address and not by content, so one that has been set must stay alive and
// unchanged. Editing it in place would not reach GL. A null record is ignored.
void GLWrapperGLES::SetStencilState(const GLStencilRecord* stencil, int32_t reference)
{
    if (stencil == nullptr || (m_Stencil == stencil && m_StencilReference == reference))
        return;
    m_Stencil = stencil;
    m_StencilReference = reference;
    // The enable bit has its own cache, so this may cost no GL call even when the rest of the
    // record is sent.
    SetEnabled(kGLCapStencilTest, stencil->enabled);
    gl.StencilFuncSeparate(GL_FRONT, stencil->frontFunction, reference, stencil->readMask);
    gl.StencilOpSeparate(GL_FRONT, stencil->frontFail, stencil->frontDepthFail, stencil->frontPass);
    gl.StencilFuncSeparate(GL_BACK, stencil->backFunction, reference, stencil->readMask);
    gl.StencilOpSeparate(GL_BACK, stencil->backFail, stencil->backDepthFail, stencil->backPass);
    gl.StencilMask(stencil->writeMask);
}

// Does nothing on devices without polygon mode. Polygon offset for lines is switched together with
// the mode.
void GLWrapperGLES::SetWireframe(bool on)
{
    if (!m_Caps.gles.hasPolygonMode || Cached(m_Wireframe == on))
        return;
    m_Wireframe = on;
    SetEnabled(kGLCapPolygonOffsetLine, on);
    gl.PolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
}

// Mode 0 turns culling off, 1 culls front faces and 2 culls back faces.
void GLWrapperGLES::SetCullMode(int32_t mode)
{
    if (Cached(m_CullMode == mode))
        return;
    m_CullMode = mode;
    if (mode == 0)
    {
        SetEnabled(kGLCapCullFace, false);
    }
    else if (mode == 1 || mode == 2)
    {
        gl.CullFace(mode == 1 ? GL_FRONT : GL_BACK);
        SetEnabled(kGLCapCullFace, true);
    }
}

void GLWrapperGLES::SetActiveTexture(int32_t unit)
{
    if (Cached(m_ActiveUnit == unit))
        return;
    m_ActiveUnit = unit;
    gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
}

// Works on the active unit, so SetActiveTexture has to come first. While the active unit is
// unknown (-1), nothing is bound.
void GLWrapperGLES::BindTexture(uint32_t texture, int32_t dimension)
{
    if (m_ActiveUnit < 0 || m_ActiveUnit >= kMaxTextureUnits)
        return;
    if (Cached(m_Textures[m_ActiveUnit] == texture))
        return;
    m_Textures[m_ActiveUnit] = texture;
    m_TextureDimensions[m_ActiveUnit] = dimension;
    gl.BindTexture(m_Tables.TextureTarget(dimension), texture);
}

void GLWrapperGLES::BindTextureOnUnit(int32_t unit, uint32_t texture, int32_t dimension)
{
    SetActiveTexture(unit);
    BindTexture(texture, dimension);
}

void GLWrapperGLES::BindSampler(int32_t unit, uint32_t sampler)
{
    if (unit < 0 || unit >= kMaxTextureUnits || Cached(m_Samplers[unit] == sampler))
        return;
    m_Samplers[unit] = sampler;
    gl.BindSampler(static_cast<GLuint>(unit), sampler);
}

// Reads the cache, not GL, and gives 0 for a unit outside the tracked range.
uint32_t GLWrapperGLES::GetTextureOnUnit(int32_t unit) const
{
    return unit >= 0 && unit < kMaxTextureUnits ? m_Textures[unit] : 0;
}

void GLWrapperGLES::DrawArrays(int32_t topology, int32_t first, int32_t count, int32_t instances)
{
    // A program with tessellation stages accepts only patches, so the flag stored by UseProgram
    // overrides the requested topology.
    const uint32_t primitive = m_ProgramUsesTessellation ? GL_PATCHES : m_Tables.Topology(topology);
    if (instances >= 2 && m_Caps.hasInstancing)
        gl.DrawArraysInstanced(primitive, first, count, instances);
    else
        gl.DrawArrays(primitive, first, count);
}

// Indices are 16-bit, and the offset is in bytes into the bound element array buffer: starting at
// index 30 means an offset of 60.
void GLWrapperGLES::DrawElements(int32_t topology, uint64_t indexOffset, int32_t count, int32_t baseVertex,
                                 int32_t instances)
{
    const uint32_t primitive = m_ProgramUsesTessellation ? GL_PATCHES : m_Tables.Topology(topology);
    const bool instanced = instances >= 2 && m_Caps.hasInstancing;
    const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(indexOffset));
    // A base vertex of 0 adds nothing to the indices, so those draws take the plain calls below.
    if (baseVertex != 0 && m_Caps.gles.hasDrawBaseVertex)
    {
        if (instanced)
            gl.DrawElementsInstancedBaseVertex(primitive, count, GL_UNSIGNED_SHORT, offset, instances,
                                               baseVertex);
        else
            gl.DrawElementsBaseVertex(primitive, count, GL_UNSIGNED_SHORT, offset, baseVertex);
        return;
    }
    if (instanced)
        gl.DrawElementsInstanced(primitive, count, GL_UNSIGNED_SHORT, offset, instances);
    else
        gl.DrawElements(primitive, count, GL_UNSIGNED_SHORT, offset);
}

void GLWrapperGLES::DrawArraysWithTransformFeedback(int32_t topology, int32_t count)
{
    const uint32_t primitive = m_Tables.Topology(topology);
    // Transform feedback captures whole primitives and accepts only points, lines or triangles. A
    // strip is therefore captured as separate triangles, although it is still drawn as a strip.
    gl.BeginTransformFeedback(primitive == GL_TRIANGLE_STRIP ? GL_TRIANGLES : primitive);
    DrawArrays(topology, 0, count, 1);
    gl.EndTransformFeedback();
}

// The offset is in bytes into the buffer bound with BindDrawIndirectBuffer, where GL finds the
// vertex and instance counts.
void GLWrapperGLES::DrawArraysIndirect(int32_t topology, uint64_t offset)
{
    gl.DrawArraysIndirect(m_Tables.Topology(topology),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
}

// Sends only the clear values that the mask selects, so color is not read without the colour bit.
// GL applies the scissor rectangle and the write masks to clears, so both must be set suitably
// beforehand.
void GLWrapperGLES::Clear(uint32_t mask, const float color[4], int32_t stencil, float depth)
{
    if ((mask & GL_COLOR_BUFFER_BIT) != 0)
        gl.ClearColor(color[0], color[1], color[2], color[3]);
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0)
    {
        // Some contexts offer only the double-precision form of this call.
        if (m_Caps.gles.hasClearDepthf)
            gl.ClearDepthf(depth);
        else
            gl.ClearDepth(static_cast<double>(depth));
    }
    if ((mask & GL_STENCIL_BUFFER_BIT) != 0)
        gl.ClearStencil(stencil);
    gl.Clear(mask);
}

// Mode 0 only hands the queued commands to the driver, while mode 1 also blocks until they have
// completed. Other modes do nothing.
void GLWrapperGLES::Submit(int32_t mode)
{
    if (mode == 0)
        gl.Flush();
    else if (mode == 1)
        gl.Finish();
}

// The first five values are red, green, blue, alpha and depth bits, followed by stencil bits, two
// multisample values and two coverage values. Values the device does not support are not queried
// and keep their initial contents.
GLWrapperGLES::FramebufferBits GLWrapperGLES::GetFramebufferBits()
{
    FramebufferBits bits;
    const GLenum colour[] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS};
    for (int i = 0; i < 5; ++i)
        bits.values[i] = GetInteger(colour[i]);
    if (m_Caps.hasStencil)
        bits.values[5] = GetInteger(GL_STENCIL_BITS);
    if (m_Caps.hasMultiSampleRT)
    {
        bits.values[6] = GetInteger(GL_SAMPLES);
        bits.values[7] = GetInteger(GL_SAMPLE_BUFFERS);
    }
    if (m_Caps.gles.hasNVCoverageSample)
    {
        bits.values[8] = GetInteger(GL_COVERAGE_SAMPLES_NV);
        bits.values[9] = GetInteger(GL_COVERAGE_BUFFERS_NV);
    }
    return bits;
}

uint32_t GLWrapperGLES::CreateShader(int32_t stage, const char* source)
{
    const GLuint shader = gl.CreateShader(m_Tables.ShaderStage(stage));
    // A null length array tells GL that the source is null-terminated. Compile errors are not
    // looked at here, so CheckShader has to follow.
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    return shader;
}

// On failure this prints the source, the stage and the driver's log, then deletes the shader and
// sets the caller's name to kUnknown. The name must not be used after a false result.
bool GLWrapperGLES::CheckShader(uint32_t& shader)
{
    GLint status = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength <= 0)
    {
        ORVEL_LOG_ERROR("GLSL compilation failed, no infolog provided");
    }
    else
    {
        // The extra zero byte keeps the text terminated even if the driver writes nothing.
        std::vector<char> log(static_cast<size_t>(logLength) + 1, '\0');
        gl.GetShaderInfoLog(shader, logLength, nullptr, log.data());
        GLint sourceLength = 0;
        gl.GetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        GLint type = 0;
        gl.GetShaderiv(shader, GL_SHADER_TYPE, &type);
        const uint32_t stage = m_Tables.StageIndexFromGLType(static_cast<uint32_t>(type));
        ConsolePrintf("-------- Shader compilation failed\n");
        if (sourceLength >= 1)
        {
            std::vector<char> source(static_cast<size_t>(sourceLength) + 1, '\0');
            gl.GetShaderSource(shader, sourceLength, nullptr, source.data());
            PrintLinesToConsole(source.data());
        }
        ConsolePrintf("-------- failed compiling:\n");
        // The size check also catches kGLNoValue, the answer for a type that is no known stage.
        PrintLinesToConsole(stage < std::size(kStageNames) ? kStageNames[stage] : "unknown shader stage");
        // What the driver found wrong, after the stage it was found in.
        PrintLinesToConsole(log.data());
        // Counted as an error as well: the program this shader belongs to will not draw.
        const std::string driver(log.data());
        // Only the first line of the driver's log goes into the error, as the full text was
        // printed above.
        ORVEL_LOG_ERROR(Format("GLSL compilation failed (%s): %s",
                               stage < std::size(kStageNames) ? kStageNames[stage] : "unknown shader stage",
                               driver.substr(0, driver.find('\n')).c_str())
                            .c_str());
    }
    DeleteShader(shader);
    return false;
}

void GLWrapperGLES::DeleteShader(uint32_t& shader)
{
    if (!ValidName(shader))
        return;
    gl.DeleteShader(shader);
    shader = kUnknown;
}

// A stage of 0 is absent and is skipped. The program is not linked yet, which leaves room for
// settings that must precede LinkProgram. CreateComputeProgram, in contrast, links at once.
uint32_t GLWrapperGLES::CreateProgram(uint32_t vertex, uint32_t tessControl, uint32_t tessEvaluation,
                                      uint32_t geometry, uint32_t fragment)
{
    const GLuint program = gl.CreateProgram();
    for (uint32_t shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
        if (shader != 0)
            gl.AttachShader(program, shader);
    return program;
}

uint32_t GLWrapperGLES::CreateComputeProgram(uint32_t compute)
{
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, compute);
    gl.LinkProgram(program);
    return program;
}

void GLWrapperGLES::LinkProgram(uint32_t program)
{
    // Success is not reported here, and CheckProgram reads the result.
    gl.LinkProgram(program);
}

// GL keeps a deleted program alive while it is in use. Unbinding it first lets the deletion take
// effect, and stops the cache from matching a later program that gets the same name.
void GLWrapperGLES::ForgetProgram(uint32_t program)
{
    if (m_Program != program)
        return;
    m_Program = 0;
    m_ProgramUsesTessellation = false;
    gl.UseProgram(0);
}

// Like CheckShader, deletes the object on failure and leaves the caller's name as kUnknown.
bool GLWrapperGLES::CheckProgram(uint32_t& program)
{
    GLint status = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        std::vector<char> log(static_cast<size_t>(logLength) + 1, '\0');
        gl.GetProgramInfoLog(program, logLength, nullptr, log.data());
        ORVEL_LOG_ERROR(Format("-------- GLSL link error: %s\n\n", log.data()).c_str());
    }
    else
    {
        ORVEL_LOG_ERROR("-------- GLSL link failed, no info log provided.");
    }
    DeleteProgram(program);
    return false;
}

void GLWrapperGLES::DeleteProgram(uint32_t& program)
{
    if (!ValidName(program))
        return;
    ForgetProgram(program);
    gl.DeleteProgram(program);
    program = kUnknown;
}

// Puts the context into a known state and makes the cache agree with it. The default vertex array
// is passed by reference because a new one may have to be made. The calling thread and its current
// context are adopted as the wrapper's own.
void GLWrapperGLES::InvalidateGLState(uint32_t defaultFramebuffer, uint32_t& defaultVertexArray)
{
    const GraphicsCapsGLES& gles = m_Caps.gles;
    const int32_t level = GetLevel();
    m_Context = GetCurrentGLContext();
    m_Thread = pthread_self();
    // The cache is not trusted from here until the last line turns it on again.
    m_Caching = false;
    m_Enabled = 0;

    for (int32_t capability :
         {kGLCapDepthTest, kGLCapBlend, kGLCapStencilTest, kGLCapPolygonOffsetFill, kGLCapScissorTest})
        Disable(capability);
    if (gles.hasSRGBWriteControl)
        Disable(kGLCapFramebufferSRGB);
    Enable(kGLCapDither);
    if (IsDesktop(level) && m_Caps.hasMultiSampleRT)
        Enable(kGLCapMultisample);
    if (gles.forceDesktopContext)
        Enable(kGLCapCubeMapSeamless);

    // Depth, colour mask and blend settings go straight to GL and no cached value is updated for
    // them here, so code that remembers them must start from these same values.
    gl.DepthFunc(GL_NEVER);
    gl.DepthMask(GL_FALSE);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.BlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        gl.StencilFuncSeparate(face, GL_ALWAYS, 0, 0xFF);
        gl.StencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.StencilMask(0xFF);
    // SetStencilState compares addresses even while caching is off, so null makes the next record
    // go out in full.
    m_Stencil = nullptr;

    SetCullMode(2);
    // Clockwise triangles are the front faces, so cull mode 2 above removes counter-clockwise
    // ones.
    gl.FrontFace(GL_CW);
    if (gles.hasPolygonMode)
        SetWireframe(false);

    // The device may offer more units than the cache arrays hold, so the count is limited to their
    // size.
    const int32_t units = std::clamp(m_Caps.maxTextureUnits, 0, kMaxTextureUnits);
    std::fill(std::begin(m_Samplers), std::end(m_Samplers), kUnknown);
    if (gles.hasSamplerObjects)
        for (int32_t unit = 0; unit < units; ++unit)
            BindSampler(unit, 0);

    // GL has 0 bound after the calls below, but the slots stay unknown, so the first bind on a
    // target is not taken for a repeat.
    std::fill(std::begin(m_Buffers), std::end(m_Buffers), kUnknown);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (gles.hasQueryBufferObject)
        gl.BindBuffer(GL_QUERY_BUFFER, 0);
    if (gles.hasIndirectParameters)
        gl.BindBuffer(GL_PARAMETER_BUFFER_ARB, 0);
    if (gles.hasDrawIndirect)
        gl.BindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (gles.hasCopyBuffer)
    {
        gl.BindBuffer(GL_COPY_READ_BUFFER, 0);
        gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }

    // Bound to 0 but marked unknown, so the next bind of any buffer is made.
    auto resetIndexed = [this](uint32_t* cache, int32_t count, int32_t capacity, uint32_t target)
    {
        count = std::clamp(count, 0, capacity);
        for (int32_t i = 0; i < capacity; ++i)
        {
            // With 36 of 64 binding points available, slots 0 to 35 become unknown and are unbound
            // in GL. Slots 36 to 63 are only set to 0, since GL would reject those points.
            cache[i] = i < count ? kUnknown : 0;
            if (i < count)
                gl.BindBufferBase(target, static_cast<GLuint>(i), 0);
        }
    };
    if (gles.hasUniformBuffers)
        resetIndexed(m_UniformBuffers, gles.maxUniformBufferBindings, 64, GL_UNIFORM_BUFFER);
    // No real count is -1, so the next SetPatchVertices reaches GL.
    m_PatchVertices = -1;
    if (m_Caps.hasTransformFeedback)
        resetIndexed(m_TransformFeedbackBuffers, gles.maxTransformFeedbackBuffers, 4,
                     GL_TRANSFORM_FEEDBACK_BUFFER);
    if (m_Caps.hasComputeShaders)
    {
        resetIndexed(m_ShaderStorageBuffers, gles.maxShaderStorageBindings, 24, GL_SHADER_STORAGE_BUFFER);
        resetIndexed(m_AtomicCounterBuffers, gles.maxAtomicCounterBindings, 8, GL_ATOMIC_COUNTER_BUFFER);
        gl.BindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    m_Program = 0;
    m_ProgramUsesTessellation = false;
    gl.UseProgram(0);

    m_ActiveUnit = -1;
    // Counts down so that unit 0 is the active one at the end.
    for (int32_t unit = units - 1; unit >= 0; --unit)
    {
        m_Textures[unit] = 0;
        BindTextureOnUnit(unit, 0, 2);
    }

    // ES 2.0 has no row length setting without an extension, so level 1 is left out. The value 0
    // means that rows are as long as the image is wide.
    if (IsES3(level) || IsDesktop(level))
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows are tightly packed: three RGB pixels of one byte per channel take 9 bytes, where GL's
    // default alignment of 4 would make it 12.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // BindFramebuffer skips a bind that matches its slot, so the slot is made unknown to force the
    // call.
    m_Framebuffers[0] = kUnknown;
    BindFramebuffer(0, defaultFramebuffer);
    m_Framebuffers[1] = kUnknown;
    BindFramebuffer(1, 0);

    if (gles.hasVertexArrayObjects)
    {
        // After a context change the old name may mean nothing, and a new vertex array is then
        // generated. Otherwise the caller's one is kept.
        if (defaultVertexArray == 0 || !IsVertexArray(defaultVertexArray))
            defaultVertexArray = GenVertexArray();
        m_VertexArray = kUnknown;
        BindVertexArray(defaultVertexArray);
    }

    // Enabled attributes belong to the bound vertex array, so they are disabled only after the
    // default one is bound.
    const int32_t attributes = std::clamp(gles.maxVertexAttribs, 0, kMaxVertexAttributes);
    for (int32_t index = 0; index < attributes; ++index)
        gl.DisableVertexAttribArray(static_cast<GLuint>(index));
    m_EnabledAttributes = 0;
    std::fill(std::begin(m_Attributes), std::end(m_Attributes), VertexAttribute());

    // GL and the cache agree from here on, so repeated settings can be skipped again.
    m_Caching = true;
}
