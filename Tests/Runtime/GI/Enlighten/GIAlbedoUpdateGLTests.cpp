/*
 * Draws a floor through the meta pass on a real GL ES device and checks that its colours reach the
 * lighting kit's albedo and emission buffers and, from there, the light of a probe. The fixture
 * builds the floor twice, as a mesh with a renderer and as kit input precomputed into files in a
 * temporary folder, and ties the two together by hashes in the scene mapping. A test sets its
 * materials, loads the folder with UpdateGIData, runs frames and reads the solver's values. The
 * scene mapping has to be complete before UpdateGIData, and the frames must have run before values
 * are read.
 */
#include "Runtime/GI/Enlighten/GIAlbedoUpdate.h"

#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Platform/LightingKitLinux/Precompute.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TexturesRegistration.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightingRegistration.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Tests/Runtime/Camera/CameraGLTestSupport.h"
#include "Tools/OrvelBuild/BuiltinLitShaders.h"
#include "Tools/OrvelBuild/GIDataWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Fills the 16 bytes with seed, seed + 1 and so on, wrapping past 255: seed 1 gives 1 to 16, seed
// 250 gives 250 to 255 and then 0 to 9. Two different seeds differ at every byte position, so
// hashes of different seeds never compare equal even where their ranges overlap.
Hash128 MakeHash(uint8_t seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(seed + i);
    return hash;
}

