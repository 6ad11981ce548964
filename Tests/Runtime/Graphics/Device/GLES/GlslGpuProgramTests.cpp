/*
 * Follows GLSL text on its way to a usable program: splitting it into stages, adding a precision
 * line, compiling and linking, binding vertex inputs, reflecting uniforms and blocks into
 * parameter records, and sending values through the uniform cache. The two text steps are checked
 * with plain tables; the others need a current GLTestContext, and most go through BuiltProgram,
 * which builds a program and keeps its record. Tests provoke rare paths by editing the context's
 * capabilities or by swapping entry points in the wrapper, so both must be set before the build or
 * reflection they are meant to affect.
 */
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslReflectionGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Tests/Runtime/Graphics/Device/GLES/CountingGL.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Vertex and fragment fall back to the common text when they have no block, while hull and
// geometry stay empty, since an empty text is how those stages are marked absent.
TEST(GlslStageSplit, EachStageIsTheCommonTextAndItsBlocks)
{
    struct Case
    {
        const char* text;
        const char* vertex;
        const char* fragment;
        const char* hull;
        const char* geometry;
    };
    // In the second row, taking out both blocks, each with the line end after its #endif, leaves "
    // common\n\t". The vertex block "\nv\n" is put behind that, and trimming both ends gives
    // "common\n\t\nv". In the VERTEXFOO row nothing is recognised as a block, so the whole text is
    // common and reaches both default stages.
    const Case cases[] = {
        // No vertex block: the common text alone is compiled as the vertex stage.
        {"uniform vec4 c;\n#ifdef FRAGMENT\nvoid f(){}\n#endif\n", "uniform vec4 c;",
         "uniform vec4 c;\n\nvoid f(){}", "", ""},
        {"  common\n#ifdef VERTEX\nv\n#endif\n#ifdef FRAGMENT\nf\n#endif\n\t", "common\n\t\nv",
         "common\n\t\nf", "", ""},
        // A hull block of two characters is stray line endings, not a stage.
        {"#ifdef VERTEX\nv\n#endif\n#ifdef HULL\n\n#endif\n", "v", "", "", ""},
        {"#ifdef VERTEX\nv\n#endif\n#ifdef HULL\nh\n#endif\n", "v", "", "h", ""},
        // A longer keyword that begins with VERTEX is no vertex block.
        {"#ifdef VERTEXFOO\nx\n#endif\n", "#ifdef VERTEXFOO\nx\n#endif", "#ifdef VERTEXFOO\nx\n#endif", "",
         ""},
        {"#ifdef GEOMETRY\ngeo\n#endif\n", "", "", "", "geo"},
    };
    for (const Case& c : cases)
    {
        const GlslStageSources sources = SplitGlslStages(c.text);
        EXPECT_EQ(sources.vertex, c.vertex) << c.text;
        EXPECT_EQ(sources.fragment, c.fragment) << c.text;
        EXPECT_EQ(sources.hull, c.hull) << c.text;
        EXPECT_EQ(sources.geometry, c.geometry) << c.text;
    }
}

