#pragma once

#include "Scripts/EngineAPI/Text/TextGenerator.h"

// A text's font settings as stored with it, handed to the text generator unchanged. A record made with
// the plain constructor holds zeros, false and no font; defaultFontData gives the defaults a new text
// starts from (size 14, sizes 10..40 when fitting, rich text on, line spacing 1). The setters store what
// they are given; only loading forces the sizes into 0..300 with minSize <= fontSize <= maxSize.
namespace OrvelEngine::UI
{
class FontData : public calvex::MObject, public ISerializationCallbackReceiver
{
    CALVEX_CLASS(FontData, calvex::MObject);

public:
    void Ctor() {}
    static calvex::Ref<FontData> get_defaultFontData();

    calvex::Ref<Font> get_font() { return m_Font; }
    void set_font(calvex::Ref<Font> value) { m_Font = std::move(value); }
    int32_t get_fontSize() { return m_FontSize; }
    void set_fontSize(int32_t value) { m_FontSize = value; }
    FontStyle get_fontStyle() { return m_FontStyle; }
    void set_fontStyle(FontStyle value) { m_FontStyle = value; }
    bool get_bestFit() { return m_BestFit; }
    void set_bestFit(bool value) { m_BestFit = value; }
    int32_t get_minSize() { return m_MinSize; }
    void set_minSize(int32_t value) { m_MinSize = value; }
    int32_t get_maxSize() { return m_MaxSize; }
    void set_maxSize(int32_t value) { m_MaxSize = value; }
    TextAnchor get_alignment() { return m_Alignment; }
    void set_alignment(TextAnchor value) { m_Alignment = value; }
    bool get_alignmentSwitch() { return m_AlignmentSwitch; }
    void set_alignmentSwitch(bool value) { m_AlignmentSwitch = value; }
    bool get_richText() { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    int32_t get_horizontalOverflow() { return m_HorizontalOverflow; }
    void set_horizontalOverflow(int32_t value) { m_HorizontalOverflow = value; }
    int32_t get_verticalOverflow() { return m_VerticalOverflow; }
    void set_verticalOverflow(int32_t value) { m_VerticalOverflow = value; }
    float get_lineSpacing() { return m_LineSpacing; }
    void set_lineSpacing(float value) { m_LineSpacing = value; }

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

    static constexpr int32_t kMaxFontSize = 300;

    calvex::Ref<Font> m_Font;
    int32_t m_FontSize = 0;
    FontStyle m_FontStyle = FontStyle::Normal;
    bool m_BestFit = false;
    int32_t m_MinSize = 0;
    int32_t m_MaxSize = 0;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_AlignmentSwitch = false;
    bool m_RichText = false;
    int32_t m_HorizontalOverflow = 0;
    int32_t m_VerticalOverflow = 0;
    float m_LineSpacing = 0.0f;
};
} // namespace OrvelEngine::UI
