/*
 * Tests the debug view's logic without reading pixels: index stepping, preview size, selection,
 * timed cycling and the replacement of the shown texture. The first two are static functions
 * checked with tables. The rest run on a recording device, with LightmapSettings supplying the
 * scene mapping that SelectStep walks; tests fill it through AddRenderers and then set or read the
 * view's fields directly. Draw is the call that advances the cycling and compares the shown
 * texture's key with the runtime manager's.
 */
#include "Runtime/GI/Enlighten/GIDebugView.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraDebugOverlay.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(GIDebugViewSteps, WrapsOnceThenClamps)
{
    // A step may be longer than the list: from index 4 of 5, a step of 7 reaches 11, which is
    // position 1 after two rounds of 5. Going back 6 from 0 lands on 4, the same as going back 1.
    // With a single entry, -3 stays at 0.
    const struct
    {
        int32_t index, step, count, expected;
    } cases[] = {
        {0, -1, 5, 4},
        {4, 7, 5, 1},
        {2, 0, 5, 2},
        {4, 1, 5, 0},
        {0, -6, 5, 4},
        {0, 5, 5, 0},
        {0, -3, 1, 0},
        // A stored index past the list (the mapping shrank) lands on the last entry.
        {9, 0, 5, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GIDebugView::StepIndex(c.index, c.step, c.count), c.expected)
            << c.index << " + " << c.step << " of " << c.count;
}

TEST(GIDebugViewPreview, SizeFitsTheScreenKeepingTheAspect)
{
    // At scale 1 the bounds are the screen's sides less 10. For 512 x 256 on 1024 x 768 the width
    // becomes 1014 and the height half of that, 507. For 256 x 512 the height reaches its bound of
    // 758 first and gives the width 379. Scale 0.5 halves the square texture's 758 to 379.
    const struct
    {
        int32_t w, h, screenW, screenH;
        float scale;
        int32_t width, height;
    } cases[] = {
        {512, 256, 1024, 768, 1.0f, 1014, 507}, // limited by the screen's width
        {256, 512, 1024, 768, 1.0f, 379, 758},  // limited by its height
        {64, 64, 1024, 768, 0.5f, 379, 379},
        {512, 256, 1024, 768, 0.0f, 512, 256}, // no scale: the texture's own size
        {512, 256, 1024, 768, -1.0f, 512, 256},
    };
    for (const auto& c : cases)
    {
        const GIDebugView::PreviewSize size =
            GIDebugView::ComputePreviewSize(c.w, c.h, c.screenW, c.screenH, c.scale);
        EXPECT_EQ(size.width, c.width) << c.w << "x" << c.h << " at " << c.scale;
        EXPECT_EQ(size.height, c.height) << c.w << "x" << c.h << " at " << c.scale;
    }
}

// Every class, a recording device made current, lightmap settings in their
// slot and the GI module (with its debug view) started.
class GIDebugViewTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // A module still running from an earlier test could carry that test's selection over; the
        // tests here count on a view in its initial state.
        if (IsRuntimeManagerCreated())
            CleanupGIModule();
        m_PreviousDevice = PeekGfxDevice();
        m_Device = OrvelNew<TextureCapturingDevice>(kMemGfxDevice);
        SetGfxDevice(m_Device);
        m_Settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Settings->Reset();
        // The settings are in their slot before the module starts, and AddRenderers later fills
        // the scene mapping of this same object.
        GetManagerTable().SetManager(kLightmapSettingsSlot, m_Settings);
        InitializeGIModule();
    }
    void TearDown() override
    {
        // The order matters: the module goes while the device and the settings are still in place,
        // and the recording device is deleted last, after the previous one is current again, so
        // that the current device does not point at freed memory.
        CleanupGIModule();
        GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
        SceneFixture::TearDown();
        SetGfxDevice(m_PreviousDevice);
        OrvelDelete(m_Device, kMemGfxDevice);
    }

    // count GI renderers, renderer i in system i.
    std::vector<int32_t> AddRenderers(int32_t count)
    {
        // Systems and renderers are pushed in pairs, while systemId counts from 0 in a new call.
        // The index is right when the mapping starts out empty, so call this once per test.
        EnlightenSceneMapping& mapping = m_Settings->GetSceneMapping();
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < count; ++i)
        {
            Orvel::GameObject* object = CreateGameObject("GI", {"Transform", "MeshRenderer"});
            auto* renderer = static_cast<MeshRenderer*>(object->FindComponentOfClass(MeshRenderer::kClassID));
            EnlightenRendererInformation info;
            info.renderer.instanceID = renderer->GetInstanceID();
            info.systemId = i;
            mapping.m_Renderers.push_back(info);
            EnlightenSystemInformation system;
            // Counting from 1 keeps the first system's hash apart from an all-zero one. Renderer 4
            // can be recognised by a first byte of 5.
            system.inputSystemHash.hash.bytes[0] = uint8_t(i + 1);
            mapping.m_Systems.push_back(system);
            ids.push_back(renderer->GetInstanceID());
        }
        // The lookup has to follow the last push, so that it covers the complete list.
        mapping.RebuildRendererLookup();
        return ids;
    }

    GfxDevice* m_PreviousDevice = nullptr;
    TextureCapturingDevice* m_Device = nullptr;
    LightmapSettings* m_Settings = nullptr;
};