// GLSL wants #version ahead of everything else and #extension ahead of ordinary code, so the
// default precision line cannot simply go at the top.
TEST(GlslFragmentPrecision, TheDefaultLineFollowsTheDirectivesUnlessOneExists)
{
    struct Case
    {
        const char* source;
        bool highp;
        const char* expected;
    };
    // The line goes in before the first thing that is neither blank space nor a directive: in the
    // third row that is the v of void, after its two-space indent. A precision statement anywhere
    // in the text wins over the flag, so the fifth row keeps mediump although highp was asked for.
    // An empty source still gets the line.
    const Case cases[] = {
        {"#version 100\n#extension GL_OES_standard_derivatives : enable\nvoid main(){}", false,
         "#version 100\n#extension GL_OES_standard_derivatives : enable\nprecision mediump float;\nvoid "
         "main(){}"},
        {"void main(){}", true, "precision highp float;\nvoid main(){}"},
        {"  \n#define A 1\r\n  void main(){}", false,
         "  \n#define A 1\r\n  precision mediump float;\nvoid main(){}"},
        {"#version 100", true, "#version 100precision highp float;\n"},
        {"uniform float x; precision mediump float; void main(){}", true,
         "uniform float x; precision mediump float; void main(){}"},
        {"precision highp float;\nvoid main(){}", false, "precision highp float;\nvoid main(){}"},
        {"", false, "precision mediump float;\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddFragmentPrecision(c.source, c.highp), c.expected) << c.source;
}

// Each uniform is there for one reflection case: a matrix array, a vector array, an integer, and
// 2D and cube samplers. All of them take part in the output, because the linker may drop an unused
// uniform and reflection would then not see it.
const char* const kProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
in vec4 in_TEXCOORD5;
uniform mat4 orvel_MatrixVP;
uniform mat4 Bones[3];
out vec2 uv;
void main()
{
    uv = in_TEXCOORD0 + in_TEXCOORD5.xy;
    gl_Position = orvel_MatrixVP * Bones[int(in_TEXCOORD5.z)] * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
uniform vec4 C[4];
uniform int _Mode;
uniform sampler2D _MainTex;
uniform samplerCube _Sky;
uniform sampler2D _Detail;
in vec2 uv;
out vec4 color;
void main()
{
    color = _Color * C[_Mode] * texture(_MainTex, uv) * texture(_Sky, vec3(uv, 1.0)) * texture(_Detail, uv);
}
#endif
)";

// Builds a program the way the tests need it and keeps what the build filled in. The record is
// declared before the program, so it is destroyed after it.
struct BuiltProgram
{
    std::unique_ptr<GpuProgramCreationRecord> record =
        std::make_unique<GpuProgramCreationRecord>("Test/Shader");
    std::unique_ptr<GlslGpuProgramGLES> program;
    // The build adds the ids of the property names it meets here; collecting them is optional, and
    // a caller may pass null instead.
    std::vector<int32_t> names;

    // The source is made from the text's pointer and length, so the text has to live until the
    // constructor returns; a temporary string in the call does.
    BuiltProgram(GLWrapperGLES& wrapper, const std::string& text)
    {
        ExecuteInitializations(); // the property-name registry
        const GpuProgramSource source{text.data(), text.size()};
        program = std::make_unique<GlslGpuProgramGLES>(wrapper, source, *record, &names);
    }
    // Not for a program made from an empty source, whose record has no parameters to dereference.
    const GpuProgramParameters& Params() const { return *record->GetParams(); }
    // Finds a plain uniform by its property name. Null means that reflection recorded no such
    // value, which some tests expect. The pointer leads into the record's own list and is good as
    // long as this object lives.
    const ValueParam* Value(const char* name) const
    {
        const int32_t id = PropertyNameToID(name);
        for (const ValueParam& param : Params().GetValueParams())
            if (param.nameID == id)
                return &param;
        return nullptr;
    }
};

// GL itself is the yardstick: locations and units are asked from the linked program and compared
// with what reflection recorded.
TEST(GlslGpuProgram, BuildsBindsInputsAndReflectsItsUniformsAtEveryLevel)
{
    for (int32_t level : {2, 4})
    {
        SCOPED_TRACE(level);
        GLTestContext context;
        ASSERT_TRUE(context.Start(level));
        BuiltProgram built(*context.wrapper, kProgram);
        ASSERT_TRUE(built.program->IsSupported());
        const GLuint program = built.program->GetProgram();
        ASSERT_NE(program, 0u);
        EXPECT_TRUE(built.program->HasStage(GlslGpuProgramGLES::kVertex));
        EXPECT_FALSE(built.program->HasStage(GlslGpuProgramGLES::kGeometry));

        // Inputs at their fixed locations; TEXCOORD5 has a location but no shader channel.
        EXPECT_EQ(glGetAttribLocation(program, "in_POSITION0"), 0);
        EXPECT_EQ(glGetAttribLocation(program, "in_TEXCOORD0"), 3);
        EXPECT_EQ(glGetAttribLocation(program, "in_TEXCOORD5"), 8);
        // GetChannel takes a vertex component. Component 4 is TEXCOORD0, fed from channel 3, the
        // same number as its location. Component 9, five further on, is where TEXCOORD5 would be,
        // and -1 says nothing is bound there.
        const ChannelAssigns& channels = *built.record->GetChannelAssigns();
        EXPECT_EQ(channels.GetChannel(0), 0);
        EXPECT_EQ(channels.GetChannel(4), 3);
        EXPECT_EQ(channels.GetChannel(9), -1);

        // Values: a plain vector, the array C as its base and elements C0..C3 at their own locations.
        const ValueParam* colour = built.Value("_Color");
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->index, glGetUniformLocation(program, "_Color"));
        EXPECT_EQ(colour->columnCount, 4);
        ASSERT_NE(built.Value("C"), nullptr);
        // A column count of 0 sets the array's base entry apart from its elements, which have
        // entries of their own.
        EXPECT_EQ(built.Value("C")->columnCount, 0);
        for (int element = 0; element < 4; ++element)
        {
            // The recorded name drops the brackets: GL's "C[2]" is found as "C2". Both spellings
            // are built here to compare the two locations.
            const std::string name = "C" + std::to_string(element);
            ASSERT_NE(built.Value(name.c_str()), nullptr) << name;
            const std::string glName = "C[" + std::to_string(element) + "]";
            EXPECT_EQ(built.Value(name.c_str())->index, glGetUniformLocation(program, glName.c_str()))
                << name;
        }
        ASSERT_NE(built.Value("_Mode"), nullptr);
        EXPECT_EQ(built.Value("_Mode")->dataType, 1);
        // Matrix arrays have no entry for the base name.
        EXPECT_NE(built.Value("Bones2"), nullptr);
        EXPECT_EQ(built.Value("Bones"), nullptr);

        // Samplers numbered in the driver's order, each told its unit.
        const std::vector<TextureParam>& textures = built.Params().GetTextureParams();
        ASSERT_EQ(textures.size(), 3u);
        for (const TextureParam& texture : textures)
        {
            // The sampler order is the driver's choice, so the name is recovered from the id;
            // whatever is neither _MainTex nor _Sky counts as _Detail.
            const std::string name = texture.nameID == PropertyNameToID("_MainTex") ? "_MainTex"
                                     : texture.nameID == PropertyNameToID("_Sky")   ? "_Sky"
                                                                                    : "_Detail";
            // Starts at -1 so that a query that writes nothing cannot pass for unit 0.
            GLint unit = -1;
            glGetUniformiv(program, glGetUniformLocation(program, name.c_str()), &unit);
            EXPECT_EQ(unit, texture.textureUnit) << name;
            // The cube sampler is recorded with dimension 4, the flat ones with 2.
            EXPECT_EQ(texture.dimension, name == "_Sky" ? 4 : 2) << name;
        }
        EXPECT_EQ(built.Params().GetStatus(), GpuProgramParameters::kSealed);
        EXPECT_NE(std::find(built.names.begin(), built.names.end(), PropertyNameToID("_Color")),
                  built.names.end());
    }
}

// There are two kinds of failure. A program that does not compile or link ends as program 0, while
// one that links but needs more than the device has keeps its GL name and is only marked
// unsupported.
TEST(GlslGpuProgram, FailedProgramsAreProgramZeroAndUnsupported)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    GLWrapperGLES& wrapper = *context.wrapper;
    struct Case
    {
        const char* what;
        std::string text;
        const char* message;
    };
    // In the second row there is no VERTEX block, so the vertex stage is just the common #version
    // line and has no main function for the program to run.
    const Case cases[] = {
        {"a fragment that does not compile",
         "#version 300 es\n#ifdef VERTEX\nvoid main(){gl_Position=vec4(0);}\n#endif\n"
         "#ifdef FRAGMENT\nvoid main(){ nothing = 1; }\n#endif\n",
         "Note: Creation of internal variant of shader 'Test/Shader' failed.\n"},
        {"no vertex stage to link",
         "#version 300 es\n#ifdef FRAGMENT\nprecision mediump float;\nout vec4 c;\n"
         "void main(){ c = vec4(1.0); }\n#endif\n",
         "Note: Creation of internal variant of shader 'Test/Shader' failed.\n"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so a message from the row before cannot satisfy this one.
        ConsoleCapture capture;
        BuiltProgram built(wrapper, c.text);
        EXPECT_FALSE(built.program->IsSupported()) << c.what;
        EXPECT_EQ(built.program->GetProgram(), 0u) << c.what;
        EXPECT_NE(capture.Text().find(c.message), std::string::npos) << c.what << ": " << capture.Text();
    }

    // Vertex textures on a device without them: the vertex stage is refused and the link fails.
    context.caps.gles.hasVertexTextures = 0;
    {
        // The capability is changed after the context has started and takes effect on this next
        // build. It stays off for the last case as well, which does not mind, since kProgram
        // samples only in its fragment stage.
        ConsoleCapture capture;
        BuiltProgram built(wrapper,
                           "#version 300 es\n#ifdef VERTEX\nuniform sampler2D t;\nvoid main(){ "
                           "gl_Position = textureLod(t, vec2(0), 0.0); } // tex2Dlod\n#endif\n"
                           "#ifdef FRAGMENT\nprecision mediump float;\nout vec4 c;\nvoid main(){ c = "
                           "vec4(1.0); }\n#endif\n");
        EXPECT_FALSE(built.program->IsSupported());
        EXPECT_NE(capture.Text().find("GLES20: vprog textures are used, but not supported."),
                  std::string::npos)
            << capture.Text();
    }

    // More samplers than units: linked, but unsupported.
    context.caps.maxTextureUnits = 2;
    {
        // kProgram uses three samplers, one more than the two units allowed here. The count is
        // known only after linking, which is why the program name is not 0.
        ConsoleCapture capture;
        BuiltProgram built(wrapper, kProgram);
        EXPECT_FALSE(built.program->IsSupported());
        EXPECT_NE(built.program->GetProgram(), 0u);
        EXPECT_NE(
            capture.Text().find("Warning: Shader 'Test/Shader' exceeds the number of texture image units, "
                                "marking as unsupported.\n"),
            std::string::npos)
            << capture.Text();
    }
}

// Takes the general creation road, where a type number selects the installed maker, instead of
// constructing the GLES program directly.
TEST(GlslGpuProgram, ProgramCreationMakesItForTheOpenGLESTypes)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    ExecuteInitializations();
    InstallGlslProgramMaker();
    const std::string text = kProgram;
    const GpuProgramSource source{text.data(), text.size()};
    GpuProgramCreationRecord record("Test/Shader");
    // Which types run is the process's capability record; the test context keeps its own.
    GraphicsCapsGLES& processFacts = GetGraphicsCaps().gles;
    // A full copy, because the record is shared by the whole process and other tests read it too.
    const GraphicsCapsGLES saved = processFacts;
    processFacts.level = 2;
    // The call returns a bare pointer that the caller owns, hence the unique_ptr around it.
    std::unique_ptr<GpuProgram> program(CreateGpuProgramOfType(4, &source, record, 11));
    // Put back before the first ASSERT, since a failing ASSERT returns from the test and would
    // leave level 2 set for the tests that follow.
    processFacts = saved;
    ASSERT_NE(dynamic_cast<GlslGpuProgramGLES*>(program.get()), nullptr);
    EXPECT_TRUE(program->IsSupported());
    EXPECT_NE(record.GetParams(), nullptr);
    EXPECT_NE(record.GetChannelAssigns(), nullptr);
    // Takes the maker out again, so later tests do not depend on this one having run.
    SetGpuProgramMakers({});
}

