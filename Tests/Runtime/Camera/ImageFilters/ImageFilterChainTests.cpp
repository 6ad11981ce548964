/*
 * Runs image filter chains, full-screen blits and command buffers on a recording device and checks
 * which textures each step reads and writes. The stub filters draw nothing: they append their
 * source, destination and the pool's handed-out count to a global list, while the device records
 * quads and buffer draws. The fixture empties that list and points a second global at its own
 * filter set before each test, because the stubs read both. A chain test adds filters, calls
 * Prepare to take the temporary targets, calls DoRender, and then checks that the pool has them
 * back.
 */
#include "Runtime/Camera/ImageFilters/ImageFilters.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace ShaderAssetTesting;

// Keeps, per full-screen quad, the vertical texture coordinate of its first
// (lower-left) vertex, the colour surface it went to and the texture a
// watched material then had as "_MainTex".
class QuadCountingDevice : public ShaderDeviceTesting::ProgramCapturingDevice
{
public:
    using ProgramCapturingDevice::ProgramCapturingDevice;
    // Latches y only while no vertex of the current quad has been seen, so the later corners leave
    // it alone. The call is still forwarded so that the base device handles it as usual.
    void ImmediateTexCoordAll(float x, float y, float z) override
    {
        if (!m_HaveFirst)
            m_FirstV = y;
        m_HaveFirst = true;
        ProgramCapturingDevice::ImmediateTexCoordAll(x, y, z);
    }
    void ImmediateEnd() override
    {
        // The texture has to be read while the quad is being finished: Blit does not leave the
        // source on the material, so a look after the call would find null.
        Texture* mainTex = watched != nullptr
                               ? watched->GetTextureProperty(FastPropertyName{PropertyNameToID("_MainTex")})
                               : nullptr;
        quads.push_back({m_FirstV, GetActiveRenderColorSurface(0), mainTex});
        // Re-arms the latch. Without this, later quads would all report the first quad's
        // coordinate.
        m_HaveFirst = false;
        ProgramCapturingDevice::ImmediateEnd();
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override
    {
        // One entry per call, taken from the first range alone, so the caller must pass at least
        // one range and a call with several still counts as one draw.
        draws.push_back({GetWorldMatrix().GetPosition(), ranges[0].firstIndexByte});
        ProgramCapturingDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount,
                                            declaration, channels);
    }
    struct Quad
    {
        float firstV;
        RenderSurfaceBase* color;
        Texture* mainTex; // the watched material's, while the quad was drawn
    };
    // Borrowed, and null by default, in which case quads record a null mainTex. A test that sets
    // it must clear it before destroying the material, since ImmediateEnd reads through it.
    Orvel::Material* watched = nullptr;
    std::vector<Quad> quads;
    // Per buffer draw: the world position and the first index byte of the range.
    struct Draw
    {
        Vector3f position;
        uint32_t firstIndexByte;
    };
    std::vector<Draw> draws;

private:
    bool m_HaveFirst = false;
    float m_FirstV = 0.0f;
};

// One call of a filter: what it read and wrote, the pool's handed-out count
// and the camera's first target at that moment.
struct FilterCall
{
    const char* name;
    RenderTexture* source;
    RenderTexture* destination;
    // Sampled while the filter runs, so it counts the pool textures held at that step. The
    // fixture's target is not from the pool and never adds to it.
    size_t taken;
    RenderTexture* firstTarget;
};
// A filter function receives only a component and two textures, and the component is null in many
// tests, so the results travel through these globals.
std::vector<FilterCall> g_Calls;
ImageFilters* g_Running = nullptr;

// Needs g_Running to be set. The first target is read live at each call, which lets a test see the
// slot change in the middle of a chain.
void Note(const char* name, RenderTexture* source, RenderTexture* destination)
{
    g_Calls.push_back(
        {name, source, destination, GetRenderBufferManager()->GetTakenCount(), g_Running->GetFirstTarget()});
}
void FilterA(Orvel::Component*, RenderTexture* s, RenderTexture* d)
{
    Note("A", s, d);
}
void FilterB(Orvel::Component*, RenderTexture* s, RenderTexture* d)
{
    Note("B", s, d);
}
void FilterC(Orvel::Component*, RenderTexture* s, RenderTexture* d)
{
    Note("C", s, d);
}

