#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/UISpriteData.h"

#include <cstdint>
#include <string>
#include <unordered_map>

// The kit's sprite atlas: a component kept on a prefab holding one material,
// whose main texture packs many images, and the named records saying where
// each image lies. An atlas may be redirected to another one: every property
// then reads and writes the end of the chain, so swapping one reference
// switches every widget using it. A redirect that would lead back to the
// atlas is refused; a cycle already in stored data ends each chain read at
// the first atlas met twice. Old-format records are converted on first use.
namespace WidgetKit
{
class UIAtlas : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIAtlas, OrvelEngine::MonoBehaviour);

    using Material = OrvelEngine::Material;
    template <class T> using Ref = calvex::Ref<T>;
    using SpriteList = calvex::List<Ref<UISpriteData>>;

    // An old-format record: outer and inner rectangles in pixels or texture
    // coordinates (as the atlas says) and paddings as fractions of the outer size.
    class LegacySprite : public calvex::MObject
    {
        CALVEX_CLASS(LegacySprite, calvex::MObject);

    public:
        Ref<calvex::String> name;
        OrvelEngine::Rect outer;
        OrvelEngine::Rect inner;
        bool rotated; // stored by old atlases, read by nothing
        float paddingLeft;
        float paddingRight;
        float paddingTop;
        float paddingBottom;

        void Ctor();
        bool HasPadding() const;
    };
    using LegacyList = calvex::List<Ref<LegacySprite>>;

    enum class LegacyCoordinates : int32_t
    {
        Pixels = 0,
        TexCoords = 1,
    };

    Ref<Material> material;
    Ref<SpriteList> sprites;
    float pixelScale;
    Ref<UIAtlas> redirect;
    LegacyCoordinates legacyCoordinates;
    Ref<LegacyList> legacySprites;
    int32_t premultipliedState; // -1 unknown, 0 no, 1 yes
    // Name to index into sprites; valid while it has as many entries as there are records.
    std::unordered_map<std::u16string, int32_t> spriteIndex;

    void Ctor();

    // Along the redirect chain.
    Ref<Material> GetMaterial();
    void SetMaterial(const Ref<Material>& value);
    bool UsesPremultipliedShader();
    // The records, old-format ones converted first when there are none.
    Ref<SpriteList> GetSprites();
    void SetSprites(const Ref<SpriteList>& value);
    Ref<OrvelEngine::Texture> GetTexture();
    float GetPixelScale();
    // Clamped to 0.25 .. 4; a change marks every user changed.
    void SetPixelScale(float value);
    // The record of the name (the later of two equal names), null for none.
    Ref<UISpriteData> FindSprite(const Ref<calvex::String>& spriteName);
    // The exact name when there is one, else a random name starting with the prefix; null for none.
    Ref<calvex::String> PickSpriteByPrefix(const Ref<calvex::String>& prefix);
    Ref<BufferList<Ref<calvex::String>>> ListSpriteNames();
    // An exact match ignoring case alone, else the names holding every space-separated piece.
    Ref<BufferList<Ref<calvex::String>>> ListSpriteNames(const Ref<calvex::String>& match);
    bool ConvertLegacySprites();

    // On this atlas itself.
    Ref<UIAtlas> GetRedirect() const { return redirect; }
    void SetRedirect(const Ref<UIAtlas>& value);
    bool IsInChain(const Ref<UIAtlas>& atlas);
    static bool AreRelated(const Ref<UIAtlas>& a, const Ref<UIAtlas>& b);
    void SortByName();
    void RebuildSpriteIndex();
    // Makes everything drawing from this atlas, or one related to it, rebuild.
    void NotifyChanged();

    // The last atlas of the redirect chain, stopping before an atlas met twice.
    UIAtlas* ChainEnd();

private:
    // The widgets drawing from an atlas related to this one rebuild.
    void NotifyUsers();
    SpriteList& Sprites();
    bool ConvertLegacyHere();
};
} // namespace WidgetKit