// Nothing was compiled, so nothing failed: program 0 alone does not mean unsupported. The record
// gets no parameters, so code that reads them has to check for null first.
TEST(GlslGpuProgram, AnEmptySourceMakesNothingAndStaysSupported)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    BuiltProgram built(*context.wrapper, "");
    EXPECT_TRUE(built.program->IsSupported());
    EXPECT_EQ(built.program->GetProgram(), 0u);
    EXPECT_EQ(built.record->GetParams(), nullptr);
}

TEST(GlslVertexInputs, TangentTakesTheFirstFreeComponentAndTooManyInputsStop)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    GLWrapperGLES& wrapper = *context.wrapper;
    // An empty program is enough: attribute locations may be bound before any shader is attached,
    // and they take effect at the next link.
    const GLuint program = glCreateProgram();
    // Records the calls made through the wrapper's entry points. Take hands over the list and
    // starts a new one, so each check below sees only the calls since the last.
    CountingGL counting(wrapper.gl);

    // Components 0 to 5 are taken, which leaves 6 as the first free one, and there tangent's
    // channel 7 must land.
    ChannelAssigns taken;
    for (int32_t component = 0; component <= 5; ++component)
        taken.Bind(1, component);
    BindGlslVertexInputs(wrapper, "_glesTANGENT _glesTANGENT", taken, program);
    EXPECT_EQ(taken.GetChannel(6), 7);
    // The name occurs twice in the text but is bound once.
    EXPECT_EQ(counting.Take(), (std::vector<std::string>{"glBindAttribLocation"}));

    // A device with 4 inputs: TEXCOORD0 (location 3) binds, TEXCOORD1 (4) stops the binding.
    context.caps.gles.maxVertexAttribs = 4;
    ChannelAssigns channels;
    ConsoleCapture capture;
    BindGlslVertexInputs(wrapper, "in_TEXCOORD0 in_TEXCOORD1 in_TEXCOORD2", channels, program);
    // A single call also shows that TEXCOORD2 was not tried after TEXCOORD1 hit the limit.
    EXPECT_EQ(counting.Take(), (std::vector<std::string>{"glBindAttribLocation"}));
    EXPECT_EQ(channels.GetChannel(4), 3);
    EXPECT_EQ(channels.GetChannel(5), -1);
    EXPECT_NE(capture.Text().find("Shader uses too many vertex attributes for this platform"),
              std::string::npos);
    glDeleteProgram(program);
}

