/*
 * Drives the script-side render texture through its public members, its reflected wrappers and the
 * temporary pool, then checks the native object behind it. The fixture supplies the recording
 * device, the pool and a captured log, and each test compares values, created state and logged
 * errors. Size and sRGB changes come before Create in these tests, because a created texture
 * refuses a new width or height. Textures built with Make are destroyed by the fixture, while
 * temporaries belong to the pool.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Scripts/EngineAPI/ReflectedMethodCall.h"

#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using ScriptRenderTexture = OrvelEngine::RenderTexture;

// Scripts' render textures on a capable recording device with a fresh pool.
class RenderTextureScripts : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
    }
    void TearDown() override
    {
        // Clears whatever target a test left active before the pool and the loop below destroy
        // textures, so none of them is still bound when it goes.
        RenderTexture::SetActive(nullptr);
        GetRenderBufferManager()->Cleanup();
        DestroyRenderBufferManager();
        // Temporaries are never added to m_Made, so this loop and the pool cleanup work on
        // separate textures. A wrapper with no native object is skipped.
        for (const Ref<ScriptRenderTexture>& texture : m_Made)
            if (Object* native = GetCachedPtrFromScriptingObject(texture.Get()))
                DestroyObjectInstance(native);
        m_Made.clear();
        ScriptFixture::TearDown();
    }
    // Records the texture in m_Made so that TearDown destroys its native half. Building one with
    // New directly would bypass that.
    Ref<ScriptRenderTexture> Make(int32_t width, int32_t height, int32_t depth, int32_t format)
    {
        m_Made.push_back(calvex::New<ScriptRenderTexture>(width, height, depth, format));
        return m_Made.back();
    }
    // Dereferences without a check, so the wrapper must be non-null and still have its native
    // object.
    static RenderTexture& Native(const Ref<ScriptRenderTexture>& texture)
    {
        return *static_cast<RenderTexture*>(GetCachedPtrFromScriptingObject(texture.Get()));
    }
    // Picks entries by testing the error bit, so other mode bits may be set too, and keeps log
    // order. The log accumulates, so tests clear it before the step they measure.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const ScriptLogEntry& entry : m_Log)
            if (entry.mode & kLogModeError)
                errors.push_back(entry.message);
        return errors;
    }

    // Declared before the device, so it is constructed first and destroyed after it.
    ScopedRenderTextureCaps m_Caps;
    ScopedTestDevice m_Device{kGfxRendererOpenGLES3x};
    std::vector<Ref<ScriptRenderTexture>> m_Made;
};

TEST_F(RenderTextureScripts, ANewTextureTakesItsSizeDepthAndFormatAndIsCheckedOnCreate)
{
    const struct
    {
        const char* name;
        int32_t width, height, depthBits, format;
        // Size limit applied for the row: 3000 against 2048 makes Create fail, while 64 against
        // 4096 passes.
        int32_t maximum;
        // Independent of the error column: the unknown format logs an error yet the texture is
        // still created.
        bool created;
        const char* error; // nullptr: none
        int32_t depthFormat;
    } cases[] = {
        {"no depth", 64, 32, 0, 0, 4096, true, nullptr, 0},
        {"16-bit depth", 64, 64, 16, 0, 4096, true, nullptr, 1},
        {"24-bit depth", 64, 64, 24, 0, 4096, true, nullptr, 2},
        {"32 bits read as 24", 64, 64, 32, 0, 4096, true, nullptr, 2},
        {"negative bits read as none", 64, 64, -8, 0, 4096, true, nullptr, 0},
        {"too large", 3000, 3000, 0, 0, 2048, false,
         "RenderTexture.Create failed: requested size is too large.", 0},
        {"an unknown format keeps the default", 64, 64, 0, 999, 4096, true, "Invalid RenderTextureFormat!",
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set for every row, so the 2048 limit of one case does not carry into the next.
        GetGraphicsCaps().maxRenderTextureSize = c.maximum;
        // Cleared before construction, so errors from both the constructor and Create count
        // towards this row.
        m_Log.clear();
        Ref<ScriptRenderTexture> texture = Make(c.width, c.height, c.depthBits, c.format);
        // The requested size reads back even when Create will refuse it, as with 3000x3000.
        EXPECT_EQ(texture->get_width(), c.width);
        EXPECT_EQ(texture->get_height(), c.height);
        EXPECT_EQ(Native(texture).GetDepthFormat(), c.depthFormat);
        EXPECT_EQ(Native(texture).GetColorFormat(), 0);
        EXPECT_EQ(texture->Create(), c.created);
        EXPECT_EQ(Native(texture).IsCreated(), c.created);
        EXPECT_EQ(Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    }
}

// The bare wrappers the members call through are reflected beside them and reach the same texture.
TEST_F(RenderTextureScripts, TheBareWrappersReachTheTextureAsTheirMembers)
{
    Ref<ScriptRenderTexture> texture = Make(64, 32, 0, 0);
    const calvex::ClassInfo* textures = calvex::ClassOf<ScriptRenderTexture>();
    int32_t width = 48, height = 16;
    // The wrappers are static, so the instance is null and the texture travels as the first
    // argument; plain values are passed by address.
    CallReflected(textures, "Internal_SetWidth", nullptr, {texture.Get(), &width});
    CallReflected(textures, "Internal_SetHeight", nullptr, {texture.Get(), &height});
    EXPECT_EQ(UnboxedResult<int32_t>(CallReflected(textures, "Internal_GetWidth", nullptr, {texture.Get()})),
              texture->get_width());
    EXPECT_EQ(UnboxedResult<int32_t>(CallReflected(textures, "Internal_GetHeight", nullptr, {texture.Get()})),
              16);
    bool sRGB = true;
    CallReflected(textures, "Internal_SetSRGBReadWrite", nullptr, {texture.Get(), &sRGB});
    EXPECT_TRUE(
        UnboxedResult<bool>(CallReflected(textures, "INTERNAL_CALL_Create", nullptr, {texture.Get()})));
    EXPECT_TRUE(Native(texture).IsCreated());
    // 48 rather than the constructed 64 shows that the wrapper's width was the one used for
    // creation.
    EXPECT_EQ(Native(texture).GetDataWidth(), 48);
}

TEST_F(RenderTextureScripts, SettersAreRefusedOnceCreatedAndTheActiveTargetRoundTrips)
{
    Ref<ScriptRenderTexture> texture = Make(32, 32, 24, 0);
    texture->set_width(64);
    texture->SetSRGBReadWrite(true);
    EXPECT_FALSE(Native(texture).GetSRGBReadWrite()) << "sRGB reads need the linear colour space";
    EXPECT_EQ(texture->get_width(), 64);
    ASSERT_TRUE(texture->Create());
    m_Log.clear();
    texture->set_width(128);
    texture->set_height(16);
    // The whole list is compared, so exactly these two errors must appear, in call order.
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "Setting width of already created render texture is not supported!",
                            "Setting height of already created render texture is not supported!"}));
    EXPECT_EQ(texture->get_width(), 64);
    EXPECT_EQ(texture->get_height(), 32);

    EXPECT_FALSE(ScriptRenderTexture::get_active()) << "the back buffer";
    ScriptRenderTexture::set_active(texture);
    // Compares wrapper identity: the getter must return the same script object, not a second one
    // for the same native texture.
    EXPECT_EQ(ScriptRenderTexture::get_active().Get(), texture.Get());
    texture->DiscardContents(true, true);
    ScriptRenderTexture::set_active(nullptr);
    EXPECT_FALSE(ScriptRenderTexture::get_active());
}

TEST_F(RenderTextureScripts, TemporariesComeFromThePoolAndAreReusedOnceReleased)
{
    Ref<ScriptRenderTexture> first = ScriptRenderTexture::GetTemporary(64, 32, 16, 0, 0, 1);
    ASSERT_TRUE(first);
    EXPECT_STREQ(Native(first).GetName(), "TempBuffer 1 64x32");
    EXPECT_EQ(Native(first).GetDepthFormat(), 1);
    EXPECT_FALSE(Native(first).IsCreated()) << "a script's temporary is made on first use";
    Ref<ScriptRenderTexture> second = ScriptRenderTexture::GetTemporary(64, 32, 16, 0, 0, 1);
    EXPECT_NE(second.Get(), first.Get()) << "a taken texture is not handed out again";
    ScriptRenderTexture::ReleaseTemporary(first);
    // The same arguments as before now match the released texture, so the pool returns the first
    // wrapper while the second stays taken.
    EXPECT_EQ(ScriptRenderTexture::GetTemporary(64, 32, 16, 0, 0, 1).Get(), first.Get());
    EXPECT_FALSE(ScriptRenderTexture::GetTemporary(64, 32, 0, 0, 0, 3)) << "3 samples are refused";
    ScriptRenderTexture::ReleaseTemporary(nullptr);
    // Two remain: the first, taken again, and the second, never released. The refused 3-sample
    // request and the null release leave the count alone.
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 2u);
}
} // namespace
