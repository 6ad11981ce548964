/*
 * Draws small meshes, and vertices made by the shader alone, through a GfxDeviceGLES into a 32x32
 * screen buffer, then checks pixels, recorded GL calls and frame statistics. DrawScene carries the
 * common path: Start sets up the screen and makes the device current, Build compiles a program,
 * SetMesh fills the buffers, Bind prepares and passes the uniform values, and Draw submits ranges.
 * TextureScene adds a program that samples a texture across the screen. MatrixUploads and
 * BarrierCalls swap a GL entry point for a recorder for as long as they live, so what they see
 * depends on where in a test they are constructed.
 */
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/ComputeGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/CountingGL.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/Device/GLES/UniformColourPrograms.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kSize = 32;
// The first entry stands where a program name goes in an argument list; the second is the switch
// itself. Start passes the count 2 along with the array.
constexpr const char* kNoExtensions[] = {"orvel_tests", "-no-extensions"};
using Pixel = std::array<int, 4>;
const Pixel kBlack{0, 0, 0, 255};

// One vertex of every test mesh: a float position, byte colour and float normal.
struct Vertex
{
    float x, y, z;
    uint8_t rgba[4];
    float nx, ny, nz;
};
// 12 bytes of position, 4 of colour and 12 of normal, without padding. The stride in SetMesh and
// the offsets in MeshLayout rest on this, so a change to Vertex has to be carried into both.
static_assert(sizeof(Vertex) == 28);

VertexChannelsLayout MeshLayout()
{
    // The second number of an entry is the byte offset inside Vertex. The channels are not in
    // memory order: the normal, channel 1, lies at 16, behind the colour, channel 2, at 12.
    VertexChannelsLayout layout;
    layout.channels[0] = {0, 0, 0, 3};  // position
    layout.channels[1] = {0, 16, 0, 3}; // normal
    layout.channels[2] = {0, 12, 2, 4}; // colour bytes
    return layout;
}

// A rectangle from (x0, y0) to (x1, y1) in clip space, one colour, normals
// (0, 0, 1); clockwise, the winding the device draws as front faces.
void AddRectangle(std::vector<Vertex>& vertices, float x0, float y0, float x1, float y1, Pixel colour)
{
    // Each channel is narrowed to a byte, so colours must stay within 0 to 255; 256 would wrap to
    // 0.
    const auto rgba = [&]
    {
        return std::array<uint8_t, 4>{uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2]),
                                      uint8_t(colour[3])};
    }();
    // Corner order is lower left, upper left, upper right, lower right. kRectangleIndices and the
    // index lists written out in the tests depend on it for both the split into triangles and the
    // winding.
    for (auto [x, y] : {std::pair{x0, y0}, std::pair{x0, y1}, std::pair{x1, y1}, std::pair{x1, y0}})
        vertices.push_back({x, y, 0.0f, {rgba[0], rgba[1], rgba[2], rgba[3]}, 0.0f, 0.0f, 1.0f});
}

// Two triangles that share the diagonal from corner 0 to corner 2. For a second rectangle in the
// same vertex list, add 4 to each index or draw with a base vertex of 4.
const std::vector<uint16_t> kRectangleIndices = {0, 1, 2, 0, 2, 3};

// The normals are (0, 0, 1): read from anywhere else they would move the mesh.
const char* const kVertexColourES3 = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec3 in_NORMAL0;
uniform mat4 glstate_matrix_mvp;
out vec4 colour;
void main()
{
    colour = in_COLOR0;
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xy + in_NORMAL0.xy, in_NORMAL0.z - 1.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 colour;
out vec4 fragColor;
void main() { fragColor = colour; }
#endif
)";

// Does the same work as the ES 3 text with GLSL ES 1.00 syntax and different attribute names, so a
// test can expect the same pixels from either one.
const char* const kVertexColourES2 = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
varying vec4 colour;
void main()
{
    colour = _glesColor;
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy + _glesNormal.xy, _glesNormal.z - 1.0, 1.0);
}
#endif
#ifdef FRAGMENT
varying vec4 colour;
void main() { gl_FragColor = colour; }
#endif
)";

// Every per-object matrix, each read so that none is optimised away.
const char* const kAllMatrices = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform mat4 glstate_matrix_transpose_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
out float unused;
void main()
{
    vec4 p = in_POSITION0;
    unused = (glstate_matrix_modelview0 * p).x + (_Object2World * p).y + (_World2Object * p).z +
             (glstate_matrix_transpose_modelview0 * p).w + (glstate_matrix_invtrans_modelview0 * p).x;
    gl_Position = glstate_matrix_mvp * p;
}
#endif
#ifdef FRAGMENT
precision highp float;
in float unused;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, step(1e30, abs(unused)), 0.0, 1.0); }
#endif
)";

// The combined matrix and the colour in one uniform block.
const char* const kBlockColour = R"(#version 300 es
precision highp float;
layout(std140) uniform PerDraw { mat4 glstate_matrix_mvp; vec4 _Color; };
#ifdef VERTEX
in vec4 in_POSITION0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
)";

// A triangle over the lower left half of the screen from the vertex index alone.
const char* const kNoGeometry = R"(#version 300 es
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
void main()
{
    vec2 corner = vec2(gl_VertexID == 2 ? 1.0 : -1.0, gl_VertexID == 1 ? 1.0 : -1.0);
    gl_Position = glstate_matrix_mvp * vec4(corner, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 1.0, 1.0, 1.0); }
#endif
)";

// The vertex stage names an identifier that is declared nowhere, which GLSL rejects at compile
// time. The tests use it to get a program object whose GL program is 0.
const char* const kDoesNotCompile = R"(#version 300 es
#ifdef VERTEX
void main() { gl_Position = undeclared; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
#endif
)";

// Matrices are stored column by column, so elements 12 and 13 are the x and y of the translation
// column. An x of 0.25 moves a mesh by 0.25 * 16 = 4 pixels.
Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.m_Data[12] = x;
    matrix.m_Data[13] = y;
    return matrix;
}

// A device at a level drawing into a black screen buffer, current for the
// whole test, with the programs and buffers the test makes.
struct DrawScene
{
    // Declared first and so destroyed last: the destructor body, which still deletes GL objects,
    // runs while the screen exists.
    GLTestScreen screen;
    // Handed to the device in Start. Tests read it afterwards to learn what the device found, for
    // example whether base-vertex draws are available.
    GraphicsCaps caps;
    // Null until Start has created it, and null again if Init fails; the destructor uses that to
    // decide whether there are buffers and programs to release.
    GfxDeviceGLES* device = nullptr;
    // Runs parallel to programs: records[i] belongs to programs[i]. Build appends to both, and
    // RecordOf relies on the equal positions.
    std::vector<GpuProgramCreationRecord*> records;
    std::vector<GlslGpuProgramGLES*> programs;
    // Whatever is listed here is deleted by the destructor. A test that creates a buffer of its
    // own adds it here instead of deleting it.
    std::vector<GfxBuffer*> buffers;
    // Holds the values of the latest Bind. It is a member so that the memory passed to the device
    // outlives the call; the next Bind overwrites it.
    std::vector<uint8_t> values;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    GfxVertexStream stream;

    // Returns false when the screen or the device cannot be had, so callers wrap it in
    // ASSERT_TRUE. The steps are ordered: command line, initializations, GL screen, device, and
    // only then the matrices and the first clear, which need a device.
    bool Start(int32_t level, bool noExtensions = false)
    {
        // Set before the device exists, so that the switch is in place when Init works out its
        // capabilities. Without the switch the command line is emptied.
        SetupCommandLine(noExtensions ? 2 : 0, noExtensions ? kNoExtensions : nullptr);
        ExecuteInitializations(); // the property-name registry
        // Level 1 asks the screen for 2 and the higher levels for 3, in step with the shader
        // texts: GLSL ES 1.00 for level 1, and 3.00 or 3.10 above it.
        if (!screen.Start(level == 1 ? 2 : 3, kSize, kSize))
            return false;
        // Lives until Start returns, so anything the device prints while starting is captured too.
        ConsoleCapture quiet;
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        if (!device->Init(level))
        {
            // The device is deleted here and the pointer cleared, because the destructor still
            // runs after a failed Start and would otherwise use the dead device to delete buffers.
            OrvelDelete(device, kMemGfxDevice);
            device = nullptr;
            ADD_FAILURE() << "no device at level " << level;
            return false;
        }
        SetGfxDevice(device); // programs register their uniform blocks with it
        screen.Show(*device);
        device->BeginFrame();
        device->SetViewport(GfxRect{0, 0, kSize, kSize});
        // A camera sets these; the device starts with a zero view matrix.
        device->SetViewMatrix(Matrix4x4f().SetIdentity());
        // With view and projection both identity, mesh positions are clip positions until a test
        // sets a matrix of its own.
        device->SetProjectionMatrix(Matrix4x4f().SetIdentity());
        ClearScreen();
        return true;
    }