// The array index comes from a uniform, so the compiler cannot tell which elements of arr and Big
// are read and has to keep them all active. Big is made longer than reflection will list, and the
// light array has a built-in style name that is recorded under another one.
const char* const kBlockProgram = R"(#version 300 es
#ifdef VERTEX
void main() { gl_Position = vec4(0.0); }
#endif
#ifdef FRAGMENT
precision mediump float;
layout(std140) uniform Values
{
    vec4 first;
    vec4 second;
    vec4 arr[4];
};
uniform vec4 Big[150];
struct Light { vec4 diffuse; vec4 position; };
uniform Light _glesLightSource[4];
uniform int index;
out vec4 color;
void main()
{
    color = first + second + arr[index] + Big[index] + _glesLightSource[2].position;
}
#endif
)";

TEST(GlslReflection, BlockMembersLargeArraysAndAliases)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    ConsoleCapture capture;
    BuiltProgram built(*context.wrapper, kBlockProgram);
    ASSERT_TRUE(built.program->IsSupported()) << capture.Text();
    const GpuProgramParameters& params = built.Params();

    ASSERT_EQ(params.GetConstantBuffers().size(), 1u);
    const ConstantBufferParam& block = params.GetConstantBuffers()[0];
    EXPECT_EQ(block.nameID, PropertyNameToID("Values"));
    // Under std140 each vec4 takes 16 bytes: two single vectors and four array elements make 6 *
    // 16 = 96.
    EXPECT_EQ(block.size, 96);
    // The binding the reflection gave the block (its index), which the draws bind its buffer at.
    EXPECT_EQ(block.bindIndex, 0);
    // Gathered in element order, so the order of the block's list does not matter; a missing
    // element leaves the list too short and fails the comparison.
    std::vector<int32_t> offsets;
    for (int element = 0; element < 4; ++element)
    {
        const int32_t id = PropertyNameToID(("arr" + std::to_string(element)).c_str());
        for (const ValueParam& value : block.values)
            if (value.nameID == id)
                offsets.push_back(value.index);
    }
    // For a block member the index is a byte offset, not a GL location. The array starts behind
    // first and second, at 2 * 16 = 32, and moves on by 16 for each element.
    EXPECT_EQ(offsets, (std::vector<int32_t>{32, 48, 64, 80}));

    EXPECT_NE(capture.Text().find("GLSL: array sizes larger than 99 not supported"), std::string::npos);
    // Of the 150 elements, 0 to 98 are recorded, which makes 99; the rest are left out with the
    // logged message, and the program remains supported.
    EXPECT_NE(built.Value("Big98"), nullptr);
    EXPECT_EQ(built.Value("Big99"), nullptr);

    // The position of light 2 is recorded under the engine's name with the element number at its
    // end, but its location is still the one GL gives for the original spelling.
    const ValueParam* light = built.Value("orvel_LightPosition2");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->index,
              glGetUniformLocation(built.program->GetProgram(), "_glesLightSource[2].position"));
}

