#pragma once

#include "Scripts/EngineAPI/Rendering/Sprite.h"
#include "Scripts/WidgetKit/Core/UISpriteBase.h"

#include <cstdint>

// The image widget of an engine sprite (or, without one, of its material's
// main texture): the sprite's packed rectangle is the image, its trimmed
// margins become padding scaled to the widget for simple and filled images,
// and pixelSize scales borders and tiles. A sprite handed to nextSprite is
// applied at the widget's next update.
namespace WidgetKit
{
class UI2DSprite : public UISpriteBase
{
    CALVEX_CLASS(UI2DSprite, UISpriteBase);

    Ref<OrvelEngine::Sprite> sprite;
    Ref<Material> material;
    Ref<OrvelEngine::Shader> shader;
    Vector4 border; // texture pixels: left, bottom, right, top
    bool fixedAspect;
    float pixelSize;
    Ref<OrvelEngine::Sprite> nextSprite; // run-time hand-over slot
    int32_t premultipliedState;          // run-time: -1 unknown, 0 no, 1 yes

    void Ctor();

    Ref<OrvelEngine::Sprite> GetSprite() const { return sprite; }
    // A different sprite leaves the panel and joins it again, which rebuilds.
    void SetSprite(const Ref<OrvelEngine::Sprite>& value);

    Ref<Material> GetMaterial() override { return material; }
    void SetMaterial(const Ref<Material>& value) override;
    Ref<OrvelEngine::Texture> GetMainTexture() override;
    // The material's shader, the stored one, or the default found once.
    Ref<OrvelEngine::Shader> GetShader() override;
    void SetShader(const Ref<OrvelEngine::Shader>& value) override;
    bool IsPremultipliedAlpha() override;
    float GetPixelSize() override { return pixelSize; }
    Vector4 GetBorder() override { return border; }
    void SetBorder(Vector4 value) override;
    Vector4 GetDrawRect() override;
    // Sizes a simple or filled widget (or one without border) to the
    // sprite's rectangle, raised to even.
    void SnapToPixels() override;
    void UpdateRect() override;
    void FillGeometry(BufferList<Vector3>& verts, BufferList<Vector2>& uvs,
                      BufferList<Color32>& cols) override;

private:
    // The sprite's transparent margins in whole pixels and its full size.
    struct Padding
    {
        int32_t left, bottom, right, top, width, height;
    };
    Padding GetPadding();
};
} // namespace WidgetKit
