/*
 * Tests how the skybox is drawn: which mesh a material's pass count selects, the matrices and
 * light values in force during the draws, and when a camera draws a sky. The fixture installs a
 * recording device and a current camera, each test renders through RenderSkyboxMaterial or the
 * camera, and the assertions then read the device's list of draws. State is captured inside each
 * draw call, because the matrices are put back before the render call returns. The list grows
 * until a test clears it, so tests that render more than once clear it in between.
 */
#include "Runtime/Lighting/SkyboxRendering.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Tests/Runtime/Camera/ViewSpaceDrawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Keeps, per draw, the range, the vertex buffer and the matrices and light
// values the draw saw.
class SkyboxDrawDevice : public ShaderDeviceTesting::ProgramCapturingDevice
{
public:
    using ProgramCapturingDevice::ProgramCapturingDevice;
    // Takes its snapshot first and then forwards to the base class, which does the rest of the
    // recording. Only the first range and the first stream are kept, so a caller must pass at
    // least one of each.
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override
    {
        draws.push_back({ranges[0], streams[0].buffer, streams[0].stride, GetWorldMatrix(),
                         GetProjectionMatrix(), Builtin("_WorldSpaceLightPos0"), Builtin("_LightColor0"),
                         Builtin("orvel_SHC")});
        ProgramCapturingDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount,
                                            declaration, channels);
    }
    // Reads a built-in vector as it stands at the moment of the call. An unknown name fails the
    // test and yields a default vector, so index -1 is never used for a lookup.
    Vector4f Builtin(const char* name) const
    {
        int32_t index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
        return index >= 0 ? GetBuiltinParamValues().GetVector(index) : Vector4f{};
    }
    struct Draw
    {
        DrawBuffersRange range;
        // Not owned; VertexAt uses it as a key to ask the device for the bytes, so the buffer must
        // still exist then.
        GfxBuffer* vertices;
        uint32_t stride;
        Matrix4x4f world, projection;
        Vector4f lightDirection, lightColor, shConstant;
    };
    std::vector<Draw> draws;
};

// A shader of one pass per light mode named (the flat programs in each).
std::string SkyboxSource(const std::vector<std::string>& lightModes)
{
    // Each entry of the list adds one pass, so the list's length is the pass count that the skybox
    // code sees. All passes share programs 0 and 1 of the blob.
    std::string source = "Shader \"Tests/Sky\" { SubShader { ";
    for (const std::string& mode : lightModes)
        source += "Pass { Tags { \"LightMode\" = \"" + mode +
                  "\" } Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } } "
                  "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } } ";
    return source + "} }";
}

class SkyboxRendering : public ShaderAssetTesting::ShaderAssetTest
{
protected:
    // The base fixture comes first, since Produce and the shader helpers belong to it. The
    // recording device has to be current before a test renders, or the draws would go to the
    // previous device.
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        options.width = 64;
        options.height = 32;
        device = OrvelNew<SkyboxDrawDevice>(kMemGfxDevice, options);
        m_Previous = PeekGfxDevice();
        SetGfxDevice(device);
        camera = Produce<Camera>();
        camera->Reset();
        GetRenderManager()->SetCurrentCamera(camera);
    }
    // The order matters: the skybox meshes hold buffers made by this device, so they are released
    // while it is still current. The global slots for settings and camera are emptied before the
    // base fixture ends, and the previous device is put back before this one is deleted, so that
    // no global is left pointing at a dead object.
    void TearDown() override
    {
        ReleaseSkyboxMeshes();
        GetManagerTable().SetManager(kRenderSettingsSlot, nullptr);
        GetRenderManager()->SetCurrentCamera(nullptr);
        SetGfxDevice(m_Previous);
        OrvelDelete(device, kMemGfxDevice);
        ShaderAssetTest::TearDown();
    }
    Orvel::Material* SkyMaterial(const std::vector<std::string>& lightModes)
    {
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
        // The size passed is that of the blob before compression, while the bytes passed are the
        // compressed ones.
        Shader* shader = LoadShader(StoredShaderBytes(SkyboxSource(lightModes), uint32_t(blob.size()),
                                                      ShaderBlobWriter::Compress(blob)));
        return Keep(Orvel::Material::CreateMaterial(shader, 0));
    }
    Orvel::Material* SixSided()
    {
        return SkyMaterial({"Always", "Always", "Always", "Always", "Always", "Always"});
    }
    // Copies one vertex out of a draw's buffer. The index counts from the start of the buffer, not
    // from the draw's first vertex, and sizeof(Vertex) must equal the draw's stride. With 24-byte
    // vertices, index 7 covers bytes 168 to 191. An index past the end fails the test and returns
    // zeros instead of reading outside the buffer.
    template <typename Vertex> Vertex VertexAt(const SkyboxDrawDevice::Draw& draw, uint32_t index) const
    {
        const std::vector<uint8_t>& bytes = device->GetBufferBytes(draw.vertices);
        Vertex vertex{};
        const size_t offset = size_t(index) * sizeof(Vertex);
        EXPECT_LE(offset + sizeof(vertex), bytes.size());
        if (offset + sizeof(vertex) <= bytes.size())
            std::memcpy(&vertex, bytes.data() + offset, sizeof(vertex));
        return vertex;
    }

    // Created in SetUp and deleted in TearDown; tests only borrow it.
    SkyboxDrawDevice* device = nullptr;
    Camera* camera = nullptr;

