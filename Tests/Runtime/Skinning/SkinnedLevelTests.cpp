#include "Runtime/Skinning/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/DeviceSupport/GraphicsCapsReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
constexpr int32_t kSize = 64;
using Frame = std::vector<std::array<int, 4>>;

// The skinned level as the player would hold it: the player's classes and
// the skinned renderer (which only tests register), the level's global
// managers but scripting's, the OpenGL ES device of Mesa's software
// rasteriser and the level's first scene loaded over it, with its camera
// drawing into a render texture so its frames can be read back.
class SkinnedLevel : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        BuildMessageDispatchTable();
        InitializeFileSystem();
        InitializeManagerTableClassIDs();
        ASSERT_TRUE(CreateAsyncReadManager());
        SetCurrentDirectory(ORVEL_SKINNED_BUNDLE "/Data");
        CreatePersistentManager();
        RegisterBuiltinResourceFiles(ORVEL_SKINNED_BUNDLE);
        CreateJobQueue();

        // The device detects its context into the process's capabilities, as in the player.
        ASSERT_TRUE(m_Screen.Start(3, kSize, kSize));
        {
            ConsoleCapture quiet;
            m_Device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, GetGraphicsCaps());
            ASSERT_TRUE(m_Device->Init(2));
        }
        ASSERT_TRUE(GetGraphicsCaps().hasTransformFeedback);
        SetGfxDevice(m_Device);
        m_Screen.Show(*m_Device);
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        // The shaders are read for the device, so it comes before the level. The managers a
        // frame of the level reads (no scripting runs here).
        constexpr uint32_t kManagers = 1u << kPlayerSettingsSlot | 1u << kTagManagerSlot |
                                       1u << kGraphicsSettingsSlot | 1u << kBuildSettingsSlot |
                                       1u << kQualitySettingsSlot | 1u << kResourceManagerSlot;
        ASSERT_STREQ(LoadGlobalManagers("globalgamemanagers", "globalgamemanagers.assets", kManagers).c_str(),
                     "");
        ASSERT_TRUE(PlayerStartFirstScene());
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        DestroyPreloadManager();
        DestroyRuntimeSceneManager();
        for (int32_t slot = 0; slot < ManagerTable::kSlotCount; ++slot)
            GetManagerTable().SetManager(slot, nullptr);
        // The device's buffers (skinned vertices, meshes, programs, targets) go before the device.
        DeleteEveryObject();
        GetRenderManager()->Clear();
        DestroyRenderBufferManager();
        if (m_Device != nullptr)
            DestroyGfxDevice();
        ResetGraphicsCapsToDefaults();
        DestroyJobQueue();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        ResetCurrentDirectory();
        FreshObjectRegistry::TearDown();
    }

    // The one object of the class in the level.
    template <typename T> static T* FindOne()
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(T::kClassID, objects, false);
        EXPECT_EQ(objects.size(), 1u) << T::kClassID;
        return objects.size() == 1 ? static_cast<T*>(objects[0]) : nullptr;
    }
    static Transform* FindTransform(const char* name)
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(Transform::kClassID, objects, false);
        for (Object* object : objects)
            if (std::string(static_cast<Transform*>(object)->GetGameObjectRef().GetName()) == name)
                return static_cast<Transform*>(object);
        return nullptr;
    }

    // One frame as the player loop runs it for a camera with a target
    // texture: pending renderers registered, the skinning step, the
    // off-screen cameras rendered; then the target read back.
    Frame RenderFrame(RenderTexture& target)
    {
        m_Device->BeginFrame();
        GetRenderManager()->UpdatePendingRenderers();
        UpdateSkinnedRenderers();
        GetRenderManager()->RenderOffscreenCameras();
        RenderTexture::SetActive(&target);
        std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
        // The device's own read of its current target (ReadPixels reads the display).
        ImageReference image(kTexFormatRGBA32, kSize, kSize, kSize * 4, rgba.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        RenderTexture::SetActive(nullptr);
        m_Device->InvalidateState();
        m_Device->EndAllGeometryJobs();
        m_Device->EndFrame();
        Frame frame(size_t(kSize) * kSize);
        for (size_t i = 0; i < frame.size(); ++i)
            for (int c = 0; c < 4; ++c)
                frame[i][c] = rgba[i * 4 + c];
        return frame;
    }

    GLTestScreen m_Screen;
    GfxDeviceGLES* m_Device = nullptr;
};

// The frame as a PNG file (the encoder takes rows bottom first, as read back).
void WriteFrame(const Frame& frame, const std::filesystem::path& path)
{
    std::vector<uint8_t> rgba;
    for (const std::array<int, 4>& pixel : frame)
        for (int value : pixel)
            rgba.push_back(uint8_t(value));
    dynamic_array<uint8_t> png(kMemTempAlloc);
    ASSERT_TRUE(EncodeImageToPNG(ImageRef(kSize, kSize, kSize * 4, kTexFormatRGBA32, rgba.data()), png));
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    EXPECT_TRUE(file.good()) << path.string();
}

