#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct ClearCall
{
    int32_t flags;
    ColorRGBAf color;
    float depth;
    int32_t stencil;
    GfxRect scissor;
    bool scissorOn;
};
std::vector<ClearCall> s_Clears;

// Remembers each clear with the scissor it was made under.
class ClearRecordingDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;
    void Clear(int32_t flags, const ColorRGBAf& color, float depth, int32_t stencil) override
    {
        s_Clears.push_back({flags, color, depth, stencil, GetScissorRect(), IsScissorEnabled()});
        RecordingGfxDevice::Clear(flags, color, depth, stencil);
    }
};

GfxDevice* CreateClearRecordingDevice(int32_t renderer, int32_t level, void*)
{
    RecordingGfxDevice::Options options;
    options.renderer = renderer;
    options.width = 64;
    options.height = 32;
    auto* device = OrvelNew<ClearRecordingDevice>(kMemGfxDevice, options);
    if (level > 0 && !device->Init(level))
    {
        OrvelDelete(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

class CameraSetupTest : public CameraFixture
{
protected:
    void RegisterTestClasses() override
    {
        Object::AddClassRegistration(PlayerSettings::kClassID, &RegisterClass_PlayerSettings,
                                     &InitializePlayerSettingsClass, nullptr, nullptr);
    }
    void SetUp() override
    {
        CameraFixture::SetUp();
        SetGfxDeviceFactory(&CreateClearRecordingDevice, nullptr);
        ASSERT_NE(InitializeGfxDevice(0), nullptr);
        s_Clears.clear();
    }
    void TearDown() override
    {
        if (GameManager* settings = GetManagerTable().GetManager(kPlayerSettingsSlot))
        {
            GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
            DestroyObjectInstance(settings);
        }
        GetGraphicsCaps().hasSRGBReadWrite = m_SRGB;
        CameraFixture::TearDown();
        DestroyGfxDevice();
        SetGfxDeviceFactory(nullptr, nullptr);
    }
    // One settings object a test: a second call changes the one installed.
    void UseColorSpace(int32_t space)
    {
        auto* settings = static_cast<PlayerSettings*>(GetManagerTable().GetManager(kPlayerSettingsSlot));
        if (settings == nullptr)
            settings = static_cast<PlayerSettings*>(
                Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        settings->m_ActiveColorSpace = space;
        GetManagerTable().SetManager(kPlayerSettingsSlot, settings);
        GetGraphicsCaps().hasSRGBReadWrite = true;
    }

    // A camera drawing into the device's 64 x 32 back buffer by its surfaces.
    static Camera* MakeBackBufferCamera()
    {
        Camera* camera = MakeCamera("Eye");
        GfxDevice& device = GetGfxDevice();
        RenderSurfaceBase* color = device.GetBackBufferColorSurface();
        RenderTexture* owner = nullptr;
        camera->SetTargetBuffers(1, &color, device.GetBackBufferDepthSurface(), &owner);
        return camera;
    }

    bool m_SRGB = GetGraphicsCaps().hasSRGBReadWrite;
};

// The clear flags decide what is cleared; colour only keeps just the colour
// bit, so a depth-only camera clears nothing then.
TEST_F(CameraSetupTest, ClearMasksFollowTheClearFlags)
{
    struct Case
    {
        uint32_t clearFlags;
        bool colorOnly;
        int32_t mask;
    };
    const Case cases[] = {{1, false, 7}, {2, false, 7}, {3, false, 6}, {4, false, 0}, {0, false, 7},
                          {5, false, 7}, {1, true, 1},  {2, true, 1},  {3, true, 0},  {4, true, 0}};
    Camera* camera = MakeBackBufferCamera();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.clearFlags << " colour only " << c.colorOnly);
        EXPECT_EQ(Camera::GetClearMask(c.clearFlags, c.colorOnly), c.mask);
        s_Clears.clear();
        camera->SetClearFlags(c.clearFlags);
        camera->Clear(c.colorOnly);
        if (c.mask == 0)
        {
            EXPECT_TRUE(s_Clears.empty());
            continue;
        }
        ASSERT_EQ(s_Clears.size(), 1u);
        EXPECT_EQ(s_Clears[0].flags, c.mask);
        EXPECT_EQ(s_Clears[0].depth, 1.0f);
        EXPECT_EQ(s_Clears[0].stencil, 0);
    }
}

// The clear is limited to the camera's pixel rect by the scissor, which is
// off again afterwards.
TEST_F(CameraSetupTest, ClearIsScissoredToTheRoundedPixelRect)
{
    Camera* camera = MakeBackBufferCamera();
    camera->SetNormalizedViewportRect(Rectf{0.25f, 0.5f, 0.5f, 0.5f});
    camera->Clear(false);
    ASSERT_EQ(s_Clears.size(), 1u);
    EXPECT_TRUE(s_Clears[0].scissorOn);
    const GfxRect scissor = s_Clears[0].scissor;
    EXPECT_EQ(scissor.x, 16);
    EXPECT_EQ(scissor.y, 16);
    EXPECT_EQ(scissor.width, 32);
    EXPECT_EQ(scissor.height, 16);
    EXPECT_FALSE(GetGfxDevice().IsScissorEnabled());
}

// In linear colour space the background is converted channel by channel,
// bright values by the plain power curve; alpha is kept. Gamma keeps it all.
TEST_F(CameraSetupTest, BackgroundColourIsConvertedOnlyInLinearSpace)
{
    Camera* camera = MakeBackBufferCamera();
    camera->SetBackgroundColor(ColorRGBAf(1.5f, 1.0f, 0.5f, 0.25f));
    UseColorSpace(kLinearColorSpace);
    camera->Clear(false);
    UseColorSpace(kGammaColorSpace);
    camera->Clear(false);
    ASSERT_EQ(s_Clears.size(), 2u);
    const ColorRGBAf linear = s_Clears[0].color;
    EXPECT_FLOAT_EQ(linear.r, std::pow(1.5f, 2.2f));
    EXPECT_EQ(linear.g, 1.0f);
    EXPECT_FLOAT_EQ(linear.b, std::pow((0.5f + 0.055f) / 1.055f, 2.4f));
    EXPECT_EQ(linear.a, 0.25f);
    const ColorRGBAf gamma = s_Clears[1].color;
    EXPECT_EQ(gamma.r, 1.5f);
    EXPECT_EQ(gamma.b, 0.5f);
}

// Set-up binds the back buffer, sets the viewport and matrices and fills the
// camera's built-in values; the colour-space keyword follows the space.
TEST_F(CameraSetupTest, SetupRenderLoadsTargetViewportMatricesAndBuiltins)
{
    Camera* camera = MakeBackBufferCamera();
    camera->SetNormalizedViewportRect(Rectf{0.0f, 0.0f, 0.5f, 1.0f});
    camera->SetNear(0.5f);
    camera->SetFar(100.0f);
    camera->GetGameObject()->GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    ShaderPassContext context(kMemTempAlloc);
    GfxDevice& device = GetGfxDevice();
    camera->SetupRender(context, camera->GetWorldToCameraMatrix(), camera->GetProjectionMatrix(),
                        kRenderSetTargetAndViewport);

    const GfxRect viewport = device.GetViewport();
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.width, 32);
    EXPECT_EQ(viewport.height, 32);
    EXPECT_TRUE(CompareApproximately(device.GetProjectionMatrix(), camera->GetProjectionMatrix(), 1e-6f));
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), camera->GetWorldToCameraMatrix(), 1e-6f));
    EXPECT_TRUE(context.keywords.IsEnabled(GetShaderKeywordIndex("ORVEL_COLORSPACE_GAMMA")));
    EXPECT_FALSE(context.keywords.IsEnabled(GetShaderKeywordIndex("ORVEL_HDR_ON")));

    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const Vector4f position = values.GetVector(kShaderVecWorldSpaceCameraPos);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(position.w, 0.0f);
    const Vector4f projection = values.GetVector(kShaderVecProjectionParams);
    EXPECT_EQ(projection.y, 0.5f);
    EXPECT_FLOAT_EQ(projection.z, 100.0f);
    EXPECT_FLOAT_EQ(projection.w, 0.01f);
    const Vector4f screen = values.GetVector(kShaderVecScreenParams);
    EXPECT_EQ(screen.x, 32.0f);
    EXPECT_EQ(screen.y, 32.0f);
    EXPECT_FLOAT_EQ(screen.z, 1.0f + 1.0f / 32.0f);
    const Vector4f zBuffer = values.GetVector(kShaderVecZBufferParams);
    EXPECT_FLOAT_EQ(zBuffer.x, 1.0f - 200.0f);
    EXPECT_FLOAT_EQ(zBuffer.y, 200.0f);
    EXPECT_FLOAT_EQ(zBuffer.w, 2.0f);
    EXPECT_EQ(values.GetVector(kShaderVecOrthoParams).w, 0.0f);

    // Camera space with z forward, and its inverse back to the camera position.
    const Matrix4x4f& worldToCamera = values.GetMatrix(kShaderMatWorldToCamera);
    const Vector3f ahead = worldToCamera.MultiplyPoint3(Vector3f(1.0f, 2.0f, 13.0f));
    EXPECT_NEAR(ahead.z, 10.0f, 1e-5f);
    const Vector3f origin =
        values.GetMatrix(kShaderMatCameraToWorld).MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(origin.x, 1.0f, 1e-5f);
    EXPECT_NEAR(origin.z, 3.0f, 1e-5f);
}