    // Buffers and programs are released through the device, so they go before DestroyGfxDevice.
    // The records follow the programs, which were constructed with a reference to them. Resetting
    // the command line keeps -no-extensions from reaching the next test.
    ~DrawScene()
    {
        if (device != nullptr)
        {
            for (GfxBuffer* buffer : buffers)
                device->DeleteBuffer(buffer);
            for (GlslGpuProgramGLES* program : programs)
                device->DestroyGpuProgram(program);
        }
        for (GpuProgramCreationRecord* record : records)
            delete record;
        DestroyGfxDevice();
        SetupCommandLine(0, nullptr);
    }

    void ClearScreen() { device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0); }

    // Returns a program even when the text does not compile; callers check IsSupported or
    // GetProgram. Start must have succeeded, since the constructor takes the device's wrapper and
    // a uniform block is registered with the current device.
    GlslGpuProgramGLES* Build(const char* text)
    {
        // Allocated singly, so that a growing vector moves only the pointers and the reference
        // given to the program stays valid.
        records.push_back(new GpuProgramCreationRecord("Test/Draw"));
        const GpuProgramSource source{text, std::strlen(text)};
        programs.push_back(new GlslGpuProgramGLES(device->GetWrapper(), source, *records.back(), nullptr));
        return programs.back();
    }
    GpuProgramCreationRecord& RecordOf(const GlslGpuProgramGLES* program)
    {
        // The program must be one that Build returned: the position found is used as an index
        // without a check.
        const size_t at = size_t(std::find(programs.begin(), programs.end(), program) - programs.begin());
        return *records[at];
    }

    // Binds the program with its values taken from the sheet.
    void Bind(GlslGpuProgramGLES* program, const ShaderPropertySheet* sheet)
    {
        // May be null, in which case no values are prepared and the device gets null for both the
        // parameters and the values. A null sheet is allowed as well and is passed on as it is.
        GpuProgramParameters* params = RecordOf(program).GetParams();
        values.clear();
        if (params != nullptr)
            params->PrepareValues(sheet, nullptr, device->GetBuiltinParamValues(), values, 0, nullptr,
                                  nullptr);
        // One slot per shader stage, all null to begin with. The whole GLSL program, vertex and
        // fragment stage together, goes into slot 1.
        GpuProgram* stagePrograms[kShaderStageCount] = {};
        const GpuProgramParameters* stageParams[kShaderStageCount] = {};
        const uint8_t* stageValues[kShaderStageCount] = {};
        stagePrograms[1] = program;
        stageParams[1] = params;
        stageValues[1] = params != nullptr ? values.data() : nullptr;
        device->SetShadersThreadable(stagePrograms, stageParams, stageValues);
    }

    // The buffers are created on the first call and refilled by later ones. The stream is pointed
    // back at the scene's own vertex buffer each time.
    void SetMesh(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices)
    {
        if (vertexBuffer == nullptr)
        {
            buffers.push_back(vertexBuffer = device->CreateVertexBuffer());
            buffers.push_back(indexBuffer = device->CreateIndexBuffer());
        }
        device->UpdateBuffer(vertexBuffer, 0, 0, uint32_t(vertices.size() * sizeof(Vertex)), vertices.data(),
                             0);
        // Indices are 16 bits wide, hence 2 bytes each: the six of a rectangle take 12 bytes,
        // while its four vertices take 4 * 28 = 112.
        device->UpdateBuffer(indexBuffer, 0, 0, uint32_t(indices.size() * 2), indices.data(), 0);
        stream = {vertexBuffer, sizeof(Vertex)};
    }

    // The program argument selects only the channel assignment, that is, which mesh channel feeds
    // which attribute. The program that draws is the one bound last, so Bind has to come first
    // with the same program. Without indexed the device gets a null index buffer and takes the
    // vertices in order.
    void Draw(const GlslGpuProgramGLES* program, const std::vector<DrawBuffersRange>& ranges,
              bool indexed = true)
    {
        device->DrawBuffers(indexed ? indexBuffer : nullptr, &stream, 1, ranges.data(),
                            int32_t(ranges.size()), device->GetVertexDeclaration(MeshLayout()),
                            RecordOf(program).GetChannelAssigns());
    }
    void DrawRectangle(const GlslGpuProgramGLES* program)
    {
        // Topology 0 is a triangle list. The range reads 6 indices with base vertex 0 and spans 4
        // vertices, which fits a mesh that starts with one rectangle and kRectangleIndices.
        Draw(program, {DrawBuffersRange{0, 0, 6, 0, 0, 4, 1}});
    }

    Pixel At(int32_t x, int32_t y) const { return screen.ReadPixel(x, y); }
};

// Allows a difference of 1 per channel, because a colour such as 0.5 becomes 127.5 of 255 and may
// be stored as 127 or 128. Alpha is compared as well.
void ExpectPixel(const Pixel& actual, const Pixel& expected, const char* where)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(actual[size_t(i)] - expected[size_t(i)]), 1) << where << " channel " << i;
}

const char* UniformColourSource(int32_t level)
{
    return level == 1 ? kUniformColourES2 : kUniformColourES3;
}

TEST(GfxDeviceGLESDraw, AProgramWithAColourUniformDrawsItsTrianglesAtEveryLevel)
{
    // Each level gets a scene of its own, destroyed at the end of the pass, so no device state
    // carries over from one level to the next.
    for (int32_t level : {1, 2, 4})
    {
        SCOPED_TRACE(level);
        DrawScene scene;
        ASSERT_TRUE(scene.Start(level));
        GlslGpuProgramGLES* program = scene.Build(UniformColourSource(level));
        ASSERT_TRUE(program->IsSupported());
        std::vector<Vertex> vertices;
        // The vertices are black like the background. Colour on the screen can then only have come
        // from the uniform.
        AddRectangle(vertices, -0.5f, -0.5f, 0.5f, 0.5f, kBlack);
        scene.SetMesh(vertices, kRectangleIndices);

        ShaderPropertySheet sheet(kMemMaterial);
        sheet.SetVector(FastPropertyName{PropertyNameToID("_Color")}, Vector4f(1.0f, 0.5f, 0.25f, 1.0f),
                        true);
        // Moved right by an eighth of the screen: the combined matrix reaches the program.
        scene.device->SetWorldMatrix(Translation(0.25f, 0.0f));
        // The world matrix is set before the program is bound here, but the matrices are sent by
        // the draw, so one changed after Bind would still arrive.
        scene.Bind(program, &sheet);
        scene.DrawRectangle(program);

        // The rectangle spans clip x from -0.25 to 0.75 after the move, pixels 12 to 27, and y
        // pixels 8 to 23. The second and third points lie on opposite sides of the diagonal, so a
        // missing triangle shows. Pixel (10, 16) belonged to the unmoved rectangle, 8 to 23, and
        // must now be black.
        ExpectPixel(scene.At(20, 16), {255, 128, 64, 255}, "inside");
        ExpectPixel(scene.At(26, 10), {255, 128, 64, 255}, "inside, in the first triangle");
        ExpectPixel(scene.At(14, 22), {255, 128, 64, 255}, "inside, in the second triangle");
        ExpectPixel(scene.At(10, 16), kBlack, "where the rectangle was before it moved");
        ExpectPixel(scene.At(30, 16), kBlack, "right of it");
        ExpectPixel(scene.At(20, 28), kBlack, "above it");
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        // A sheet changes the bound program's colour; the mesh stays where it is.
        ShaderPropertySheet green(kMemMaterial);
        green.SetVector(FastPropertyName{PropertyNameToID("_Color")}, Vector4f(0.0f, 1.0f, 0.0f, 1.0f), true);
        scene.device->SetShaderProperties(green);
        scene.DrawRectangle(program);
        ExpectPixel(scene.At(20, 16), {0, 255, 0, 255}, "after the sheet");
        ExpectPixel(scene.At(10, 16), kBlack, "after the sheet, outside");
    }
}

