/*
 * Checks how a camera is rendered into the faces of a cube and how cube textures are blended and
 * convolved, by watching the recorded effects instead of pixels. The first fixture listens to the
 * culling callback and stores the camera's state for each face, because those settings are put
 * back before the call returns. The second gives the filters its own materials and then reads the
 * values they left there. The third installs a device that notes which cube face each immediate
 * quad was drawn to. Global state such as the device, callbacks, filter materials and active
 * target is set in SetUp and undone in TearDown.
 */
#include "Runtime/Camera/Passes/CubemapRendering.h"

#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What the camera looked like each time it was culled during a cube render.
struct SeenFace
{
    float fov, aspect;
    int32_t path;
    // Read after the render has returned, so it relies on the buffer manager keeping the temporary
    // alive once it has been handed back.
    RenderTexture* target;
    Matrix4x4f worldToCamera;
};
std::vector<SeenFace> s_Seen;
// The culling callback gets no user data, so the camera reaches it through this static, which
// SetUp sets before a test renders.
const Camera* s_Camera = nullptr;

// Copies the values at culling time, one entry per rendered face. After RenderToCubemap returns,
// the camera shows its restored settings again.
void NoteCulledCamera(const CameraCullingOutput&)
{
    const Camera* camera = s_Camera;
    s_Seen.push_back({camera->GetFov(), camera->GetAspect(), camera->GetRenderingPath(),
                      camera->GetTargetTexture(), camera->GetWorldToCameraMatrix()});
}

// The screen is 64 by 32, so the aspect of 1 expected for a face cannot come from the screen's own
// shape.
GfxDevice* CreateRecordingDevice(int32_t renderer, int32_t, void*)
{
    RecordingGfxDevice::Options options;
    options.renderer = renderer;
    options.width = 64;
    options.height = 32;
    return OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
}

class CubemapRenderTest : public CameraFixture
{
protected:
    // The device has to exist before the surface map, the buffer manager and the camera are made
    // on it.
    void SetUp() override
    {
        CameraFixture::SetUp();
        SetGfxDeviceFactory(&CreateRecordingDevice, nullptr);
        ASSERT_NE(InitializeGfxDevice(0), nullptr);
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        // Set before the callback is registered and cleared after it is unregistered, so no
        // message arrives while there is no capture.
        LogCapture::Current() = &m_Capture;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        GetCallbackRegistry().cullingFinished.Register(&NoteCulledCamera);
        s_Seen.clear();
        camera = MakeCamera("Probe");
        camera->GetGameObject()->GetTransform()->SetPosition(Vector3f(1, 2, 3));
        // An explicit aspect turns the automatic one off, which lets a test check that both the
        // value and the mode survive a render.
        camera->SetAspect(1.5f);
        s_Camera = camera;
    }
    // Roughly SetUp backwards: callbacks go first, the active target is released before the
    // textures are destroyed, and the device outlives everything made on it.
    void TearDown() override
    {
        GetCallbackRegistry().cullingFinished.Unregister(&NoteCulledCamera);
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        RenderTexture::SetActive(nullptr);
        for (Object* object : m_Made)
            DestroyObjectInstance(object);
        DestroyRenderBufferManager();
        CameraFixture::TearDown();
        DestroyGfxDevice();
        SetGfxDeviceFactory(nullptr, nullptr);
    }
    // Objects made here belong to m_Made and are destroyed in TearDown, so a test must not destroy
    // them itself.
    template <typename T> T* Make()
    {
        auto* object = static_cast<T*>(ProduceObject<T>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(object);
        m_Made.push_back(object);
        return object;
    }
    // Dimension 4 makes a cube and 2 a plain 2D texture.
    RenderTexture* MakeTarget(int32_t size, int32_t dimension)
    {
        auto* texture = Make<RenderTexture>();
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetDimension(dimension);
        return texture;
    }
    // Errors of the cube render (the scripting layer of these tests reports its missing types too).
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        // Searching for "ubemap" without its first letter matches both "Cubemap" and "cubemap",
        // since the expected messages use both spellings.
        for (const LogCapture::Entry& entry : m_Capture.entries)
            if (entry.type == kLogTypeError && entry.message.find("ubemap") != std::string::npos)
                errors.push_back(entry.message);
        return errors;
    }