// The shader assets on a capable recording device with a temporary pool, and
// a current camera drawing into a 64 x 32 target texture, so temporary
// targets are that size.
class ImageFilterChain : public ShaderAssetTest
{
protected:
    // Installs the test device before creating the surface map, the buffer pool and the target, so
    // all of them are made with that device current.
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        options.width = 64;
        options.height = 32;
        device = OrvelNew<QuadCountingDevice>(kMemGfxDevice, options);
        // Must be read before SetGfxDevice, which replaces the current device; TearDown puts this
        // one back.
        m_Previous = PeekGfxDevice();
        SetGfxDevice(device);
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        target = MakeTarget(64, 32);
        target->SetName("Target");
        camera = Produce<Camera>();
        camera->Reset();
        camera->SetTargetTexture(target);
        GetRenderManager()->SetCurrentCamera(camera);
        // The list outlives the fixture object, so calls left by an earlier test would shift the
        // indices the tests use.
        g_Calls.clear();
        g_Running = &filters;
    }
    // Clears the global pointers first, then destroys the pool and tears down the base fixture
    // while the test device is still current. The device is deleted only after the earlier one is
    // installed again, with the memory label it was allocated with.
    void TearDown() override
    {
        g_Running = nullptr;
        GetRenderManager()->SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr);
        DestroyRenderBufferManager();
        ShaderAssetTest::TearDown();
        SetGfxDevice(m_Previous);
        OrvelDelete(device, kMemGfxDevice);
    }

    RenderTexture* MakeTarget(int32_t width, int32_t height)
    {
        auto* texture = Produce<RenderTexture>();
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }
    // A material named "Passes<n>" whose shader has n passes sampling "_MainTex".
    Orvel::Material* MaterialWithPasses(int passes, const char* shaderName = nullptr)
    {
        // With 3 passes and no name given, the shader is "Tests/Passes3" and the material
        // "Passes3". A given name changes the shader's name only; the material is still named
        // after its pass count.
        const std::string name = shaderName != nullptr ? shaderName : "Tests/Passes" + std::to_string(passes);
        std::string source = "Shader \"" + name +
                             "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} }"
                             " SubShader {";
        for (int i = 0; i < passes; ++i)
            source += " Pass { ZTest Always Program \"vp\" { SubProgram \"gles3 \" { \"#version 300 es\" } }"
                      " Program \"fp\" { SubProgram \"gles3 \" { \"#version 300 es\" } } }";
        source += " } }";
        Shader* shader = Produce<Shader>();
        shader->SetScriptText(source, false);
        // Registers the shader under its name, which is how code that looks for "Hidden/BlitCopy"
        // comes to find the one a test makes here.
        mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), name.c_str());
        Orvel::Material* material = Keep(Orvel::Material::CreateMaterial(shader, 0));
        material->SetName(("Passes" + std::to_string(passes)).c_str());
        return material;
    }
    size_t Taken() const { return GetRenderBufferManager()->GetTakenCount(); }
    // Copies the messages of error entries in log order and skips other log types. It reads the
    // capture as it is now, so a test that needs a fresh count must clear the entries first.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            if (entry.type == kLogTypeError)
                errors.push_back(entry.message);
        return errors;
    }

    ScopedRenderTextureCaps m_Caps;
    QuadCountingDevice* device = nullptr;
    RenderTexture* target = nullptr;
    Camera* camera = nullptr;
    ImageFilters filters;

private:
    GfxDevice* m_Previous = nullptr;
};