TEST(GfxDeviceGLESDraw, ByteColoursBesideFloatNormalsDrawUnchanged)
{
    for (int32_t level : {1, 2})
    {
        SCOPED_TRACE(level);
        DrawScene scene;
        ASSERT_TRUE(scene.Start(level));
        GlslGpuProgramGLES* program = scene.Build(level == 1 ? kVertexColourES2 : kVertexColourES3);
        ASSERT_TRUE(program->IsSupported());
        std::vector<Vertex> vertices;
        // The four channels of each colour differ from one another, so swapped bytes would show.
        // The alpha of 128 also shows that the colour is written as it is and not blended with the
        // black below.
        const Pixel left{200, 100, 50, 255}, right{7, 180, 255, 128};
        AddRectangle(vertices, -1.0f, -1.0f, 0.0f, 1.0f, left);
        AddRectangle(vertices, 0.0f, -1.0f, 1.0f, 1.0f, right);
        // The second rectangle starts at vertex 4, so its indices are the first six plus 4, all
        // drawn as one range of 12.
        scene.SetMesh(vertices, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
        scene.Bind(program, nullptr);
        scene.Draw(program, {DrawBuffersRange{0, 0, 12, 0, 0, 8, 1}});
        ExpectPixel(scene.At(5, 16), left, "left");
        ExpectPixel(scene.At(27, 3), right, "right");
    }
}

// The locations of the matrices sent, in order, by glUniformMatrix4fv.
struct MatrixUploads
{
    // Static because the GL entry point is a plain function pointer that cannot carry an object.
    // Only one recorder may therefore exist at a time.
    static inline std::vector<GLint> locations;
    static inline decltype(GLEntryPoints::UniformMatrix4fv) original = nullptr;
    // Passes the call on after noting it, so the matrices really arrive and their values can be
    // read back from the program.
    static void Record(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
    {
        locations.push_back(location);
        original(location, count, transpose, value);
    }

    GLEntryPoints& gl;
    explicit MatrixUploads(GLEntryPoints& entries) : gl(entries)
    {
        // Saved before the pointer is replaced. A second recorder made while the first lives would
        // save Record itself here, and the call would then recurse without end.
        original = gl.UniformMatrix4fv;
        gl.UniformMatrix4fv = &Record;
        // The list outlives the recorder, so it is emptied when a new one starts.
        locations.clear();
    }
    ~MatrixUploads() { gl.UniformMatrix4fv = original; }
};

constexpr const char* kMatrixNames[] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0",           "_Object2World",
    "_World2Object",      "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0"};

// Turns the recorded locations back into names. Locations are chosen by the driver and hold for
// one program only, so the program must be the one that was drawn with. The set hides repeated
// uploads; the caller compares the number of locations as well.
std::set<std::string> SentNames(uint32_t program)
{
    std::set<std::string> names;
    for (GLint location : MatrixUploads::locations)
        for (const char* name : kMatrixNames)
            if (glGetUniformLocation(program, name) == location)
                names.insert(name);
    return names;
}

// Reads the value stored in the program object, which need not be the one in use. The name must be
// an active uniform of the program, since the query takes a real location.
Matrix4x4f UniformValue(uint32_t program, const char* name)
{
    Matrix4x4f value;
    glGetUniformfv(program, glGetUniformLocation(program, name), value.m_Data);
    return value;
}

void ExpectNear(const Matrix4x4f& actual, const Matrix4x4f& expected, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m_Data[i], expected.m_Data[i], 1e-5f) << what << " element " << i;
}

TEST(GfxDeviceGLESDraw, EachDrawSendsTheBuiltInMatricesWhoseInputsChanged)
{
    DrawScene scene;
    ASSERT_TRUE(scene.Start(2));
    GlslGpuProgramGLES* program = scene.Build(kAllMatrices);
    ASSERT_TRUE(program->IsSupported());
    std::vector<Vertex> vertices;
    AddRectangle(vertices, -0.5f, -0.5f, 0.5f, 0.5f, kBlack);
    scene.SetMesh(vertices, kRectangleIndices);
    GfxDeviceGLES& device = *scene.device;
    Matrix4x4f projection;
    projection.SetIdentity();
    // Scaling x by one half makes the combined matrix differ from the model-view matrix, so
    // sending one in place of the other is noticed.
    projection.m_Data[0] = 0.5f;
    device.SetProjectionMatrix(projection);
    scene.Bind(program, nullptr);
    // Has the same contents as the scene's own index buffer, so a step that switches to it changes
    // which buffer is bound and nothing else.
    GfxBuffer* otherIndices = device.CreateIndexBuffer();
    scene.buffers.push_back(otherIndices);
    device.UpdateBuffer(otherIndices, 0, 0, uint32_t(kRectangleIndices.size() * 2), kRectangleIndices.data(),
                        0);

    const std::set<std::string> all(std::begin(kMatrixNames), std::end(kMatrixNames));
    // The combined matrix is expected with every draw, even when no input changed; the other five
    // are expected only when something calls for them.
    const std::set<std::string> mvpOnly{"glstate_matrix_mvp"};
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::set<std::string> sent;
    };
    // The steps share one device and build on each other, so their order matters: "the same
    // matrices again" holds only after a draw has sent them. A projection goes into the combined
    // matrix alone, while a new view, a new binding or a different index buffer is expected to
    // send all six.
    const Step steps[] = {
        {"the first draw after binding", [] {}, all},
        {"the same matrices again", [] {}, mvpOnly},
        {"a new view", [&] { device.SetViewMatrix(Translation(0.25f, 0.0f)); }, all},
        {"a new world matrix read back before the draw",
         [&]
         {
             // The read makes the device work out the product before the draw asks for it. The
             // draw must still see the world matrix as changed and send the matrices that depend
             // on it.
             device.SetWorldMatrix(Translation(0.0f, 0.125f));
             device.GetWorldViewMatrix();
         },
         all},
        {"a new projection", [&] { device.SetProjectionMatrix(projection); }, mvpOnly},
        {"the program bound again", [&] { scene.Bind(program, nullptr); }, all},
        {"another index buffer", [&] { scene.indexBuffer = otherIndices; }, all},
        {"that index buffer again", [] {}, mvpOnly},
    };
    for (const Step& step : steps)
    {
        // Runs before the recorder exists, so uploads made by the action itself, such as a Bind,
        // are not counted as the draw's.
        step.act();
        MatrixUploads uploads(device.GetWrapper().gl);
        scene.DrawRectangle(program);
        EXPECT_EQ(SentNames(program->GetProgram()), step.sent) << step.what;
        // Catches a matrix sent twice, which the set of names above cannot show.
        EXPECT_EQ(MatrixUploads::locations.size(), step.sent.size()) << step.what << ": each once";
    }

    // What the program holds is the matrices of the current world, view and projection.
    const uint32_t name = program->GetProgram();
    // These are the values the steps left behind. World and view together translate by (0.25,
    // 0.125); the projection halves x, so the combined matrix translates by (0.125, 0.125).
    const Matrix4x4f world = Translation(0.0f, 0.125f), view = Translation(0.25f, 0.0f);
    const Matrix4x4f worldView = view * world;
    ExpectNear(UniformValue(name, "glstate_matrix_mvp"), projection * worldView, "mvp");
    ExpectNear(UniformValue(name, "glstate_matrix_modelview0"), worldView, "model-view");
    ExpectNear(UniformValue(name, "_Object2World"), world, "object to world");
    // Checked by multiplication: an inverse times its matrix gives identity, so the test needs no
    // inversion of its own.
    ExpectNear(UniformValue(name, "_World2Object") * world, Matrix4x4f().SetIdentity(), "world to object");
    Matrix4x4f transposed;
    TransposeMatrix4x4(worldView, transposed);
    ExpectNear(UniformValue(name, "glstate_matrix_transpose_modelview0"), transposed, "transpose");
    // Transposing the inverse transpose leaves the plain inverse, which times the model-view
    // matrix must again give identity.
    Matrix4x4f inverseTransposed = UniformValue(name, "glstate_matrix_invtrans_modelview0");
    inverseTransposed.Transpose();
    ExpectNear(inverseTransposed * worldView, Matrix4x4f().SetIdentity(), "inverse transpose");
}

