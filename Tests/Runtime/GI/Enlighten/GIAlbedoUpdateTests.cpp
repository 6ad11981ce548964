/*
 * Follows an albedo update from request to solve without drawing anything real: a recording device
 * answers the read-backs with chosen bytes, so the expected albedo and emission can be computed
 * exactly. UpdateGIData loads the precomputed files and asks for a render of the new system; the
 * next update renders it, sends the texels to the kit and empties both pending sets, and further
 * frames carry the result to the probe. The tests watch those sets, the count of read-backs and
 * updates, the solver's values and the error log. They also cover failed renders, lost data and
 * the fast path that changes an instance's emission without a render.
 */
#include "Runtime/GI/Enlighten/GIAlbedoUpdate.h"

#include "Platform/LightingKitLinux/BlockLayout.h"
#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Platform/LightingKitLinux/Precompute.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"
#include "Tools/OrvelBuild/GIDataWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Byte i is seed + i modulo 256. Different seeds thus give different hashes, which the tests use
// for known keys as well as for ones such as seed 77 that nothing was stored under.
Hash128 MakeHash(uint8_t seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(seed + i);
    return hash;
}

// Takes over the 16 bytes of the kit's identifier as they lie in memory, the reverse of the copies
// in WriteScene, so a hash in the mapping matches the instance the kit precomputed.
Hash128 HashOf(const lkit::GeoGuid& guid)
{
    Hash128 hash;
    std::memcpy(hash.bytes, &guid, 16);
    return hash;
}