TEST_F(ImageFilterChain, FiltersRunInComponentOrderAndLaterOnesOfOnePositionGoBehind)
{
    auto* gameObject = Produce<Orvel::GameObject>();
    std::vector<Orvel::Component*> components;
    for (int i = 0; i < 6; ++i)
    {
        components.push_back(Produce<Orvel::Component>());
        gameObject->AppendComponentEntry(components.back());
    }
    // Registered as A at 5, B at 2, C at 5. B runs first because its component comes earlier on
    // the game object; A and C tie and keep the order they were added in.
    filters.AddImageFilter({components[5], &FilterA});
    filters.AddImageFilter({components[2], &FilterB});
    filters.AddImageFilter({components[5], &FilterC});
    filters.Prepare(false, false, 1);
    // With the third argument false, DoRender runs the final chain; the after-opaque test below
    // passes true there.
    filters.DoRender(target, false, false, false, false);

    ASSERT_EQ(g_Calls.size(), 3u);
    EXPECT_STREQ(g_Calls[0].name, "B");
    EXPECT_STREQ(g_Calls[1].name, "A");
    EXPECT_STREQ(g_Calls[2].name, "C");
    EXPECT_EQ(g_Calls[1].source, g_Calls[0].destination) << "each output feeds the next filter";
    EXPECT_EQ(g_Calls[2].source, g_Calls[1].destination);
    EXPECT_EQ(g_Calls[2].destination, target);
    EXPECT_EQ(Taken(), 0u) << "the scratch the last filter left unused goes back too";
    // The index is looked up anew for each component, so the loop does not depend on how one
    // removal moves the rest.
    for (Orvel::Component* component : components)
        gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(component));
}

TEST_F(ImageFilterChain, OneFilterWritesTheSourceStraightIntoTheFinalTarget)
{
    filters.AddImageFilter({nullptr, &FilterA});
    filters.Prepare(false, false, 1);
    RenderTexture* first = filters.GetFirstTarget();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDataWidth(), 64);
    EXPECT_EQ(first->GetDataHeight(), 32);
    EXPECT_STREQ(first->GetName(), "ImageEffects Temp");
    // The sign of the Y texel size tells how the texture is stored: negative here, positive once
    // renderTexturesNeedNoFlip is set further down.
    EXPECT_LT(first->GetTexelSizeY(), 0.0f);
    // Prepare takes both temporary targets up front, even though a single filter only ever reads
    // the first.
    EXPECT_EQ(Taken(), 2u);

    filters.DoRender(target, false, false, false, false);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].source, first);
    EXPECT_EQ(g_Calls[0].destination, target);
    EXPECT_EQ(g_Calls[0].taken, 2u) << "no scratch texture";
    EXPECT_EQ(Taken(), 0u) << "the final chain returns both temporary targets";
    EXPECT_EQ(filters.GetFirstTarget(), nullptr);
    EXPECT_EQ(filters.GetLastTarget(), target);
    // gtest evaluates the streamed message only on failure, so the empty list is not indexed when
    // the check passes.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];

    // Where render targets are stored the right way up (OpenGL), nothing is sampled flipped.
    GetGraphicsCaps().renderTexturesNeedNoFlip = true;
    filters.Prepare(false, false, 1);
    EXPECT_GT(filters.GetFirstTarget()->GetTexelSizeY(), 0.0f);
    filters.DoRender(target, false, false, false, false);
    // Index 1, because the list still holds the call from the first run.
    EXPECT_GT(g_Calls[1].source->GetTexelSizeY(), 0.0f);
}