TEST_F(GIDebugViewTest, InitialStateDrawsNothingAndLeavesTheDeviceAsItWas)
{
    ASSERT_TRUE(GIDebugView::Exists());
    GIDebugView& view = GIDebugView::Get();
    EXPECT_EQ(view.m_SelectedRenderer, 0);
    EXPECT_EQ(view.m_TextureType, 3);
    EXPECT_EQ(view.m_Cycling, 0);
    EXPECT_FLOAT_EQ(view.m_CycleInterval, 2.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&view) % 16, 0u);
    // With renderers in the mapping, drawing nothing is due to the lack of a selection and not to
    // an empty scene.
    AddRenderers(2);

    // The camera's hook does not ask for a draw, and a draw asked anyway changes nothing.
    const CameraDebugOverlayHooks& hooks = GetCameraDebugOverlayHooks();
    ASSERT_NE(hooks.wantsDraw, nullptr);
    EXPECT_FALSE(hooks.wantsDraw());
    GfxDevice& device = GetGfxDevice();
    // The viewport and the world matrix get unusual values, so that a Draw which left defaults
    // behind would be caught.
    const GfxRect viewport{3, 4, 200, 100};
    device.SetViewport(viewport);
    Matrix4x4f world;
    world.SetIdentity();
    world.Get(0, 3) = 7.0f;
    device.SetWorldMatrix(world);
    const Matrix4x4f projection = device.GetProjectionMatrix();
    const size_t uploads = m_Device->uploads.size();
    view.Draw();
    EXPECT_EQ(device.GetViewport(), viewport);
    EXPECT_EQ(std::memcmp(&device.GetWorldMatrix(), &world, sizeof(world)), 0);
    EXPECT_EQ(std::memcmp(&device.GetProjectionMatrix(), &projection, sizeof(projection)), 0);
    EXPECT_FALSE(device.GetWireframe());
    // The device records texture uploads, so an unchanged count shows that Draw sent none.
    EXPECT_EQ(m_Device->uploads.size(), uploads);
    EXPECT_EQ(view.m_ShownTexture, nullptr);
    EXPECT_EQ(view.m_SelectedRenderer, 0);
}

