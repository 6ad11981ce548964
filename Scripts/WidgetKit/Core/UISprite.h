#pragma once

#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UISpriteBase.h"

#include <cstdint>

// The image widget of one named sprite of an atlas: the record found by name
// gives the image's rectangle and borders in the atlas texture, its trimmed
// padding lays the image out inside the widget (scaled with the widget for
// simple and filled images, kept at pixel size otherwise, ignored when
// tiled), and the atlas gives material, pixel size and premultiplied alpha.
// The record is looked up again after every change, so atlas edits reach the
// widget; a missing atlas, texture or name draws nothing.
namespace WidgetKit
{
class UISprite : public UISpriteBase
{
    CALVEX_CLASS(UISprite, UISpriteBase);

    Ref<UIAtlas> atlas;
    Ref<calvex::String> spriteName;
    bool legacyDrawCenter;          // converted once, at initialisation
    Ref<UISpriteData> cachedSprite; // run-time
    bool spriteSet;                 // run-time: cachedSprite was resolved for the current name

    void Ctor();

    Ref<UIAtlas> GetAtlas() const { return atlas; }
    // A sprite without a name takes the atlas's first one.
    void SetAtlas(const Ref<UIAtlas>& value);
    Ref<calvex::String> GetSpriteName() const { return spriteName; }
    // The lookup is deferred to the next use.
    void SetSpriteName(const Ref<calvex::String>& value);
    bool IsValid();
    Ref<UISpriteData> GetAtlasSprite();
    void SetAtlasSprite(const Ref<UISpriteData>& record);
    [[deprecated("Use 'centerType' instead")]] bool GetDrawCenter();
    [[deprecated("Use 'centerType' instead")]] void SetDrawCenter(bool value);

    Ref<Material> GetMaterial() override;
    Vector4 GetBorder() override;
    float GetPixelSize() override;
    int32_t GetMinWidth() override;
    int32_t GetMinHeight() override;
    Vector4 GetDrawRect() override;
    bool IsPremultipliedAlpha() override;
    // Sizes simple and filled images (and others without border) to the
    // record's padded size times the pixel size, raised to even.
    void SnapToPixels() override;
    void InitializeRect() override;
    void UpdateRect() override;
    void FillGeometry(BufferList<Vector3>& verts, BufferList<Vector2>& uvs,
                      BufferList<Color32>& cols) override;
};
} // namespace WidgetKit