    // As a member it is in force from before SetUp until after TearDown.
    ScopedRenderTextureCaps m_Caps;
    LogCapture m_Capture;
    Camera* camera = nullptr;
    std::vector<Object*> m_Made;
};

// Each refusal must return false, log exactly one error, cull nothing and leave the field of view
// alone.
TEST_F(CubemapRenderTest, TexturesThatCannotTakeTheFacesAreRefusedAndTheCameraKept)
{
    auto* unreadable = Make<Cubemap>();
    unreadable->InitTexture(8, 8, kTexFormatARGB32, 0, 6);
    unreadable->SetIsReadable(false);
    // Stays readable, so that the format is the reason for its refusal.
    auto* wrongFormat = Make<Cubemap>();
    wrongFormat->InitTexture(8, 8, kTexFormatRGBA32, 0, 6);
    const struct
    {
        const char* what;
        Texture* texture;
        const char* error;
    } cases[] = {
        {"unreadable cubemap", unreadable, "Unable to render to cubemap, make sure it's marked as'Readable'"},
        {"RGBA32 cubemap", wrongFormat, "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
        {"2D render texture", MakeTarget(8, 2), "Render texture must be a cubemap"},
        {"nothing", nullptr, "A valid Cubemap texture or render texture must be provided"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Dropped for each case, so the count of one below covers this call only.
        m_Capture.entries.clear();
        EXPECT_FALSE(RenderToCubemap(*camera, c.texture, 0x3F));
        // Has to be an ASSERT, because the next line reads element 0.
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_EQ(Errors()[0], c.error);
        EXPECT_TRUE(s_Seen.empty());
        // The fixture never sets the field of view, so 60 is the camera's starting value; a face's
        // 90 left behind would show here.
        EXPECT_EQ(camera->GetFov(), 60.0f);
    }
}

// Mask 0 renders nothing but still saves and restores; the faces of a mask
// are rendered by a square 90-degree forward camera into a temporary, and the camera gets its own settings
// back.
TEST_F(CubemapRenderTest, MaskedFacesRenderForwardSquareAndTheCameraComesBack)
{
    RenderTexture* cube = MakeTarget(16, 4);
    // Path 3 and 45 degrees differ from the 1 and 90 used for the faces, so a missing restore
    // cannot go unnoticed.
    camera->SetRenderingPath(3);
    camera->SetFov(45.0f);
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f view;
    // An arbitrary view matrix that no face would produce, put on the device before each case to
    // prove that the render restores it exactly.
    view.SetTranslate(Vector3f(7, 8, 9));
    const struct
    {
        uint32_t mask;
        std::vector<int32_t> faces;
    } cases[] = {{0, {}}, {0x25, {0, 2, 5}}};
    // Each set bit selects a face: 0x25 is binary 100101, so bits 0, 2 and 5 give three faces,
    // culled in rising order.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        s_Seen.clear();
        device.SetViewMatrix(view);
        const float aspect = camera->GetAspect();
        ASSERT_TRUE(RenderToCubemap(*camera, cube, c.mask));
        // The loop and the matrix checks index s_Seen, so a wrong count has to stop the test here.
        ASSERT_EQ(s_Seen.size(), c.faces.size());
        for (size_t i = 0; i < s_Seen.size(); ++i)
        {
            EXPECT_EQ(s_Seen[i].fov, 90.0f);
            EXPECT_EQ(s_Seen[i].aspect, 1.0f);
            EXPECT_EQ(s_Seen[i].path, 1);
            ASSERT_NE(s_Seen[i].target, nullptr);
            EXPECT_NE(s_Seen[i].target, cube) << "faces render into a temporary first";
            EXPECT_EQ(s_Seen[i].target->GetDataWidth(), 16);
        }
        // Holds for mask 0x25 only. The entries follow the rendered faces, so s_Seen[2] is face 5,
        // not face 2.
        if (c.faces.size() == 3)
        {
            // +x: rows (0, 0, -1), (0, -1, 0), (-1, 0, 0), translated by minus (1, 2, 3).
            const Matrix4x4f& px = s_Seen[0].worldToCamera;
            EXPECT_EQ(px.Get(0, 2), -1.0f);
            EXPECT_EQ(px.Get(1, 1), -1.0f);
            EXPECT_EQ(px.Get(2, 0), -1.0f);
            // The last column is the rotation applied to (-1, -2, -3): row 0 is (0, 0, -1) and
            // gives 3, row 1 gives 2 and row 2 gives 1.
            EXPECT_FLOAT_EQ(px.Get(0, 3), 3.0f);
            EXPECT_FLOAT_EQ(px.Get(1, 3), 2.0f);
            EXPECT_FLOAT_EQ(px.Get(2, 3), 1.0f);
            // -z: rows (-1, 0, 0), (0, -1, 0), (0, 0, 1).
            EXPECT_EQ(s_Seen[2].worldToCamera.Get(0, 0), -1.0f);
            EXPECT_EQ(s_Seen[2].worldToCamera.Get(2, 2), 1.0f);
        }
        EXPECT_EQ(camera->GetRenderingPath(), 3);
        EXPECT_EQ(camera->GetFov(), 45.0f);
        EXPECT_EQ(camera->GetAspect(), aspect);
        EXPECT_FALSE(camera->IsAspectAutomatic());
        EXPECT_EQ(camera->GetTargetTexture(), nullptr);
        // Each face uses its own view matrix; unless that override is removed, the camera would no
        // longer follow its transform.
        EXPECT_TRUE(camera->IsWorldToCameraAutomatic());
        EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view, 0.0f));
        // A frame opened for the faces must be closed again, also when the mask is 0.
        EXPECT_FALSE(device.IsInsideFrame());
        EXPECT_TRUE(Errors().empty());
    }
}