// A 4 x 4 floor under a sun, one system of 8 x 8 output texels, drawn by a
// mesh renderer with "Legacy Shaders/Diffuse" (a white texture times its
// colour) whose real-time UVs cover the system, a probe above it; the GI
// module runs on the GL ES device.
class GIAlbedoUpdateGL : public CameraGLFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    GIAlbedoUpdateGL() : CameraGLFixture(16, 16) {}
    // The suite's parameter picks the device level, so each test body runs once per level with the
    // same expectations.
    int32_t DeviceLevel() const override { return GetParam(); }
    void RegisterTestClasses() override
    {
        RegisterMeshSubsystem();
        RegisterShadersSubsystem();
        RegisterTexturesSubsystem();
        RegisterLightingSubsystem();
    }
    // Order matters here: the settings must be registered as a manager and the files written
    // before the GI module starts, and the floor must exist before WriteSystem, which stores the
    // renderer's instance ID in the mapping.
    void SetUp() override
    {
        CameraGLFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be looked for here before building on the device.
        if (HasFatalFailure())
            return;
        // A runtime manager still alive from earlier in the process is taken down first, so that
        // InitializeGIModule below starts from none.
        if (IsRuntimeManagerCreated())
            CleanupGIModule();
        InitializeFileSystem();
        GetFileSystem()->SetCurrentDirectory("");
        m_Settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Settings->Reset();
        m_Settings->m_GISettings.m_EnableRealtimeLightmaps = true;
        GetManagerTable().SetManager(kLightmapSettingsSlot, m_Settings);
        // The process ID keeps test processes running side by side out of each other's folder, and
        // the fixture's address keeps apart fixtures alive at once in one process.
        m_Folder =
            std::filesystem::temp_directory_path() / ("gi-albedo-gl-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_Folder);
        MakeFloor();
        WriteSystem();
        InitializeGIModule();
        m_Manager = GetRuntimeManager();
    }
    void TearDown() override
    {
        // The module goes first, while the files it loaded and the settings it works with still
        // exist; the base class, which owns the device, comes last.
        CleanupGIModule();
        std::filesystem::remove_all(m_Folder);
        GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
        // The settings, their probes and the texture before the device goes.
        for (Object* object : {static_cast<Object*>(m_Probes), static_cast<Object*>(m_White),
                               static_cast<Object*>(m_Settings), static_cast<Object*>(m_Mesh)})
            if (object != nullptr)
                DestroyObjectInstance(object);
        DestroyMaterialsAndShaders();
        CleanupMaterialClass();
        CameraGLFixture::TearDown();
    }

    void MakeFloor()
    {
        // If no source has this name the material stays null, which the ASSERT after the loop
        // turns into a failure.
        for (const BuiltinShaderSource& builtin : GetBuiltinLitShaderSources())
            if (std::string(builtin.resourceName) == "Normal-Diffuse.shader")
                m_Material = Orvel::Material::CreateMaterial(LoadShader(builtin.source), 0);
        ASSERT_NE(m_Material, nullptr);
        Texture2D* white = m_White = CreateTexture2DObject();
        ASSERT_TRUE(white->InitTexture(1, 1, kTexFormatRGBA32, 0));
        // One RGBA32 texel is 4 bytes, so this sets the whole texture to opaque white. White times
        // the material's colour is that colour, which lets the tests compare the albedo with what
        // SetColor was given.
        std::memset(white->GetTextureData()->GetData(), 255, 4);
        white->Apply();
        FastPropertyName mainTexture;
        mainTexture.Init("_MainTex");
        m_Material->SetTextureProperty(mainTexture, white);
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        const Vector3f positions[4] = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
        const Vector3f normals[4] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
        // The UVs run over the full unit square, corner by corner with the positions. The same
        // square goes to mesh channels 0 and 2 and to the kit's instance in WriteSystem; if they
        // differed, a rendered texel would land on another point of the floor than the kit
        // expects.
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        ASSERT_TRUE(m_Mesh->SetVertices(positions, 4));
        ASSERT_TRUE(m_Mesh->SetNormals(normals, 4));
        ASSERT_TRUE(m_Mesh->SetUVs(0, uvs, 2, 4));
        ASSERT_TRUE(m_Mesh->SetUVs(2, uvs, 2, 4));
        // The winding agrees with the normals: for the first triangle (p2 - p0) x (p1 - p0) = (4,
        // 0, 4) x (4, 0, 0) = (0, 16, 0), which points up.
        const uint32_t indices[6] = {0, 2, 1, 0, 3, 2};
        ASSERT_TRUE(m_Mesh->SetTriangles(indices, 6, 0));
        m_Mesh->CreateMesh();
        Orvel::GameObject* floor = CreateGameObject("Floor", {"Transform", "MeshFilter", "MeshRenderer"});
        static_cast<MeshFilter*>(floor->FindComponentOfClass(MeshFilter::kClassID))->SetMesh(m_Mesh);
        m_Renderer = static_cast<MeshRenderer*>(floor->FindComponentOfClass(MeshRenderer::kClassID));
        m_Renderer->SetMaterialCount(1);
        m_Renderer->SetMaterial(PPtr<Orvel::Material>(m_Material->GetInstanceID()), 0);

        Orvel::GameObject* sun = CreateGameObject("Sun", {"Transform", "Light"});
        auto* light = static_cast<Light*>(sun->FindComponentOfClass(Light::kClassID));
        light->Reset();
        light->GetWritableLightData().m_Type = 1;
        light->GetWritableLightData().m_Lightmapping = 4;
        // A quarter turn about x, given as x, y, z, w: it takes +z to -y, so the sun shines
        // straight down on the floor.
        sun->GetTransform()->SetLocalRotation(Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    }

    // Precomputes the floor, writes the results as files and describes them in the settings.
    // m_Guid names the system itself and m_Key the data made for it: the files are written under
    // m_Key, and the tests look the system up in the data store by it.
    void WriteSystem()
    {
        lkit::PrecomputeInstance floor;
        std::memcpy(&floor.m_InstanceHash, m_Instance.bytes, 16);
        // These arrays repeat the mesh of MakeFloor and have to be changed together with it,
        // because the kit never sees the mesh.
        floor.m_Positions = {0, 0, 0, 4, 0, 0, 4, 0, 4, 0, 0, 4};
        floor.m_Normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
        floor.m_UVs = {0, 0, 1, 0, 1, 1, 0, 1};
        floor.m_Indices = {0, 2, 1, 0, 3, 2};
        lkit::PrecomputeScene input;
        input.m_Systems.resize(1);
        std::memcpy(&input.m_Systems[0].m_SystemGuid, m_Guid.bytes, 16);
        // Albedo and emission have half this resolution each way, so 8 x 8 output texels give the
        // 4 x 4 = 16 points that the tests count on.
        input.m_Systems[0].m_OutputWidth = 8;
        input.m_Systems[0].m_OutputHeight = 8;
        input.m_Systems[0].m_Instances.push_back(floor);
        input.m_ProbeSets.resize(1);
        std::memcpy(&input.m_ProbeSets[0].m_ProbeSetGuid, m_ProbeSetGuid.bytes, 16);
        // One unit above the middle of the floor. The LightProbes object below must hold the same
        // position and refer to the same probe set key.
        input.m_ProbeSets[0].m_Positions = {lkit::Float4{2, 1, 2, 1}};
        std::vector<lkit::PrecomputedSystem> systems;
        std::vector<lkit::PrecomputedProbeSet> probeSets;
        std::string error;
        ASSERT_TRUE(lkit::Precompute(input, systems, probeSets, error)) << error;
        ASSERT_TRUE(WriteGISystemFiles(m_Folder, m_Key, systems[0], error)) << error;
        ASSERT_TRUE(WriteGIProbeSetFiles(m_Folder, m_ProbeSetKey, probeSets[0],
                                         input.m_ProbeSets[0].m_Positions, error))
            << error;
        // By now the results are on disk, and the tests load them from there, so the kit's own
        // copies can be released.
        lkit::FreePrecomputed(systems, probeSets);

        EnlightenSceneMapping& mapping = m_Settings->GetSceneMapping();
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 16;
        atlas.atlasHash.hash = MakeHash(200);
        mapping.m_SystemAtlases.push_back(atlas);
        EnlightenSystemInformation system;
        system.inputSystemHash.hash = m_Guid;
        system.radiositySystemHash.hash = m_Key;
        // The number of the mapping's renderers that belong to this system. A test that appends
        // renderers has to raise it as well and rebuild the lookup.
        system.rendererSize = 1;
        mapping.m_Systems.push_back(system);
        EnlightenRendererInformation information;
        information.renderer.instanceID = m_Renderer->GetInstanceID();
        information.instanceHash.hash = m_Instance;
        mapping.m_Renderers.push_back(information);
        mapping.RebuildRendererLookup();

        auto* probes = m_Probes = static_cast<LightProbes*>(
            Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        LightProbeData data;
        data.m_Positions.push_back(Vector3f(2.0f, 1.0f, 2.0f));
        data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(0.0f, 1.0f, 0.0f));
        data.m_ProbeSets.push_back({StoredHash128{m_ProbeSetKey}, 0, 1});
        probes->SetData(std::move(data), dynamic_array<SphericalHarmonicsL2>(kMemDynamicArray));
        // The settings refer to the probes by instance ID, so the fixture keeps its own pointer to
        // destroy them in TearDown.
        m_Settings->m_LightProbes = probes->GetInstanceID();
    }

    // Runs count updates. Waiting before each one lets the solve in flight finish, so the outcome
    // does not depend on thread timing; the last wait makes the solver's buffers and the probe
    // output ready to read.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Manager->GetUpdateManager()->WaitForPendingUpdate();
            m_Manager->Update();
        }
        m_Manager->GetUpdateManager()->WaitForPendingUpdate();
    }
    void SetColor(float r, float g, float b)
    {
        FastPropertyName color;
        color.Init("_Color");
        m_Material->SetColorProperty(color, ColorRGBAf(r, g, b, 1));
    }
    // The solver's albedo of every point.
    std::vector<lkit::Float4> Albedo()
    {
        // The values are copied out, so a result held by a test stays as it was while later frames
        // change the solver's buffer.
        int32_t count = 0;
        const lkit::Float4* values =
            lkit::GetAlbedoValues(m_Manager->GetDataStore().FindSystem(m_Key)->albedoBuffer, count);
        return std::vector<lkit::Float4>(values, values + count);
    }
    // The probe's constant term of a channel.
    float ProbeConstant(int32_t channel) const { return m_Manager->GetProbeOutput()[0].values[channel * 4]; }

    const Hash128 m_Guid = MakeHash(1);
    const Hash128 m_Key = MakeHash(101);
    const Hash128 m_Instance = MakeHash(151);
    const Hash128 m_ProbeSetGuid = MakeHash(211);
    const Hash128 m_ProbeSetKey = MakeHash(201);
    LightmapSettings* m_Settings = nullptr;
    LightProbes* m_Probes = nullptr;
    Texture2D* m_White = nullptr;
    Orvel::Material* m_Material = nullptr;
    Mesh* m_Mesh = nullptr;
    MeshRenderer* m_Renderer = nullptr;
    EnlightenRuntimeManager* m_Manager = nullptr;
    std::filesystem::path m_Folder;
};

