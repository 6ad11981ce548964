/*
 * Puts a recording graphics device in place for each test and makes the native textures, sprites
 * and shaders that image widgets draw from. Each factory creates a native object, notes it in
 * m_Assets and returns its scripting counterpart. The fixture owns the native side, so the
 * returned references are of use only until TearDown, which destroys the assets, restores the
 * former device and then takes down the scene.
 */
#include "Tests/Scripts/WidgetKit/ImageWidgetFixture.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Shaders/Shader.h"

void ImageWidgetFixture::SetUp()
{
    KitSceneFixture::SetUp();
    // The device in use before the test is kept so that TearDown can put it back.
    m_PreviousDevice = PeekGfxDevice();
    m_Device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{});
    SetGfxDevice(m_Device);
}

void ImageWidgetFixture::TearDown()
{
    // Assets are destroyed while the device they were made under is still current and alive.
    for (::Object* asset : m_Assets)
        DestroyObjectInstance(asset);
    m_Assets.clear();
    // The former device goes back before the recording one is deleted, so the current device never
    // points to freed memory.
    SetGfxDevice(m_PreviousDevice);
    OrvelDelete(m_Device, kMemGfxDevice);
    KitSceneFixture::TearDown();
}

calvex::Ref<OrvelEngine::Texture> ImageWidgetFixture::Texture(int32_t width, int32_t height)
{
    Texture2D* native = CreateTexture2DObject();
    EXPECT_TRUE(native->InitTexture(width, height, kTexFormatRGBA32, 0));
    m_Assets.push_back(native);
    return calvex::Ref<OrvelEngine::Texture>(
        static_cast<OrvelEngine::Texture*>(GetOrCreateScriptingObject(native)));
}

calvex::Ref<OrvelEngine::Sprite> ImageWidgetFixture::EngineSprite(int32_t textureWidth, int32_t textureHeight,
                                                                  Vector2 size, OrvelEngine::Rect packed,
                                                                  Vector2 offset)
{
    Texture2D* texture = CreateTexture2DObject();
    EXPECT_TRUE(texture->InitTexture(textureWidth, textureHeight, kTexFormatRGBA32, 0));
    m_Assets.push_back(texture);
    auto* sprite =
        static_cast<Sprite*>(::Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    m_Assets.push_back(sprite);
    // The rect is the full, untrimmed size. The smaller packed area and its offset go into the
    // render data below, and the difference between them forms the margins.
    sprite->SetRect({0, 0, size.x, size.y});
    SpriteRenderData& rd = sprite->GetRenderData();
    // The sprite refers to its texture by instance ID, so the texture must exist by now and stay
    // alive as long as the sprite is drawn.
    rd.texture = PPtr<Texture2D>(texture->GetInstanceID());
    rd.textureRect = {packed.x, packed.y, packed.width, packed.height};
    rd.textureRectOffset = {offset.x, offset.y};
    rd.settingsRaw = 3; // rectangle-packed
    return calvex::Ref<OrvelEngine::Sprite>(
        static_cast<OrvelEngine::Sprite*>(GetOrCreateScriptingObject(sprite)));
}

calvex::Ref<OrvelEngine::Shader> ImageWidgetFixture::NamedShader(const char* name)
{
    auto* native = static_cast<Shader*>(
        ::Object::RegisterWithNewInstanceID(ProduceObject<Shader>(kMemBaseObject, kCreationModeNormal)));
    // Widgets compare shaders by name, so the name is all that is filled in.
    native->SetName(name);
    m_Assets.push_back(native);
    return calvex::Ref<OrvelEngine::Shader>(
        static_cast<OrvelEngine::Shader*>(GetOrCreateScriptingObject(native)));
}

// Calls the widget's fill directly, without a panel. The three buffers are new and empty each
// time, so the counts belong to this one fill.
ImageWidgetFixture::Streams ImageWidgetFixture::Fill(WidgetKit::UIWidget& widget)
{
    Streams s;
    widget.FillGeometry(*s.verts, *s.uvs, *s.cols);
    return s;
}