// An orthographic projection is recognised by its last row; the ortho values
// carry the half sizes.
TEST_F(CameraSetupTest, OrthographicCameraFillsOrthoParams)
{
    Camera* camera = MakeBackBufferCamera();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(4.0f);
    ShaderPassContext context(kMemTempAlloc);
    camera->SetupRender(context, camera->GetWorldToCameraMatrix(), camera->GetProjectionMatrix(), 0);
    const Vector4f ortho = GetGfxDevice().GetBuiltinParamValues().GetVector(kShaderVecOrthoParams);
    EXPECT_FLOAT_EQ(ortho.x, 4.0f * camera->GetAspect());
    EXPECT_EQ(ortho.y, 4.0f);
    EXPECT_EQ(ortho.w, 1.0f);
}

// A camera with image filters draws into a temporary target; without, a
// clearing camera on the back buffer draws straight, a non-clearing one not.
TEST_F(CameraSetupTest, IntermediateTargetAndStraightDrawing)
{
    Camera* camera = MakeBackBufferCamera();
    camera->SetRenderingPath(1);
    EXPECT_FALSE(camera->NeedsIntermediateTarget());
    struct Case
    {
        uint32_t clearFlags;
        bool straight;
    };
    for (const Case& c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{4, true}})
    {
        camera->SetClearFlags(c.clearFlags);
        EXPECT_EQ(camera->RendersStraightToTarget(false), c.straight) << c.clearFlags;
        EXPECT_FALSE(camera->RendersStraightToTarget(true)) << c.clearFlags;
    }
    EXPECT_EQ(camera->GetTargetAntiAliasing(), 1);
}
} // namespace

