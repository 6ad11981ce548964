#pragma once

#include "Scripts/WidgetKit/Core/UISpriteBase.h"

#include <cstdint>

// The image widget of a whole texture, or of the part uvRect shows, drawn
// with its own material or shader (else the kit's default shader). An odd
// texture size gives up one texel on the far edge (the near one when
// flipped) of simple and filled images; fixed aspect letterboxes the image
// through the draw region. Alone in its draw call and without a material,
// a new texture or shader is swapped into the call without a rebuild.
namespace WidgetKit
{
class UITexture : public UISpriteBase
{
    CALVEX_CLASS(UITexture, UISpriteBase);

    Rect uvRect;
    Ref<OrvelEngine::Texture> texture;
    Ref<Material> material;
    Ref<OrvelEngine::Shader> shader;
    Vector4 border; // texture pixels: left, bottom, right, top
    bool fixedAspect;
    int32_t premultipliedState; // run-time: -1 unknown, 0 no, 1 yes

    void Ctor();

    Ref<Material> GetMaterial() override { return material; }
    void SetMaterial(const Ref<Material>& value) override;
    Ref<OrvelEngine::Texture> GetMainTexture() override;
    void SetMainTexture(const Ref<OrvelEngine::Texture>& value) override;
    // The material's shader, the stored one, or the default found once.
    Ref<OrvelEngine::Shader> GetShader() override;
    void SetShader(const Ref<OrvelEngine::Shader>& value) override;
    bool HasBatchKey(const BatchKey& key) override;
    // Only a material's shader can make the texture premultiplied.
    bool IsPremultipliedAlpha() override;
    Vector4 GetBorder() override { return border; }
    void SetBorder(Vector4 value) override;
    Vector4 GetDrawRect() override;
    // Sizes a simple or filled widget (or one without border) to the whole
    // texture, raised to even.
    void SnapToPixels() override;
    void UpdateRect() override;
    void FillGeometry(BufferList<Vector3>& verts, BufferList<Vector2>& uvs,
                      BufferList<Color32>& cols) override;

    Rect GetUVRect() const { return uvRect; }
    void SetUVRect(Rect value);
    bool GetFixedAspect() const { return fixedAspect; }
    // A change restores the full draw region at once.
    void SetFixedAspect(bool value);

private:
    // Alone in a draw call and without a material: changes can go straight to the call.
    bool OwnsDrawCall() const;
};
} // namespace WidgetKit