// What a desktop driver reports: a built-in "gl_" uniform next to the program's own.
struct FakeUniform
{
    const char* name;
    GLenum type;
};
constexpr FakeUniform kFakeUniforms[] = {{"gl_ModelViewMatrix", GL_FLOAT_MAT4}, {"_Tint", GL_FLOAT_VEC4}};
// Any query but the uniform count answers 0, so the reflection finds nothing else to walk through.
void FakeGetProgramiv(GLuint, GLenum what, GLint* value)
{
    *value = what == GL_ACTIVE_UNIFORMS ? GLint(std::size(kFakeUniforms)) : 0;
}
// Reads the table without a range check and relies on the caller staying below the count that
// FakeGetProgramiv gives.
void FakeGetActiveUniform(GLuint, GLuint index, GLsizei, GLsizei* length, GLint* size, GLenum* type,
                          GLchar* name)
{
    std::strcpy(name, kFakeUniforms[index].name);
    *length = GLsizei(std::strlen(name));
    *size = 1;
    *type = kFakeUniforms[index].type;
}
// The two answers differ, so a built-in that slipped through would show up as an entry with
// location 9.
GLint FakeGetUniformLocation(GLuint, const GLchar* name)
{
    return std::strcmp(name, "_Tint") == 0 ? 5 : 9;
}