// A cubemap takes each face by reading the rendered temporary back, then
// uploads once.
TEST_F(CubemapRenderTest, ACubemapReadsItsFacesBackAndUploads)
{
    auto* cube = Make<Cubemap>();
    cube->InitTexture(8, 8, kTexFormatARGB32, 0, 6);
    // Makes the later check meaningful: the upload has to come from the render.
    ASSERT_FALSE(cube->IsUploaded());
    // Mask 0x3 has bits 0 and 1 set, hence two culled faces.
    ASSERT_TRUE(RenderToCubemap(*camera, cube, 0x3));
    EXPECT_EQ(s_Seen.size(), 2u);
    EXPECT_TRUE(cube->IsUploaded());
    EXPECT_TRUE(Errors().empty());
}
} // namespace

#include "Tests/Runtime/Camera/ViewSpaceDrawTestSupport.h"

namespace
{
// The filters on the recording device with test materials of the flat shader.
class CubemapFilterTest : public ViewSpaceDrawTest
{
protected:
    void SetUp() override
    {
        ViewSpaceDrawTest::SetUp();
        CreateRenderSurfaceMap();
        // One material per filter, all with the same shader, so a value found on one of them tells
        // which filter wrote it.
        for (Orvel::Material*& m : materials)
            m = Keep(Orvel::Material::CreateMaterial(material->GetShader(), 0));
        SetCubemapFilterMaterial(kCubemapFilterBlend, materials[0]);
        SetCubemapFilterMaterial(kCubemapFilterCopy, materials[1]);
        SetCubemapFilterMaterial(kCubemapFilterBlur, materials[2]);
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        // The filter materials are global, so they are unset before the base fixture goes and the
        // next test does not find them.
        for (CubemapFilter filter : {kCubemapFilterBlend, kCubemapFilterCopy, kCubemapFilterBlur})
            SetCubemapFilterMaterial(filter, nullptr);
        ViewSpaceDrawTest::TearDown();
    }
    // With mip maps, size 4 has levels 0 to 2 and size 8 has levels 0 to 3.
    RenderTexture* MakeCube(int32_t size)
    {
        auto* texture = Keep(
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal)));
        Object::RegisterWithNewInstanceID(texture);
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetDimension(4);
        texture->SetMipMap(true);
        return texture;
    }
    static float Float(Orvel::Material* m, const char* name)
    {
        return m->GetFloatProperty(FastPropertyName{PropertyNameToID(name)});
    }
    // Tells whether a filter has run at all: the flat shader brings no "_Level", so the property
    // appears once a filter sets it.
    static bool Has(Orvel::Material* m, const char* name)
    {
        return m->HasPropertyID(FastPropertyName{PropertyNameToID(name)});
    }

    ScopedRenderTextureCaps m_Caps;
    Orvel::Material* materials[3] = {};
};

