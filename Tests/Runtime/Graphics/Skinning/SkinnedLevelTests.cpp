/*
 * Draws a two-bone skinned arm from built level data into a 64 x 64 OpenGL ES frame and checks its
 * pixels, skinned once by the jobs and once by the device. The fixture brings up the classes,
 * files and persistent manager; the test then loads the global managers, starts the screen and
 * device, and assembles the arm's objects. RenderFrame does one round of skinning, drawing and
 * reading back, WriteFrame stores the picture, and PixelAt finds the pixel of a world point.
 * PixelAt repeats the bounds of RenderFrame's projection, so the two must change together.
 */
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"

#include "../../BaseClasses/ObjectTestSupport.h"
#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Image/ImageFileLoading.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Player/IncludedClasses.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Fills every fragment white, placed by the built-in MVP.
constexpr const char* kWhiteES3 = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
#endif
)";

// Pixel (x, y) of a Frame sits at index y * kSize + x, row 0 being the bottom of the picture. The
// channels are plain ints from 0 to 255, so two frames can be subtracted directly.
constexpr int32_t kSize = 64;
using Frame = std::vector<std::array<int, 4>>;

// The player's classes and the skinned renderer, which only tests register,
// over the skinned level's data folder as the player reads it.
class SkinnedLevel : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        // Added before SetUpClassRegistry, so that the renderer is among the registered classes
        // when the registry is set up.
        Object::AddClassRegistration(SkinnedMeshRenderer::kClassID, &RegisterClass_SkinnedMeshRenderer,
                                     &InitializeSkinnedMeshRendererClass, nullptr,
                                     &CleanupSkinnedMeshRendererClass);
        Object::SetUpClassRegistry();
        InitializeFileSystem();
        InitializeManagerTableClassIDs();
        // If this fails, gtest skips the test body but still runs TearDown.
        ASSERT_TRUE(CreateAsyncReadManager());
        SetCurrentDirectory(ORVEL_SKINNED_BUNDLE "/Data");
        CreatePersistentManager();
        RegisterBuiltinResourceFiles(ORVEL_SKINNED_BUNDLE);
    }
    void TearDown() override
    {
        // The slots are emptied first, so the table keeps no pointer to a manager that the
        // deletion loop below destroys.
        for (int32_t slot = 0; slot < ManagerTable::kSlotCount; ++slot)
            GetManagerTable().SetManager(slot, nullptr);
        LockObjectRegistry();
        // The IDs are copied out before anything is deleted, because deleting objects changes the
        // map and would upset a loop still walking it. Whatever the test left alive, such as its
        // two bone objects, is removed here.
        dynamic_array<int32_t> remaining(kMemTempAlloc);
        for (const auto& entry : *GetInstanceIDMap())
            remaining.push_back(entry.first);
        for (int32_t id : remaining)
            DeleteObjectLocked(GetInstanceIDMap()->FindObject(id));
        UnlockObjectRegistry();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        ResetCurrentDirectory();
        FreshObjectRegistry::TearDown();
    }
};

// Draws the renderer white on black through an orthographic view of x -2
// to 10 and y -4 to 8, after the frame's skinning, and reads the frame back.
Frame RenderFrame(GfxDeviceGLES& device, const GLTestScreen& screen, SkinnedMeshRenderer& renderer,
                  GlslGpuProgramGLES& program, GpuProgramCreationRecord& record)
{
    // Skinning has to be finished before the draw: the first call starts it for the renderers, the
    // second waits for this renderer's job, and only then is IsSkinned checked.
    UpdateSkinnedRenderers();
    renderer.EndPendingSkinJob();
    EXPECT_TRUE(renderer.IsSkinned());
    device.SetViewport(GfxRect{0, 0, kSize, kSize});
    device.SetViewMatrix(Matrix4x4f().SetIdentity());
    // Twelve units across 64 pixels make about 5.33 pixels per unit on both axes. With identity
    // view and world matrices, the skinned positions are world positions.
    device.SetProjectionMatrix(Matrix4x4f().SetOrtho(-2, 10, -4, 8, -1, 1));
    device.SetWorldMatrix(Matrix4x4f().SetIdentity());
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device.SetDepthState(device.CreateDepthState(GfxDepthState{0, 0}));
    device.SetRasterState(device.CreateRasterState(GfxRasterState{0}));
    // The matrices must be set before this point, since PrepareValues takes the built-in values,
    // the MVP among them, from the device. The vector stays alive until after the draw because the
    // device is handed a pointer into it.
    std::vector<uint8_t> values;
    // The record must be the one the program was created with. A record without parameters is
    // allowed: the program is then bound with null parameters and values.
    GpuProgramParameters* params = record.GetParams();
    if (params != nullptr)
        params->PrepareValues(nullptr, nullptr, device.GetBuiltinParamValues(), values, 0, nullptr, nullptr);
    GpuProgram* stagePrograms[kShaderStageCount] = {};
    const GpuProgramParameters* stageParams[kShaderStageCount] = {};
    const uint8_t* stageValues[kShaderStageCount] = {};
    stagePrograms[1] = &program;
    stageParams[1] = params;
    stageValues[1] = params != nullptr ? values.data() : nullptr;
    device.SetShadersThreadable(stagePrograms, stageParams, stageValues);
    renderer.Render(0, *record.GetChannelAssigns());
    Frame frame(size_t(kSize) * kSize);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            frame[size_t(y) * kSize + x] = screen.ReadPixel(x, y);
    return frame;
}