// HDR in, the second filter turns it LDR: every texture goes back to the pool
// as soon as the chain no longer reads it.
TEST_F(ImageFilterChain, AnHDRChainTurnedLDRGivesItsTexturesBackAsItGoes)
{
    // Handed-out counts through this test: Prepare takes 2, filter A adds an HDR scratch for 3,
    // the first target goes back and an LDR texture replaces it for 3 at B, A's output goes back
    // for 2 at C, and the end of the chain returns the rest for 0.
    filters.AddImageFilter({nullptr, &FilterA});
    filters.AddImageFilter({nullptr, &FilterB, true});
    filters.AddImageFilter({nullptr, &FilterC});
    // The second argument asks for HDR targets; DoRender is told the same through its last
    // argument.
    filters.Prepare(false, true, 1);
    RenderTexture* first = filters.GetFirstTarget();
    const int32_t hdrFormat = device->GetDefaultHDRRenderTextureFormat();
    const int32_t ldrFormat = device->GetDefaultRenderTextureFormat();
    // If the two formats were equal, the format checks below could not tell an HDR texture from an
    // LDR one.
    ASSERT_NE(hdrFormat, ldrFormat);
    EXPECT_EQ(first->GetColorFormat(), hdrFormat);
    EXPECT_EQ(first->GetDepthFormat(), 2);
    EXPECT_EQ(Taken(), 2u);

    filters.DoRender(target, false, false, false, true);
    ASSERT_EQ(g_Calls.size(), 3u);
    // These references stay valid only because no filter runs after this point; another push_back
    // could move the list's storage.
    const FilterCall& a = g_Calls[0];
    const FilterCall& b = g_Calls[1];
    const FilterCall& c = g_Calls[2];
    EXPECT_EQ(a.source, first);
    EXPECT_EQ(a.taken, 3u) << "a new HDR scratch";
    EXPECT_EQ(a.destination->GetColorFormat(), hdrFormat);
    EXPECT_EQ(a.destination->GetDepthFormat(), 0);

    EXPECT_EQ(b.source, a.destination);
    EXPECT_NE(b.destination, first) << "the first source went back to the pool";
    EXPECT_EQ(b.destination->GetColorFormat(), ldrFormat);
    EXPECT_EQ(b.firstTarget, b.destination) << "the LDR texture took the first target's slot";
    EXPECT_EQ(b.taken, 3u) << "one LDR texture in place of the first target";

    EXPECT_EQ(c.source, b.destination);
    EXPECT_EQ(c.destination, target);
    EXPECT_EQ(c.taken, 2u) << "the first filter's HDR output is back in the pool";
    EXPECT_EQ(Taken(), 0u);
    // Four different textures were used: the two targets from Prepare, the HDR scratch and the LDR
    // texture.
    EXPECT_EQ(GetRenderBufferManager()->GetFreeCount(), 4u);
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// The after-opaque chain writes the second target, where the final chain starts.
TEST_F(ImageFilterChain, TheAfterOpaqueChainHandsTheSecondTargetToTheFinalOne)
{
    // The fourth field puts the filter in the after-opaque list; FilterB, without it, goes to the
    // final list.
    filters.AddImageFilter({nullptr, &FilterA, false, true});
    filters.AddImageFilter({nullptr, &FilterB});
    filters.Prepare(false, false, 1);
    RenderTexture* first = filters.GetFirstTarget();
    EXPECT_EQ(filters.GetAfterOpaqueSource(), first);
    filters.DoRender(target, false, true, false, false);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].source, first);
    RenderTexture* second = g_Calls[0].destination;
    EXPECT_NE(second, first);
    // The target is passed to DoRender here too, but the after-opaque chain must leave it for the
    // final chain to write.
    EXPECT_NE(second, target);
    EXPECT_EQ(filters.GetLastTarget(), second);
    // The final chain must start from what the after-opaque chain wrote; starting from the first
    // target would lose FilterA's result.
    EXPECT_EQ(filters.GetChainSource(false, false), second);
    EXPECT_EQ(Taken(), 2u) << "the after-opaque chain keeps both targets";

    filters.DoRender(target, false, false, false, false);
    ASSERT_EQ(g_Calls.size(), 2u);
    EXPECT_STREQ(g_Calls[1].name, "B");
    EXPECT_EQ(g_Calls[1].source, second);
    EXPECT_EQ(g_Calls[1].destination, target);
    EXPECT_EQ(Taken(), 0u);
    EXPECT_EQ(filters.GetLastTarget(), target);
}

