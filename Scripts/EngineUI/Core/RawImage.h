#pragma once

#include "Scripts/EngineUI/Core/MaskableGraphic.h"

// Any texture on a canvas: one quad over the rect showing the part of the texture that textureRegion selects
// ((0, 0, 1, 1) the whole). Without a texture of its own it shows its material's main texture, else white.
// SetNativeSize sizes the rect to the selected part in texture pixels (rounded, halves to even).
namespace OrvelEngine::UI
{
class RawImage : public MaskableGraphic
{
    CALVEX_CLASS(RawImage, MaskableGraphic);

public:
    void Ctor();

    calvex::Ref<Texture> get_sourceTexture() { return m_SourceTexture; }
    void set_sourceTexture(calvex::Ref<Texture> value);
    Rect get_textureRegion() { return m_TextureRegion; }
    void set_textureRegion(Rect value);

    calvex::Ref<Texture> get_mainTexture() override;
    void SetNativeSize() override;
    void OnPopulateMesh(calvex::Ref<VertexHelper> vh) override;

    calvex::Ref<Texture> m_SourceTexture;
    Rect m_TextureRegion;
};
} // namespace OrvelEngine::UI