// A device whose read-backs alternate between the albedo and the emission
// value a system's render reads back (every byte of the image that value),
// or fail.
class AlbedoReadbackDevice : public RecordingGfxDevice
{
public:
    AlbedoReadbackDevice() : RecordingGfxDevice(Options{kGfxRendererOpenGLES3x, 16, 16, nullptr}) {}
    bool ReadbackImage(ImageReference& image, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override
    {
        // Even calls answer with the albedo and odd ones with the emission, which relies on a
        // system reading back its albedo first. The counter moves before the failure check, so it
        // counts attempts: a failed read takes its turn too, and the next call then gets the other
        // value.
        const uint8_t value = readbacks++ % 2 == 0 ? albedo : emission;
        if (fail || image.format != kTexFormatARGB32)
            return false;
        // Filled row by row through GetRow, 4 bytes per texel, so that the fill does not depend on
        // how far apart the image's rows are.
        for (int32_t y = 0; y < image.height; ++y)
            std::memset(image.GetRow(y), value, size_t(image.width) * 4);
        return true;
    }
    // Unless a test changes them, the floor reads back as white and emits nothing.
    uint8_t albedo = 255;
    uint8_t emission = 0;
    bool fail = false;
    int32_t readbacks = 0;
};

// The GI module with a device that reads back chosen values, lightmap
// settings with real-time lightmaps on, and one system of two floor quads
// side by side (instances kLeft and kRight, a renderer each in the scene
// mapping) under a sun, with one probe above, its files in a fresh folder.
class GIAlbedoUpdateTest : public SceneFixture
{
protected:
    // The device, the capabilities and the log capture are in place before the scene is written
    // and the module started, since the module renders through them from the first frame on.
    void SetUp() override
    {
        SceneFixture::SetUp();
        if (IsRuntimeManagerCreated())
            CleanupGIModule();
        InitializeFileSystem();
        GetFileSystem()->SetCurrentDirectory("");
        // The device that was current is remembered and comes back in TearDown; the fixture owns
        // the one it creates.
        m_PreviousDevice = PeekGfxDevice();
        m_Device = OrvelNew<AlbedoReadbackDevice>(kMemGfxDevice);
        SetGfxDevice(m_Device);
        // The capabilities are global to the process, so the old values are kept and restored.
        // Both are forced on here so that rendering to a texture of this format is not turned down
        // before it gets to the device's read-back.
        m_SavedRenderTextures = GetGraphicsCaps().hasRenderTextures;
        m_SavedByteFormat = GetGraphicsCaps().supportsRenderTextureFormat[0];
        GetGraphicsCaps().hasRenderTextures = true;
        GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
        CreateRenderBufferManager();
        // The capture's target is set before its callback is registered, and TearDown goes the
        // opposite way, so that no message arrives without a target.
        LogCapture::Current() = &m_Log;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        m_Settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Settings->Reset();
        m_Settings->m_GISettings.m_EnableRealtimeLightmaps = true;
        GetManagerTable().SetManager(kLightmapSettingsSlot, m_Settings);
        m_Folder =
            std::filesystem::temp_directory_path() / ("gi-albedo-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_Folder);
        WriteScene();
        InitializeGIModule();
        m_Manager = GetRuntimeManager();
        ASSERT_NE(m_Manager, nullptr);
    }
    // Takes things down in the order of their dependence: the module while files, settings and
    // device are still there, then the scene, then the render buffers, and the device at the very
    // end.
    void TearDown() override
    {
        CleanupGIModule();
        std::filesystem::remove_all(m_Folder);
        GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        SceneFixture::TearDown();
        DestroyRenderBufferManager();
        GetGraphicsCaps().hasRenderTextures = m_SavedRenderTextures;
        GetGraphicsCaps().supportsRenderTextureFormat[0] = m_SavedByteFormat;
        // The previous device becomes current again before this one is deleted, so the global
        // pointer never refers to freed memory.
        SetGfxDevice(m_PreviousDevice);
        OrvelDelete(m_Device, kMemGfxDevice);
    }

    // A quad 2 wide and 4 deep lying at y = 0 and facing up, covering half of the system's UV
    // width. Quad(kRight, 2, 0.5f) spans x from 2 to 4 and u from 0.5 to 1, so the two quads meet
    // without overlapping in space or in UVs.
    static lkit::PrecomputeInstance Quad(const lkit::GeoGuid& hash, float x0, float u0)
    {
        lkit::PrecomputeInstance quad;
        quad.m_InstanceHash = hash;
        quad.m_Positions = {x0, 0, 0, x0 + 2, 0, 0, x0 + 2, 0, 4, x0, 0, 4};
        quad.m_Normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
        quad.m_UVs = {u0, 0, u0 + 0.5f, 0, u0 + 0.5f, 1, u0, 1};
        quad.m_Indices = {0, 2, 1, 0, 3, 2};
        // This grey is what the solver holds until an albedo is sent, which is how a test can tell
        // that a send did not happen.
        std::fill(quad.m_Albedo, quad.m_Albedo + 3, 0.5f);
        return quad;
    }

    // Writes the precomputed system and probe set as files, then fills the mapping that leads from
    // renderers to them. It runs before the module starts; the files are loaded later, when a test
    // calls UpdateGIData.
    void WriteScene()
    {
        lkit::PrecomputeScene input;
        input.m_Systems.resize(1);
        std::memcpy(&input.m_Systems[0].m_SystemGuid, m_Guid.bytes, 16);
        input.m_Systems[0].m_OutputWidth = 8;
        input.m_Systems[0].m_OutputHeight = 8;
        // The order here is the index PointsOf takes: 0 is the left quad and 1 the right one. The
        // renderers below are created in the same order, so m_Renderers[0] belongs to instance 0.
        input.m_Systems[0].m_Instances = {Quad(kLeft, 0, 0), Quad(kRight, 2, 0.5f)};
        input.m_ProbeSets.resize(1);
        std::memcpy(&input.m_ProbeSets[0].m_ProbeSetGuid, m_ProbeSetGuid.bytes, 16);
        input.m_ProbeSets[0].m_Positions = {lkit::Float4{2, 1, 2, 1}};
        std::vector<lkit::PrecomputedSystem> systems;
        std::vector<lkit::PrecomputedProbeSet> probeSets;
        std::string error;
        ASSERT_TRUE(lkit::Precompute(input, systems, probeSets, error)) << error;
        ASSERT_TRUE(WriteGISystemFiles(m_Folder, m_Key, systems[0], error)) << error;
        ASSERT_TRUE(WriteGIProbeSetFiles(m_Folder, m_ProbeSetKey, probeSets[0],
                                         input.m_ProbeSets[0].m_Positions, error))
            << error;
        lkit::FreePrecomputed(systems, probeSets);

        EnlightenSceneMapping& mapping = m_Settings->GetSceneMapping();
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 16;
        atlas.atlasHash.hash = MakeHash(200);
        mapping.m_SystemAtlases.push_back(atlas);
        EnlightenSystemInformation system;
        system.inputSystemHash.hash = m_Guid;
        system.radiositySystemHash.hash = m_Key;
        // Has to equal the number of renderers the loop below adds for this system.
        system.rendererSize = 2;
        mapping.m_Systems.push_back(system);
        for (const lkit::GeoGuid& instance : {kLeft, kRight})
        {
            // The renderers get no mesh or material here: the texels come from the device, and the
            // renderers serve as the way from an instance ID to an instance of the kit.
            MeshRenderer* renderer = Add<MeshRenderer>(*MakeObject("Quad"));
            m_Renderers.push_back(renderer);
            EnlightenRendererInformation information;
            information.renderer.instanceID = renderer->GetInstanceID();
            information.instanceHash.hash = HashOf(instance);
            mapping.m_Renderers.push_back(information);
        }
        // Built once the list of renderers is complete, because UpdateRendererEmissiveColor has to
        // find a renderer's instance through the mapping.
        mapping.RebuildRendererLookup();

        auto* probes = static_cast<LightProbes*>(
            Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        LightProbeData data;
        data.m_Positions.push_back(Vector3f(2.0f, 1.0f, 2.0f));
        data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(0.0f, 1.0f, 0.0f));
        data.m_ProbeSets.push_back({StoredHash128{m_ProbeSetKey}, 0, 1});
        probes->SetData(std::move(data), dynamic_array<SphericalHarmonicsL2>(kMemDynamicArray));
        m_Settings->m_LightProbes = probes->GetInstanceID();

        Light* sun = Add<Light>(*MakeObject("Sun"));
        sun->Reset();
        sun->GetWritableLightData().m_Type = 1;
        sun->GetWritableLightData().m_Lightmapping = 4;
        TransformOf(sun->GetGameObject()).SetLocalRotation(Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    }

    // One frame after the kit's solve in flight finished.
    void Frame()
    {
        m_Manager->GetUpdateManager()->WaitForPendingUpdate();
        m_Manager->Update();
    }
    // The wait after the last frame lets its solve finish, so probe values read next belong to the
    // newest albedo that was sent.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
        m_Manager->GetUpdateManager()->WaitForPendingUpdate();
    }
    // The system must be in the data store, which is the case after UpdateGIData; the result is
    // dereferenced without a check.
    RadiosityData& Data() { return *m_Manager->GetDataStore().FindSystem(m_Key); }
    // The solver's values of a buffer, per point.
    std::vector<lkit::Float4> Albedo()
    {
        int32_t count = 0;
        const lkit::Float4* values = lkit::GetAlbedoValues(Data().albedoBuffer, count);
        return std::vector<lkit::Float4>(values, values + count);
    }
    std::vector<lkit::Float4> Emission()
    {
        int32_t count = 0;
        const lkit::Float4* values = lkit::GetEmissiveValues(Data().emissiveBuffer, count);
        return std::vector<lkit::Float4>(values, values + count);
    }
    // Each instance's first point and point count.
    std::pair<uint32_t, uint32_t> PointsOf(int32_t instance)
    {
        // The instances block of the material data is an array with one entry per instance. The
        // points of an instance are contiguous, from m_FirstPoint up to but not including
        // m_FirstPoint + m_PointCount, and index the vectors of Albedo() and Emission().
        const auto* instances = static_cast<const lkit::MaterialInstance*>(
            Data().materialData->m_Blocks[lkit::kMaterialInstancesBlock].m_DataStart);
        return {instances[instance].m_FirstPoint, instances[instance].m_PointCount};
    }
    // The first channel is enough, since the device's albedo bytes are equal in all channels and
    // the light stays grey.
    float ProbeConstant() const { return m_Manager->GetProbeOutput()[0].values[0]; }
    std::vector<std::string> Errors() const { return m_Log.Messages(kLogTypeError); }

    const lkit::GeoGuid kLeft{11, 12};
    const lkit::GeoGuid kRight{21, 22};
    const Hash128 m_Guid = MakeHash(1);
    const Hash128 m_Key = MakeHash(101);
    const Hash128 m_ProbeSetGuid = MakeHash(211);
    const Hash128 m_ProbeSetKey = MakeHash(201);
    std::vector<MeshRenderer*> m_Renderers;
    AlbedoReadbackDevice* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    bool m_SavedRenderTextures = false;
    bool m_SavedByteFormat = false;
    LightmapSettings* m_Settings = nullptr;
    EnlightenRuntimeManager* m_Manager = nullptr;
    std::filesystem::path m_Folder;
    LogCapture m_Log;
};

// Texels are gamma-encoded here (no player settings: gamma colour space).
float Decoded(uint8_t byte)
{
    // Byte 255 gives 1, and byte 128 gives 128 / 255 = 0.502, which is about 0.22 in linear light.
    return GammaToLinearSpace(float(byte) / 255.0f);
}

// Follows a system through two renders, a white one that loading asks for and a grey one asked for
// by UpdateAllAlbedo, and compares the probe's light between them.
TEST_F(GIAlbedoUpdateTest, ARenderedSystemIsSentInTheSameFrameAndItsAlbedoReachesTheSolve)
{
    m_Manager->UpdateGIData(m_Folder.string());
    std::vector<Hash128> pending;
    for (const Hash128& guid : m_Manager->GetPendingAlbedoRenders())
        pending.push_back(guid);
    // Requests are kept by the system's own hash m_Guid, not by m_Key, under which its data is
    // stored.
    ASSERT_EQ(pending, std::vector<Hash128>{m_Guid}) << "a new system is rendered";
    // A single update has to do everything from the render to the send, so the checks below come
    // before any further frame.
    Frame();
    EXPECT_EQ(m_Device->readbacks, 2) << "albedo and emission";
    EXPECT_TRUE(m_Manager->GetPendingAlbedoRenders().empty());
    EXPECT_TRUE(m_Manager->GetPendingAlbedoSends().empty()) << "sent in the frame it was rendered";
    EXPECT_EQ(m_Manager->GetAlbedoUpdateCount(), 1);
    for (const lkit::Float4& value : Albedo())
        ASSERT_FLOAT_EQ(value.x, 1.0f);
    Frames(4);
    const float white = ProbeConstant();
    ASSERT_GT(white, 0.0f);

    // The probe sees the floor lit by the sun: it follows the floor's albedo.
    m_Device->albedo = 128;
    m_Manager->UpdateAllAlbedo();
    Frames(4);
    // Two reads for each of the two renders; the other frames add none.
    EXPECT_EQ(m_Device->readbacks, 4) << "rendered once more, then nothing while nothing is asked";
    EXPECT_EQ(m_Manager->GetAlbedoUpdateCount(), 2);
    for (const lkit::Float4& value : Albedo())
        ASSERT_NEAR(value.x, Decoded(128), 1e-6f);
    // With white the floor's albedo was 1, and a flat floor cannot light itself, so the probe's
    // light grows in proportion to the albedo and the ratio of the two readings is the new albedo.
    EXPECT_NEAR(ProbeConstant() / white, Decoded(128), 0.01f * Decoded(128));
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(GIAlbedoUpdateTest, AFailedRenderDropsTheRequestAndSendsNothing)
{
    m_Device->fail = true;
    m_Manager->UpdateGIData(m_Folder.string());
    Frame();
    EXPECT_TRUE(m_Manager->GetPendingAlbedoRenders().empty()) << "the request is dropped";
    EXPECT_TRUE(m_Manager->GetPendingAlbedoSends().empty());
    EXPECT_EQ(m_Manager->GetAlbedoUpdateCount(), 0);
    for (const lkit::Float4& value : Albedo())
        ASSERT_FLOAT_EQ(value.x, 0.5f) << "the precompute's albedo stands";
    Frame();
    // The albedo read failed and the emission was not read after it, which leaves one attempt; a
    // second frame with a retry would raise the count.
    EXPECT_EQ(m_Device->readbacks, 1) << "not tried again";
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// A system whose core gives no albedo size asks for no buffer and no render.
TEST_F(GIAlbedoUpdateTest, ASystemWithoutAlbedoSizeAnswersFalseBeforeAnyBuffer)
{
    m_Manager->UpdateGIData(m_Folder.string());
    RadiosityData& data = Data();
    const int32_t width = data.system->m_OutputWidth;
    data.system->m_OutputWidth = 1; // half of it is 0
    EXPECT_FALSE(UpdateSystemAlbedoAndEmission(m_Guid, true));
    EXPECT_EQ(data.PeekAlbedoTextureData(), nullptr);
    EXPECT_EQ(data.albedoBuffer, nullptr);
    EXPECT_EQ(m_Device->readbacks, 0);
    // The width is put back and the same call now succeeds, which shows that the size alone was
    // the reason for the refusal.
    data.system->m_OutputWidth = width;
    EXPECT_TRUE(UpdateSystemAlbedoAndEmission(m_Guid, true));
    EXPECT_FALSE(UpdateSystemAlbedoAndEmission(MakeHash(77), true)) << "an unknown system";
}

// The fast path: the instance's points take the colour (sRGB to linear),
// the other instance keeps the rendered emission; the send follows on the
// next update.
TEST_F(GIAlbedoUpdateTest, AnEmissiveColourChangesItsInstancesPointsOnTheNextUpdate)
{
    m_Device->emission = 10;
    m_Manager->UpdateGIData(m_Folder.string());
    Frames(1);
    // Every byte of the image is 10, so this comes to 97 x (10 / 255)^2, about 0.149.
    const float rendered = 97.0f * (10.0f / 255.0f) * (10.0f / 255.0f);
    for (const lkit::Float4& value : Emission())
        ASSERT_NEAR(value.x, rendered, 1e-5f);

    ASSERT_TRUE(m_Manager->UpdateRendererEmissiveColor(*m_Renderers[0], ColorRGBAf(2, 0.5f, 0, 1)));
    // The fast path changes the texels at once and queues a send, but no render; the next update
    // passes them to the solver.
    EXPECT_EQ(m_Manager->GetPendingAlbedoSends().size(), 1u);
    EXPECT_NEAR(Emission()[PointsOf(0).first].x, rendered, 1e-5f) << "the solver's values wait for the send";
    Frame();
    EXPECT_TRUE(m_Manager->GetPendingAlbedoSends().empty());
    // Both reads date from the first frame, when the system was loaded.
    EXPECT_EQ(m_Device->readbacks, 2) << "no render";
    const std::vector<lkit::Float4> emission = Emission();
    const auto [leftFirst, leftCount] = PointsOf(0);
    const auto [rightFirst, rightCount] = PointsOf(1);
    ASSERT_GT(leftCount, 0u);
    ASSERT_GT(rightCount, 0u);
    for (uint32_t i = leftFirst; i < leftFirst + leftCount; ++i)
    {
        // Channels above 1 follow a plain power, so 2 becomes about 4.59. The emission is not
        // limited to the range 0 to 1.
        ASSERT_FLOAT_EQ(emission[i].x, std::pow(2.0f, 2.2f)) << i;
        ASSERT_NEAR(emission[i].y, GammaToLinearSpace(0.5f), 1e-6f) << i;
        ASSERT_EQ(emission[i].z, 0.0f) << i;
    }
    for (uint32_t i = rightFirst; i < rightFirst + rightCount; ++i)
        ASSERT_NEAR(emission[i].x, rendered, 1e-5f) << i;

    // NaN would spread through every bounce: it is black.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(m_Manager->UpdateRendererEmissiveColor(*m_Renderers[0], ColorRGBAf(nan, 1, 1, 1)));
    Frames(3);
    EXPECT_EQ(Emission()[leftFirst].x, 0.0f);
    // Green was given as 1 and is zero as well: a NaN in one channel turns the whole colour black.
    EXPECT_EQ(Emission()[leftFirst].y, 0.0f);
    EXPECT_TRUE(std::isfinite(ProbeConstant()));

    // A renderer outside the scene mapping changes nothing.
    MeshRenderer* other = Add<MeshRenderer>(*MakeObject("Other"));
    EXPECT_FALSE(m_Manager->UpdateRendererEmissiveColor(*other, ColorRGBAf(1, 1, 1, 1)));
    EXPECT_TRUE(m_Manager->GetPendingAlbedoSends().empty());
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// Material data without texels for its points (a stale file of an older
// build) is refused by the kit with one error naming the system's hash as
// the engine prints it; the request is dropped.
TEST_F(GIAlbedoUpdateTest, AStaleSystemFileIsRefusedWithOneErrorNamingTheSystem)
{
    m_Manager->UpdateGIData(m_Folder.string());
    // Releases the texels block after loading, so the render itself still works and the refusal
    // comes when the result is sent.
    lkit::FreeBlock(Data().materialData->m_Blocks[lkit::kMaterialTexelsBlock]);
    Frame();
    const std::vector<std::string> errors = Errors();
    // An ASSERT, because the next line reads errors[0], which an empty list does not have.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(std::string(Hash128ToString(m_Guid).c_str())), std::string::npos) << errors[0];
    EXPECT_TRUE(m_Manager->GetPendingAlbedoSends().empty());
    EXPECT_EQ(m_Manager->GetAlbedoUpdateCount(), 0);
}

// A send whose system has gone (its data unloaded since) is logged once and dropped.
TEST_F(GIAlbedoUpdateTest, ASendWithoutTheSystemsDataIsLoggedAndDropped)
{
    m_Manager->UpdateGIData(m_Folder.string());
    // This frame takes care of the real system's request, so the send inserted next is the only
    // one left and any error must come from it.
    Frame();
    m_Manager->GetPendingAlbedoSends().Insert(MakeHash(77));
    Frame();
    EXPECT_TRUE(m_Manager->GetPendingAlbedoSends().empty());
    ASSERT_EQ(Errors(), std::vector<std::string>{"Failed to issue albedo update."});
    // Another frame must add no message: the failed send was removed, not kept for another try.
    Frame();
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(GIAlbedoUpdateTest, TheFastPathNeedsTheSystemsDataAndItsInstance)
{
    // No frame runs in this test, so the calls below also show that the fast path works before the
    // system's first render.
    m_Manager->UpdateGIData(m_Folder.string());
    EXPECT_FALSE(UpdateInstanceEmissiveColor(HashOf(kLeft), nullptr, ColorRGBAf(1, 1, 1, 1)));
    // The data is loaded but has no instance with this hash, so the call answers false; the known
    // instance in the next line is accepted with the same data.
    EXPECT_FALSE(UpdateInstanceEmissiveColor(MakeHash(90), &Data(), ColorRGBAf(1, 1, 1, 1)));
    EXPECT_TRUE(UpdateInstanceEmissiveColor(HashOf(kRight), &Data(), ColorRGBAf(1, 1, 1, 1)));
}
} // namespace