TEST_F(ImageFilterChain, AForcedCameraWithoutFinalFiltersCopiesItsImageWithTheCopyMaterial)
{
    // The first argument forces temporary targets although no filter is registered, so the camera
    // still has an image to copy at the end.
    filters.Prepare(true, false, 1);
    RenderTexture* first = filters.GetFirstTarget();
    ASSERT_NE(first, nullptr);
    filters.DoRender(target, true, false, false, false);
    EXPECT_TRUE(device->quads.empty()) << "without \"Hidden/BlitCopy\" nothing is drawn";
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Unable to use Blit. Shader is not yet initialized!");
    // The targets go back to the pool even when the copy could not be drawn.
    EXPECT_EQ(Taken(), 0u);

    // Once the shader is registered the same calls succeed, so the failed attempt above must not
    // be remembered.
    MaterialWithPasses(1, "Hidden/BlitCopy");
    filters.Prepare(true, false, 1);
    first = filters.GetFirstTarget();
    filters.DoRender(target, true, false, false, false);
    ASSERT_EQ(device->quads.size(), 1u);
    EXPECT_EQ(device->quads[0].color, target->GetColorSurface());
    EXPECT_EQ(filters.GetLastTarget(), target);
    Orvel::Material* copy = GetBlitCopyMaterial();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, GetBlitCopyMaterial()) << "made once and kept";
    EXPECT_EQ(copy->GetHideFlags(), 61u);
    EXPECT_EQ(copy->GetTextureProperty(FastPropertyName{PropertyNameToID("_MainTex")}), nullptr)
        << "the source is not left on the material";
    // GetBlitCopyMaterial keeps its material between calls, so the test destroys it rather than
    // leave later tests with one built from this test's shader.
    DestroyObjectInstance(copy);
}

// The camera's set-up draws into the first target; depth-only and no-clear
// cameras start it with a copy of their target texture, the others do not.
TEST_F(ImageFilterChain, ACameraWithFiltersDrawsIntoTheFirstTargetSeededByItsClearFlags)
{
    MaterialWithPasses(1, "Hidden/BlitCopy");
    camera->SetRenderingPath(1);
    camera->AddImageFilter({nullptr, &FilterA});
    Matrix4x4f identity;
    identity.SetIdentity();
    // Value 2 expects no seeding quad, while 3 and 4 expect one each.
    for (uint32_t clearFlags : {2u, 3u, 4u})
    {
        SCOPED_TRACE(clearFlags);
        camera->SetClearFlags(clearFlags);
        device->quads.clear();
        // Set-up with this flag prepares the camera's own filters, so the test does not call
        // Prepare itself.
        camera->SetupRender(GetGlobalPassContext(), identity, identity, kRenderPrepareImageFilters);
        ImageFilters& ownFilters = camera->GetImageFilters();
        ASSERT_NE(ownFilters.GetFirstTarget(), nullptr);
        EXPECT_EQ(camera->GetCurrentTargetTexture(), ownFilters.GetFirstTarget());
        ASSERT_EQ(device->quads.size(), clearFlags == 2u ? 0u : 1u);
        // For clear flags 2 the list is empty and this loop checks nothing; the count above covers
        // that case.
        for (const QuadCountingDevice::Quad& quad : device->quads)
            EXPECT_EQ(quad.color, ownFilters.GetFirstTarget()->GetColorSurface());
        // Finishing the chain returns the temporary targets, so the next round starts with none
        // handed out.
        ownFilters.DoRender(target, true, false, false, false);
        EXPECT_EQ(Taken(), 0u);
    }
    DestroyObjectInstance(GetBlitCopyMaterial());
}

TEST_F(ImageFilterChain, WithoutRenderTexturesTheCameraRendersDirectlyAndSaysSoOnce)
{
    filters.AddImageFilter({nullptr, &FilterA});
    // Has to be switched off before Prepare, which is where the temporary targets would be taken.
    GetGraphicsCaps().hasRenderTextures = false;
    filters.Prepare(false, false, 1);
    // The second call is there to show that the message is not logged again. DoRender must then
    // cope with having no first target.
    filters.Prepare(false, false, 1);
    filters.DoRender(target, false, false, false, false);
    EXPECT_EQ(filters.GetFirstTarget(), nullptr);
    EXPECT_TRUE(g_Calls.empty());
    std::vector<std::string> errors = Errors();
    // Once per process: an earlier test of this program may have said it already.
    EXPECT_LE(errors.size(), 1u);
    if (!errors.empty())
    {
        EXPECT_EQ(errors[0],
                  "can't use image filters (npot-RT are not supported or RT are disabled completely)");
    }
}