// In gamma colour space the meta pass writes gamma-encoded bytes, capped at
// 0.97; the kit's value is the byte's linear one.
float LinearOfCapped(float c)
{
    // For c = 1 the cap gives 0.97 x 255 = 247.35, the byte 247 and about 0.93 in linear light.
    // For c = 0.5 the cap does nothing: 127.5 rounds up to the byte 128.
    return GammaToLinearSpace(std::round(std::min(c, 0.97f) * 255.0f) / 255.0f);
}

// Goes through a red render, a colour change without a request and a render on request, and reads
// both the kit's albedo and the probe at each colour.
TEST_P(GIAlbedoUpdateGL, AChangedColourIsRenderedOnRequestAndTheSolveFollows)
{
    // The colour is set before the data is loaded, because loading a new system by itself asks for
    // a render and that render should already see red.
    SetColor(1.0f, 0.0f, 0.0f);
    ConsoleCapture console;
    m_Manager->UpdateGIData(m_Folder.string());
    // The first update renders and sends the albedo; the further ones give the solve and the probe
    // output time to follow.
    Frames(4);
    const std::vector<lkit::Float4> red = Albedo();
    ASSERT_FALSE(red.empty());
    for (const lkit::Float4& value : red)
    {
        ASSERT_NEAR(value.x, LinearOfCapped(1.0f), 0.01f);
        ASSERT_NEAR(value.y, 0.0f, 0.01f);
    }
    // A channel's constant term sits at index channel x 4, so red is value 0 and green value 4.
    // Green can be zero only because the probe output holds nothing but light bounced off the
    // floor.
    EXPECT_GT(ProbeConstant(0), 0.0f);
    EXPECT_NEAR(ProbeConstant(1), 0.0f, 1e-4f) << "a red floor lights the probe red";

    // Nothing renders it again until asked.
    SetColor(0.0f, 0.5f, 0.0f);
    // Setting a material's colour makes no request by itself, so after this frame the kit still
    // has the red albedo.
    Frames(1);
    EXPECT_NEAR(Albedo()[0].x, LinearOfCapped(1.0f), 0.01f);
    ASSERT_TRUE(m_Manager->UpdateRendererAlbedo(m_Renderer->GetInstanceID()));
    Frames(4);
    for (const lkit::Float4& value : Albedo())
    {
        ASSERT_NEAR(value.x, 0.0f, 0.01f);
        ASSERT_NEAR(value.y, LinearOfCapped(0.5f), 0.01f);
    }
    EXPECT_NEAR(ProbeConstant(0), 0.0f, 1e-4f);
    EXPECT_GT(ProbeConstant(1), 0.0f) << "now green";
    EXPECT_EQ(console.Text().find("ERROR"), std::string::npos) << console.Text();
}

