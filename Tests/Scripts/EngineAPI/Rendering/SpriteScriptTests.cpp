/*
 * Checks what scripts read from a sprite and from a sprite renderer against a native sprite with
 * hand-picked numbers. The fixture builds a texture and a sprite whose packed rectangle, offset
 * and border differ from one another, so each expected UV, padding or size can be worked out from
 * them. Tests change the native render data and read through the managed wrapper, or call the same
 * getters by name through reflection and compare the bytes. The sprite refers to its texture by
 * instance ID, so teardown destroys the two separately, before the recording device is deleted.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <array>

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Rendering/Sprite.h"
#include "Tests/Scripts/EngineAPI/ReflectedMethodCall.h"

namespace
{
using calvex::Ref;
using OrvelEngine::Sprites::DataUtility;

// Scripts reading a sprite packed at (10, 20) of a 256 x 128 texture.
class SpriteScripts : public ScriptFixture
{
protected:
    // The recording device must be current before the texture is initialised. The sprite is 200 x
    // 100 while its packed part is 150 x 80 at offset (5, 6), so trimmed space is left on every
    // side for the padding and inner UV checks.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Previous = PeekGfxDevice();
        m_Device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{});
        SetGfxDevice(m_Device);
        m_Texture = CreateTexture2DObject();
        ASSERT_TRUE(m_Texture->InitTexture(256, 128, kTexFormatRGBA32, 0));
        m_Sprite =
            static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        ASSERT_NE(m_Sprite, nullptr);
        m_Sprite->SetRect({0, 0, 200, 100});
        m_Sprite->SetBorder({4, 8, 12, 16});
        m_Sprite->SetPixelsToUnits(50);
        // This is a reference into the sprite, so the assignments below change the sprite itself.
        SpriteRenderData& rd = m_Sprite->GetRenderData();
        rd.texture = PPtr<Texture2D>(m_Texture->GetInstanceID());
        rd.textureRect = {10, 20, 150, 80};
        rd.textureRectOffset = {5, 6};
        rd.settingsRaw = 3;
    }
    // The sprite and texture go first, while their device is current. The earlier device is then
    // put back before the recording one is deleted, so the current device never points at freed
    // memory.
    void TearDown() override
    {
        DestroyObjectInstance(m_Sprite);
        DestroyObjectInstance(m_Texture);
        SetGfxDevice(m_Previous);
        OrvelDelete(m_Device, kMemGfxDevice);
        ScriptFixture::TearDown();
    }
    // The wrapper reads the native sprite at each call, so a test may change m_Sprite after taking
    // it and still see the new values.
    Ref<OrvelEngine::Sprite> Managed()
    {
        return Ref<OrvelEngine::Sprite>(
            static_cast<OrvelEngine::Sprite*>(GetOrCreateScriptingObject(m_Sprite)));
    }

    Sprite* m_Sprite = nullptr;
    Texture2D* m_Texture = nullptr;

private:
    GfxDevice* m_Previous = nullptr;
    RecordingGfxDevice* m_Device = nullptr;
};

TEST_F(SpriteScripts, AScriptReadsTheSpritesRectanglesTextureAndUVs)
{
    Ref<OrvelEngine::Sprite> sprite = Managed();
    ASSERT_TRUE(sprite);
    const OrvelEngine::Rect rect = sprite->get_rect();
    EXPECT_EQ(rect.width, 200.0f);
    EXPECT_EQ(rect.height, 100.0f);
    EXPECT_EQ(sprite->get_pixelsPerUnit(), 50.0f);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(sprite->get_texture().Get()), m_Texture);
    EXPECT_EQ(sprite->get_textureRect().x, 10.0f);
    EXPECT_EQ(sprite->get_textureRectOffset().y, 6.0f);
    EXPECT_EQ(sprite->get_border().w, 16.0f);
    // The right edge of the packed rectangle: (10 + 150) / 256.
    EXPECT_EQ(DataUtility::GetOuterUV(sprite).z, 160.0f / 256);
    // The left border is measured from the untrimmed sprite, so the offset comes off: (10 + 4 - 5)
    // / 256 = 9 / 256.
    EXPECT_EQ(DataUtility::GetInnerUV(sprite).x, 9.0f / 256);
    // Right padding is what the packed part leaves uncovered: 200 - 5 - 150 = 45.
    EXPECT_EQ(DataUtility::GetPadding(sprite).z, 45.0f);
    // The smallest size is the sum of opposite borders: 4 + 12 = 16 across and 8 + 16 = 24 up.
    const OrvelEngine::Vector2 minSize = DataUtility::GetMinSize(sprite);
    EXPECT_EQ(minSize.x, 16.0f);
    EXPECT_EQ(minSize.y, 24.0f);
    m_Sprite->GetRenderData().texture = PPtr<Texture2D>();
    EXPECT_FALSE(sprite->get_texture());
}

TEST_F(SpriteScripts, ATightlyPackedSpriteRaisesForItsPackedRectangle)
{
    // Going from 3 to 1 clears the bit of value 2, and without it the packed rectangle and its
    // offset raise instead of answering.
    m_Sprite->GetRenderData().settingsRaw = 1;
    Ref<OrvelEngine::Sprite> sprite = Managed();
    EXPECT_EQ(Raised([&] { sprite->get_textureRect(); }),
              "OrvelEngine.OrvelException: Sprite is not rectangle-packed. TextureRect is invalid.");
    EXPECT_EQ(Raised([&] { sprite->get_textureRectOffset(); }),
              "OrvelEngine.OrvelException: Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    EXPECT_EQ(sprite->get_rect().width, 200.0f); // the other getters answer as ever
}

// The bare wrappers the members call through are reflected beside them and
// answer what the members answer.
TEST_F(SpriteScripts, TheBareWrappersAnswerAsTheirMembers)
{
    Ref<OrvelEngine::Sprite> sprite = Managed();
    const calvex::ClassInfo* sprites = calvex::ClassOf<OrvelEngine::Sprite>();
    OrvelEngine::Rect rect{};
    // An instance method gets its object apart from the arguments, and the result comes back
    // through the address of rect.
    CallReflected(sprites, "INTERNAL_get_rect", sprite.Get(), {&rect});
    EXPECT_TRUE(SameBytes(rect, sprite->get_rect()));
    // The variable still holds the 200 x 100 rectangle from the call above, so a wrapper that
    // wrote nothing would fail against the 150 x 80 one.
    CallReflected(sprites, "INTERNAL_get_textureRect", sprite.Get(), {&rect});
    EXPECT_TRUE(SameBytes(rect, sprite->get_textureRect()));
    OrvelEngine::Vector4 border{};
    CallReflected(sprites, "INTERNAL_get_border", sprite.Get(), {&border});
    EXPECT_TRUE(SameBytes(border, sprite->get_border()));
    OrvelEngine::Vector2 offset{};
    // This wrapper is static: the object is null and the sprite is passed as the first argument
    // instead.
    CallReflected(sprites, "Internal_GetTextureRectOffset", nullptr, {sprite.Get(), &offset});
    EXPECT_TRUE(SameBytes(offset, sprite->get_textureRectOffset()));

    const calvex::ClassInfo* utility = calvex::ClassOf<DataUtility>();
    const struct
    {
        const char* name;
        OrvelEngine::Vector4 expected;
    } uvs[] = {{"INTERNAL_CALL_GetInnerUV", DataUtility::GetInnerUV(sprite)},
               {"INTERNAL_CALL_GetOuterUV", DataUtility::GetOuterUV(sprite)},
               {"INTERNAL_CALL_GetPadding", DataUtility::GetPadding(sprite)}};
    for (const auto& c : uvs)
    {
        SCOPED_TRACE(c.name);
        // A zeroed value on each pass keeps one row's answer from standing in for the next.
        OrvelEngine::Vector4 value{};
        CallReflected(utility, c.name, nullptr, {sprite.Get(), &value});
        EXPECT_TRUE(SameBytes(value, c.expected));
    }
    OrvelEngine::Vector2 minSize{};
    CallReflected(utility, "Internal_GetMinSize", nullptr, {sprite.Get(), &minSize});
    EXPECT_TRUE(SameBytes(minSize, DataUtility::GetMinSize(sprite)));

    std::string error;
    auto* renderer =
        static_cast<SpriteRenderer*>(AddComponentByName(*MakeObject("Tinted"), "SpriteRenderer", &error));
    ASSERT_NE(renderer, nullptr) << error;
    auto* managed = static_cast<OrvelEngine::SpriteRenderer*>(GetOrCreateScriptingObject(renderer));
    const calvex::ClassInfo* renderers = calvex::ClassOf<OrvelEngine::SpriteRenderer>();
    // These fractions are exact as floats, so the tint can be compared byte for byte. Had a
    // channel been stored in 8 bits, 0.25 would come back as 64 / 255.
    OrvelEngine::Color tint{0.25f, 0.5f, 0.75f, 1.0f};
    CallReflected(renderers, "INTERNAL_set_color", managed, {&tint});
    EXPECT_EQ(renderer->GetColor().b, 0.75f);
    OrvelEngine::Color read{};
    CallReflected(renderers, "INTERNAL_get_color", managed, {&read});
    EXPECT_TRUE(SameBytes(read, tint));
}

// A script sets the renderer's sprite (null clears it) and reads and writes
// its tint; a destroyed renderer raises.
TEST_F(SpriteScripts, AScriptSetsASpriteRenderersSpriteAndColour)
{
    std::string error;
    auto* renderer =
        static_cast<SpriteRenderer*>(AddComponentByName(*MakeObject("Drawn"), "SpriteRenderer", &error));
    ASSERT_NE(renderer, nullptr) << error;
    Ref<OrvelEngine::SpriteRenderer> managed(
        static_cast<OrvelEngine::SpriteRenderer*>(GetOrCreateScriptingObject(renderer)));
    ASSERT_TRUE(managed);
    managed->set_sprite(Managed());
    EXPECT_EQ(renderer->GetSpriteID(), m_Sprite->GetInstanceID());
    EXPECT_NE(renderer->GetCustomProperties(), nullptr) << "the sprite's texture reached the sheet";
    // Four different channel values make a swapped pair of channels visible.
    managed->set_color(OrvelEngine::Color{0.25f, 0.5f, 0.75f, 0.125f});
    const ColorRGBAf stored = renderer->GetColor();
    EXPECT_EQ(stored.r, 0.25f);
    EXPECT_EQ(stored.a, 0.125f);
    const OrvelEngine::Color read = managed->get_color();
    EXPECT_EQ(read.g, 0.5f);
    EXPECT_EQ(read.b, 0.75f);
    managed->set_sprite(nullptr);
    EXPECT_EQ(renderer->GetSpriteID(), 0);

    // The managed reference keeps the wrapper alive after the native renderer is gone, so the
    // setter below is called on a wrapper with nothing behind it.
    DestroyObjectImmediate(renderer, false);
    EXPECT_EQ(Raised(
                  [&] {
                      managed->set_color(OrvelEngine::Color{1, 1, 1, 1});
                  }),
              "System.NullReferenceException: ");
}
} // namespace

namespace
{
TEST_F(SpriteScripts, WithoutATextureTheOuterUVIsTheWholeAndZeroBordersWithoutPaddingMakeTheInnerUVTheOuter)
{
    // No padding: the packed rectangle is the whole sprite.
    m_Sprite->SetBorder({0, 0, 0, 0});
    // The sprite now has the size of its packed rectangle, 150 x 80, and with a zero offset no
    // padding is left. Inner and outer UV then both come to (10/256, 20/128, 160/256, 100/128).
    m_Sprite->SetRect({0, 0, 150, 80});
    m_Sprite->GetRenderData().textureRectOffset = {0, 0};
    Ref<OrvelEngine::Sprite> sprite = Managed();
    const OrvelEngine::Vector4 outer = DataUtility::GetOuterUV(sprite);
    const OrvelEngine::Vector4 inner = DataUtility::GetInnerUV(sprite);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ((std::array{inner.x, inner.y, inner.z, inner.w}),
              (std::array{outer.x, outer.y, outer.z, outer.w}));

    // Without a texture there is no width or height to divide by, and the answer is the full range
    // from 0 to 1.
    m_Sprite->GetRenderData().texture = PPtr<Texture2D>();
    const OrvelEngine::Vector4 whole = DataUtility::GetOuterUV(sprite);
    EXPECT_EQ((std::array{whole.x, whole.y, whole.z, whole.w}), (std::array{0.0f, 0.0f, 1.0f, 1.0f}));
}
} // namespace