// The frame as a PNG file, top row first (the screen's rows run bottom to top).
void WriteFrame(const Frame& frame, const std::filesystem::path& path)
{
    // The channels narrow from int to one byte each, and the rows are turned over: row 0 of the
    // frame becomes row 63 of the image.
    std::vector<uint8_t> rgba(frame.size() * 4);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            for (int i = 0; i < 4; ++i)
                rgba[(size_t(kSize - 1 - y) * kSize + x) * 4 + i] = uint8_t(frame[size_t(y) * kSize + x][i]);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    // An ASSERT leaves only this function, so a failed encoding marks the test as failed while the
    // caller goes on to its pixel checks.
    ASSERT_TRUE(EncodeImageToPNG(ImageRef(kSize, kSize, kSize * 4, kTexFormatRGBA32, rgba.data()), png));
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    EXPECT_TRUE(file.good()) << path.string();
}

// A world point's pixel: 64 pixels over 12 units, from (-2, -4).
std::array<int, 4> PixelAt(const Frame& frame, float x, float y)
{
    // The point (2, 0) gives 4 / 12 * 64 = 21.3 on both axes, so pixel (21, 21). The cast drops
    // the fraction. Points must lie within x -2 to 10 and y -4 to 8, upper ends excluded, as the
    // index isn't checked.
    const int32_t px = int32_t((x + 2) / 12 * kSize), py = int32_t((y + 4) / 12 * kSize);
    return frame[size_t(py) * kSize + px];
}

