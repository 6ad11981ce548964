/*
 * Turns one GLSL text into a linked GL program. The constructor hands the text to Build, which
 * splits it into stages, compiles them into m_Shaders, creates the program, fixes the vertex input
 * locations, links, and reads back what only a linked program can tell. Reflection into parameters
 * comes after that, since it needs both the linked program and the stage flags. A false from one
 * of Build's steps ends construction with the program marked unsupported.
 */
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslReflectionGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/ShaderChannelName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

namespace
{
// The stages in the order their blocks are cut from the text.
constexpr const char* kStageKeywords[] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};

// The result is a view into the argument's storage and must not outlive it; text made of blanks
// alone gives an empty view.
std::string_view Trim(std::string_view text)
{
    const char* const blanks = " \n\t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The common part goes first so that a #version line in it stays ahead of the stage code, as GLSL
// requires.
std::string Joined(std::string_view common, const std::string& blocks)
{
    std::string source(common);
    source += blocks;
    return std::string(Trim(source));
}

// An optional stage counts only when its blocks hold more than a stray line ending.
std::string OptionalStage(std::string_view common, const std::string& blocks)
{
    return blocks.size() > 2 ? Joined(common, blocks) : std::string();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t CountOccurrences(std::string_view text, std::string_view word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

bool Contains(std::string_view text, std::string_view word)
{
    return text.find(word) != std::string_view::npos;
}

struct VertexInputRow
{
    const char* legacyName;
    const char* inputName;
    int32_t location;
    const char* channelName;
};

// The row index is the vertex component recorded in ChannelAssigns, while location is the GL
// attribute index. The placeholder holds row 3, so below it the component is location + 1:
// TexCoord sits in row 4 at location 3. Adding or removing a row shifts the components of those
// after it.
constexpr VertexInputRow kVertexInputs[] = {
    {"_glesVertex", "in_POSITION0", 0, "Vertex"},
    {"_glesColor", "in_COLOR0", 1, "Color"},
    {"_glesNormal", "in_NORMAL0", 2, "Normal"},
    {"_gles_unused__", "_gles_unused__", -1, ""},
    {"_glesMultiTexCoord0", "in_TEXCOORD0", 3, "TexCoord"},
    {"_glesMultiTexCoord1", "in_TEXCOORD1", 4, "TexCoord1"},
    {"_glesMultiTexCoord2", "in_TEXCOORD2", 5, "TexCoord2"},
    {"_glesMultiTexCoord3", "in_TEXCOORD3", 6, "TexCoord3"},
    {"_glesMultiTexCoord4", "in_TEXCOORD4", 7, "TexCoord4"},
    {"_glesMultiTexCoord5", "in_TEXCOORD5", 8, "TexCoord5"},
    {"_glesMultiTexCoord6", "in_TEXCOORD6", 9, "TexCoord6"},
    {"_glesMultiTexCoord7", "in_TEXCOORD7", 10, "TexCoord7"},
};

constexpr int32_t kTangentChannel = 7;

// Binds one named input at its location; false when the device has no such location.
bool BindInput(GLWrapperGLES& wrapper, uint32_t program, int32_t location, const char* name)
{
    if (location >= wrapper.GetCaps().gles.maxVertexAttribs)
    {
        ORVEL_LOG_ERROR("Shader uses too many vertex attributes for this platform");
        return false;
    }
    wrapper.gl.BindAttribLocation(program, static_cast<GLuint>(location), name);
    return true;
}

// Tangent has no fixed place. It takes the first component from 6 up that no channel feeds yet, so
// it must run after the table rows are bound. With TexCoord2 in component 6 and component 7 free,
// it gets component 7 at location 6. Fewer than two mentions of the word, less than a declaration
// plus a use, bind nothing.
void BindTangent(GLWrapperGLES& wrapper, std::string_view source, ChannelAssigns& channels, uint32_t program)
{
    if (CountOccurrences(source, "TANGENT") < 2)
        return;
    for (int32_t component = 6; component <= 26; ++component)
    {
        if (channels.GetChannel(component) != -1)
            continue;
        channels.Bind(kTangentChannel, component);
        BindInput(wrapper, program, component - 1,
                  Contains(source, "in_TANGENT0") ? "in_TANGENT0" : "_glesTANGENT");
        return;
    }
}

// The source pointer must really be a GpuProgramSource, as the cast cannot check it. The caller
// gets an object made with new even if building it failed, and has to ask it whether it is
// supported.
GpuProgram* MakeGlslProgram(int32_t, const void* source, GpuProgramCreationRecord& record)
{
    if (g_ActiveGLWrapper == nullptr || source == nullptr)
        return nullptr;
    return new GlslGpuProgramGLES(*g_ActiveGLWrapper, *static_cast<const GpuProgramSource*>(source), record,
                                  nullptr);
}
} // namespace

GlslStageSources SplitGlslStages(std::string_view text)
{
    std::string blocks[5];
    std::string remainder(text);
    // Each pass cuts one stage out of what the earlier passes left, so after the fifth only the
    // common part remains. The indices used below follow kStageKeywords, not the Stage enum, and
    // must change together with that array.
    for (size_t stage = 0; stage < 5; ++stage)
    {
        std::string rest;
        blocks[stage] = ExtractIfdefBlocks(kStageKeywords[stage], remainder, &rest);
        remainder = std::move(rest);
    }
    GlslStageSources sources;
    // Vertex and fragment are joined even without blocks of their own, so a text that is all
    // common part yields both stages.
    sources.vertex = Joined(remainder, blocks[0]);
    sources.fragment = Joined(remainder, blocks[1]);
    sources.geometry = OptionalStage(remainder, blocks[2]);
    sources.domain = OptionalStage(remainder, blocks[3]);
    sources.hull = OptionalStage(remainder, blocks[4]);
    return sources;
}

std::string AddFragmentPrecision(std::string_view source, bool highp)
{
    if (Contains(source, "precision highp float") || Contains(source, "precision mediump float"))
        return std::string(source);
    size_t head = 0;
    // Blanks and whole directive lines are passed over because #version and #extension must
    // precede other code. In "#version 100" followed by a newline and "void main()", the directive
    // branch stops at index 12, the blank branch moves to 13, and "v" ends the loop, so the
    // precision line lands just before "void".
    while (head < source.size())
    {
        const char c = source[head];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            ++head;
        else if (c == '#')
            head = std::min(source.find_first_of("\n\r", head), source.size());
        else
            break;
    }
    // An unterminated directive has clamped head to the text's size, which keeps substr in range;
    // a position past the end would throw.
    std::string prepared(source.substr(0, head));
    prepared += highp ? "precision highp float;\n" : "precision mediump float;\n";
    prepared += source.substr(head);
    return prepared;
}

void BindGlslVertexInputs(GLWrapperGLES& wrapper, std::string_view source, ChannelAssigns& channels,
                          uint32_t program)
{
    for (int32_t row = 0; row < int32_t(std::size(kVertexInputs)); ++row)
    {
        const VertexInputRow& input = kVertexInputs[row];
        for (const char* name : {input.legacyName, input.inputName})
        {
            // The placeholder row has no location: naming it binds nothing.
            if (!Contains(source, name) || input.location < 0)
                continue;
            // A missing location ends the whole function: later rows, the tessellation position
            // and the tangent stay unbound.
            if (!BindInput(wrapper, program, input.location, name))
                return;
            const int32_t channel = GetShaderChannelFromName(input.channelName);
            if (channel >= 0)
                channels.Bind(channel, row);
        }
    }
    if (CountOccurrences(source, "INTERNALTESSPOS") >= 2)
    {
        // The tessellation position takes over the place of the Vertex row, component 0 at
        // location 0.
        channels.Bind(0, 0);
        BindInput(wrapper, program, 0,
                  Contains(source, "in_INTERNALTESSPOS0") ? "in_INTERNALTESSPOS0" : "_glesInternalTessPos");
    }
    BindTangent(wrapper, source, channels, program);
}

GlslGpuProgramGLES::GlslGpuProgramGLES(GLWrapperGLES& wrapper, const GpuProgramSource& source,
                                       GpuProgramCreationRecord& record, std::vector<int32_t>* nameCollector)
    : m_Wrapper(wrapper)
{
    m_ImplementationValue = 6;
    if (source.length == 0)
        return;
    // Raised before the work starts and lowered on the last line, so each return in between leaves
    // the program unsupported.
    m_NotSupported = true;
    const char* shaderName = record.GetShaderName()[0] != '\0' ? record.GetShaderName() : "<unknown>";
    if (!Build(std::string_view(source.bytes, source.length), record.CreateChannelAssignsFor()))
    {
        ConsolePrintf("Note: Creation of internal variant of shader '%s' failed.\n", shaderName);
        return;
    }
    GpuProgramParameters& params = record.CreateParamsFor();
    BuildGlslProgramParameters(m_Wrapper, *this, params, nameCollector);
    m_UniformCache.Create(params);
    // Reflection gives each texture parameter one unit counted from 0, so the list's size is the
    // number of units needed: 17 textures fail on a device with 16. The linked program is kept in
    // this case, so GetProgram still answers non-zero.
    if (int32_t(params.GetTextureParams().size()) > m_Wrapper.GetCaps().maxTextureUnits)
    {
        ConsolePrintf(
            "Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
            shaderName);
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    // Shaders stay in their slots after linking and after a failed build alike, so this is where
    // they are released.
    for (uint32_t& shader : m_Shaders)
        m_Wrapper.DeleteShader(shader);
    m_Wrapper.DeleteProgram(m_Program);
    m_UniformCache.Free();
}

// CreateShader numbers the stages differently from the Stage enum: vertex 0, hull 1, domain 2,
// geometry 3, fragment 4. A stage that is absent or that the device lacks leaves its slot at 0,
// which the final check passes over.
bool GlslGpuProgramGLES::CompileStages(const GlslStageSources& sources)
{
    const GraphicsCaps& caps = m_Wrapper.GetCaps();
    if (!sources.vertex.empty())
    {
        if (caps.gles.hasVertexTextures == 0 &&
            (Contains(sources.vertex, "texture2D") || Contains(sources.vertex, "tex2D")))
            ORVEL_LOG_ERROR("GLES20: vprog textures are used, but not supported.\n");
        else
            m_Shaders[kVertex] = m_Wrapper.CreateShader(0, sources.vertex.c_str());
    }
    if (!sources.fragment.empty())
    {
        const std::string fragment = m_Wrapper.GetLevel() == 1
                                         ? AddFragmentPrecision(sources.fragment, caps.gles.hasHighpFragment)
                                         : sources.fragment;
        m_Shaders[kFragment] = m_Wrapper.CreateShader(4, fragment.c_str());
    }
    if (!sources.geometry.empty() && caps.gles.hasGeometryShaders)
        m_Shaders[kGeometry] = m_Wrapper.CreateShader(3, sources.geometry.c_str());
    if (caps.gles.hasTessellation)
    {
        if (!sources.hull.empty())
            m_Shaders[kHull] = m_Wrapper.CreateShader(1, sources.hull.c_str());
        if (!sources.domain.empty())
            m_Shaders[kDomain] = m_Wrapper.CreateShader(2, sources.domain.c_str());
    }
    for (Stage stage : {kVertex, kFragment, kGeometry, kHull, kDomain})
        if (m_Shaders[stage] != 0 && !m_Wrapper.CheckShader(m_Shaders[stage]))
            return false;
    return true;
}

// Needs a linked program, because the patch size and geometry input type are queried from it. The
// flags come from the stage texts, not from the shader slots.
bool GlslGpuProgramGLES::ReadStageFacts(const GlslStageSources& sources)
{
    m_StageFlags[kVertex] = m_StageFlags[kFragment] = 1;
    m_StageFlags[kGeometry] = !sources.geometry.empty();
    m_StageFlags[kHull] = !sources.hull.empty();
    m_StageFlags[kDomain] = !sources.domain.empty();
    const GLEntryPoints& gl = m_Wrapper.gl;
    if (!sources.hull.empty() && gl.GetProgramiv)
        gl.GetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    // Without a geometry stage m_GeometryInput stays 0, the same value as triangles, so
    // HasStage(kGeometry) has to be asked first.
    if (sources.geometry.empty())
        return true;
    GLint input = 0;
    gl.GetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
    switch (input)
    {
    case GL_POINTS:
        m_GeometryInput = 5;
        return true;
    case GL_LINES:
        m_GeometryInput = 3;
        return true;
    case GL_LINE_STRIP:
        m_GeometryInput = 4;
        return true;
    case GL_TRIANGLES:
        m_GeometryInput = 0;
        return true;
    case GL_TRIANGLE_STRIP:
        m_GeometryInput = 1;
        return true;
    default:
        ORVEL_LOG_ERROR("GLSL shader program has a geometry shader with unsupported primitive input type");
        m_Wrapper.DeleteProgram(m_Program);
        // Zeroed so that neither GetProgram nor the destructor uses the deleted name.
        m_Program = 0;
        return false;
    }
}

bool GlslGpuProgramGLES::Build(std::string_view text, ChannelAssigns& channels)
{
    const GlslStageSources sources = SplitGlslStages(text);
    if (!CompileStages(sources))
        return false;
    m_Program = m_Wrapper.CreateProgram(m_Shaders[kVertex], m_Shaders[kHull], m_Shaders[kDomain],
                                        m_Shaders[kGeometry], m_Shaders[kFragment]);
    // Attribute bindings take effect at the next link, so this must stand between creating the
    // program and linking it.
    BindGlslVertexInputs(m_Wrapper, sources.vertex, channels, m_Program);
    m_Wrapper.LinkProgram(m_Program);
    if (!m_Wrapper.CheckProgram(m_Program))
    {
        // The check leaves the deleted name all bits set; a failed program is program 0.
        m_Program = 0;
        return false;
    }
    return ReadStageFacts(sources);
}

void InstallGlslProgramMaker()
{
    GpuProgramMakers makers;
    makers.makeGLES = &MakeGlslProgram;
    SetGpuProgramMakers(makers);
}