private:
    // The device that was current before SetUp, borrowed so that TearDown can reinstate it.
    GfxDevice* m_Previous = nullptr;
};

// Mirrors the cube's vertex layout: 12 bytes of position, 4 of colour and 8 of texture coordinates
// make the 24-byte stride the test expects.
struct CubeVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};

TEST_F(SkyboxRendering, SixPassesDrawTheSixCubeFacesOneDrawEach)
{
    RenderSkyboxMaterial(SixSided(), *camera);
    ASSERT_EQ(device->draws.size(), 6u);
    uint32_t vertices = 0;
    for (uint32_t face = 0; face < 6; ++face)
    {
        const SkyboxDrawDevice::Draw& draw = device->draws[face];
        // Faces lie one after another in a shared buffer, six vertices each, so face 2 starts at
        // vertex 12.
        EXPECT_EQ(draw.range.firstVertex, face * 6) << face;
        EXPECT_EQ(draw.range.vertexCount, 6u);
        EXPECT_EQ(draw.range.topology, 0u) << "triangles";
        EXPECT_EQ(draw.stride, 24u);
        EXPECT_EQ(draw.vertices, device->draws[0].vertices) << "one buffer for all faces";
        vertices += draw.range.vertexCount;
    }
    EXPECT_EQ(vertices, 36u);

    // Face 1 (the -z face): TL, TR, BR then TL, BR, BL with their texture corners.
    struct Expected
    {
        float x, y, z, u, v;
    };
    // The two triangles share the diagonal from TL to BR, which is why those two corners occur
    // twice. The texture's u runs from 0 at x = 1 to 1 at x = -1.
    const Expected face1[6] = {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1},  {-1, -1, -1, 1, 0},
                               {1, 1, -1, 0, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}};
    for (uint32_t i = 0; i < 6; ++i)
    {
        // Face 1 owns vertices 6 to 11, hence the offset of 6.
        const CubeVertex vertex = VertexAt<CubeVertex>(device->draws[1], 6 + i);
        EXPECT_EQ(vertex.x, face1[i].x) << i;
        EXPECT_EQ(vertex.y, face1[i].y) << i;
        EXPECT_EQ(vertex.z, face1[i].z) << i;
        EXPECT_EQ(vertex.u, face1[i].u) << i;
        EXPECT_EQ(vertex.v, face1[i].v) << i;
        EXPECT_EQ(vertex.color, 0xFFFFFFFFu);
    }

    // The second render uses a new material, yet the buffer must still hold 36 * 24 = 864 bytes. A
    // cube appended again to the same buffer would double that.
    device->draws.clear();
    RenderSkyboxMaterial(SixSided(), *camera);
    ASSERT_EQ(device->draws.size(), 6u);
    EXPECT_EQ(device->GetBufferBytes(device->draws[0].vertices).size(), 36u * 24u)
        << "the cube is built once";
}

TEST_F(SkyboxRendering, OtherPassCountsDrawTheSphereOncePerUsablePass)
{
    struct Case
    {
        std::vector<std::string> modes;
        size_t draws;
    };
    // The third case has four passes but one draw, since only "Always" among its light modes is
    // usable for a sky. The last has seven passes, showing that more than six also selects the
    // sphere, not the cube.
    const Case cases[] = {
        {{"Always"}, 1},
        {{"Always", "ForwardBase", "Vertex"}, 3},
        {{"ForwardAdd", "ShadowCaster", "Always", "PrePassBase"}, 1},
        {{"Always", "Always", "Always", "Always", "Always", "Always", "Always"}, 7},
    };
    const size_t sphereVertices = BuildSkyboxSphereTriangles().size();
    for (const Case& c : cases)
    {
        device->draws.clear();
        RenderSkyboxMaterial(SkyMaterial(c.modes), *camera);
        ASSERT_EQ(device->draws.size(), c.draws) << c.modes.size() << " passes";
        for (const SkyboxDrawDevice::Draw& draw : device->draws)
        {
            EXPECT_EQ(draw.range.firstVertex, 0u);
            EXPECT_EQ(draw.range.vertexCount, sphereVertices);
            EXPECT_EQ(draw.stride, 28u);
        }
    }
    // Position, colour and direction take 12 + 4 + 12 = 28 bytes, the stride checked above.
    struct SphereVertex
    {
        Vector3f position;
        uint32_t color;
        Vector3f uvw;
    };
    // The draws of the last case are still recorded here, because the list is cleared only at the
    // start of each round. Vertex 17 is just a sample from inside the mesh.
    const SphereVertex vertex = VertexAt<SphereVertex>(device->draws[0], 17);
    EXPECT_EQ(vertex.uvw.x, vertex.position.x) << "the direction is the texture coordinate";
    EXPECT_EQ(vertex.uvw.z, vertex.position.z);
}