TEST_F(GIDebugViewTest, SelectStepWalksTheSceneMappingsRenderers)
{
    GIDebugView& view = GIDebugView::Get();
    view.SelectStep(1); // no GI renderers: nothing changes
    EXPECT_EQ(view.m_SelectedIndex, 0);
    EXPECT_EQ(view.m_SelectedRenderer, 0);

    const std::vector<int32_t> ids = AddRenderers(5);
    // Index 0 less 1 wraps to 4, the last of five, whose system hash begins with 4 + 1 = 5.
    view.SelectStep(-1);
    EXPECT_EQ(view.m_SelectedIndex, 4);
    EXPECT_EQ(view.m_SelectedRenderer, ids[4]);
    EXPECT_EQ(view.m_SelectedSystem.bytes[0], 5);
    // 4 + 7 = 11 ends at index 1, as in the table for StepIndex.
    view.SelectStep(7);
    EXPECT_EQ(view.m_SelectedIndex, 1);
    EXPECT_EQ(view.m_SelectedRenderer, ids[1]);
    EXPECT_EQ(view.m_SelectedSystem.bytes[0], 2);
    EXPECT_TRUE(GetCameraDebugOverlayHooks().wantsDraw());

    // An entry whose renderer is gone moves the index but keeps the selection.
    m_Settings->GetSceneMapping().m_Renderers[2].renderer.instanceID = 999999;
    view.SelectStep(1);
    EXPECT_EQ(view.m_SelectedIndex, 2);
    EXPECT_EQ(view.m_SelectedRenderer, ids[1]);
}

TEST_F(GIDebugViewTest, CyclingStepsWhenTheSwitchTimeHasPassed)
{
    const std::vector<int32_t> ids = AddRenderers(3);
    GIDebugView& view = GIDebugView::Get();
    // Cycling is on but paused, so Draw must not step and the selection stays empty.
    view.m_Cycling = 1;
    view.m_Paused = 1;
    view.Draw();
    EXPECT_EQ(view.m_SelectedRenderer, 0);
    view.m_Paused = 0;
    // The first unpaused Draw steps at once, from index 0 to 1, so ids[0] is not the first to be
    // selected. It also sets m_NextSwitchTime, which holds back the step after it.
    view.Draw();
    EXPECT_EQ(view.m_SelectedIndex, 1);
    EXPECT_EQ(view.m_SelectedRenderer, ids[1]);
    EXPECT_GT(view.m_NextSwitchTime, 0.0);
    view.Draw(); // the interval has not passed
    EXPECT_EQ(view.m_SelectedIndex, 1);
}
TEST_F(GIDebugViewTest, TheShownTextureFollowsTheRuntimeManagersIdentity)
{
    const std::vector<int32_t> ids = AddRenderers(1);
    GIDebugView& view = GIDebugView::Get();
    // A step of 0 selects the entry at the current index, here the single renderer at 0.
    view.SelectStep(0);
    ASSERT_EQ(view.m_SelectedRenderer, ids[0]);
    Texture2D* shown = CreateTexture2DObject();
    ASSERT_TRUE(shown->InitTexture(8, 4, kTexFormatRGBA32, 0));
    // The ID is taken now because the pointer cannot be used once the view has destroyed the
    // texture; a lookup by ID can still tell that it is gone.
    const int32_t shownID = shown->GetInstanceID();
    view.m_ShownTexture = shown;

    // The identity the manager reports: the texture stays, and without the
    // debug shaders nothing is drawn and its filter mode comes back.
    const Hash128 key = GetRuntimeManager()->GetGITextureHash(view.m_SelectedSystem, view.m_TextureType);
    std::memcpy(view.m_ShownTextureKey, key.bytes, sizeof(view.m_ShownTextureKey));
    // Set here so that a Draw which changes the filter mode for its own use and does not put it
    // back is noticed.
    shown->SetFilterMode(2);
    const GfxRect viewport = GetGfxDevice().GetViewport();
    view.Draw();
    EXPECT_EQ(view.m_ShownTexture, shown);
    EXPECT_EQ(shown->GetFilterMode(), 2);
    EXPECT_EQ(GetGfxDevice().GetViewport(), viewport);

    // Another identity: the old texture is destroyed and the manager's new one
    // (none for a system without GI data) is shown under the new key.
    view.m_ShownTextureKey[0] ^= 1;
    view.Draw();
    EXPECT_EQ(view.m_ShownTexture, nullptr);
    EXPECT_EQ(FindObjectByInstanceID(shownID), nullptr);
    // The key is updated even though there is no new texture to show, so it agrees with the
    // manager's again.
    EXPECT_EQ(std::memcmp(view.m_ShownTextureKey, key.bytes, sizeof(view.m_ShownTextureKey)), 0);
}
} // namespace