TEST_F(ImageFilterChain, BlitDrawsTheChosenPassesAndRefusesOthers)
{
    Orvel::Material* material = MaterialWithPasses(3);
    RenderTexture* source = MakeTarget(64, 32);
    // For a three-pass material, -1 draws every pass for 3 quads, 0 and 2 draw one each, and 3 and
    // -2 lie outside the valid range of 0 to 2 and draw nothing.
    const struct
    {
        int32_t pass;
        size_t quads;
    } cases[] = {{-1, 3}, {0, 1}, {2, 1}, {3, 0}, {-2, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pass);
        device->quads.clear();
        // Cleared for each case, otherwise the second refused pass would find two errors instead
        // of one.
        m_Capture.entries.clear();
        ImageFilters::Blit(source, target, material, c.pass, true, -1, Vector2f{1.0f, 1.0f},
                           Vector2f{0.0f, 0.0f});
        EXPECT_EQ(device->quads.size(), c.quads);
        if (c.quads != 0)
        {
            EXPECT_EQ(device->quads[0].color, target->GetColorSurface());
            continue;
        }
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_EQ(Errors()[0], "Invalid pass number (" + std::to_string(c.pass) +
                                   ") for Graphics.Blit. Material=Passes3, npasses=3");
    }
    // Holds after accepted and refused passes alike: Blit leaves no source texture behind on the
    // caller's material.
    EXPECT_EQ(material->GetTextureProperty(FastPropertyName{PropertyNameToID("_MainTex")}), nullptr);
}

// An engine started again in one process numbers the property names anew:
// Blit then still gives the material the source's scale and offset under the
// current "_MainTex", not under the number of the first run.
TEST_F(ImageFilterChain, BlitFindsMainTexAfterThePropertyNamesAreMadeAgain)
{
    RenderTexture* source = MakeTarget(64, 32);
    // Blits once under the first numbering, so that a property number kept from this call would be
    // out of date after the restart below.
    ImageFilters::Blit(source, target, MaterialWithPasses(1), 0, true, -1, Vector2f{1.0f, 1.0f},
                       Vector2f{0.0f, 0.0f});
    CleanupShaderPropertyNames();
    InitializeShaderPropertyNames();
    // Made after the restart, with a shader name of its own, so its properties are numbered by the
    // new table.
    Orvel::Material* material = MaterialWithPasses(1, "Tests/NamesMadeAgain");
    ImageFilters::Blit(source, target, material, 0, true, -1, Vector2f{2.0f, 3.0f}, Vector2f{0.5f, 0.25f});
    const Vector4f scaleAndOffset =
        material->GetTextureScaleAndOffset(FastPropertyName{PropertyNameToID("_MainTex")});
    // Scale sits in x and y, offset in z and w.
    EXPECT_EQ(scaleAndOffset, (Vector4f{2.0f, 3.0f, 0.5f, 0.25f}));
}

TEST_F(ImageFilterChain, ASourceStoredUpsideDownIsSampledFlipped)
{
    Orvel::Material* material = MaterialWithPasses(1);
    RenderTexture* source = MakeTarget(64, 32);
    for (bool flipped : {false, true})
    {
        device->quads.clear();
        source->SetTexelSizeYFlip(flipped);
        ImageFilters::Blit(source, target, material, 0, true, -1, Vector2f{1.0f, 1.0f}, Vector2f{0.0f, 0.0f});
        ASSERT_EQ(device->quads.size(), 1u);
        // With scale 1 and offset 0 the lower-left vertex reads v = 0 from an upright source and v
        // = 1 from a flipped one.
        EXPECT_EQ(device->quads[0].firstV, flipped ? 1.0f : 0.0f) << "flipped " << flipped;
    }
}