TEST_F(SkyboxRendering, TheSphereIsClosedAroundTheViewerInUnitVectors)
{
    const std::vector<Vector3f> triangles = BuildSkyboxSphereTriangles();
    ASSERT_EQ(triangles.size() % 3, 0u);
    // An octahedron has 8 faces and each subdivision makes four of one, so three give 8 * 4 * 4 *
    // 4 = 512 triangles, or 1536 vertices. The bands must add to that.
    EXPECT_GT(triangles.size(), 512u * 3) << "three subdivisions of the octahedron, then the equator bands";
    float area = 0;
    for (size_t i = 0; i < triangles.size(); i += 3)
    {
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(Magnitude(triangles[i + k]), 1.0f, 1e-5f);
        // The length of the cross product of two edges is twice the triangle's area, and it is
        // zero when the corners coincide or lie on one line.
        const float twiceArea =
            Magnitude(Cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]));
        EXPECT_GT(twiceArea, 0.0f) << "no degenerate triangle at " << i;
        area += twiceArea * 0.5f;
    }
    // The inscribed polyhedron's area approaches the sphere's 4 pi from below.
    EXPECT_LT(area, 4.0f * 3.14159265f);
    // The full sphere has an area of about 12.566, so the mesh must reach about 12.441. Together
    // with the upper bound this catches both missing and doubled triangles.
    EXPECT_GT(area, 0.99f * 4.0f * 3.14159265f) << "no gaps";
}

TEST_F(SkyboxRendering, FarPlaneOfAThousandScalesToTenThousandAndStaysInFrontOfTheFarPlane)
{
    camera->SetFar(1000.0f);
    // These are copies, not references, so they keep the values from before the render for the
    // comparison below.
    const Matrix4x4f world = device->GetWorldMatrix(), projection = device->GetProjectionMatrix();
    RenderSkyboxMaterial(SkyMaterial({"Always"}), *camera);
    ASSERT_EQ(device->draws.size(), 1u);
    const SkyboxDrawDevice::Draw& draw = device->draws[0];
    // The scale is ten times the far distance, which puts the sphere well beyond the camera's
    // ordinary far plane. The special projection checked next is what keeps it from being clipped.
    EXPECT_FLOAT_EQ(draw.world.Get(0, 0), 10000.0f);
    EXPECT_FLOAT_EQ(draw.world.Get(2, 2), 10000.0f);
    EXPECT_EQ(draw.world.GetPosition(), camera->GetPosition());
    EXPECT_FLOAT_EQ(draw.projection.Get(2, 2), -0.999999f);
    EXPECT_FLOAT_EQ(draw.projection.Get(3, 2), -1.0f);
    EXPECT_FLOAT_EQ(draw.projection.Get(2, 3), -1.999999f * 0.3f * 0.01f);
    // The farthest point of the sphere (a cube corner would be farther still) lies before depth 1.
    for (const float distance : {10000.0f, 17320.5f})
    {
        // Holds clip z in x and clip w in y for a point straight ahead, where view z is minus the
        // distance. At 10000, z is about 9999.984, just short of the distance itself. 17320.5 is
        // 10000 times the square root of 3, the distance of a cube corner.
        const Vector4f clip{draw.projection.Get(2, 2) * -distance + draw.projection.Get(2, 3),
                            draw.projection.Get(3, 2) * -distance + draw.projection.Get(3, 3), 0, 0};
        EXPECT_LT(clip.x / clip.y, 1.0f) << distance;
        EXPECT_GT(clip.x / clip.y, -1.0f) << distance;
    }
    // A bytewise comparison demands that the very same matrix comes back, not one recomputed with
    // rounding.
    EXPECT_EQ(std::memcmp(&device->GetWorldMatrix(), &world, sizeof(world)), 0) << "matrices restored";
    EXPECT_EQ(std::memcmp(&device->GetProjectionMatrix(), &projection, sizeof(projection)), 0);

    device->draws.clear();
    camera->SetOrthographic(true);
    RenderSkyboxMaterial(SkyMaterial({"Always"}), *camera);
    ASSERT_EQ(device->draws.size(), 1u);
    const Matrix4x4f& ortho = device->draws[0].projection;
    EXPECT_EQ(ortho.Get(0, 0), 1.0f) << "identity apart from the far plane";
    EXPECT_EQ(ortho.Get(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(ortho.Get(2, 2), -0.999999f);
    EXPECT_FLOAT_EQ(ortho.Get(3, 2), -1.0f);
}

TEST_F(SkyboxRendering, WithoutASunTheSkyIsLitFromMinusZInBlackAndWithoutAmbient)
{
    int32_t sh = -1;
    ASSERT_TRUE(FindBuiltinVector("orvel_SHC", &sh));
    // Plants a non-zero value first, so the zero expected below proves that the render cleared it
    // rather than that nobody had set it.
    device->GetBuiltinParamValues().SetVector(sh, Vector4f{1, 2, 3, 4});
    RenderSkyboxMaterial(SkyMaterial({"Always"}), *camera);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].lightDirection, (Vector4f{0, 0, -1, 0}));
    EXPECT_EQ(device->draws[0].lightColor, (Vector4f{0, 0, 0, 0}));
    EXPECT_EQ(device->draws[0].shConstant, (Vector4f{0, 0, 0, 0}));
}