TEST_F(CubemapFilterTest, BlendingClampsTheFactorAndNeedsItsShader)
{
    RenderTexture* destination = MakeCube(4);
    // A factor of 1.5 is stored as 1, -0.5 as 0, and 0.25 unchanged. Only the first row names
    // std::pair, which fixes the type for the others.
    for (const auto& [t, stored] : {std::pair{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}})
    {
        EXPECT_TRUE(BlendCubemaps(destination, destination, destination, t));
        EXPECT_EQ(Float(materials[0], "_value"), stored) << t;
    }
    // Each level overwrites the value, so the last one drawn remains.
    EXPECT_EQ(Float(materials[0], "_Level"), 2.0f) << "levels of 4, 2 and 1";
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr) << "the back buffer again";
    // A material without a shader makes the blend return false instead of drawing.
    SetCubemapFilterMaterial(kCubemapFilterBlend, Keep(Orvel::Material::CreateMaterial(nullptr, 0)));
    EXPECT_FALSE(BlendCubemaps(destination, destination, destination, 0.5f));
}

// Convolving a cube into itself copies nothing between two textures and
// never reports completion from the copy-back; two textures finish the chain.
TEST_F(CubemapFilterTest, ConvolvingIntoItselfCopiesNothingAndTwoTexturesFinish)
{
    RenderTexture* source = MakeCube(8);
    RenderTexture* destination = MakeCube(8);
    // The result is 1 when the chain is finished, 0 when the call ran without finishing it, and -1
    // when it could not run.
    EXPECT_EQ(ConvolveCubemap(source, source, 0, 0x3F, 2, 1, false), 0);
    EXPECT_FALSE(Has(materials[1], "_Level")) << "no copy drawn";
    EXPECT_EQ(ConvolveCubemap(source, source, 0, 0x3F, 1, 3, false), 0);
    EXPECT_FALSE(Has(materials[1], "_Level"));
    EXPECT_EQ(Float(materials[2], "_Level"), 2.0f) << "the blur read level 2 for level 3";

    EXPECT_EQ(ConvolveCubemap(source, destination, 0, 0x3F, 1, 3, false), 1) << "levels 1 and 3 copied back";
    // 0x1F covers faces 0 to 4. The chain counts as finished only once the last face, 5, is
    // included.
    EXPECT_EQ(ConvolveCubemap(source, destination, 0, 0x1F, 1, 3, false), 0) << "face 5 not in the mask";
    EXPECT_EQ(ConvolveCubemap(source, destination, 0, 0x3F, 1, 3, true), 1);
    EXPECT_EQ(source->GetFilterMode(), 2) << "trilinear once complete";
    EXPECT_EQ(ConvolveCubemap(nullptr, destination, 0, 0x3F, 1, 3, true), -1);
    // A blur material without a shader gives the same -1 as the missing source above.
    SetCubemapFilterMaterial(kCubemapFilterBlur, Keep(Orvel::Material::CreateMaterial(nullptr, 0)));
    EXPECT_EQ(ConvolveCubemap(source, destination, 0, 0x3F, 1, 3, true), -1);
}
} // namespace

#include "Runtime/Camera/ImageFilters/ImageFilters.h"

