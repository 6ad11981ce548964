#pragma once

#include "Scripts/EngineAPI/Text/TextGenerator.h"
#include "Scripts/EngineUI/Core/FontData.h"
#include "Scripts/EngineUI/Core/MaskableGraphic.h"
#include "Scripts/EngineUI/Layout/LayoutInterfaces.h"

// The text element: its string laid out by the engine's text generator in its font settings (FontData),
// one quad per generated glyph, placed at the alignment's corner of the rect (pixel-snapped on a pixel-
// perfect canvas). Without a font it draws nothing and keeps its mesh. One generator draws and a second
// answers layout's size queries, so either keeps its last layout between frames. It is tracked under its
// font while enabled and lays itself out again when a dynamic font's texture was rebuilt. Each setter
// marks vertices and layout dirty only on a change (the vertex-placement switch only vertices).
namespace OrvelEngine::UI
{
class Text : public MaskableGraphic, public ILayoutSizeSource
{
    CALVEX_CLASS(Text, MaskableGraphic);

public:
    void Ctor();

    virtual calvex::Ref<calvex::String> get_text() { return m_Content; }
    virtual void set_text(calvex::Ref<calvex::String> value);

    calvex::Ref<Font> get_font() { return m_FontData->m_Font; }
    void set_font(calvex::Ref<Font> value);
    int32_t get_fontSize() { return m_FontData->m_FontSize; }
    void set_fontSize(int32_t value);
    FontStyle get_fontStyle() { return m_FontData->m_FontStyle; }
    void set_fontStyle(FontStyle value);
    bool get_autoSize() { return m_FontData->m_BestFit; }
    void set_autoSize(bool value);
    int32_t get_autoSizeMin() { return m_FontData->m_MinSize; }
    void set_autoSizeMin(int32_t value);
    int32_t get_autoSizeMax() { return m_FontData->m_MaxSize; }
    void set_autoSizeMax(int32_t value);
    TextAnchor get_alignment() { return m_FontData->m_Alignment; }
    void set_alignment(TextAnchor value);
    bool get_vertexPlacementFlag() { return m_FontData->m_AlignmentSwitch; }
    void set_vertexPlacementFlag(bool value);
    bool get_richText() { return m_FontData->m_RichText; }
    void set_richText(bool value);
    int32_t get_horizontalOverflow() { return m_FontData->m_HorizontalOverflow; }
    void set_horizontalOverflow(int32_t value);
    int32_t get_verticalOverflow() { return m_FontData->m_VerticalOverflow; }
    void set_verticalOverflow(int32_t value);
    float get_lineSpacing() { return m_FontData->m_LineSpacing; }
    void set_lineSpacing(float value);

    calvex::Ref<TextGenerator> get_drawGenerator();
    calvex::Ref<TextGenerator> get_layoutGenerator();
    // The generator's scale: 1 without a canvas, the static font's size over fontSize (1 when either is
    // below 1), else the canvas's scale factor.
    float get_pixelsPerUnit();
    TextGeneratorSettings MakeGeneratorSettings(Vector2 extents);
    // The point of the rect an alignment code lays text from; (0, 0) for codes outside 0..8.
    static Vector2 AnchorPivot(TextAnchor alignment);
    // Told by the font tracker that the font's texture was rebuilt.
    void OnFontTextureRebuilt();

    calvex::Ref<Texture> get_mainTexture() override;
    void UpdateGeometry() override;
    void OnPopulateMesh(calvex::Ref<VertexHelper> vh) override;
    void OnEnable() override;
    void OnDisable() override;

    void ComputeHorizontalSizes() override {}
    void ComputeVerticalSizes() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }

    calvex::Ref<FontData> m_FontData;
    calvex::Ref<calvex::String> m_Content;
    calvex::Ref<TextGenerator> m_DrawGenerator;
    calvex::Ref<TextGenerator> m_LayoutGenerator;
    bool m_FillingMesh;
    calvex::Ref<calvex::Array<UIVertex>> m_QuadScratch;

private:
    template <class T> void SetSetting(T& field, const T& value, bool layoutToo);
};
} // namespace OrvelEngine::UI