// A world point's pixel: the camera frames 12 units from (-2, -4) in 64 pixels.
std::array<int, 4> PixelAt(const Frame& frame, float x, float y)
{
    const int32_t px = int32_t((x + 2) / 12 * kSize), py = int32_t((y + 4) / 12 * kSize);
    return frame[size_t(py) * kSize + px];
}

bool Near(const std::array<int, 4>& a, const std::array<int, 4>& b)
{
    for (int c = 0; c < 4; ++c)
        if (std::abs(a[c] - b[c]) > 1)
            return false;
    return true;
}

// The skinned level as orvel-build writes it (the arm's skinned renderer,
// its material and its bones "Shoulder" and the child "Elbow", a strip from
// x 0 to 8, the shoulder's up to x 3, the elbow's from x 5), rendered on
// llvmpipe by its camera through the render loop, first straight, then with
// the elbow turned by the test a quarter turn up: once skinned by the jobs
// and once by transform feedback. Each frame is written as a PNG file into
// a temporary folder of the process; chosen pixels show the arm in the material's
// colour where it must be and the camera's clear where it must not, and the
// two paths' frames agree within 1 per channel.
TEST_F(SkinnedLevel, TheBentArmFrameIsAlikeOnTheJobsAndTheDeviceGL)
{
    auto* renderer = FindOne<SkinnedMeshRenderer>();
    auto* camera = FindOne<Camera>();
    Transform* elbow = FindTransform("Elbow");
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(elbow, nullptr);
    Mesh* mesh = renderer->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetSkin().size(), 18u);
    ASSERT_EQ(renderer->GetBones().size(), 2u);
    EXPECT_EQ(renderer->GetBones()[1].GetInstanceID(), elbow->GetInstanceID());
    EXPECT_EQ(elbow->GetParent(), FindTransform("Shoulder"));
    EXPECT_TRUE(renderer->IsInSkinnedList());

    RenderTexture* target =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(target);
    target->SetWidth(kSize);
    target->SetHeight(kSize);
    camera->SetTargetTexture(target);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvel-bent-arm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    PlayerSettings& settings = GetPlayerSettings();
    const bool gpuSkinning = settings.gpuSkinning;

    // The material's colour (1, 0.8, 0.2) over the camera's black clear.
    constexpr std::array<int, 4> kArm{255, 204, 51, 255}, kEmpty{0, 0, 0, 255};
    struct Pose
    {
        const char* name;
        float elbowTurn;
        std::array<float, 2> arm[3];
        std::array<float, 2> empty[3];
    };
    const Pose poses[] = {
        {"straight", 0.0f, {{2, 0}, {4, 0}, {7, 0}}, {{4, 3}, {1, 3}, {9.5f, 0}}},
        {"bent", 1.5707964f, {{2, 0}, {4, 3}, {4, 0.5f}}, {{7, 0}, {1, 3}, {6, 3}}},
    };
    for (const Pose& pose : poses)
    {
        SCOPED_TRACE(pose.name);
        elbow->SetLocalRotation(AxisAngleToQuaternion(Vector3f{0, 0, 1}, pose.elbowTurn));
        Frame frames[2];
        for (bool gpu : {false, true})
        {
            settings.gpuSkinning = gpu;
            const int32_t skinnedBefore = m_Device->GetFrameStats().GetSkinnedMeshes();
            frames[gpu] = RenderFrame(*target);
            EXPECT_TRUE(renderer->IsSkinned());
            EXPECT_EQ(m_Device->GetFrameStats().GetSkinnedMeshes() - skinnedBefore, gpu ? 1 : 0)
                << "skinned on the device";
            WriteFrame(frames[gpu], folder / (std::string(pose.name) + (gpu ? "-device.png" : "-jobs.png")));
            for (auto [x, y] : pose.arm)
                EXPECT_TRUE(Near(PixelAt(frames[gpu], x, y), kArm))
                    << "arm at " << x << "," << y << " gpu " << gpu << ": "
                    << testing::PrintToString(PixelAt(frames[gpu], x, y));
            for (auto [x, y] : pose.empty)
                EXPECT_EQ(PixelAt(frames[gpu], x, y), kEmpty)
                    << "nothing at " << x << "," << y << " gpu " << gpu;
        }
        int worst = 0;
        for (size_t i = 0; i < frames[0].size(); ++i)
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(frames[0][i][c] - frames[1][i][c]));
        EXPECT_LE(worst, 1) << "the jobs' and the device's frames differ";
    }
    settings.gpuSkinning = gpuSkinning;
    camera->SetTargetTexture(nullptr);
}
} // namespace