// The skinned level's arm (a strip from x 0 to 8, the shoulder's up to x 3,
// the elbow's from x 5), loaded by resource path from the data folder
// orvel-build wrote, skinned on llvmpipe by its two bones, first straight,
// then with the elbow moved by the test a quarter turn up: once by the jobs
// and once by transform feedback. Each frame is written as a PNG file into
// the test's output folder; chosen pixels show the arm where it must be and
// nothing where it must not, and the two paths' frames agree within 1 per
// channel.
TEST_F(SkinnedLevel, TheBentArmFrameIsAlikeOnTheJobsAndTheDeviceGL)
{
    // The result is an error text, empty on success. The mask names the two managers the test
    // uses: the resource manager for loading the mesh and the player settings for switching the
    // skinning path.
    ASSERT_STREQ(LoadGlobalManagers("globalgamemanagers", "globalgamemanagers.assets",
                                    (1u << kResourceManagerSlot) | (1u << kPlayerSettingsSlot))
                     .c_str(),
                 "");
    CreateJobQueue();
    GLTestScreen screen;
    ASSERT_TRUE(screen.Start(3, kSize, kSize));
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;
    {
        ConsoleCapture quiet;
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        ASSERT_TRUE(device->Init(2));
    }
    ASSERT_TRUE(caps.hasTransformFeedback);
    // Held by pointer so that it can be ended by hand before the device is deleted, rather than at
    // the end of the scope.
    auto current = std::make_unique<ScopedCurrentDevice>(*device);
    ScopedCap<bool> transformFeedback(&GraphicsCaps::hasTransformFeedback, true);
    screen.Show(*device);
    device->BeginFrame();

    auto* mesh = static_cast<Mesh*>(GetResourceManager().Load("meshes/arm", Mesh::kClassID));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetSkin().size(), 18u);
    // One bind pose for each of the two bones set below.
    ASSERT_EQ(mesh->GetBindPoses().size(), 2u);
    Orvel::GameObject* arm = CreateGameObject("Arm", {"Transform", "SkinnedMeshRenderer"});
    auto& renderer =
        *static_cast<SkinnedMeshRenderer*>(arm->FindComponentOfClass(SkinnedMeshRenderer::kClassID));
    renderer.SetMesh(PPtr<Mesh>(mesh->GetInstanceID()));
    renderer.SetQuality(2);
    Transform* shoulder = CreateGameObject("Shoulder", {"Transform"})->GetTransform();
    // The elbow is not a child of the shoulder. Each bone is placed in the world by itself, the
    // elbow at x 4, so turning it leaves the shoulder's part still.
    Transform* elbow = CreateGameObject("Elbow", {"Transform"})->GetTransform();
    elbow->SetLocalPosition(Vector3f{4, 0, 0});
    const PPtr<Transform> bones[2] = {PPtr<Transform>(shoulder->GetInstanceID()),
                                      PPtr<Transform>(elbow->GetInstanceID())};
    renderer.SetBones(bones, 2);

    GpuProgramCreationRecord record("Test/SkinnedArm");
    const GpuProgramSource source{kWhiteES3, std::strlen(kWhiteES3)};
    // Creating the program also fills the record that RenderFrame later reads parameters and
    // channel assignments from.
    auto program = std::make_unique<GlslGpuProgramGLES>(device->GetWrapper(), source, record, nullptr);
    ASSERT_TRUE(program->IsSupported());
    const std::filesystem::path folder = std::filesystem::current_path() / "SkinnedLevel.TheBentArmFrame";
    std::filesystem::create_directories(folder);
    // The setting is switched for each frame below and put back after the loop.
    PlayerSettings& settings = GetPlayerSettings();
    const bool gpuSkinning = settings.gpuSkinning;

    // Empty pixels have alpha 255 because the frame is cleared to opaque black.
    constexpr std::array<int, 4> kArm{255, 255, 255, 255}, kEmpty{0, 0, 0, 255};
    struct Pose
    {
        const char* name;
        float elbowTurn;
        std::array<float, 2> arm[3];
        std::array<float, 2> empty[3];
    };
    // A quarter turn about the elbow takes (x, y) to (4 - y, x - 4), so the forearm point (7, 0)
    // moves to (4, 3). That is why these two points swap lists between the poses. The point (9.5,
    // 0) lies past the arm's end at 8, and (6, 3) lies in the corner the bent arm leaves open.
    const Pose poses[] = {
        {"straight", 0.0f, {{2, 0}, {4, 0}, {7, 0}}, {{4, 3}, {1, 3}, {9.5f, 0}}},
        {"bent", 1.5707964f, {{2, 0}, {4, 3}, {4, 0.5f}}, {{7, 0}, {1, 3}, {6, 3}}},
    };
    for (const Pose& pose : poses)
    {
        SCOPED_TRACE(pose.name);
        elbow->SetLocalRotation(AxisAngleToQuaternion(Vector3f{0, 0, 1}, pose.elbowTurn));
        Frame frames[2];
        // The flag doubles as the index: frames[0] comes from the jobs, frames[1] from the device.
        for (bool gpu : {false, true})
        {
            settings.gpuSkinning = gpu;
            // Both paths should give the same picture, so only this counter tells which one ran.
            // It is compared with its earlier value because it isn't reset between frames.
            const int32_t skinnedBefore = device->GetFrameStats().GetSkinnedMeshes();
            frames[gpu] = RenderFrame(*device, screen, renderer, *program, record);
            EXPECT_EQ(device->GetFrameStats().GetSkinnedMeshes() - skinnedBefore, gpu ? 1 : 0)
                << "skinned on the device";
            WriteFrame(frames[gpu], folder / (std::string(pose.name) + (gpu ? "-device.png" : "-jobs.png")));
            for (auto [x, y] : pose.arm)
                EXPECT_EQ(PixelAt(frames[gpu], x, y), kArm) << "arm at " << x << "," << y << " gpu " << gpu;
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

    // The device's buffers go before the device.
    device->DestroyGpuProgram(program.release());
    DestroyObjectImmediate(arm, true);
    DestroyObjectInstance(mesh);
    current.reset();
    OrvelDelete(device, kMemGfxDevice);
    DestroyJobQueue();
}
} // namespace
