/*
 * Drives the script Mesh class through its property setters and getters and checks both the
 * managed answers and the native mesh behind them. The fixture installs a recording graphics
 * device for each test, builds a standard quad and reads refusals back from the script log. The
 * tests cover accepted and refused arrays, a mesh whose data may not be read, and a wrapper whose
 * native mesh is gone. The last test swaps in a real GL ES device, draws a script-built mesh and
 * compares pixels, then puts the recording device back.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Scripts/EngineAPI/Mesh.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using calvex::Ref;
using ScriptMesh = OrvelEngine::Mesh;

// Scripts' mesh calls on the recording device.
class MeshScripts : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Remembered so that TearDown can put the earlier device back; the fixture does not own
        // it.
        m_Previous = PeekGfxDevice();
        m_Device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{});
        SetGfxDevice(m_Device);
    }
    void TearDown() override
    {
        // Meshes go while the recording device is still current, so anything they release goes to
        // a device that exists. The device itself is deleted only after it has been replaced as
        // the current one.
        for (Mesh* mesh : m_Made)
            DestroyObjectInstance(mesh);
        SetGfxDevice(m_Previous);
        OrvelDelete(m_Device, kMemGfxDevice);
        ScriptFixture::TearDown();
    }
    // A new script mesh named "quad" with four corners, their UVs and two triangles.
    Ref<ScriptMesh> MakeQuad()
    {
        Ref<ScriptMesh> managed = calvex::New<ScriptMesh>();
        // The managed object is a wrapper; this is the native mesh that its constructor made.
        auto* mesh = static_cast<Mesh*>(GetCachedPtrFromScriptingObject(managed.Get()));
        m_Made.push_back(mesh);
        mesh->SetName("quad");
        // Vertices come first: UVs must match their number and triangles may only index vertices
        // that exist, so another order would be refused.
        managed->set_vertices(Vectors3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
        managed->set_uv(Vectors2({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        managed->set_triangles(Ints({0, 1, 2, 0, 2, 3}));
        return managed;
    }
    // The setters take managed arrays, so the test's literal lists are copied across element by
    // element.
    static Ref<ScriptMesh::Vector3s> Vectors3(const std::vector<OrvelEngine::Vector3>& values)
    {
        auto array = ScriptMesh::Vector3s::New(int64_t(values.size()));
        for (uint32_t i = 0; i < values.size(); ++i)
            (*array)[i] = values[i];
        return array;
    }
    static Ref<ScriptMesh::Vector2s> Vectors2(const std::vector<OrvelEngine::Vector2>& values)
    {
        auto array = ScriptMesh::Vector2s::New(int64_t(values.size()));
        for (uint32_t i = 0; i < values.size(); ++i)
            (*array)[i] = values[i];
        return array;
    }
    static Ref<ScriptMesh::Ints> Ints(const std::vector<int32_t>& values)
    {
        auto array = ScriptMesh::Ints::New(int64_t(values.size()));
        for (uint32_t i = 0; i < values.size(); ++i)
            (*array)[i] = values[i];
        return array;
    }
    // Flattens to x, y, z in turn, so expected values can be written as one list of floats and a
    // failure prints plain numbers.
    static std::vector<float> Floats(const Ref<ScriptMesh::Vector3s>& array)
    {
        std::vector<float> out;
        for (uint32_t i = 0; i < array->Length(); ++i)
            out.insert(out.end(), {(*array)[i].x, (*array)[i].y, (*array)[i].z});
        return out;
    }
    static std::vector<float> Floats(const Ref<ScriptMesh::Vector2s>& array)
    {
        std::vector<float> out;
        for (uint32_t i = 0; i < array->Length(); ++i)
            out.insert(out.end(), {(*array)[i].x, (*array)[i].y});
        return out;
    }
    static std::vector<int32_t> Values(const Ref<ScriptMesh::Ints>& array)
    {
        return std::vector<int32_t>(array->Elements(), array->Elements() + array->Length());
    }
    // Picks out the entries with the error bit, in the order they were logged; other kinds of log
    // entry do not disturb the comparison.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const ScriptLogEntry& entry : m_Log)
            if (entry.mode & kLogModeError)
                errors.push_back(entry.message);
        return errors;
    }

    // Native meshes that TearDown still has to destroy. A test that destroys one itself must also
    // take it off this list, or it would be destroyed twice.
    std::vector<Mesh*> m_Made;

private:
    GfxDevice* m_Previous = nullptr;
    // Owned by the fixture: made in SetUp and deleted in TearDown.
    RecordingGfxDevice* m_Device = nullptr;
};

// Each case makes a fresh quad, performs one call and compares the whole visible state. A refused
// call must log exactly one error and leave vertices, UVs and triangles as they were, so most
// cases expect the original quad.
TEST_F(MeshScripts, SettersAndGettersRoundTripAndRefuseBadArraysWithTheirMessages)
{
    const std::vector<float> kCorners = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<float> kUVs = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<int32_t> kTriangles = {0, 1, 2, 0, 2, 3};
    const struct
    {
        const char* name;
        std::function<void(ScriptMesh&)> call;
        const char* error; // nullptr: none
        // The count after the call, which stays 4 wherever the call is refused.
        uint32_t vertexCount;
        std::vector<int32_t> triangles;
    } cases[] = {
        {"the quad as set", [](ScriptMesh&) {}, nullptr, 4, kTriangles},
        {"triangles past the vertices",
         [](ScriptMesh& m) {
             // With four vertices the valid indices are 0 to 3, so 4 is the first one out of
             // range.
             m.set_triangles(Ints({0, 1, 4}));
         },
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
         "VertexCount: 4",
         4, kTriangles},
        {"triangles not in threes",
         [](ScriptMesh& m) {
             // Both indices are valid, so only their number can be the reason for the refusal.
             m.set_triangles(Ints({0, 1}));
         },
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", 4,
         kTriangles},
        {"no triangles", [](ScriptMesh& m) { m.set_triangles(Ints({})); }, nullptr, 4, {}},
        {"UVs of another length",
         [](ScriptMesh& m) {
             m.set_uv(Vectors2({{0, 0}}));
         },
         "Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
         4, kTriangles},
        {"fewer vertices than the triangles use",
         [](ScriptMesh& m) {
             // The quad's triangles reach index 3, so a single vertex would leave them pointing
             // past the end.
             m.set_vertices(Vectors3({{0, 0, 0}}));
         },
         "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the "
         "triangles array.",
         4, kTriangles},
        {"65536 vertices", [](ScriptMesh& m) { m.set_vertices(ScriptMesh::Vector3s::New(65536)); },
         "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", 4, kTriangles},
        {"65535 vertices", [](ScriptMesh& m) { m.set_vertices(ScriptMesh::Vector3s::New(65535)); }, nullptr,
         65535, kTriangles},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<ScriptMesh> mesh = MakeQuad();
        // Drops whatever making the quad logged, so the errors below come from the case's own
        // call.
        m_Log.clear();
        c.call(*mesh);
        // Compares the complete list: an accepted call must log no error at all, and a refused one
        // no second error.
        EXPECT_EQ(Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        EXPECT_EQ(mesh->get_vertexCount(), int32_t(c.vertexCount));
        EXPECT_EQ(Values(mesh->get_triangles()), c.triangles);
        // Where the vertices were replaced by a larger array, the quad's corners no longer apply.
        if (c.vertexCount == 4)
        {
            EXPECT_EQ(Floats(mesh->get_vertices()), kCorners);
            EXPECT_EQ(Floats(mesh->get_uv()), kUVs);
        }
    }
}

TEST_F(MeshScripts, ANonReadableMeshAnswersEmptyWithItsMessagesButStillCountsItsVertices)
{
    Ref<ScriptMesh> managed = MakeQuad();
    Mesh* mesh = m_Made.back();
    mesh->SetReadable(false);
    // Runs after the flag is set, so the mesh goes through it as a non-readable one.
    mesh->AfterLoad(0);
    m_Log.clear();
    // The getters answer with an empty array and not with null, so a script can ask for its length
    // without a check.
    EXPECT_EQ(managed->get_vertices()->Length(), 0u);
    EXPECT_EQ(managed->get_uv()->Length(), 0u);
    EXPECT_EQ(managed->get_triangles()->Length(), 0u);
    // On a readable mesh this one-vertex array would be refused as too small for the triangles.
    // Here only the access message is expected, so readability is tested before the contents.
    managed->set_vertices(Vectors3({{0, 0, 0}}));
    managed->set_uv(Vectors2({}));
    managed->set_triangles(Ints({}));
    // In call order: three getters, then three setters, with the same wording for reading and
    // writing.
    const std::vector<std::string> expected = {
        "Not allowed to access vertices on mesh 'quad'",  "Not allowed to access uv on mesh 'quad'",
        "Not allowed to access triangles on mesh 'quad'", "Not allowed to access vertices on mesh 'quad'",
        "Not allowed to access uv on mesh 'quad'",        "Not allowed to access triangles on mesh 'quad'",
    };
    EXPECT_EQ(Errors(), expected);
    // Each entry names the mesh it concerns by its instance ID.
    for (const ScriptLogEntry& entry : m_Log)
        EXPECT_EQ(entry.instanceID, mesh->GetInstanceID());
    // The count needs no access to the vertex data, so it still answers. It and the six indices of
    // the submesh also show that the refused setters changed nothing.
    EXPECT_EQ(managed->get_vertexCount(), 4);
    EXPECT_EQ(mesh->GetSubMesh(0).range.indexCount, 6u);
}

// The managed wrapper outlives its native mesh, and each accessor, even the vertex count, must
// notice that and raise instead of reading freed memory.
TEST_F(MeshScripts, CallsOnADestroyedMeshRaiseNullReference)
{
    Ref<ScriptMesh> managed = MakeQuad();
    DestroyObjectInstance(m_Made.back());
    // Already destroyed, so TearDown must not meet it again.
    m_Made.pop_back();
    const std::vector<std::function<void()>> calls = {
        [&] { managed->get_vertices(); },    [&] { managed->set_vertices(Vectors3({})); },
        [&] { managed->get_uv(); },          [&] { managed->set_uv(Vectors2({})); },
        [&] { managed->get_triangles(); },   [&] { managed->set_triangles(Ints({})); },
        [&] { managed->get_vertexCount(); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(Raised(call), "System.NullReferenceException: ");
}

// Colours each fragment with its texture coordinates.
constexpr const char* kUVColourES3 = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main()
{
    uv = in_TEXCOORD0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = vec4(uv, 0.0, 1.0); }
#endif
)";

// A mesh made by script calls, uploaded and drawn by Mesa's GL ES device
// into a 32 x 32 screen.
TEST_F(MeshScripts, AMeshBuiltByScriptCallsDrawsOnTheGLESDevice)
{
    constexpr int32_t kSize = 32;
    GLTestScreen screen;
    ASSERT_TRUE(screen.Start(3, kSize, kSize));
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;
    {
        // Scoped so that console output is captured only while the device is created and
        // initialised.
        ConsoleCapture quiet;
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        ASSERT_TRUE(device->Init(4));
    }
    // The fixture's recording device is set aside here and made current again at the end, because
    // TearDown expects to find it in place.
    GfxDevice* recording = PeekGfxDevice();
    SetGfxDevice(device);
    screen.Show(*device);
    device->BeginFrame();
    device->SetViewport(GfxRect{0, 0, kSize, kSize});
    // With all three matrices at identity, mesh coordinates are clip coordinates: x from -1 to 0
    // covers the left 16 pixel columns.
    device->SetViewMatrix(Matrix4x4f().SetIdentity());
    device->SetProjectionMatrix(Matrix4x4f().SetIdentity());
    device->SetWorldMatrix(Matrix4x4f().SetIdentity());
    // Opaque black is what the check of the untouched right half relies on.
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    {
        // The left half of the screen, UVs running 0 to 1 across it.
        Ref<ScriptMesh> managed = calvex::New<ScriptMesh>();
        // Not added to m_Made: this mesh is uploaded to the GLES device and has to be destroyed
        // while that device is current, before TearDown runs.
        auto* mesh = static_cast<Mesh*>(GetCachedPtrFromScriptingObject(managed.Get()));
        managed->set_vertices(Vectors3({{-1, -1, 0}, {-1, 1, 0}, {0, 1, 0}, {0, -1, 0}}));
        managed->set_uv(Vectors2({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
        managed->set_triangles(Ints({0, 1, 2, 0, 2, 3}));

        GpuProgramCreationRecord record("Test/MeshUV");
        const GpuProgramSource source{kUVColourES3, std::strlen(kUVColourES3)};
        // Building the program fills the record, so its parameters and channel assigns are read
        // only after this line.
        auto program = std::make_unique<GlslGpuProgramGLES>(device->GetWrapper(), source, record, nullptr);
        ASSERT_TRUE(program->IsSupported());
        std::vector<uint8_t> values;
        GpuProgramParameters* params = record.GetParams();
        // A program without parameters leaves values empty and gets a null pointer below.
        // Otherwise the values come from the device's built-in parameters, so the matrices must
        // have been set before this point.
        if (params != nullptr)
            params->PrepareValues(nullptr, nullptr, device->GetBuiltinParamValues(), values, 0, nullptr,
                                  nullptr);
        // The one GLSL source holds both the vertex and the fragment part, so a single slot is
        // filled and the others stay null.
        GpuProgram* stagePrograms[kShaderStageCount] = {};
        const GpuProgramParameters* stageParams[kShaderStageCount] = {};
        const uint8_t* stageValues[kShaderStageCount] = {};
        stagePrograms[1] = program.get();
        stageParams[1] = params;
        stageValues[1] = params != nullptr ? values.data() : nullptr;
        device->SetShadersThreadable(stagePrograms, stageParams, stageValues);

        MeshBuffers buffers;
        // Asks for just the two channels the shader declares as inputs.
        ASSERT_TRUE(
            mesh->GetMeshBuffers(buffers, (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0)));
        const SubMesh subMesh = mesh->GetSubMeshForDraw(0, false);
        device->DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &subMesh.range, 1,
                            buffers.declaration, record.GetChannelAssigns());
        // release() hands the program to the device, so the unique_ptr does not delete it a second
        // time.
        device->DestroyGpuProgram(program.release());
        DestroyObjectInstance(mesh);
    }

    // Pixel centres: u = (x + 0.5) / 16 on the left half, v = (y + 0.5) / 32.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{8, 16}, std::pair{14, 29}, std::pair{4, 24}})
    {
        const std::array<int, 4> pixel = screen.ReadPixel(x, y);
        // For pixel (8, 16): 8.5 / 16 * 255 is about 135.5 and 16.5 / 32 * 255 about 131.5; adding
        // 0.5 and truncating gives 135 and 131.
        const int u = int((x + 0.5f) / 16 * 255 + 0.5f), v = int((y + 0.5f) / 32 * 255 + 0.5f);
        // Two steps of slack cover mediump precision and the rounding to eight bits.
        EXPECT_LE(std::abs(pixel[0] - u), 2) << x << "," << y;
        EXPECT_LE(std::abs(pixel[1] - v), 2) << x << "," << y;
        EXPECT_EQ(pixel[2], 0);
    }
    EXPECT_EQ(screen.ReadPixel(24, 16), (std::array<int, 4>{0, 0, 0, 255})) << "the right half stays clear";
    // Destroys the current device, so it has to come before the recording one is made current
    // again, and after the last pixel is read.
    DestroyGfxDevice();
    SetGfxDevice(recording);
}
} // namespace