TEST(GfxDeviceGLESDraw, MatricesAndValuesInAUniformBlockReachTheProgram)
{
    for (int32_t level : {2, 4})
    {
        SCOPED_TRACE(level);
        DrawScene scene;
        ASSERT_TRUE(scene.Start(level));
        GlslGpuProgramGLES* program = scene.Build(kBlockColour);
        ASSERT_TRUE(program->IsSupported());
        // Checked before any draw. The count depends on Start having made the device current,
        // since the program registers its block while it is being constructed.
        EXPECT_EQ(scene.device->GetUniformBuffers().GetCount(), 1u)
            << "registered when the program was built";
        std::vector<Vertex> vertices;
        AddRectangle(vertices, -0.5f, -0.5f, 0.5f, 0.5f, kBlack);
        scene.SetMesh(vertices, kRectangleIndices);
        ShaderPropertySheet sheet(kMemMaterial);
        sheet.SetVector(FastPropertyName{PropertyNameToID("_Color")}, Vector4f(0.0f, 0.5f, 1.0f, 1.0f), true);
        // Moves the rectangle from y pixels 8 to 23 down to 0 to 15. Pixel (16, 8) lies inside it
        // now, and (16, 20) lay inside only before the move.
        scene.device->SetWorldMatrix(Translation(0.0f, -0.5f));
        scene.Bind(program, &sheet);
        scene.DrawRectangle(program);
        ExpectPixel(scene.At(16, 8), {0, 128, 255, 255}, "inside the moved rectangle");
        ExpectPixel(scene.At(16, 20), kBlack, "where it was");
    }
}

TEST(GfxDeviceGLESDraw, PrimitivesDrawCallsAndBatchesAreCounted)
{
    DrawScene scene;
    ASSERT_TRUE(scene.Start(2));
    GlslGpuProgramGLES* program = scene.Build(kUniformColourES3);
    std::vector<Vertex> vertices;
    AddRectangle(vertices, -0.5f, -0.5f, 0.5f, 0.5f, kBlack);
    AddRectangle(vertices, -0.5f, -0.5f, 0.5f, 0.5f, kBlack);
    // Eight vertices with the indices 0 to 7 in order, so indexed and plain draws name the same
    // vertices and the ranges of up to 8 below stay within the data.
    scene.SetMesh(vertices, {0, 1, 2, 3, 4, 5, 6, 7});
    scene.Bind(program, nullptr);
    struct Case
    {
        uint32_t topology;
        int32_t primitives;
    };
    // Seven indices or vertices each; quads (2) have no GL mode, so only their count is checked.
    const Case cases[] = {{0, 2}, {1, 5}, {2, 2}, {3, 3}, {4, 6}, {5, 7}, {9, 0}};
    for (bool indexed : {true, false})
    {
        for (const Case& c : cases)
        {
            // Starts the counts from zero, so the figures below belong to this one draw.
            scene.device->ResetFrameStats();
            scene.Draw(program, {DrawBuffersRange{c.topology, 0, 7, 0, 0, 7, 1}}, indexed);
            const GfxDeviceStats& stats = scene.device->GetFrameStats();
            EXPECT_EQ(stats.GetDrawCalls().primitives, c.primitives) << c.topology << " indexed " << indexed;
            EXPECT_EQ(stats.GetDrawCalls().vertices, 7);
            EXPECT_EQ(stats.GetBatches().primitives, c.primitives);
        }
    }
    glGetError(); // the modes GL has no name for
    scene.device->ResetFrameStats();
    // Six indices make 2 triangles and eight make 4 lines. The vertex total adds the ranges'
    // vertex counts, 4 + 8 = 12, not their index counts. Each range is a draw call of its own, but
    // the DrawBuffers call is one batch.
    scene.Draw(program, {DrawBuffersRange{0, 0, 6, 0, 0, 4, 1}, DrawBuffersRange{3, 0, 8, 0, 0, 8, 1}});
    const GfxDeviceStats& stats = scene.device->GetFrameStats();
    EXPECT_EQ(stats.GetDrawCalls().calls, 2);
    EXPECT_EQ(stats.GetDrawCalls().primitives, 2 + 4);
    EXPECT_EQ(stats.GetBatches().calls, 1) << "one batch for the whole call";
    EXPECT_EQ(stats.GetBatches().primitives, 6);
    EXPECT_EQ(stats.GetBatches().vertices, 12);
}