TEST_F(SkyboxRendering, TheSunLightsTheSkyFromItsBackwardDirectionInItsVertexLightColour)
{
    auto* settings = Produce<RenderSettings>();
    GetManagerTable().SetManager(kRenderSettingsSlot, settings);
    auto* sun = Produce<Light>();
    sun->Reset();
    SharedLightData& data = sun->GetWritableLightData();
    // Turned a quarter round y: its forward (0, 0, 1) now points along +x.
    data.localToWorld.SetBasis(Vector3f(0, 0, -1), Vector3f(0, 1, 0), Vector3f(1, 0, 0));
    // The expected light colour is exactly this one, with no further scaling.
    data.vertexLight.color = ColorRGBAf{0.5f, 0.25f, 1.0f, 1.0f};
    settings->m_Sun = sun->GetInstanceID();
    RenderSkyboxMaterial(SkyMaterial({"Always"}), *camera);
    ASSERT_EQ(device->draws.size(), 1u);
    // The sun shines along +x, so the vector towards it is (-1, 0, 0). The w of 0 marks a
    // direction rather than a position.
    const Vector4f direction = device->draws[0].lightDirection;
    EXPECT_NEAR(direction.x, -1.0f, 1e-6f);
    EXPECT_NEAR(direction.y, 0.0f, 1e-6f);
    EXPECT_NEAR(direction.z, 0.0f, 1e-6f);
    EXPECT_EQ(direction.w, 0.0f);
    EXPECT_EQ(device->draws[0].lightColor, (Vector4f{0.5f, 0.25f, 1.0f, 1.0f}));
}

TEST_F(SkyboxRendering, ANullMaterialDrawsNothing)
{
    const Matrix4x4f world = device->GetWorldMatrix();
    RenderSkyboxMaterial(nullptr, *camera);
    EXPECT_TRUE(device->draws.empty());
    EXPECT_EQ(std::memcmp(&device->GetWorldMatrix(), &world, sizeof(world)), 0);
}

TEST_F(SkyboxRendering, ACameraDrawsTheRenderSettingsSkyboxOnlyWhenClearingToIt)
{
    EXPECT_EQ(camera->GetSkyboxMaterial(), nullptr) << "no render settings";
    camera->RenderSkybox();
    EXPECT_TRUE(device->draws.empty());

    auto* settings = Produce<RenderSettings>();
    GetManagerTable().SetManager(kRenderSettingsSlot, settings);
    EXPECT_EQ(camera->GetSkyboxMaterial(), nullptr) << "no skybox material";
    Orvel::Material* sky = SixSided();
    settings->m_SkyboxMaterial = sky->GetInstanceID();
    EXPECT_EQ(camera->GetSkyboxMaterial(), sky);
    // This ID resolves to a real object, a shader, so the lookup must check the type and not just
    // whether something was found.
    settings->m_SkyboxMaterial = LoadFlatShader()->GetInstanceID();
    EXPECT_EQ(camera->GetSkyboxMaterial(), nullptr) << "an object that is no material";
    settings->m_SkyboxMaterial = sky->GetInstanceID();

    // The settings hold a valid material again, so the clear flags alone can be what stops the
    // draw.
    for (const uint32_t flags : {2u, 3u, 4u})
    {
        camera->SetClearFlags(flags);
        camera->RenderSkybox();
        EXPECT_TRUE(device->draws.empty()) << flags;
    }
    camera->SetClearFlags(1);
    camera->RenderSkybox();
    // Nothing was drawn earlier in this test, so all six draws come from this call, one for each
    // pass.
    EXPECT_EQ(device->draws.size(), 6u);
}
} // namespace
