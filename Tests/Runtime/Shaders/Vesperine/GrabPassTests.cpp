/*
 * Checks passes that copy the current render target into a texture and bind it for the passes that
 * follow. A named copy is shared by passes of that name until the frame's textures are released,
 * while an unnamed pass copies each time. The fixture sets a current camera, which the grab needs
 * for its rectangle and format, and collects the passes it makes. Tests apply passes through one
 * shared context, then inspect the bound properties, the render textures alive and the device log.
 */
#include "Runtime/Shaders/Vesperine/GrabPass.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Shaders/Vesperine/RuntimeShaderTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// A current camera over the device's 64 x 32 back buffer and grab passes by name ("" unnamed).
class GrabPassTest : public RenderTextureFixture
{
protected:
    void SetUp() override
    {
        RenderTextureFixture::SetUp();
        RuntimeShaderTesting::StartShaderNames();
        m_Camera = static_cast<Camera*>(ProduceObject<Camera>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(m_Camera);
        // Without a target texture the camera draws to the back buffer, which gives the 64 x 32
        // viewport checked next.
        m_Camera->SetTargetTexture(nullptr);
        ASSERT_EQ(m_Camera->GetScreenViewportRect(), (Rectf{0.0f, 0.0f, 64.0f, 32.0f}));
        GetRenderManager()->SetCurrentCamera(m_Camera);
    }
    void TearDown() override
    {
        // Grabbed textures go back first, while the base fixture is still up. The camera stops
        // being current before it is destroyed, and the base is taken down last.
        Vesperine::ReleaseGrabPassTextures();
        GetRenderManager()->SetCurrentCamera(nullptr);
        if (m_Camera != nullptr)
            DestroyObjectInstance(m_Camera);
        // The fixture owns the reference from creation, so each pass is released once here.
        for (Vesperine::Pass* pass : m_Passes)
            pass->Release();
        RenderTextureFixture::TearDown();
    }

    // Makes a new pass on each call, so two passes called "_BG" have only their name in common.
    // Sharing a copy between them therefore shows that it is looked up by name and not by pass.
    Vesperine::Pass& GrabPass(const char* name)
    {
        auto* pass = OrvelNew<Vesperine::Pass>(kMemShader, Vesperine::kPassGrab);
        pass->grabTextureName = *name ? PropertyNameToID(name) : -1;
        m_Passes.push_back(pass);
        return *pass;
    }
    // Applies a grab pass of each name in turn.
    void Apply(const std::vector<const char*>& names)
    {
        // A grab pass binds no programs for a draw, so its result is null whether or not it
        // copied.
        for (const char* name : names)
            EXPECT_EQ(GrabPass(name).ApplyPass(0, m_Context.properties, m_Context, nullptr), nullptr);
    }
    // The texture bound under the name ("" the unnamed one), or null.
    RenderTexture* Bound(const char* name) const
    {
        const int32_t offset = m_Context.properties.FindTexture(
            FastPropertyName{PropertyNameToID(*name ? name : "_GrabTexture")});
        if (offset < 0)
            return nullptr;
        const auto* entry =
            reinterpret_cast<const TexturePropertyEntry*>(m_Context.properties.GetValueData(offset));
        // The sheet stores a bare ID, so the texture is found by comparing it with the render
        // textures alive. An ID that none of them has is a failure, not a null result, since it
        // would mean the binding outlived its texture.
        for (RenderTexture* texture : Made())
            if (texture->GetTextureID().m_ID == entry->textureID)
                return texture;
        ADD_FAILURE() << "a texture no render texture of the pool holds";
        return nullptr;
    }
    // Reads a vector bound next to the texture under the same name plus a suffix, such as "_BG_ST"
    // or "_GrabTexture_TexelSize".
    Vector4f Companion(const char* name, const char* suffix) const
    {
        const std::string full = std::string(*name ? name : "_GrabTexture") + suffix;
        const int32_t offset =
            m_Context.properties.FindVector(FastPropertyName{PropertyNameToID(full.c_str())});
        EXPECT_GE(offset, 0) << full;
        return offset < 0 ? Vector4f()
                          : *reinterpret_cast<const Vector4f*>(m_Context.properties.GetValueData(offset));
    }
    static std::vector<RenderTexture*> Made()
    {
        std::vector<RenderTexture*> textures;
        // Goes through the live objects and not a list kept by the fixture, so textures created
        // inside the grab code are seen too.
        for (const auto& [id, object] : *GetInstanceIDMap())
            if (auto* texture = dynamic_cast<RenderTexture*>(object))
                textures.push_back(texture);
        return textures;
    }

    Camera* m_Camera = nullptr;
    ShaderPassContext m_Context{kMemShader};
    std::vector<Vesperine::Pass*> m_Passes;
};

TEST_F(GrabPassTest, ANamedGrabCopiesOncePerFrameAnUnnamedOneEveryTime)
{
    struct Case
    {
        std::vector<const char*> passes;
        int32_t copies;
    };
    // The third case makes three copies: the first "_BG", the first "_Other" and the unnamed pass,
    // while the two repeated names reuse theirs. The last case copies "_BG" again because the
    // release after the previous case ended its frame.
    const Case cases[] = {
        {{"_BG", "_BG"}, 1},
        {{"", ""}, 2},
        {{"_BG", "_Other", "_BG", "", "_Other"}, 3},
        {{"_BG"}, 1},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        Apply(c.passes);
        EXPECT_EQ(CountCalls("GrabIntoRenderTexture"), c.copies) << LogText();
        Vesperine::ReleaseGrabPassTextures();
    }
}

TEST_F(GrabPassTest, TheCopyIsBoundUnderThePassNameOrTheUnnamedGrabTexture)
{
    Apply({"_BG", ""});
    RenderTexture* named = Bound("_BG");
    RenderTexture* unnamed = Bound("");
    ASSERT_NE(named, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_NE(named, unnamed);
    for (RenderTexture* texture : {named, unnamed})
    {
        EXPECT_EQ(std::string(texture->GetName()), "GrabPass Temp");
        EXPECT_EQ(texture->GetFilterMode(), 1);
        // A positive value means the copy is not marked as vertically flipped.
        EXPECT_GT(texture->GetTexelSizeY(), 0.0f);
    }
    for (const char* name : {"_BG", ""})
    {
        const Vector4f scaleOffset = Companion(name, "_ST");
        EXPECT_EQ(scaleOffset.x, 1.0f);
        EXPECT_EQ(scaleOffset.y, 1.0f);
        EXPECT_EQ(scaleOffset.z, 0.0f);
        EXPECT_EQ(scaleOffset.w, 0.0f);
    }
    // An unnamed grab hands its previous copy back before taking one.
    Apply({""});
    EXPECT_EQ(Bound(""), unnamed);
    // Still two textures: the third grab took the returned copy and did not create another.
    EXPECT_EQ(Made().size(), 2u);
}

TEST_F(GrabPassTest, SizeFormatAndRectangleFollowTheTargetAndTheCamera)
{
    struct Case
    {
        Rectf screen;
        bool hdr;
        int32_t activeWidth, activeHeight; // 0: the back buffer
        int32_t width, height;
        const char* copied;
    };
    // The copied rectangle rounds its edges, while the texture rounds the width and height. In the
    // third case the edges 10.6 and 30.4 become 11 and 30, so 19 columns are copied into a texture
    // 20 wide, from 19.8. With an active target the texture takes the target's size, and a
    // viewport larger than it is cut to 40 x 16.
    const Case cases[] = {
        {{0.0f, 0.0f, 64.0f, 32.0f}, false, 0, 0, 64, 32, "0 0 64 32"},
        {{0.3f, 0.6f, 49.6f, 20.4f}, false, 0, 0, 50, 20, "0 1 50 20"},
        {{10.6f, 2.4f, 19.8f, 10.0f}, true, 0, 0, 20, 10, "11 2 19 10"},
        {{0.0f, 0.0f, 64.0f, 32.0f}, true, 40, 16, 40, 16, "0 0 40 16"},
        {{4.0f, 4.0f, 8.0f, 8.0f}, false, 40, 16, 40, 16, "4 4 8 8"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.copied);
        // Divides by the back buffer's size, so the camera arrives at the listed pixel rectangle
        // again.
        m_Camera->SetNormalizedViewportRect(
            {c.screen.x / 64.0f, c.screen.y / 32.0f, c.screen.width / 64.0f, c.screen.height / 32.0f});
        m_Camera->SetHDR(c.hdr);
        RenderTexture* target = nullptr;
        if (c.activeWidth > 0)
        {
            target = MakeTexture(c.activeWidth, c.activeHeight);
            ASSERT_TRUE(RenderTexture::SetActive(target));
        }
        m_Log.Clear();
        Apply({""});
        RenderTexture* grabbed = Bound("");
        ASSERT_NE(grabbed, nullptr);
        EXPECT_EQ(grabbed->GetDataWidth(), c.width);
        EXPECT_EQ(grabbed->GetDataHeight(), c.height);
        EXPECT_EQ(grabbed->GetDepthFormat(), 2);
        const GfxDevice& device = m_Device.Device();
        EXPECT_EQ(grabbed->GetColorFormat(),
                  c.hdr ? device.GetDefaultHDRRenderTextureFormat() : device.GetDefaultRenderTextureFormat());
        const Vector4f texelSize = Companion("", "_TexelSize");
        EXPECT_FLOAT_EQ(texelSize.y, 1.0f / float(c.height));
        const std::string text = LogText();
        // The leading space and the line end anchor the match; without them "0 0 64 32" would also
        // be found inside "10 0 64 320".
        EXPECT_NE(text.find(std::string(" ") + c.copied + "\n"), std::string::npos) << text;
        Vesperine::ReleaseGrabPassTextures();
        // The target is made inactive before it is destroyed, so the next case starts on the back
        // buffer again.
        RenderTexture::SetActive(nullptr);
        DestroyObjectInstance(target);
    }
}

TEST_F(GrabPassTest, WithoutACurrentCameraNothingHappens)
{
    GetRenderManager()->SetCurrentCamera(nullptr);
    m_Log.Clear();
    Apply({"_BG", ""});
    EXPECT_EQ(LogText(), "");
    // Not even the companion vectors may be bound when there is nothing to copy from.
    EXPECT_EQ(m_Context.properties.GetPropertyCount(), 0);

    // A destroyed camera is none either.
    GetRenderManager()->SetCurrentCamera(m_Camera);
    // Destroyed while still set as current. Clearing the member keeps TearDown from destroying it
    // a second time.
    DestroyObjectInstance(m_Camera);
    m_Camera = nullptr;
    Apply({"_BG", ""});
    EXPECT_EQ(LogText(), "");
    EXPECT_TRUE(Made().empty());
}

TEST_F(GrabPassTest, ReleasedCopiesAreReusedNextFrameForgottenOnesAreNot)
{
    Apply({"_BG", ""});
    // Kept as a set because the next frame's grab may receive either of the two returned textures.
    const std::set<RenderTexture*> first = {Bound("_BG"), Bound("")};
    Vesperine::ReleaseGrabPassTextures();
    m_Log.Clear();
    Apply({"_BG"});
    EXPECT_EQ(first.count(Bound("_BG")), 1u);
    // A grab still copies in the new frame, but into an existing surface.
    EXPECT_EQ(CountCalls("CreateRenderColorSurface"), 0);
    EXPECT_EQ(CountCalls("GrabIntoRenderTexture"), 1);

    // Forgotten, the copy is not handed back: the next frame's grab gets the
    // other free texture, then a new one.
    RenderTexture* kept = Bound("_BG");
    // Forgetting has to come before the release, which then has nothing left to hand back.
    Vesperine::ForgetGrabPassTextures();
    Vesperine::ReleaseGrabPassTextures();
    // Frame 0 takes the remaining free texture and creates no surface. It is forgotten as well, so
    // frame 1 finds none free and creates one, which is why the frame number equals the expected
    // count.
    for (size_t frame = 0; frame < 2; ++frame)
    {
        m_Log.Clear();
        Apply({"_BG", "_BG"});
        EXPECT_NE(Bound("_BG"), kept);
        EXPECT_EQ(CountCalls("GrabIntoRenderTexture"), 1);
        EXPECT_EQ(CountCalls("CreateRenderColorSurface"), int32_t(frame));
        Vesperine::ForgetGrabPassTextures();
    }
    // The three are the kept copy, the other texture of the first frame and the one created in the
    // last round.
    EXPECT_EQ(Made().size(), 3u);
}
} // namespace