namespace
{
// Cameras on a device with render and depth textures and a temporary pool.
class CameraDepthTextureTest : public CameraSetupTest
{
protected:
    void SetUp() override
    {
        CameraSetupTest::SetUp();
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
    }
    void TearDown() override
    {
        DestroyRenderBufferManager();
        CameraSetupTest::TearDown();
    }
    static bool HasGlobalTexture(const char* name)
    {
        return GetGlobalPassContext().properties.FindTexture(FastPropertyName{PropertyNameToID(name)}) >= 0;
    }
    ScopedRenderTextureCaps m_Caps;
    CameraCullingOutput noRenderers;
};

// Without a mode on a forward path nothing is drawn; with the depth bit a
// pooled depth texture of the camera's size becomes the global, goes back to
// the pool after the frame, and stays the "last" global.
TEST_F(CameraDepthTextureTest, DepthTextureFollowsTheModeAndReturnsToThePool)
{
    Camera* camera = MakeBackBufferCamera();
    camera->SetRenderingPath(1);
    ShaderPassContext& context = GetGlobalPassContext();
    camera->PrepareDepthTextures(context, noRenderers);
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 0u);

    camera->SetDepthTextureMode(1);
    camera->PrepareDepthTextures(context, noRenderers);
    RenderTexture* depth = camera->GetDepthTexture();
    ASSERT_NE(depth, nullptr);
    EXPECT_STREQ(depth->GetName(), "Camera DepthTexture");
    EXPECT_EQ(depth->GetColorFormat(), 1);
    EXPECT_EQ(depth->GetDataWidth(), 64);
    EXPECT_EQ(depth->GetDataHeight(), 32);
    EXPECT_EQ(depth->GetFilterMode(), 0);
    ASSERT_FALSE(s_Clears.empty());
    EXPECT_EQ(s_Clears.back().flags, 7);
    EXPECT_EQ(s_Clears.back().color.r, 1.0f);
    EXPECT_TRUE(HasGlobalTexture("_CameraDepthTexture"));
    EXPECT_EQ(camera->GetDepthNormalsTexture(), nullptr);