TEST(GlslReflection, BuiltinGLUniformsAreSkipped)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    ExecuteInitializations();
    GLWrapperGLES& wrapper = *context.wrapper;
    // Keeps the real entry points; they are put back ahead of the ASSERT below, which may leave
    // the test early while the context still has to be taken down.
    const GLEntryPoints real = wrapper.gl;
    wrapper.gl.GetProgramiv = FakeGetProgramiv;
    wrapper.gl.GetActiveUniform = FakeGetActiveUniform;
    wrapper.gl.GetUniformLocation = FakeGetUniformLocation;
    // With uniform blocks and compute switched off, the reflection asks only about plain uniforms,
    // and those are the queries that have fakes.
    context.caps.gles.hasUniformBuffers = false;
    context.caps.hasComputeShaders = false;
    GpuProgramParameters params;
    // Program 1 is never created; the fakes ignore the program argument. The null skips the
    // collecting of names.
    ReflectGlslProgram(wrapper, 1, params, nullptr);
    wrapper.gl = real;
    ASSERT_EQ(params.GetValueParams().size(), 1u);
    EXPECT_EQ(params.GetValueParams()[0].nameID, PropertyNameToID("_Tint"));
    EXPECT_EQ(params.GetValueParams()[0].index, 5);
}

// A storage block finds its counter by name: P goes with P_counter. An image is recorded with the
// binding its layout declares.
TEST(GlslReflection, StorageBlocksTakeTheirCounterAndImagesTheirUnit)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    if (!context.caps.hasComputeShaders)
        GTEST_SKIP() << "no compute level on this driver";
    const char* const text = R"(#version 310 es
