/*
 * Describes the font settings record to the runtime, builds the default record and repairs sizes
 * after loading. Reflect ties the managed field and property names to the C++ members, and the
 * stored fields are the ones marked SerializeField. OnAfterDeserialize is the one place where the
 * three sizes are brought into line with each other.
 */
#include "Scripts/EngineUI/Core/FontData.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"

#include <algorithm>

namespace OrvelEngine::UI
{
void FontData::Reflect(calvex::ClassBuilder<FontData>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<ISerializationCallbackReceiver>();
    r.Field("m_Font", &FontData::m_Font, Private).Attr<SerializeField>();
    // FormerName is given no field, so it must directly follow the Field call it belongs to; a
    // field inserted between them would take over the old name.
    calvex::FormerName(r, "font");
    r.Field("m_FontSize", &FontData::m_FontSize, Private).Attr<SerializeField>();
    calvex::FormerName(r, "fontSize");
    r.Field("m_FontStyle", &FontData::m_FontStyle, Private).Attr<SerializeField>();
    calvex::FormerName(r, "fontStyle");
    r.Field("m_BestFit", &FontData::m_BestFit, Private).Attr<SerializeField>();
    r.Field("m_MinSize", &FontData::m_MinSize, Private).Attr<SerializeField>();
    r.Field("m_MaxSize", &FontData::m_MaxSize, Private).Attr<SerializeField>();
    r.Field("m_Alignment", &FontData::m_Alignment, Private).Attr<SerializeField>();
    calvex::FormerName(r, "alignment");
    r.Field("m_AlignmentSwitch", &FontData::m_AlignmentSwitch, Private).Attr<SerializeField>();
    r.Field("m_RichText", &FontData::m_RichText, Private).Attr<SerializeField>();
    calvex::FormerName(r, "richText");
    r.Field("m_HorizontalOverflow", &FontData::m_HorizontalOverflow, Private).Attr<SerializeField>();
    r.Field("m_VerticalOverflow", &FontData::m_VerticalOverflow, Private).Attr<SerializeField>();
    r.Field("m_LineSpacing", &FontData::m_LineSpacing, Private).Attr<SerializeField>();
    r.Method(".ctor", &FontData::Ctor);
    r.Property("defaultFontData", &FontData::get_defaultFontData);
    r.Property("font", &FontData::get_font, &FontData::set_font);
    r.Property("fontSize", &FontData::get_fontSize, &FontData::set_fontSize);
    r.Property("fontStyle", &FontData::get_fontStyle, &FontData::set_fontStyle);
    r.Property("bestFit", &FontData::get_bestFit, &FontData::set_bestFit);
    r.Property("minSize", &FontData::get_minSize, &FontData::set_minSize);
    r.Property("maxSize", &FontData::get_maxSize, &FontData::set_maxSize);
    r.Property("alignment", &FontData::get_alignment, &FontData::set_alignment);
    r.Property("alignmentSwitch", &FontData::get_alignmentSwitch, &FontData::set_alignmentSwitch);
    r.Property("richText", &FontData::get_richText, &FontData::set_richText);
    r.Property("horizontalOverflow", &FontData::get_horizontalOverflow, &FontData::set_horizontalOverflow);
    r.Property("verticalOverflow", &FontData::get_verticalOverflow, &FontData::set_verticalOverflow);
    r.Property("lineSpacing", &FontData::get_lineSpacing, &FontData::set_lineSpacing);
    // Both callbacks are registered as virtual because they fill the slots of
    // ISerializationCallbackReceiver.
    r.Method("OnBeforeSerialize", &FontData::OnBeforeSerialize, kVirtual);
    r.Method("OnAfterDeserialize", &FontData::OnAfterDeserialize, kVirtual);
}

calvex::Ref<FontData> FontData::get_defaultFontData()
{
    // A new record on each call, so a caller may change it without affecting other texts. The
    // font, style, alignment and overflow members keep their initial values, with m_Font null.
    calvex::Ref<FontData> data = calvex::New<FontData>();
    data->m_FontSize = 14;
    data->m_MinSize = 10;
    data->m_MaxSize = 40;
    data->m_RichText = true;
    data->m_LineSpacing = 1.0f;
    return data;
}

void FontData::OnAfterDeserialize()
{
    // The font size goes first because it is a bound for the other two; std::clamp requires its
    // lower bound not to exceed the upper. Loaded sizes of 500 with min 20 and max 40 become 300,
    // 20 and 300; a size of 14 with min 20 and max 10 gives 14, 14 and 14.
    m_FontSize = std::clamp(m_FontSize, 0, kMaxFontSize);
    m_MinSize = std::clamp(m_MinSize, 0, m_FontSize);
    m_MaxSize = std::clamp(m_MaxSize, m_FontSize, kMaxFontSize);
}
} // namespace OrvelEngine::UI