// All three ranges use the indices 0 to 3 and differ in the base vertex, either through GL's
// base-vertex draws or by moving the attribute offsets. If the base were ignored, each range would
// draw the red rectangle on the left and the middle and right would stay black.
TEST(GfxDeviceGLESDraw, RangesWithDifferentBaseVerticesEachDrawTheirOwnVertices)
{
    struct Case
    {
        const char* what;
        int32_t level;
        bool noExtensions;
        bool baseVertexDraws;
    };
    const Case cases[] = {
        {"base-vertex draws", 2, false, true},
        {"offset attributes", 2, true, false},
        {"offset attributes at level 1", 1, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DrawScene scene;
        ASSERT_TRUE(scene.Start(c.level, c.noExtensions));
        // Makes sure the case runs the path it is named after; otherwise the pixels could come out
        // right by the other path and show nothing about this one.
        ASSERT_EQ(scene.caps.gles.hasDrawBaseVertex, c.baseVertexDraws);
        GlslGpuProgramGLES* program = scene.Build(c.level == 1 ? kVertexColourES2 : kVertexColourES3);
        // Three rectangles sharing one index list: left, middle, right.
        const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
        // The rectangles cover x pixels 0 to 7, 12 to 19 and 24 to 31 and start at vertices 0, 4
        // and 8. Pixel 10 falls in the first gap.
        std::vector<Vertex> vertices;
        AddRectangle(vertices, -1.0f, -1.0f, -0.5f, 1.0f, red);
        AddRectangle(vertices, -0.25f, -1.0f, 0.25f, 1.0f, green);
        AddRectangle(vertices, 0.5f, -1.0f, 1.0f, 1.0f, blue);
        scene.SetMesh(vertices, kRectangleIndices);
        scene.Bind(program, nullptr);
        // The first range does not start at vertex 0, and the last goes back to it.
        scene.Draw(program, {DrawBuffersRange{0, 0, 6, 8, 0, 4, 1}, DrawBuffersRange{0, 0, 6, 4, 0, 4, 1},
                             DrawBuffersRange{0, 0, 6, 0, 0, 4, 1}});
        ExpectPixel(scene.At(2, 16), red, "left");
        ExpectPixel(scene.At(16, 16), green, "middle");
        ExpectPixel(scene.At(29, 16), blue, "right");
        ExpectPixel(scene.At(10, 16), kBlack, "between");
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(GfxDeviceGLESDraw, AProgramThatFailedToBuildDrawsNothing)
{
    DrawScene scene;
    ASSERT_TRUE(scene.Start(2));
    GlslGpuProgramGLES* good = scene.Build(kUniformColourES3);
    // Declared outside the block so that the capture can end while the program stays in use.
    GlslGpuProgramGLES* failed = nullptr;
    {
        ConsoleCapture console;
        failed = scene.Build(kDoesNotCompile);
        EXPECT_NE(console.Text().find("-------- Shader compilation failed"), std::string::npos);
    }
    ASSERT_EQ(failed->GetProgram(), 0u);
    std::vector<Vertex> vertices;
    AddRectangle(vertices, -1.0f, -1.0f, 1.0f, 1.0f, kBlack);
    scene.SetMesh(vertices, kRectangleIndices);
    // A white rectangle over the whole screen would be plain to see if a draw with the failed
    // program fell back on the one bound before it.
    ShaderPropertySheet white(kMemMaterial);
    white.SetVector(FastPropertyName{PropertyNameToID("_Color")}, Vector4f(1, 1, 1, 1), true);
    scene.Bind(good, &white); // GL keeps this program bound
    scene.Bind(failed, nullptr);
    scene.device->ResetFrameStats();
    {
        // Records the GL calls made from here on. Both ways of drawing, with buffers and without
        // geometry, must stop before they reach a glDraw call, and neither may enter the
        // statistics.
        CountingGL counting(scene.device->GetWrapper().gl);
        scene.DrawRectangle(failed);
        scene.device->DrawNullGeometry(0, 3, 1);
        for (const std::string& call : counting.Take())
            EXPECT_EQ(call.find("glDraw"), std::string::npos) << call;
    }
    EXPECT_EQ(scene.device->GetFrameStats().GetDrawCalls().calls, 0);
    ExpectPixel(scene.At(16, 16), kBlack, "nothing drawn");
}

TEST(GfxDeviceGLESDraw, ABufferNeverFilledDrawsNothing)
{
    DrawScene scene;
    ASSERT_TRUE(scene.Start(2));
    GlslGpuProgramGLES* program = scene.Build(kUniformColourES3);
    std::vector<Vertex> vertices;
    AddRectangle(vertices, -1.0f, -1.0f, 1.0f, 1.0f, kBlack);
    scene.SetMesh(vertices, kRectangleIndices);
    GfxBuffer* filledVertices = scene.vertexBuffer;
    GfxBuffer* filledIndices = scene.indexBuffer;
    // Created but never passed to UpdateBuffer, so they hold no data. Each pass of the loop pairs
    // one of them with a filled buffer, so either one alone has to stop the draw.
    GfxBuffer* emptyVertices = scene.device->CreateVertexBuffer();
    GfxBuffer* emptyIndices = scene.device->CreateIndexBuffer();
    scene.buffers.push_back(emptyVertices);
    scene.buffers.push_back(emptyIndices);
    scene.Bind(program, nullptr);
    // GL would take an unbound array's offset for a client pointer.
    for (auto [vertexBuffer, indexBuffer] :
         {std::pair{emptyVertices, filledIndices}, std::pair{filledVertices, emptyIndices}})
    {
        // The scene's pointers are replaced directly. The filled buffers are still deleted at the
        // end, because scene.buffers keeps its own list.
        scene.stream.buffer = vertexBuffer;
        scene.indexBuffer = indexBuffer;
        CountingGL counting(scene.device->GetWrapper().gl);
        scene.DrawRectangle(program);
        for (const std::string& call : counting.Take())
            EXPECT_EQ(call.find("glDraw"), std::string::npos) << call;
    }
}

TEST(GfxDeviceGLESDraw, NullGeometryDrawsTheVerticesTheProgramMakes)
{
    DrawScene scene;
    ASSERT_TRUE(scene.Start(2));
    GlslGpuProgramGLES* program = scene.Build(kNoGeometry);
    ASSERT_TRUE(program->IsSupported());
    scene.Bind(program, nullptr);
    // Three vertices and no buffers. The shader puts them at (-1, -1), (-1, 1) and (1, -1), so the
    // triangle covers the pixels where x + y is below about 32: (4, 8) sums to 12 and is inside,
    // (24, 28) sums to 52 and is outside.
    scene.device->DrawNullGeometry(0, 3, 1);
    ExpectPixel(scene.At(4, 8), {0, 255, 255, 255}, "below the diagonal");
    ExpectPixel(scene.At(24, 28), kBlack, "above it");
}

// The bits of every glMemoryBarrier call, in order.
struct BarrierCalls
{
    // Static for the same reason as in MatrixUploads: the replacement is a bare function pointer.
    // One recorder at a time.
    static inline std::vector<GLbitfield> bits;
    static inline decltype(GLEntryPoints::MemoryBarrier) original = nullptr;
    static void Record(GLbitfield barriers)
    {
        bits.push_back(barriers);
        original(barriers);
    }

    GLEntryPoints& gl;
    explicit BarrierCalls(GLEntryPoints& entries) : gl(entries)
    {
        // The entry point must be present, since Record calls through the saved pointer. The tests
        // that use this recorder start the device at level 4.
        original = gl.MemoryBarrier;
        gl.MemoryBarrier = &Record;
        bits.clear();
    }
    ~BarrierCalls() { gl.MemoryBarrier = original; }
    // Returns the calls since the last Take and leaves the list empty, so successive checks do not
    // see each other's barriers.
    std::vector<GLbitfield> Take() { return std::exchange(bits, {}); }
};

TEST(GfxDeviceGLESDraw, IndirectNullGeometryDrawsItsArgumentsAfterTheCommandBarrier)
{
    DrawScene scene;
    ASSERT_TRUE(scene.Start(4));
    GlslGpuProgramGLES* program = scene.Build(kNoGeometry);
    ASSERT_TRUE(program->IsSupported());
    scene.Bind(program, nullptr);
    GfxDeviceGLES& device = *scene.device;
    const ComputeBufferID arguments = device.CreateComputeBufferID();
    // Four elements of 4 bytes, exactly the 16 bytes of the draw arguments uploaded below.
    device.CreateComputeBuffer(arguments, 4, 4, ComputeBufferGLES::kIndirectArguments);
    const uint32_t draw[4] = {3, 1, 0, 0}; // vertices, instances, first vertex, reserved
    device.SetComputeBufferData(arguments, draw, sizeof(draw));

    // Two kinds of unknown: the id 0, and a fresh id for which no buffer was created.
    for (ComputeBufferID unknown : {ComputeBufferID(0), device.CreateComputeBufferID()})
        device.DrawNullGeometryIndirect(0, unknown, 0);
    ExpectPixel(scene.At(4, 8), kBlack, "an unknown buffer draws nothing");

    // Arguments a compute pass wrote: plain draws leave the command barrier owed, the indirect draw issues
    // it.
    GLWrapperGLES& wrapper = device.GetWrapper();
    MemoryBarriersGLES& barriers = device.GetState().barriers;
    // Stands in for a compute pass by marking the barrier as owed directly. The check after the
    // plain draw shows that kind 5 is the one behind GL_COMMAND_BARRIER_BIT.
    barriers.MarkPending(wrapper, 5, barriers.NextWrite());
    BarrierCalls calls(wrapper.gl);
    // Draws zero vertices, so the screen stays black for the pixel checks that follow.
    device.DrawNullGeometry(0, 0, 1);
    EXPECT_EQ(barriers.GetPendingBits() & GL_COMMAND_BARRIER_BIT, GLbitfield(GL_COMMAND_BARRIER_BIT));
    // Drops whatever the plain draw issued; the next Take then holds the indirect draw's barriers
    // alone.
    calls.Take();
    device.DrawNullGeometryIndirect(0, arguments, 0);
    const std::vector<GLbitfield> issued = calls.Take();
    // An assertion that ends the test, because issued[0] is read next.
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_NE(issued[0] & GL_COMMAND_BARRIER_BIT, 0u);
    EXPECT_EQ(barriers.GetPendingBits() & GL_COMMAND_BARRIER_BIT, 0u);
    ExpectPixel(scene.At(4, 8), {0, 255, 255, 255}, "below the diagonal");
    ExpectPixel(scene.At(24, 28), kBlack, "above it");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    device.DestroyComputeBuffer(arguments);
}

// The GL image bound at `unit` and its format.
std::pair<GLint, GLint> BoundImage(GLuint unit)
{
    // Image units are indexed state in GL, read with glGetIntegeri_v. A name of 0 means that
    // nothing is bound on the unit.
    GLint name = 0, format = 0;
    glGetIntegeri_v(GL_IMAGE_BINDING_NAME, unit, &name);
    glGetIntegeri_v(GL_IMAGE_BINDING_FORMAT, unit, &format);
    return {name, format};
}

TEST(GfxDeviceGLESDraw, ARandomWriteRenderTextureIsBoundAsAnImageThatEachLaterDrawWaitsFor)
{
    // Render textures read the process-wide capabilities; the scene's device fills its own.
    ScopedRenderTextureCaps renderTextureCaps;
    DrawScene scene;
    ASSERT_TRUE(scene.Start(4));
    GlslGpuProgramGLES* program = scene.Build(kNoGeometry);
    scene.Bind(program, nullptr);
    GfxDeviceGLES& device = *scene.device;
    RenderTexture writable(kMemBaseObject, kCreationModeNormal);
    ASSERT_TRUE(writable.SetWidth(4) && writable.SetHeight(4) && writable.SetColorFormat(0) &&
                writable.Create());
    device.SetRandomWriteTargetTexture(2, writable.GetTextureID());

    // Installed after the texture is created and set, so barriers from the setup are not recorded.
    BarrierCalls calls(device.GetWrapper().gl);
    device.DrawNullGeometry(0, 3, 1);
    EXPECT_EQ(BoundImage(2),
              (std::pair<GLint, GLint>{GLint(GLTextureForID(writable.GetTextureID())), GL_RGBA8}));
    EXPECT_EQ(calls.Take(), std::vector<GLbitfield>{}) << "nothing wrote it before";
    // The program writes no image itself. Having the target bound is enough for a draw to count as
    // a writer, so the second draw has to wait for the first.
    device.DrawNullGeometry(0, 3, 1);
    EXPECT_EQ(calls.Take(), std::vector<GLbitfield>{GL_SHADER_IMAGE_ACCESS_BARRIER_BIT})
        << "the last draw wrote it";

    // A format images cannot take is refused with a warning and binds nothing.
    const GraphicsCaps& caps = device.GetWrapper().GetCaps();
    int32_t refused = 4; // past depth and shadow maps, which are no colour formats
    // Looks for a format that can be rendered to but not written at random, so creating the
    // texture succeeds and only the image binding is refused. If the device has none, the
    // assertion below ends the test.
    while (refused < kRenderTextureFormatCount &&
           (!caps.supportsRenderTextureFormat[refused] || caps.supportsRandomWriteFormat[refused]))
        ++refused;
    ASSERT_LT(refused, kRenderTextureFormatCount);
    RenderTexture other(kMemBaseObject, kCreationModeNormal);
    ASSERT_TRUE(other.SetWidth(4) && other.SetHeight(4) && other.SetColorFormat(refused) && other.Create());
    device.ClearRandomWriteTargets();
    device.SetRandomWriteTargetTexture(3, other.GetTextureID());
    // Starts after the target has been set, so the warning it catches is given by the draw.
    ConsoleCapture capture;
    device.DrawNullGeometry(0, 3, 1);
    EXPECT_NE(
        capture.Text().find("Bad render texture format for random writes: Not supported as GL image unit "
                            "format."),
        std::string::npos)
        << capture.Text();
    EXPECT_EQ(BoundImage(3).first, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Takes the textures off the device before they are released.
    device.ClearRandomWriteTargets();
    writable.Release();
    other.Release();
}

// Barrier kinds are passed as plain numbers. The test below ties 8 to GL_BUFFER_UPDATE_BARRIER_BIT
// and 12 to GL_SHADER_STORAGE_BARRIER_BIT; 12 is also the last kind, as 13 is outside the table.
constexpr int32_t kBufferUpdate = 8;
constexpr int32_t kShaderStorage = 12;

// Writes are numbered by NextWrite, and a barrier covers the writes of its kind made before it.
// MarkPending therefore has an effect only for a write newer than the last barrier of that kind. A
// draw issues the kinds it depends on, and the others stay pending until IssueNow asks for them.
TEST(GfxDeviceGLESDraw, DrawsIssueOnlyTheBarriersOwedForWritesSinceTheLastOne)
{
    DrawScene scene;
    ASSERT_TRUE(scene.Start(4));
    GlslGpuProgramGLES* program = scene.Build(kUniformColourES3);
    std::vector<Vertex> vertices;
    AddRectangle(vertices, -0.5f, -0.5f, 0.5f, 0.5f, kBlack);
    scene.SetMesh(vertices, kRectangleIndices);
    scene.Bind(program, nullptr);
    GLWrapperGLES& wrapper = scene.device->GetWrapper();
    MemoryBarriersGLES& barriers = scene.device->GetState().barriers;
    BarrierCalls calls(wrapper.gl);
    using Bits = std::vector<GLbitfield>;

    // A buffer a compute pass wrote, read by the draw through a storage binding.
    const uint64_t computeWrite = barriers.NextWrite();
    barriers.MarkPending(wrapper, kShaderStorage, computeWrite);
    scene.DrawRectangle(program);
    EXPECT_EQ(calls.Take(), Bits{GL_SHADER_STORAGE_BARRIER_BIT}) << "once, at the draw that reads it";
    // Marks the same write number a second time. The barrier issued by the draw above came after
    // that write, so nothing becomes pending.
    barriers.MarkPending(wrapper, kShaderStorage, computeWrite);
    scene.DrawRectangle(program);
    EXPECT_EQ(calls.Take(), Bits{}) << "that write is covered already";

    // Data written with a buffer update: the next draw does not owe it, the next read-back does.
    const uint64_t updateWrite = barriers.NextWrite();
    barriers.MarkPending(wrapper, kBufferUpdate, updateWrite);
    // Now two kinds are owed. The draw must take the storage barrier and leave the buffer-update
    // one pending, which the check of the pending bits confirms.
    barriers.MarkPending(wrapper, kShaderStorage, barriers.NextWrite());
    scene.DrawRectangle(program);
    EXPECT_EQ(calls.Take(), Bits{GL_SHADER_STORAGE_BARRIER_BIT}) << "the draw's kinds only";
    EXPECT_EQ(barriers.GetPendingBits(), GLbitfield(GL_BUFFER_UPDATE_BARRIER_BIT));
    scene.DrawRectangle(program);
    EXPECT_EQ(calls.Take(), Bits{});
    // Issues the barrier at once, without a draw, as a read-back would. Repeating it with the same
    // write number does nothing.
    barriers.IssueNow(wrapper, kBufferUpdate, updateWrite);
    EXPECT_EQ(calls.Take(), Bits{GL_BUFFER_UPDATE_BARRIER_BIT});
    EXPECT_EQ(barriers.GetPendingBits(), 0u);
    barriers.IssueNow(wrapper, kBufferUpdate, updateWrite);
    EXPECT_EQ(calls.Take(), Bits{}) << "issued once per write";

    // Kinds outside the table are ignored.
    barriers.MarkPending(wrapper, 13, barriers.NextWrite());
    barriers.IssueNow(wrapper, -1, barriers.NextWrite());
    scene.DrawRectangle(program);
    EXPECT_EQ(calls.Take(), Bits{});
}

// Samples the texture on unit 0 across the screen: each quarter of the
// 32-pixel screen shows one texel of a 2x2 texture.
const char* const kScreenTexture = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, gl_FragCoord.xy / 32.0); }
#endif
)";

struct TextureScene : DrawScene
{
    GlslGpuProgramGLES* program = nullptr;

    // Adds the texture id map and the sampling program to Start. It uses level 2 because the
    // shader is GLSL ES 3.00. The result includes whether the program built, so one ASSERT_TRUE
    // covers the whole setup.
    bool StartTextured()
    {
        if (!Start(2))
            return false;
        // Tests look textures up in this map by id, and an upload that is refused must leave no
        // entry in it.
        CreateTextureIdMap();
        program = Build(kScreenTexture);
        std::vector<Vertex> vertices;
        AddRectangle(vertices, -1.0f, -1.0f, 1.0f, 1.0f, kBlack);
        SetMesh(vertices, kRectangleIndices);
        return program->IsSupported();
    }

    void DrawWith(TextureID texture, int32_t unit = 0)
    {
        // Binding the program binds its own (here unset) textures first.
        Bind(program, nullptr);
        const GfxTextureBinding binding{unit, -1, texture};
        device->SetTextures(1, 1, &binding);
        DrawRectangle(program);
    }
};

// GL_TEXTURE_BINDING_2D reports the active unit only, so the unit is switched for the query and
// the former one restored, leaving the device's GL state as it was. The answer comes from GL and
// not from the device's own record of its units.
uint32_t BoundOnUnit(int32_t unit)
{
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(GLenum(active));
    return uint32_t(bound);
}

TEST(GfxDeviceGLESTextures, UploadedTexturesAreSampledByADrawAndReadBack)
{
    struct Case
    {
        const char* name;
        int32_t format;
        std::vector<uint8_t> texels; // bottom-left, bottom-right, top-left, top-right
        std::array<Pixel, 4> expected;
    };
    // In the second case a four-bit channel widens to eight bits by a factor of 17, so the
    // expected 68 is 4 * 17 and 136 is 8 * 17.
    const Case cases[] = {
        {"RGBA32",
         4,
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128},
         {Pixel{255, 0, 0, 255}, Pixel{0, 255, 0, 255}, Pixel{0, 0, 255, 255}, Pixel{255, 255, 255, 128}}},
        // 16-bit ARGB: alpha in the top nibble, blue in the lowest.
        {"ARGB4444",
         2,
         {0x00, 0xFF, 0xF0, 0xF0, 0x0F, 0xF0, 0x48, 0x8F},
         {Pixel{255, 0, 0, 255}, Pixel{0, 255, 0, 255}, Pixel{0, 0, 255, 255}, Pixel{255, 68, 136, 136}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextureScene scene;
        ASSERT_TRUE(scene.StartTextured());
        const TextureID texture = scene.device->CreateTextureID();
        scene.device->UploadTexture2D(texture, 2, c.texels.data(), int32_t(c.texels.size()), 2, 2, c.format,
                                      1, 0, 0, 0);
        // Trilinear on a texture without mip maps samples bilinearly.
        scene.device->SetTextureParams(texture, 2, 2, 1, 1, 0.0f, false, 0, 2);
        // The query reads the texture bound on the active unit, so it relies on SetTextureParams
        // having left this texture bound there.
        GLint minFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(minFilter, GL_LINEAR);
        // Point sampling shows each texel unblended.
        scene.device->SetTextureParams(texture, 2, 0, 1, 1, 0.0f, false, 0, 2);
        scene.DrawWith(texture);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // One point in the middle of each quarter, in the order of the texels: bottom left, bottom
        // right, top left, top right. Pixel 8 samples at 8.5 / 32, about 0.27, which falls in the
        // first of two texels.
        const std::array<std::pair<int32_t, int32_t>, 4> centres{{{8, 8}, {24, 8}, {8, 24}, {24, 24}}};
        for (size_t i = 0; i < 4; ++i)
            ExpectPixel(scene.At(centres[i].first, centres[i].second), c.expected[i], "texel centre");
        std::vector<uint8_t> rgba(size_t(kSize * kSize * 4));
        ASSERT_TRUE(scene.device->ReadPixels(0, 0, kSize, kSize, rgba.data()));
        // The first byte is red at the bottom left. The last one, at 1023 * 4 + 3 = 4095, is alpha
        // at the top right, so the pair checks where the rows start and end. These are compared
        // without tolerance.
        EXPECT_EQ(rgba[0], uint8_t(c.expected[0][0]));
        EXPECT_EQ(rgba[size_t((kSize * kSize - 1) * 4 + 3)], uint8_t(c.expected[3][3]));
        scene.device->DeleteTexture(texture);
    }
}

TEST(GfxDeviceGLESTextures, UploadsThatCannotBeRightAreRefusedAndMakeNothing)
{
    TextureScene scene;
    ASSERT_TRUE(scene.StartTextured());
    // 4x4 RGBA32 with three levels: 64 + 16 + 4 bytes.
    const std::vector<uint8_t> texels(84, 0xFF);
    struct Case
    {
        const char* name;
        int32_t dataSize, format, mipCount;
        const char* error;
    };
    // The array really holds 84 bytes, and the size passed is what differs. One level of 4x4
    // RGBA32 needs 4 * 4 * 4 = 64 bytes and three levels need 84, so 63 and 83 each miss by one.
    // The last column is the part of the message to look for.
    const Case cases[] = {
        {"one byte short of the levels", 83, 4, 3, "84 needed"},
        {"one byte short of the first level", 63, 4, 1, "64 needed"},
        {"an unknown format code", 84, 9999, 1, "not supported"},
        {"a negative format code", 84, -3, 1, "not supported"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TextureID texture = scene.device->CreateTextureID();
        // A fresh capture per case, so a message from an earlier case cannot satisfy this one.
        ConsoleCapture console;
        scene.device->UploadTexture2D(texture, 2, texels.data(), c.dataSize, 4, 4, c.format, c.mipCount, 0, 0,
                                      0);
        EXPECT_NE(console.Text().find(c.error), std::string::npos) << console.Text();
        EXPECT_EQ(GetTextureIdMap()->Find(texture), nullptr);
    }
    const TextureID whole = scene.device->CreateTextureID();
    // The same data with the full size is accepted, which shows that the refusals above came from
    // the size or the format and not from the other arguments.
    scene.device->UploadTexture2D(whole, 2, texels.data(), 84, 4, 4, 4, 3, 0, 0, 0);
    EXPECT_NE(GLTextureForID(whole), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    scene.device->DeleteTexture(whole);
    EXPECT_EQ(GetTextureIdMap()->Find(whole), nullptr);
}

TEST(GfxDeviceGLESTextures, ATextureReusingADeletedOnesNameIsBoundAgain)
{
    TextureScene scene;
    ASSERT_TRUE(scene.StartTextured());
    const std::vector<uint8_t> red{255, 0, 0, 255}, green{0, 255, 0, 255};
    const TextureID first = scene.device->CreateTextureID();
    scene.device->UploadTexture2D(first, 2, red.data(), 4, 1, 1, 4, 1, 0, 0, 0);
    const uint32_t name = GLTextureForID(first);
    const GfxTextureBinding onUnit5{5, -1, first};
    scene.device->SetTextures(1, 1, &onUnit5);
    EXPECT_EQ(BoundOnUnit(5), name);

    // GL may give a deleted texture's name to the next one created. If the unit's record still
    // held the old name, binding the new texture could look unnecessary and be skipped, so
    // deleting has to clear the record.
    scene.device->DeleteTexture(first);
    EXPECT_EQ(scene.device->GetState().textureUnits.GetUnit(5).texture, 0xFFFFFFFFu);
    const TextureID second = scene.device->CreateTextureID();
    scene.device->UploadTexture2D(second, 2, green.data(), 4, 1, 1, 4, 1, 0, 0, 0);
    const GfxTextureBinding secondOnUnit5{5, -1, second};
    scene.device->SetTextures(1, 1, &secondOnUnit5);
    EXPECT_EQ(BoundOnUnit(5), GLTextureForID(second));

    // An unknown texture binds nothing on its unit.
    const GfxTextureBinding unknown{5, -1, scene.device->CreateTextureID()};
    // The unit holds the second texture before this call, so reading 0 afterwards shows that it
    // was cleared and not simply left alone.
    scene.device->SetTextures(1, 1, &unknown);
    EXPECT_EQ(BoundOnUnit(5), 0u);
    scene.device->DeleteTexture(second);
}

// The texture's pixel at (x, y), read through a framebuffer of the test's own.
Pixel TexturePixel(uint32_t texture, int32_t x, int32_t y)
{
    // Only the read framebuffer is changed and later restored, so the device's draw target is not
    // disturbed.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Zeroed so that a failed read gives alpha 0, which does not match the opaque colour the
    // caller expects.
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Restored before the temporary framebuffer is deleted; deleting a framebuffer that is still
    // bound would reset the binding to 0.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

TEST(GfxDeviceGLESTextures, ARenderTextureIsClearedReadBackAndSampledOnTheScreen)
{
    TextureScene scene;
    ASSERT_TRUE(scene.StartTextured());
    GfxDeviceGLES& device = *scene.device;
    const TextureID texture = device.CreateTextureID();
    // The colour surface gets a texture id, so it can be sampled later. The depth surface gets an
    // empty one, since the test never samples it.
    RenderSurfaceBase* color = device.CreateRenderColorSurface(texture, 4, 4, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(TextureID(), 4, 4, 1, 2, 1, 0);
    ASSERT_EQ(color->flags & kSurfaceCreateFailed, 0u);
    ASSERT_EQ(depth->flags & kSurfaceCreateFailed, 0u);
    ASSERT_NE(GLTextureForID(texture), 0u);
    {
        // A format GL cannot render to fails the surface, with the reason.
        ConsoleCapture console;
        RenderSurfaceBase* unsupported = device.CreateRenderColorSurface(TextureID(), 4, 4, 1, 1, 2, 21, 0);
        EXPECT_NE(unsupported->flags & kSurfaceCreateFailed, 0u);
        EXPECT_NE(console.Text().find("format 21 is not supported"), std::string::npos);
        // A failed surface is still an object that has to be destroyed.
        device.DestroyRenderSurface(unsupported);
    }

    RenderTargetSetup target;
    target.color[0] = color;
    target.depth = depth;
    target.colorCount = 1;
    // Taken as a baseline, so target changes made while the scene was set up do not matter.
    const int32_t before = device.GetFrameStats().GetRenderTargetChanges();
    device.SetRenderTargets(target);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(device.GetActiveRenderColorSurface(1), nullptr);
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), depth);
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 1);
    device.SetRenderTargets(target);
    EXPECT_EQ(device.GetFrameStats().GetRenderTargetChanges(), before + 1)
        << "the same set again changes nothing";
    // The force flag makes the device apply a set it already has, which the count shows as a
    // second change.
    target.flags = kRenderTargetForceBind;
    device.SetRenderTargets(target);
    EXPECT_EQ(device.GetFrameStats().GetRenderTargetChanges(), before + 2) << "forced, it counts again";

    // Matched to the 4x4 target; the screen's viewport is set again after switching back, or the
    // textured draw would cover only a 4x4 corner.
    device.SetViewport(GfxRect{0, 0, 4, 4});
    device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 3}})
        ExpectPixel(TexturePixel(GLTextureForID(texture), x, y), {0, 0, 255, 255}, "render texture");
    ExpectPixel(scene.At(16, 16), kBlack, "the screen is untouched");

    // Sampling the texture while it is still the render target would be a feedback loop, so the
    // screen becomes the target first.
    RenderTargetSetup back;
    back.color[0] = device.GetBackBufferColorSurface();
    back.depth = device.GetBackBufferDepthSurface();
    back.colorCount = 1;
    device.SetRenderTargets(back);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
    device.SetViewport(GfxRect{0, 0, kSize, kSize});
    device.SetTextureParams(texture, 2, 0, 1, 1, 0.0f, false, 0, 2);
    scene.DrawWith(texture);
    ExpectPixel(scene.At(16, 16), {0, 0, 255, 255}, "the render texture drawn on the screen");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Kept now because the lookup gives 0 once the surface is destroyed, and the last check needs
    // the old name.
    const uint32_t name = GLTextureForID(texture);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    EXPECT_EQ(GLTextureForID(texture), 0u);
    EXPECT_NE(device.GetState().textureUnits.GetUnit(0).texture, name)
        << "unit 0 forgets the deleted texture";
}