#ifdef VERTEX
void main() { gl_Position = vec4(0.0); }
#endif
#ifdef FRAGMENT
precision mediump float;
layout(binding = 2, offset = 4) uniform atomic_uint P_counter;
layout(std430, binding = 3) buffer P { uint values[]; };
layout(rgba8, binding = 1) writeonly uniform highp image2D Target;
out vec4 color;
void main()
{
    values[atomicCounterIncrement(P_counter)] = 1u;
    imageStore(Target, ivec2(0), vec4(1.0));
    color = vec4(1.0);
}
#endif
)";
    ConsoleCapture capture;
    BuiltProgram built(*context.wrapper, text);
    // Not an error: OpenGL ES 3.1 lets a driver offer no atomic counters, storage blocks or images
    // in fragment shaders.
    if (!built.program->IsSupported())
        GTEST_SKIP() << "the driver has no fragment atomic counters or images: " << capture.Text();
    const GpuProgramParameters& params = built.Params();
    EXPECT_EQ(params.GetAtomicCounterBindings(), (std::vector<int32_t>{2}));
    ASSERT_EQ(params.GetBufferParams().size(), 1u);
    const BufferParam& buffer = params.GetBufferParams()[0];
    EXPECT_EQ(buffer.nameID, PropertyNameToID("P"));
    EXPECT_EQ(buffer.bindingIndex, 3);
    // The block's own binding is 3; these two describe its counter instead, the binding 2 and the
    // byte offset 4 from the counter's layout.
    EXPECT_EQ(buffer.value0, 2);
    EXPECT_EQ(buffer.value1, 4);
    ASSERT_EQ(params.GetImageParams().size(), 1u);
    EXPECT_EQ(params.GetImageParams()[0].nameID, PropertyNameToID("Target"));
    EXPECT_EQ(params.GetImageParams()[0].unit, 1);
}

// The cache remembers the last value of each location and drops a call that would change nothing,
// so whoever sets a uniform behind its back would leave it out of date.
TEST(GlslUniformCache, UnchangedValuesAreNotSentAgainAndIntegersAreTruncated)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    GLWrapperGLES& wrapper = *context.wrapper;
    BuiltProgram built(wrapper, kProgram);
    ASSERT_TRUE(built.program->IsSupported());
    const GLuint program = built.program->GetProgram();
    // glUniform calls write to the program in use, so it has to be current before the cache sends
    // anything.
    wrapper.UseProgram(program);
    UniformCacheGLES& cache = built.program->GetUniformCache();
    EXPECT_GT(cache.GetSlotCount(), 0u);

    const GLint colour = glGetUniformLocation(program, "_Color");
    const float value[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    CountingGL counting(wrapper.gl);
    cache.Set(wrapper.gl, false, colour, 4, value);
    // Same location and same value as the line before, so this must not reach GL; the list below
    // holds one call for the two.
    cache.Set(wrapper.gl, false, colour, 4, value);
    EXPECT_EQ(counting.Take(), (std::vector<std::string>{"glUniform4fv"}));
    // Read back with GL directly, past the wrapper, so this shows what the driver holds and not
    // what the cache believes.
    float read[4] = {};
    glGetUniformfv(program, colour, read);
    EXPECT_EQ(read[2], 0.75f);

    const GLint mode = glGetUniformLocation(program, "_Mode");
    // The cut is toward zero on both sides: rounding would give 2 and -2, and rounding down would
    // give -2 for the negative value.
    for (const auto& [sent, expected] : {std::pair{1.9f, 1}, std::pair{-1.9f, -1}})
    {
        // Values arrive as floats even for an integer uniform; the true argument below asks for
        // the conversion. One column means that only the first entry counts.
        const float values[4] = {sent, 0, 0, 0};
        cache.Set(wrapper.gl, true, mode, 1, values);
        GLint got = 0;
        glGetUniformiv(program, mode, &got);
        EXPECT_EQ(got, expected) << sent;
    }
}
} // namespace