// A command buffer's Blit copies without a material and draws the material's pass with one.
TEST_F(ImageFilterChain, ACommandBufferBlitsWithAndWithoutAMaterial)
{
    MaterialWithPasses(1, "Hidden/BlitCopy");
    Orvel::Material* material = MaterialWithPasses(2);
    RenderTexture* source = MakeTarget(64, 32);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("blits");
    CommandBufferRecorder recorder(buffer->GetStream());
    // The identifier names a texture by instance ID here; the other two fields are left at 0 and
    // -1.
    const RenderTargetIdentifier from{source->GetInstanceID(), 0, -1};
    const RenderTargetIdentifier to{target->GetInstanceID(), 0, -1};
    // Material 0 means none, so this copy goes through the "Hidden/BlitCopy" shader registered
    // above.
    recorder.Blit(from, to, 0, -1);
    recorder.Blit(from, to, material->GetInstanceID(), -1);
    recorder.Blit(from, to, material->GetInstanceID(), 1);
    // Recording draws nothing; the commands run here. The plain copy gives 1 quad, pass -1 of the
    // two-pass material 2, and pass 1 another, 4 in all.
    buffer->Execute(GetGlobalPassContext());
    buffer->Release();
    EXPECT_EQ(device->quads.size(), 4u);
    for (const QuadCountingDevice::Quad& quad : device->quads)
        EXPECT_EQ(quad.color, target->GetColorSurface());
    DestroyObjectInstance(GetBlitCopyMaterial());
}

// A forward camera keeps its depth textures itself, outside the render
// loop's table: a buffer at the event after each one still finds it by its
// built-in type (3 depth, 4 depth-normals) and copies it into a temporary;
// once the frame has given the textures back the type names nothing.
TEST_F(ImageFilterChain, ACommandBufferAfterADepthTextureBlitsItByBuiltinType)
{
    MaterialWithPasses(1, "Hidden/BlitCopy");
    MaterialWithPasses(1, "Hidden/Camera-DepthNormalTexture");
    // Watching the copy material shows which texture each blit read. Its shader must already be
    // registered when the material is asked for.
    device->watched = GetBlitCopyMaterial();
    camera->SetRenderingPath(1);
    const int32_t copyName = PropertyNameToID("_DepthCopy");
    struct Case
    {
        uint32_t mode;
        int32_t event;
        int32_t type;
    };
    for (const Case& c :
         {Case{1, kCameraEventAfterDepthTexture, 3}, Case{2, kCameraEventAfterDepthNormalsTexture, 4}})
    {
        SCOPED_TRACE(c.type);
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("depth copy");
        CommandBufferRecorder recorder(buffer->GetStream());
        // Recorded ahead of the Blit, because the temporary has to exist before it can be written.
        recorder.GetTempTexture(copyName, 64, 32);
        // The source is named by built-in type in the second field, the destination by the
        // temporary's property name in the third.
        recorder.Blit({0, c.type, -1}, {0, 0, copyName});
        // Hooked to the camera's event, so PrepareDepthTextures runs the buffer and the test does
        // not execute it in the first half.
        camera->GetCommandBuffers().Add(c.event, buffer);
        camera->SetDepthTextureMode(c.mode);
        device->quads.clear();
        // With no renderers to draw, the one quad expected below can only be the buffer's blit.
        CameraCullingOutput noRenderers;
        camera->PrepareDepthTextures(GetGlobalPassContext(), noRenderers);

        RenderTexture* depth = c.type == 3 ? camera->GetDepthTexture() : camera->GetDepthNormalsTexture();
        ASSERT_NE(depth, nullptr);
        ASSERT_EQ(buffer->GetTemporaries().size(), 1u);
        RenderTexture* copy = buffer->GetTemporaries()[0].texture;
        ASSERT_EQ(device->quads.size(), 1u);
        EXPECT_EQ(device->quads[0].mainTex, depth);
        EXPECT_EQ(device->quads[0].color, copy->GetColorSurface());

        camera->ReleaseDepthTextures();
        buffer->ReleaseTemporaries();
        m_Capture.entries.clear();
        // Runs the same buffer directly, now that the type has no texture behind it. The quad list
        // is not cleared, so a count still at 1 means nothing was added.
        buffer->Execute(GetGlobalPassContext());
        EXPECT_EQ(device->quads.size(), 1u) << "nothing to copy from after the frame";
        ASSERT_EQ(m_Capture.entries.size(), 1u);
        EXPECT_EQ(m_Capture.entries[0].message, "CommandBuffer: built-in render texture type " +
                                                    std::to_string(c.type) +
                                                    " not found while executing depth copy (Blit source)");
        // The second run recorded a temporary again, so it has to be released again.
        buffer->ReleaseTemporaries();
        // Takes this round's buffer off the camera, so the next case runs only its own.
        camera->GetCommandBuffers().Clear();
    }
    // Cleared before the material is destroyed, so the device is not left with a dangling pointer.
    device->watched = nullptr;
    DestroyObjectInstance(GetBlitCopyMaterial());
}