// Draws the colour a compute pass left in a storage buffer.
const char* const kStorageColourES31 = R"(#version 310 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
layout(std430, binding = 1) readonly buffer Colours { vec4 colours[]; };
out vec4 fragColor;
void main() { fragColor = colours[0]; }
#endif
)";

// Writes through binding 0, while the drawing shader reads through binding 1; the two share the
// buffer and not the binding point. The colour is expected on the screen as {0, 128, 255, 255}.
const char* const kWriteColour = R"(#version 310 es
layout(local_size_x = 1) in;
layout(std430, binding = 0) buffer Colours { vec4 colours[]; };
void main() { colours[0] = vec4(0.0, 0.5, 1.0, 1.0); }
)";

TEST(GfxDeviceGLESDraw, ADrawReadingABufferAComputePassWroteIssuesTheStorageBarrierOnce)
{
    DrawScene scene;
    ASSERT_TRUE(scene.Start(4));
    GfxDeviceGLES& device = *scene.device;
    GlslGpuProgramGLES* program = scene.Build(kStorageColourES31);
    GpuProgramParameters* params = scene.RecordOf(program).GetParams();
    ASSERT_NE(params, nullptr);
    // Exactly one buffer parameter, which is what lets the test find the buffer id at a fixed
    // distance from the end of the values below.
    ASSERT_EQ(params->GetBufferParams().size(), 1u);
    ComputeProgramHandle* compute = device.CreateComputeProgram(
        reinterpret_cast<const uint8_t*>(kWriteColour), std::strlen(kWriteColour));
    ASSERT_NE(compute, nullptr);
    const ComputeBufferID colours = device.CreateComputeBufferID();
    // One element of 16 bytes, the size of the single vec4 the pass writes.
    device.CreateComputeBuffer(colours, 1, 16, 0);
    device.BindComputeBuffer(colours, 0, -1, -1, false, false, true);
    // This is the write that the first draw has to wait for. No barrier is expected until a draw
    // reads the buffer.
    device.DispatchComputeProgram(compute, 1, 1, 1);

    std::vector<Vertex> vertices;
    AddRectangle(vertices, -0.5f, -0.5f, 0.5f, 0.5f, kBlack);
    scene.SetMesh(vertices, kRectangleIndices);
    // The values end with the buffer section: {0, buffer id}, then -1.
    std::vector<uint8_t> values;
    params->PrepareValues(nullptr, nullptr, device.GetBuiltinParamValues(), values, 0, nullptr, nullptr);
    // The section is three 32-bit integers, 12 bytes. Its first and last are checked before the
    // middle one is overwritten, so a change of layout stops the test instead of damaging other
    // values.
    ASSERT_GE(values.size(), 12u);
    int32_t tail[3] = {};
    std::memcpy(tail, values.data() + values.size() - 12, 12);
    ASSERT_EQ(tail[0], 0);
    ASSERT_EQ(tail[2], -1);
    // Puts the buffer id into the middle integer, 8 bytes from the end. DrawScene::Bind is not
    // used here because it would prepare the values anew, without this id.
    std::memcpy(values.data() + values.size() - 8, &colours, 4);
    GpuProgram* stagePrograms[kShaderStageCount] = {};
    const GpuProgramParameters* stageParams[kShaderStageCount] = {};
    const uint8_t* stageValues[kShaderStageCount] = {};
    stagePrograms[1] = program;
    stageParams[1] = params;
    stageValues[1] = values.data();

    // Recording starts after the dispatch, so what is counted comes from binding and drawing.
    BarrierCalls calls(device.GetWrapper().gl);
    device.SetShadersThreadable(stagePrograms, stageParams, stageValues);
    scene.DrawRectangle(program);
    EXPECT_EQ(calls.Take(), std::vector<GLbitfield>{GL_SHADER_STORAGE_BARRIER_BIT});
    // Binds the same values again, which names the same buffer as read. No compute pass has run
    // since, so no second barrier is due.
    device.SetShadersThreadable(stagePrograms, stageParams, stageValues);
    scene.DrawRectangle(program);
    EXPECT_EQ(calls.Take(), std::vector<GLbitfield>{}) << "that write is covered already";
    ExpectPixel(scene.At(16, 16), {0, 128, 255, 255}, "the colour the pass wrote");
    ExpectPixel(scene.At(2, 2), kBlack, "outside");
    device.DestroyComputeBuffer(colours);
    device.DestroyComputeProgram(compute);
}
TEST(GfxDeviceGLESDraw, ABuiltProgramTakesItsDebugLabelAndAFailedOneIsLeftAlone)
{
    DrawScene scene;
    ASSERT_TRUE(scene.Start(2));
    // Debug labels are optional in GLES, so a driver without them skips the test and does not fail
    // it.
    if (!scene.caps.gles.hasDebugLabel)
        GTEST_SKIP() << "the driver has no debug labels";
    GlslGpuProgramGLES* program = scene.Build(UniformColourSource(2));
    ASSERT_TRUE(program->IsSupported());
    scene.device->SetGpuProgramName(program, "Sky pass");
    char text[64] = {};
    int32_t length = 0;
    // Reads the label back from GL, with the length returned separately, so the comparison does
    // not depend on a terminating zero.
    scene.device->GetWrapper().GetObjectLabel(2, program->GetProgram(), 64, &length, text);
    EXPECT_EQ(std::string(text, size_t(length)), "Sky pass");
    GlslGpuProgramGLES* failed = nullptr;
    {
        ConsoleCapture quiet;
        failed = scene.Build(kDoesNotCompile);
    }
    ASSERT_FALSE(failed->IsSupported());
    // The failed program has no GL object to label, and glObjectLabel raises an error for a name
    // that is not a program. The call must therefore do nothing, and the null name after it must
    // be accepted too; the glGetError check covers both.
    scene.device->SetGpuProgramName(failed, "never linked");
    scene.device->SetGpuProgramName(program, nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