namespace
{
// Keeps, per immediate quad, the colour surface and the cube face it went to.
class FaceCopyDevice : public ShaderDeviceTesting::ProgramCapturingDevice
{
public:
    using ProgramCapturingDevice::ProgramCapturingDevice;
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        // Remembered because the quad itself does not carry its face; it belongs to the targets
        // set most recently.
        m_Face = setup.cubemapFace;
        ProgramCapturingDevice::SetRenderTargets(setup);
    }
    void ImmediateEnd() override
    {
        // Noted before the base class ends the quad, while its target is still the active one.
        quads.push_back({GetActiveRenderColorSurface(0), m_Face});
        ProgramCapturingDevice::ImmediateEnd();
    }
    struct Quad
    {
        RenderSurfaceBase* color;
        int32_t face;
    };
    std::vector<Quad> quads;

private:
    // Stays -1 until targets are first set.
    int32_t m_Face = -1;
};

// A camera without game object rendering into a cube render texture on the
// quad-keeping device, with the temporary pool.
class CubeFaceCopyTest : public ShaderAssetTesting::ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        options.width = 64;
        options.height = 32;
        device = OrvelNew<FaceCopyDevice>(kMemGfxDevice, options);
        // Saved before the swap, so that TearDown can put it back.
        m_Previous = PeekGfxDevice();
        SetGfxDevice(device);
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        camera = Produce<Camera>();
        camera->Reset();
        cube = Produce<RenderTexture>();
        cube->SetWidth(16);
        cube->SetHeight(16);
        cube->SetDimension(4);
    }
    // The camera, the cube and the pool go while this device is still current. The previous device
    // is restored before the delete, so the global never points to a deleted one.
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        DestroyRenderBufferManager();
        ShaderAssetTest::TearDown();
        SetGfxDevice(m_Previous);
        OrvelDelete(device, kMemGfxDevice);
    }
    // The faces of the quads drawn into the cube, in order.
    std::vector<int32_t> CopiedFaces() const
    {
        std::vector<int32_t> faces;
        // Quads drawn into other targets are skipped. The null check matters because a cube
        // without a surface would otherwise match a quad without one.
        for (const FaceCopyDevice::Quad& quad : device->quads)
            if (quad.color != nullptr && quad.color == cube->GetColorSurface())
                faces.push_back(quad.face);
        return faces;
    }

    ScopedRenderTextureCaps m_Caps;
    FaceCopyDevice* device = nullptr;
    Camera* camera = nullptr;
    RenderTexture* cube = nullptr;

private:
    GfxDevice* m_Previous = nullptr;
};

// Each rendered face reaches its own face of the cube through one copy quad;
// without the copy shader the render still completes and says why nothing was copied.
TEST_F(CubeFaceCopyTest, EachRenderedFaceIsCopiedIntoItsFaceWithTheCopyMaterial)
{
    // No copy shader is registered yet, so the faces render but no quad reaches the cube.
    ASSERT_TRUE(RenderToCubemap(*camera, cube, 0x25));
    EXPECT_TRUE(CopiedFaces().empty());
    EXPECT_TRUE(LogHas("Unable to use Blit. Shader is not yet initialized!"));

    // From here on the copy finds its shader by this name.
    mapper->AddShader(PPtr<Shader>(LoadFlatShader()->GetInstanceID()), "Hidden/BlitCopy");
    for (const auto& [mask, faces] : {std::pair{0x25u, std::vector<int32_t>{0, 2, 5}},
                                      {0x3Fu, std::vector<int32_t>{0, 1, 2, 3, 4, 5}},
                                      {0u, {}}})
    {
        SCOPED_TRACE(mask);
        // Quads pile up on the device, so each mask starts from an empty list.
        device->quads.clear();
        ASSERT_TRUE(RenderToCubemap(*camera, cube, mask));
        EXPECT_EQ(CopiedFaces(), faces);
    }
    Orvel::Material* copy = GetBlitCopyMaterial();
    ASSERT_NE(copy, nullptr);
    // A texture left here would keep pointing at a temporary that has gone back to the pool.
    EXPECT_EQ(copy->GetTextureProperty(FastPropertyName{PropertyNameToID("_MainTex")}), nullptr)
        << "the temporary is not left on the material";
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 0u) << "the temporary went back";
    // The fixture does not hold this material, so the test destroys it.
    DestroyObjectInstance(copy);
}
} // namespace