// A command buffer's DrawMesh draws the chosen sub-mesh at its matrix once per
// chosen pass of the material's shader; a pass the shader lacks, a missing
// mesh or a sub-mesh it lacks draw nothing.
TEST_F(ImageFilterChain, ACommandBufferDrawsAMeshWithTheChosenPassesAtItsMatrix)
{
    // Three passes whose programs the device builds from the flat shader's records.
    std::string source = "Shader \"Tests/ThreeLoaded\" { SubShader {";
    for (int i = 0; i < 3; ++i)
        source += " Pass { Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } }"
                  " Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } }";
    source += " } }";
    // The shader gets the size of the blob before compression together with the compressed bytes.
    const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
    Orvel::Material* material = Keep(Orvel::Material::CreateMaterial(
        LoadShader(StoredShaderBytes(source, uint32_t(blob.size()), ShaderBlobWriter::Compress(blob))), 0));
    // Checked first because a shader that cannot run would draw nothing, and the cases expecting 0
    // draws would then pass for the wrong reason.
    ASSERT_NE(material->SetPassForSubShader(2, GetGlobalPassContext(), 0), nullptr) << "a shader that runs";
    auto* mesh = Produce<Mesh>();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_TRUE(mesh->SetVertices(positions, 3));
    mesh->SetSubMeshCount(2);
    const uint32_t triangle[3] = {0, 1, 2};
    // Both sub-meshes use the same three indices, so only the position of their range in the index
    // buffer tells them apart.
    for (uint32_t s = 0; s < 2; ++s)
        ASSERT_TRUE(mesh->SetTriangles(triangle, 3, s));
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(5, 6, 7));
    // Pass -1 means every pass, so sub-mesh 1 gives 3 draws. Pass 3 and sub-mesh 2 are each one
    // past the end, and instance ID 0 stands for no mesh.
    const struct
    {
        const char* what;
        int32_t mesh;
        int16_t subMesh, pass;
        size_t draws;
    } cases[] = {
        {"every pass of sub-mesh 1", mesh->GetInstanceID(), 1, -1, 3},
        {"pass 2 of sub-mesh 0", mesh->GetInstanceID(), 0, 2, 1},
        {"a pass out of range", mesh->GetInstanceID(), 0, 3, 0},
        {"no mesh", 0, 0, -1, 0},
        {"a sub-mesh the mesh lacks", mesh->GetInstanceID(), 2, -1, 0},
    };
    // Gathered over all cases: entries 0 to 2 come from the three passes of sub-mesh 1, entry 3
    // from the single draw of sub-mesh 0.
    std::vector<uint32_t> firstBytes;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        device->draws.clear();
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("draws");
        CommandBufferRecorder(buffer->GetStream())
            .DrawMesh(matrix, c.mesh, material->GetInstanceID(), c.subMesh, c.pass);
        buffer->Execute(GetGlobalPassContext());
        buffer->Release();
        ASSERT_EQ(device->draws.size(), c.draws);
        for (const QuadCountingDevice::Draw& draw : device->draws)
        {
            EXPECT_EQ(draw.position, Vector3f(5, 6, 7));
            firstBytes.push_back(draw.firstIndexByte);
        }
    }
    // Stops the test before entry 3 is read if fewer draws were gathered.
    ASSERT_EQ(firstBytes.size(), 4u);
    EXPECT_NE(firstBytes[0], firstBytes[3]) << "sub-meshes 1 and 0 draw their own ranges";
}
} // namespace
