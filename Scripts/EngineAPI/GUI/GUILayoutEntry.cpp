/*
 * Implements the basic layout box: its constructors store the sizes, take stretch weights from the
 * style and then, in the overload that has them, let the options change both. SetHorizontal and
 * SetVertical only record the rectangle that a parent chose. Style and options are applied through
 * virtual methods, so a derived entry's override already runs during construction and its own
 * fields must be ready by then.
 */
#include "Scripts/EngineAPI/GUI/GUILayoutEntry.h"

#include "Scripts/EngineAPI/Math/ScriptString.h"

#include <string>
#include <utility>

using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Virtual;

namespace OrvelEngine
{
namespace
{
using Option = GUILayoutOption;

std::string FloatText(float value)
{
    return ScriptString::Format("{0}", {value})->ToUtf8();
}
} // namespace

void GUILayoutEntry::Reflect(calvex::ClassBuilder<GUILayoutEntry>& r)
{
    using WithSizes = void (GUILayoutEntry::*)(Ref<GUIStyle>, float, float, float, float);
    using WithOptions =
        void (GUILayoutEntry::*)(Ref<GUIStyle>, Ref<GUILayoutOptions>, float, float, float, float);
    r.Field("minWidth", &GUILayoutEntry::minWidth, calvex::FA::Public);
    r.Field("maxWidth", &GUILayoutEntry::maxWidth, calvex::FA::Public);
    r.Field("minHeight", &GUILayoutEntry::minHeight, calvex::FA::Public);
    r.Field("maxHeight", &GUILayoutEntry::maxHeight, calvex::FA::Public);
    r.Field("rect", &GUILayoutEntry::rect, calvex::FA::Public);
    r.Field("stretchWidth", &GUILayoutEntry::stretchWidth, calvex::FA::Public);
    r.Field("stretchHeight", &GUILayoutEntry::stretchHeight, calvex::FA::Public);
    r.Field("m_Style", &GUILayoutEntry::m_Style, calvex::FA::Private);
    r.StaticField("indent", &GUILayoutEntry::indent, calvex::FA::Public);
    r.Method(".ctor", static_cast<WithSizes>(&GUILayoutEntry::Ctor));
    r.Method(".ctor", static_cast<WithOptions>(&GUILayoutEntry::Ctor));
    r.Method("get_style", &GUILayoutEntry::get_style);
    r.Method("set_style", &GUILayoutEntry::set_style);
    r.Method("get_margin", &GUILayoutEntry::get_margin, Public | Virtual);
    r.Method("CalcWidth", &GUILayoutEntry::CalcWidth, Public | Virtual);
    r.Method("CalcHeight", &GUILayoutEntry::CalcHeight, Public | Virtual);
    r.Method("SetHorizontal", &GUILayoutEntry::SetHorizontal, Public | Virtual);
    r.Method("SetVertical", &GUILayoutEntry::SetVertical, Public | Virtual);
    r.Method("ApplyStyleSettings", &GUILayoutEntry::ApplyStyleSettings, Public | Virtual);
    r.Method("ApplyOptions", &GUILayoutEntry::ApplyOptions, Public | Virtual);
    r.Method("ToString", &GUILayoutEntry::ToString, Public | Virtual);
}

void GUILayoutEntry::Ctor(Ref<GUIStyle> style, float minW, float maxW, float minH, float maxH)
{
    rect = Rect{0.0f, 0.0f, 0.0f, 0.0f};
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    // ApplyStyleSettings raises on a null style, so null is replaced before it gets there.
    if (style.IsNull())
        style = GUIStyle::get_none();
    set_style(std::move(style));
}

void GUILayoutEntry::Ctor(Ref<GUIStyle> style, Ref<GUILayoutOptions> options, float minW, float maxW,
                          float minH, float maxH)
{
    rect = Rect{0.0f, 0.0f, 0.0f, 0.0f};
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    // The style goes before the options, because ApplyStyleSettings overwrites both stretch
    // weights and would undo what an option had set.
    set_style(std::move(style));
    ApplyOptions(std::move(options));
}

void GUILayoutEntry::set_style(Ref<GUIStyle> style)
{
    m_Style = style;
    ApplyStyleSettings(std::move(style));
}

RectOffset* GUILayoutEntry::Margin()
{
    if (m_Style.IsNull())
        calvex::RaiseNullReference();
    // The style's margin object may not exist until get_margin is called, so it is asked for once;
    // later calls read the pointer directly.
    if (m_Style->m_Margin.IsNull())
        (void)m_Style->get_margin();
    return m_Style->m_Margin.Get();
}

void GUILayoutEntry::SetHorizontal(float x, float width)
{
    rect.x = x;
    rect.width = width;
}

void GUILayoutEntry::SetVertical(float y, float height)
{
    rect.y = y;
    rect.height = height;
}

void GUILayoutEntry::ApplyStyleSettings(Ref<GUIStyle> style)
{
    if (style.IsNull())
        calvex::RaiseNullReference();
    // A fixed size beats the style's stretch flag: with a fixed width of 50 the weight is 0 even
    // if the style says it stretches.
    stretchWidth = style->get_fixedWidth() == 0.0f && style->get_stretchWidth() ? 1 : 0;
    stretchHeight = style->get_fixedHeight() == 0.0f && style->get_stretchHeight() ? 1 : 0;
    // Stored here as well as in set_style, so that a direct call of this method also changes the
    // style.
    m_Style = std::move(style);
}

void GUILayoutEntry::ApplyOptions(Ref<GUILayoutOptions> options)
{
    if (options.IsNull())
        return;
    // The order matters when limits cross, since the later option wins. From sizes 0 to 100, a
    // minimum of 80 and then a maximum of 50 gives 50 to 50, while the maximum first and then the
    // minimum gives 80 to 80.
    for (uint32_t i = 0; i < options->Length(); ++i)
    {
        const GUILayoutOption* option = options->Elements()[i].Get();
        if (option == nullptr)
            calvex::RaiseNullReference();
        switch (option->type)
        {
        case Option::kFixedWidth:
            minWidth = maxWidth = option->FloatValue();
            // A weight left over from the style would let a parent group grow the entry past its
            // fixed size.
            stretchWidth = 0;
            break;
        case Option::kFixedHeight:
            minHeight = maxHeight = option->FloatValue();
            stretchHeight = 0;
            break;
        case Option::kMinWidth:
            minWidth = option->FloatValue();
            // Pulls the maximum up with the minimum. On a group, whose maximum starts at 0, this
            // also makes it non-zero, and CalcWidth then keeps it instead of taking the maximum
            // from the children.
            if (minWidth > maxWidth)
                maxWidth = minWidth;
            break;
        case Option::kMaxWidth:
            maxWidth = option->FloatValue();
            if (maxWidth < minWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case Option::kMinHeight:
            minHeight = option->FloatValue();
            if (minHeight > maxHeight)
                maxHeight = minHeight;
            break;
        case Option::kMaxHeight:
            maxHeight = option->FloatValue();
            if (maxHeight < minHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case Option::kStretchWidth:
            // The value is a weight and not just a flag: in a row, an entry with 2 gets twice the
            // surplus of an entry with 1.
            stretchWidth = option->IntValue();
            break;
        case Option::kStretchHeight:
            stretchHeight = option->IntValue();
            break;
        // Other options have no meaning for a single box; kSpacing, for one, is read by
        // GUILayoutGroup's override.
        default:
            break;
        }
    }
    // A maximum of 0 is left alone even below the minimum, because a group reads it as not given
    // and works it out from its children.
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

Ref<String> GUILayoutEntry::Indentation() const
{
    // A negative depth has to become 0 before the cast, which would turn it into a huge length.
    return String::FromUtf8(std::string(static_cast<size_t>(indent > 0 ? indent : 0), ' '));
}

Ref<String> GUILayoutEntry::ToString()
{
    const Ref<String> styleName = m_Style.IsNull() ? String::FromUtf8("<no style>") : m_Style->get_name();
    // The class name comes first and the style name second. Positions are printed as edges, so x
    // 10 with width 90 shows 10 and 100; a plus sign after a size range marks an entry that
    // stretches.
    const Ref<String> line = ScriptString::Format("{1}-{0} (x:{2}-{3}, y:{4}-{5})",
                                                  {styleName, String::FromUtf8(GetClass()->name), rect.x,
                                                   rect.x + rect.width, rect.y, rect.y + rect.height});
    const std::string text = Indentation()->ToUtf8() + line->ToUtf8() + "   -   W: " + FloatText(minWidth) +
                             "-" + FloatText(maxWidth) + (stretchWidth != 0 ? "+" : "") +
                             ", H: " + FloatText(minHeight) + "-" + FloatText(maxHeight) +
                             (stretchHeight != 0 ? "+" : "");
    return String::FromUtf8(text);
}
} // namespace OrvelEngine