// An emitting floor in gamma colour space: the meta pass converts its
// colour, so the kit gets 2^2.2 through the rendered image, as the fast
// path gives it, not that value decoded a second time.
TEST_P(GIAlbedoUpdateGL, ARenderedEmissionReachesTheKitLinearOnce)
{
    FastPropertyName emission;
    emission.Init("_EmissionColor");
    m_Material->SetColorProperty(emission, ColorRGBAf(2, 2, 2, 1));
    m_Material->SetLightmapFlags(1);
    m_Manager->UpdateGIData(m_Folder.string());
    Frames(4);
    int32_t count = 0;
    const lkit::Float4* values =
        lkit::GetEmissiveValues(m_Manager->GetDataStore().FindSystem(m_Key)->emissiveBuffer, count);
    ASSERT_EQ(count, 16);
    // About 4.59 for an emission of 2. Decoding that a second time would give 2^4.84, about 28.6,
    // far outside the tolerance of one percent.
    const float expected = GammaToLinearSpace(2.0f);
    for (int32_t i = 0; i < count; ++i)
        ASSERT_NEAR(values[i].x, expected, 0.01f * expected) << i;
}

// Renderers the meta pass cannot draw, or draws with a NaN emission, sit in
// the system's top-right quarter beside the floor: the update says so where
// the rendering does and goes on, and the kit gets no NaN.
TEST_P(GIAlbedoUpdateGL, BadRenderersAreSkippedAndANaNEmissionArrivesBlack)
{
    SetColor(1.0f, 0.0f, 0.0f);
    // Shares the floor's shader but gets neither its texture nor its colour.
    Orvel::Material* emitter = Orvel::Material::CreateMaterial(m_Material->GetShader(), 0);
    FastPropertyName emission;
    emission.Init("_EmissionColor");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    emitter->SetColorProperty(emission, ColorRGBAf(nan, nan, nan, 1));
    emitter->SetLightmapFlags(1);
    EnlightenSceneMapping& mapping = m_Settings->GetSceneMapping();
    // Each kind breaks one thing: the first has a good material but no mesh, the second a mesh and
    // an empty material slot, the third both, but with the NaN emitter as its material.
    const char* const kinds[] = {"no mesh", "null material", "NaN emission"};
    for (const char* kind : kinds)
    {
        Orvel::GameObject* object = CreateGameObject(kind, {"Transform", "MeshFilter", "MeshRenderer"});
        auto* renderer = static_cast<MeshRenderer*>(object->FindComponentOfClass(MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        if (std::string(kind) != "no mesh")
            static_cast<MeshFilter*>(object->FindComponentOfClass(MeshFilter::kClassID))->SetMesh(m_Mesh);
        if (std::string(kind) != "null material")
            renderer->SetMaterial(PPtr<Orvel::Material>(std::string(kind) == "NaN emission"
                                                            ? emitter->GetInstanceID()
                                                            : m_Material->GetInstanceID()),
                                  0);
        EnlightenRendererInformation information;
        information.renderer.instanceID = renderer->GetInstanceID();
        // Scale and offset of one half: a UV u becomes u x 0.5 + 0.5, so the range 0 to 1 lands on
        // 0.5 to 1 in both directions.
        information.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, 0.5f, 0.5f);
        // No instance was precomputed under this hash; the three renderers matter to the
        // rendering, not to the kit's geometry.
        information.instanceHash.hash = MakeHash(160);
        mapping.m_Renderers.push_back(information);
    }
    // The floor and the three renderers added above. Both this and the lookup have to be up to
    // date before UpdateGIData reads the mapping.
    mapping.m_Systems[0].rendererSize = 4;
    mapping.RebuildRendererLookup();

    ConsoleCapture console;
    m_Manager->UpdateGIData(m_Folder.string());
    Frames(4);
    // Exactly one update: the bad renderers neither stop the system from being sent nor cause it
    // to be rendered again.
    EXPECT_EQ(m_Manager->GetAlbedoUpdateCount(), 1) << "rendered and sent";
    EXPECT_NE(console.Text().find("GI: material does not have Meta pass"), std::string::npos)
        << console.Text();
    int32_t count = 0;
    const lkit::Float4* values =
        lkit::GetEmissiveValues(m_Manager->GetDataStore().FindSystem(m_Key)->emissiveBuffer, count);
    ASSERT_EQ(count, 16);
    // Only the NaN emitter is drawn in the emission pass: it reaches the kit black.
    for (int32_t i = 0; i < count; ++i)
        ASSERT_TRUE(values[i].x == 0.0f && values[i].y == 0.0f && values[i].z == 0.0f) << i;
    // The floor's points outside the shared quarter (points 10, 11, 14, 15 of
    // the 4 x 4 grid) keep its red; inside it the emitter, drawn last, shows
    // its own albedo (no texture: black).
    const std::vector<lkit::Float4> albedo = Albedo();
    ASSERT_EQ(albedo.size(), 16u);
    for (int32_t i = 0; i < 16; ++i)
    {
        // Column and row must both be in the upper half: point 10 has column 2 and row 2 and is
        // shared, point 9 has column 1 and is not.
        const bool shared = i % 4 >= 2 && i / 4 >= 2;
        EXPECT_NEAR(albedo[size_t(i)].x, shared ? 0.0f : LinearOfCapped(1.0f), 0.01f) << i;
    }
    // A single NaN in the kit's input would spread through the bounces, so a finite probe shows
    // that none got as far as the solve.
    for (int32_t channel = 0; channel < 3; ++channel)
        EXPECT_TRUE(std::isfinite(ProbeConstant(channel))) << channel;
}

// Any value other than 2 is named GLES2, and gtest refuses duplicate names, so a further level
// needs a name of its own here.
INSTANTIATE_TEST_SUITE_P(BothLevels, GIAlbedoUpdateGL, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info)
                         { return info.param == 2 ? std::string("GLES3") : std::string("GLES2"); });
} // namespace