    // A second frame gives the first texture back before taking one.
    camera->PrepareDepthTextures(context, noRenderers);
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 1u);
    camera->ReleaseDepthTextures();
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 0u);
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    EXPECT_TRUE(HasGlobalTexture("_LastCameraDepthTexture"));
}

// The depth-normals texture needs its shader: without it nothing is drawn
// and nothing is logged.
TEST_F(CameraDepthTextureTest, DepthNormalsWithoutItsShaderIsSkipped)
{
    Camera* camera = MakeBackBufferCamera();
    camera->SetRenderingPath(1);
    camera->SetDepthTextureMode(2);
    camera->PrepareDepthTextures(GetGlobalPassContext(), noRenderers);
    EXPECT_EQ(camera->GetDepthNormalsTexture(), nullptr);
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 0u);
    EXPECT_TRUE(s_Clears.empty());
}

// Soft particles need a perspective camera and the quality level's switch;
// the keyword is cleared first whatever the earlier camera left.
TEST_F(CameraDepthTextureTest, SoftParticlesKeywordIsClearedWithoutQualitySettings)
{
    Camera* camera = MakeBackBufferCamera();
    camera->SetDepthTextureMode(1);
    ShaderPassContext& context = GetGlobalPassContext();
    const int32_t keyword = GetShaderKeywordIndex("SOFTPARTICLES_ON");
    context.keywords.Enable(keyword);
    camera->PrepareDepthTextures(context, noRenderers);
    EXPECT_FALSE(context.keywords.IsEnabled(keyword));
    camera->ReleaseDepthTextures();
}
} // namespace

namespace
{
// HDR needs the camera flag and the device's HDR format; deferred shading
// also the deferred-HDR capability. Deferred paths always need a temporary
// target; forward ones only with image filters.
TEST_F(CameraDepthTextureTest, HDRAndIntermediateTargetByPath)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool deferred = caps.hasDeferredShading;
    caps.hasDeferredShading = true;
    struct Case
    {
        bool hdr;
        int32_t path;
        bool formatSupported;
        bool deferredHDR;
        bool active;
        bool intermediate;
    };
    const Case cases[] = {
        {false, 1, true, true, false, false}, {true, 1, true, false, true, false},
        {true, 1, false, true, false, false}, {true, 3, true, false, false, true},
        {true, 3, true, true, true, true},
    };
    Camera* camera = MakeBackBufferCamera();
    const int32_t format = GetGfxDevice().GetDefaultHDRRenderTextureFormat();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "hdr " << c.hdr << " path " << c.path);
        camera->SetHDR(c.hdr);
        camera->SetRenderingPath(c.path);
        caps.supportsRenderTextureFormat[format] = c.formatSupported;
        caps.hasDeferredHDR = c.deferredHDR;
        EXPECT_EQ(camera->IsHDRActive(), c.active);
        EXPECT_EQ(camera->NeedsIntermediateTarget(), c.intermediate);
    }
    caps.hasDeferredShading = deferred;
    caps.hasDeferredHDR = false;
}

// A target texture's anti-aliasing counts on forward paths with
// multisampling; the camera then never draws straight to it.
TEST_F(CameraDepthTextureTest, TargetTextureAntiAliasing)
{
    Camera* camera = MakeCamera("Eye");
    camera->SetRenderingPath(1);
    auto* target =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(target);
    target->SetWidth(16);
    target->SetHeight(16);
    ASSERT_TRUE(target->SetAntiAliasing(4));
    camera->SetTargetTexture(target);
    EXPECT_EQ(camera->GetTargetAntiAliasing(), 4);
    EXPECT_FALSE(camera->RendersStraightToTarget(false));
    GetGraphicsCaps().hasMultiSampleRT = false;
    EXPECT_EQ(camera->GetTargetAntiAliasing(), 1);
    camera->SetTargetTexture(nullptr);
    DestroyObjectImmediate(target, true);
}
} // namespace
