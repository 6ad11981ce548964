/*
 * Builds atlases and their inputs directly in code instead of loading assets. An atlas component
 * goes on a new object, sprite records are appended to its list, and a material is paired with a
 * texture of a chosen size. Text and Utf8 convert strings between the native and the managed side.
 */
#include "Tests/Scripts/WidgetKit/AtlasFixture.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"

using calvex::Ref;
using WidgetKit::UIAtlas;
using WidgetKit::UISpriteData;

void AtlasFixture::SetUp()
{
    KitSceneFixture::SetUp();
    EnableScriptComponents();
}

Ref<UIAtlas> AtlasFixture::Atlas(const char* name)
{
    return AddKit<UIAtlas>(Object(name), "UIAtlas");
}

Ref<UISpriteData> AtlasFixture::AddRecord(const Ref<UIAtlas>& atlas, const char* name, int32_t width,
                                          int32_t height)
{
    Ref<UISpriteData> record = calvex::New<UISpriteData>();
    record->name = Text(name);
    record->width = width;
    record->height = height;
    // The record is returned as well, so a test can go on changing its other fields after it has
    // been added.
    atlas->sprites->Add(record);
    return record;
}

Ref<OrvelEngine::Material> AtlasFixture::MaterialOf(int32_t width, int32_t height)
{
    auto* texture = static_cast<Texture2D*>(::Object::RegisterWithNewInstanceID(
        ::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 1);
    auto* material = static_cast<Orvel::Material*>(::Object::RegisterWithNewInstanceID(
        ::Object::Produce(Orvel::Material::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    FastPropertyName mainTexture;
    mainTexture.Init("_MainTex");
    // Without a shader the material keeps only the textures its stored data names.
    material->EditSavedProperties().m_TexEnvs[mainTexture];
    material->SetTextureProperty(mainTexture, texture);
    // Callers work with the managed wrapper, which is fetched or created here for the native
    // material.
    return Ref<OrvelEngine::Material>(
        static_cast<OrvelEngine::Material*>(GetOrCreateScriptingObject(material)));
}

Ref<calvex::String> AtlasFixture::Text(const char* text)
{
    return calvex::String::FromUtf8(text);
}

std::string AtlasFixture::Utf8(const Ref<calvex::String>& text)
{
    std::string out;
    // Null becomes an empty string, so a test that must tell null from empty has to check the
    // reference itself.
    if (!text.IsNull())
        calvex::Utf16ToUtf8(text->View(), out);
    return out;
}
