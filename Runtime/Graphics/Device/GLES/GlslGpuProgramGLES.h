#pragma once

#include "Runtime/Graphics/Device/GLES/UniformCacheGLES.h"
#include "Runtime/Graphics/Device/GpuProgram.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ChannelAssigns;
class GLWrapperGLES;
struct GpuProgramSource;

// The OpenGL ES back end's GPU program: one linked GL program built from a
// single GLSL text whose stages are "#ifdef VERTEX", "#ifdef FRAGMENT", ...
// blocks around a common part. Construction compiles and links it, binds the
// vertex inputs to fixed locations by name (recording which shader channel
// feeds which vertex component) and reflects the program into the creation
// record's parameters. A program that failed keeps GL program 0 and answers
// IsSupported false. Lives on the thread that owns the GL context.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    enum Stage : int32_t
    {
        kVertex = 1,
        kFragment = 2,
        kGeometry = 3,
        kHull = 4,
        kDomain = 5,
        kStageCount = 6,
    };

    // `nameCollector` (may be null) receives the property names reflection
    // registers. The program type is not used by GL.
    GlslGpuProgramGLES(GLWrapperGLES& wrapper, const GpuProgramSource& source,
                       GpuProgramCreationRecord& record, std::vector<int32_t>* nameCollector);
    ~GlslGpuProgramGLES() override;

    void Prepare() override {}
    uint32_t GetProgram() const { return m_Program; }
    bool HasStage(Stage stage) const { return m_StageFlags[stage] != 0; }
    bool HasTessellation() const { return HasStage(kHull) || HasStage(kDomain); }
    // 0 triangles, 1 triangle strip, 3 lines, 4 line strip, 5 points.
    int32_t GetGeometryInput() const { return m_GeometryInput; }
    int32_t GetPatchVertices() const { return m_PatchVertices; }
    UniformCacheGLES& GetUniformCache() { return m_UniformCache; }

private:
    bool Build(std::string_view text, ChannelAssigns& channels);
    bool CompileStages(const struct GlslStageSources& sources);
    bool ReadStageFacts(const struct GlslStageSources& sources);

    GLWrapperGLES& m_Wrapper;
    UniformCacheGLES m_UniformCache;
    uint32_t m_Shaders[kStageCount] = {};
    uint8_t m_StageFlags[kStageCount] = {};
    uint32_t m_Program = 0;
    int32_t m_GeometryInput = 0;
    int32_t m_PatchVertices = 0;
};

// The sources of each stage cut from one text: the common part followed by
// the stage's blocks, trimmed; geometry, hull and domain only when their
// blocks are longer than two characters.
struct GlslStageSources
{
    std::string vertex, fragment, geometry, hull, domain;
};
GlslStageSources SplitGlslStages(std::string_view text);

// For OpenGL ES 2.0: the fragment source with a default float precision line
// after its leading directive lines, unless it already declares one.
std::string AddFragmentPrecision(std::string_view source, bool highp);

// Binds the vertex inputs the source names to their fixed locations and
// records their channels; tessellation position and tangent take their own
// rules. Stops with an error at a location the device does not have.
void BindGlslVertexInputs(GLWrapperGLES& wrapper, std::string_view vertexSource, ChannelAssigns& channels,
                          uint32_t program);

// Installs the program maker of the OpenGL ES types: programs are made on
// the wrapper active when they are asked for (none: null).
void InstallGlslProgramMaker();
