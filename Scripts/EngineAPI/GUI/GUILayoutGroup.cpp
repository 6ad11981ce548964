/*
 * Lays out child entries in a column or a row, groups within groups included. Add appends children
 * and GetNext hands them out again in that order through a cursor. CalcWidth and CalcHeight
 * measure the children first and gather their sizes and stretch weights in the m_Child and
 * m_Stretchable fields; SetHorizontal and SetVertical read these to share out the space, so each
 * needs the measuring of its axis done before. A group with the none style hands its children's
 * outer margins on to its own margin, while a styled one absorbs them into its padding.
 */
#include "Scripts/EngineAPI/GUI/GUILayoutGroup.h"

#include "Runtime/Mono/GUIStyleRecord.h"

#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/Math/Mathf.h"

#include <algorithm>
#include <string>
#include <utility>

using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Virtual;

namespace OrvelEngine
{
namespace
{
using Option = GUILayoutOption;

// An offset's four values read from its record: the getters' internal calls would cost more than the sums
// they serve, for every child on every pass.
struct Offsets
{
    // Borrowed and not copied: the offset must keep its record for as long as this view is used.
    const ::RectOffset& record;
    int32_t get_left() const { return record.m_Left; }
    int32_t get_right() const { return record.m_Right; }
    int32_t get_top() const { return record.m_Top; }
    int32_t get_bottom() const { return record.m_Bottom; }
    // Wrapping, as the getters add.
    int32_t get_horizontal() const { return int32_t(uint32_t(record.m_Left) + uint32_t(record.m_Right)); }
    int32_t get_vertical() const { return int32_t(uint32_t(record.m_Top) + uint32_t(record.m_Bottom)); }
};

Offsets OffsetsOf(const RectOffset* offset)
{
    // Two different failures: no offset object at all, or an offset object that has no native
    // record.
    if (offset == nullptr)
        calvex::RaiseNullReference();
    if (offset->m_Ptr == nullptr)
        calvex::RaiseNullReference("GetRef");
    return Offsets{*offset->m_Ptr};
}

Offsets MarginOf(GUILayoutEntry& entry)
{
    // Margin is virtual, and a nested group answers with a margin that its own measuring may just
    // have changed. The measuring loops therefore ask for it after the child's CalcWidth or
    // CalcHeight.
    return OffsetsOf(entry.Margin());
}

Offsets PaddingOf(GUIStyle& style)
{
    // Same as in GUILayoutEntry::Margin: the padding object is requested once if the style does
    // not hold it yet.
    if (style.m_Padding.IsNull())
        (void)style.get_padding();
    return OffsetsOf(style.m_Padding.Get());
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Where children grow together between their sizes (t) and what each stretch weight adds beyond them.
struct Distribution
{
    float t;
    float extra;
};

// Splits the space in two stages: children first grow from minimum to maximum, and only what is
// left goes to the stretch weights. With sizes 100 to 200, 150 available gives t 0.5 and no extra;
// 260 available and a weight sum of 3 gives t 1 and 20 extra for each unit of weight.
Distribution Distribute(float available, float childMin, float childMax, int32_t stretchable)
{
    Distribution d{0.0f, 0.0f};
    // Equal sums would divide by zero, so t stays 0 and the children keep their minimum sizes.
    if (childMin != childMax)
        d.t = Mathf::Clamp((available - childMin) / (childMax - childMin), 0.0f, 1.0f);
    // Without any weight the surplus is not handed out and stays empty behind the last child.
    if (available > childMax && stretchable >= 1)
        d.extra = (available - childMax) / static_cast<float>(stretchable);
    return d;
}

// Mathf.Clamp's rule, inline for the per-child loops.
float ClampSize(float v, float min, float max)
{
    // The minimum is tested first, so it wins if the two limits cross.
    return v < min ? min : (v > max ? max : v);
}

// Sizes a child across the group's direction, where it shares the space with nobody. A child of 50
// to 120 in a 300 wide column becomes 120 wide, or 300 if it stretches; a stretching child is not
// held to its limits at all.
float Fit(const GUILayoutEntry& entry, float size, bool horizontal)
{
    if (horizontal)
        return entry.stretchWidth != 0 ? size : ClampSize(size, entry.minWidth, entry.maxWidth);
    return entry.stretchHeight != 0 ? size : ClampSize(size, entry.minHeight, entry.maxHeight);
}
} // namespace

void GUILayoutGroup::Reflect(calvex::ClassBuilder<GUILayoutGroup>& r)
{
    constexpr uint16_t kField = calvex::FA::Public;
    r.Field("entries", &GUILayoutGroup::entries, kField);
    r.Field("isVertical", &GUILayoutGroup::isVertical, kField);
    r.Field("resetCoords", &GUILayoutGroup::resetCoords, kField);
    r.Field("spacing", &GUILayoutGroup::spacing, kField);
    r.Field("isWindow", &GUILayoutGroup::isWindow, kField);
    r.Field("windowID", &GUILayoutGroup::windowID, kField);
    r.Field("m_Cursor", &GUILayoutGroup::m_Cursor, calvex::FA::Private);
    r.Field("m_StretchableCountX", &GUILayoutGroup::m_StretchableCountX, calvex::FA::Family);
    r.Field("m_StretchableCountY", &GUILayoutGroup::m_StretchableCountY, calvex::FA::Family);
    r.Field("m_UserSpecifiedWidth", &GUILayoutGroup::m_UserSpecifiedWidth, calvex::FA::Family);
    r.Field("m_UserSpecifiedHeight", &GUILayoutGroup::m_UserSpecifiedHeight, calvex::FA::Family);
    r.Field("m_ChildMinWidth", &GUILayoutGroup::m_ChildMinWidth, calvex::FA::Family);
    r.Field("m_ChildMaxWidth", &GUILayoutGroup::m_ChildMaxWidth, calvex::FA::Family);
    r.Field("m_ChildMinHeight", &GUILayoutGroup::m_ChildMinHeight, calvex::FA::Family);
    r.Field("m_ChildMaxHeight", &GUILayoutGroup::m_ChildMaxHeight, calvex::FA::Family);
    r.Field("m_Margin", &GUILayoutGroup::m_Margin, calvex::FA::Private);
    r.Method(".ctor", &GUILayoutGroup::Ctor);
    r.Method("get_margin", &GUILayoutGroup::get_margin, Public | Virtual);
    r.Method("CalcWidth", &GUILayoutGroup::CalcWidth, Public | Virtual);
    r.Method("CalcHeight", &GUILayoutGroup::CalcHeight, Public | Virtual);
    r.Method("SetHorizontal", &GUILayoutGroup::SetHorizontal, Public | Virtual);
    r.Method("SetVertical", &GUILayoutGroup::SetVertical, Public | Virtual);
    r.Method("ApplyStyleSettings", &GUILayoutGroup::ApplyStyleSettings, Public | Virtual);
    r.Method("ApplyOptions", &GUILayoutGroup::ApplyOptions, Public | Virtual);
    r.Method("ToString", &GUILayoutGroup::ToString, Public | Virtual);
    r.Method("Add", &GUILayoutGroup::Add);
    r.Method("GetNext", &GUILayoutGroup::GetNext);
    r.Method("ResetCursor", &GUILayoutGroup::ResetCursor);
}

void GUILayoutGroup::InitFields()
{
    entries = Entries::New();
    isVertical = true;
    resetCoords = false;
    spacing = 0.0f;
    isWindow = false;
    windowID = -1;
    m_Cursor = 0;
    // These counts and the child sizes below are starting values; measuring replaces them as soon
    // as the group has a child.
    m_StretchableCountX = 100;
    m_StretchableCountY = 100;
    m_UserSpecifiedWidth = false;
    m_UserSpecifiedHeight = false;
    m_ChildMinWidth = 100.0f;
    m_ChildMaxWidth = 100.0f;
    m_ChildMinHeight = 100.0f;
    m_ChildMaxHeight = 100.0f;
    m_Margin = calvex::New<RectOffset>();
}

void GUILayoutGroup::Ctor()
{
    // Must come before the entry constructor, which applies the style, and this class's
    // ApplyStyleSettings writes through m_Margin.
    InitFields();
    // The maximum sizes of 0 mean not given, which makes CalcWidth and CalcHeight derive them from
    // the children.
    GUILayoutEntry::Ctor(GUIStyle::get_none(), 0.0f, 0.0f, 0.0f, 0.0f);
}

Ref<GUILayoutGroup> GUILayoutGroup::New()
{
    return calvex::New<GUILayoutGroup>();
}

bool GUILayoutGroup::IsUnstyled() const
{
    // Compares identity and not content: another style with the same settings as the none style
    // still counts as styled.
    return m_Style.Get() == GUIStyle::get_none().Get();
}

void GUILayoutGroup::ApplyStyleSettings(Ref<GUIStyle> style)
{
    GUILayoutEntry::ApplyStyleSettings(style);
    RectOffset& margin = *style->get_margin();
    // Copies the values into the group's own offset instead of sharing the style's, because
    // measuring writes to m_Margin and would otherwise change the margin of every user of that
    // style.
    m_Margin->set_left(margin.get_left());
    m_Margin->set_right(margin.get_right());
    m_Margin->set_top(margin.get_top());
    m_Margin->set_bottom(margin.get_bottom());
}

void GUILayoutGroup::ApplyOptions(Ref<GUILayoutOptions> options)
{
    if (options.IsNull())
        return;
    // Besides applying the sizes, the base call raises on a null element, which is why the loop
    // below can dereference each one unchecked.
    GUILayoutEntry::ApplyOptions(options);
    for (uint32_t i = 0; i < options->Length(); ++i)
    {
        const GUILayoutOption& option = *options->Elements()[i];
        switch (option.type)
        {
        case Option::kFixedWidth:
        case Option::kMinWidth:
        case Option::kMaxWidth:
            m_UserSpecifiedHeight = true;
            break;
        case Option::kFixedHeight:
        case Option::kMinHeight:
        case Option::kMaxHeight:
            m_UserSpecifiedWidth = true;
            break;
        case Option::kSpacing:
            spacing = static_cast<float>(option.IntValue());
            break;
        default:
            break;
        }
    }
}

void GUILayoutGroup::Add(Ref<GUILayoutEntry> entry)
{
    entries->Add(entry);
}

Ref<GUILayoutEntry> GUILayoutGroup::GetNext()
{
    // The entries come back strictly by position, so the caller has to ask in the order in which
    // they were added. When none is left the cursor stays where it is and the call raises.
    if (m_Cursor < Count())
        return entries->Elements()[m_Cursor++];
    const Ref<Event> current = Event::get_current();
    if (current.IsNull())
        calvex::RaiseNullReference();
    calvex::RaiseFormatted(
        calvex::SystemExceptionClass("ArgumentException"),
        "Getting control %d's position in a group with only %d controls when doing event %d."
        " An OnGUI must make the same layout calls in every event of a frame.",
        m_Cursor, Count(), current->get_rawType());
}

// Measures the children, adds padding or passes margins outwards, and then settles the group's own
// limits. A column takes the widest child, while a row adds the widths up.
void GUILayoutGroup::CalcWidth()
{
    if (Count() == 0)
    {
        // An empty group is just as wide as its style's padding, and the child sums keep their
        // earlier values.
        minWidth = maxWidth = static_cast<float>(PaddingOf(*m_Style).get_horizontal());
        return;
    }
    m_ChildMinWidth = m_ChildMaxWidth = 0.0f;
    m_StretchableCountX = 0;
    int32_t left = 0;
    int32_t right = 0;
    bool first = true;
    if (isVertical)
    {
        for (int32_t i = 0; i < Count(); ++i)
        {
            GUILayoutEntry& entry = *At(i);
            entry.CalcWidth();
            const Offsets m = MarginOf(entry);
            // Counted before the spacer test, so that a flexible space still claims its share of
            // the surplus.
            m_StretchableCountX += entry.stretchWidth;
            if (entry.IsSpacer())
                continue;
            left = first ? m.get_left() : std::min(left, m.get_left());
            right = first ? m.get_right() : std::min(right, m.get_right());
            first = false;
            // Each child counts with its margins, and the smallest left and right margins are
            // taken off again after the loop, as they lie outside the content. Widths of 100 with
            // margins 4 and 4, and of 90 with 10 and 10, give 108 and 110; the larger less 8 makes
            // 102.
            m_ChildMinWidth =
                std::max(entry.minWidth + static_cast<float>(m.get_horizontal()), m_ChildMinWidth);
            m_ChildMaxWidth =
                std::max(entry.maxWidth + static_cast<float>(m.get_horizontal()), m_ChildMaxWidth);
        }
        m_ChildMinWidth -= static_cast<float>(left + right);
        m_ChildMaxWidth -= static_cast<float>(left + right);
    }
    else
    {
        int32_t previousRight = 0;
        for (int32_t i = 0; i < Count(); ++i)
        {
            GUILayoutEntry& entry = *At(i);
            entry.CalcWidth();
            const Offsets m = MarginOf(entry);
            m_StretchableCountX += entry.stretchWidth;
            if (entry.IsSpacer())
            {
                // A spacer adds its bare size and leaves previousRight alone, so the margins of
                // the children on either side of it still collapse with each other.
                m_ChildMinWidth += entry.minWidth;
                m_ChildMaxWidth += entry.maxWidth;
                continue;
            }
            // Neighbouring margins overlap instead of adding up: a right margin of 4 next to a
            // left margin of 6 leaves a gap of 6. The first child's left margin is left out here,
            // since it belongs to the outer edge.
            const float gap = first ? 0.0f : static_cast<float>(std::max(previousRight, m.get_left()));
            m_ChildMinWidth += entry.minWidth + spacing + gap;
            m_ChildMaxWidth += entry.maxWidth + spacing + gap;
            previousRight = m.get_right();
            first = false;
        }
        // The loop added spacing after the last child too, where no neighbour follows.
        m_ChildMinWidth -= spacing;
        m_ChildMaxWidth -= spacing;
        left = MarginOf(*At(0)).get_left();
        right = previousRight;
    }
    float padLeft = 0.0f;
    float padRight = 0.0f;
    if (!IsUnstyled() || m_UserSpecifiedWidth)
    {
        const Offsets padding = PaddingOf(*m_Style);
        // Padding and the children's outer margin overlap as well, and the larger one counts:
        // padding 5 and margin 8 reserve 8 and not 13.
        padLeft = static_cast<float>(std::max(padding.get_left(), left));
        padRight = static_cast<float>(std::max(padding.get_right(), right));
    }
    else
    {
        // The margins move out to the group itself, where the parent reads them right after this
        // call and lets them overlap with those of the group's neighbours.
        m_Margin->set_left(left);
        m_Margin->set_right(right);
    }
    // Content can raise the minimum that an option set but does not lower it.
    minWidth = std::max(minWidth, m_ChildMinWidth + padLeft + padRight);
    // Only a group without a given maximum takes over its children's weights and can grow; a given
    // one ends stretching below.
    if (maxWidth == 0.0f)
    {
        stretchWidth += m_StretchableCountX + (m_Style->get_stretchWidth() ? 1 : 0);
        maxWidth = m_ChildMaxWidth + padLeft + padRight;
    }
    else
        stretchWidth = 0;
    maxWidth = std::max(maxWidth, minWidth);
    // Comes last so that the style's fixed width overrides options and content alike.
    if (const float fixed = m_Style->get_fixedWidth(); fixed != 0.0f)
    {
        minWidth = maxWidth = fixed;
        stretchWidth = 0;
    }
}

// Mirrors CalcWidth with the directions swapped, so here the column adds up and the row takes the
// tallest child. It has to run after SetHorizontal, because a child's height may depend on the
// width it was given.
void GUILayoutGroup::CalcHeight()
{
    if (Count() == 0)
    {
        minHeight = maxHeight = static_cast<float>(PaddingOf(*m_Style).get_vertical());
        return;
    }
    m_ChildMinHeight = m_ChildMaxHeight = 0.0f;
    m_StretchableCountY = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    bool first = true;
    if (isVertical)
    {
        int32_t previousBottom = 0;
        for (int32_t i = 0; i < Count(); ++i)
        {
            GUILayoutEntry& entry = *At(i);
            entry.CalcHeight();
            const Offsets m = MarginOf(entry);
            m_StretchableCountY += entry.stretchHeight;
            if (entry.IsSpacer())
            {
                // As in a row's widths, a spacer brings neither spacing nor margin and does not
                // interrupt the overlap of its neighbours' margins.
                m_ChildMinHeight += entry.minHeight;
                m_ChildMaxHeight += entry.maxHeight;
                continue;
            }
            const float gap = first ? 0.0f : static_cast<float>(std::max(previousBottom, m.get_top()));
            m_ChildMinHeight += entry.minHeight + spacing + gap;
            m_ChildMaxHeight += entry.maxHeight + spacing + gap;
            previousBottom = m.get_bottom();
            first = false;
        }
        m_ChildMinHeight -= spacing;
        m_ChildMaxHeight -= spacing;
        top = MarginOf(*At(0)).get_top();
        bottom = previousBottom;
    }
    else
    {
        for (int32_t i = 0; i < Count(); ++i)
        {
            GUILayoutEntry& entry = *At(i);
            entry.CalcHeight();
            const Offsets m = MarginOf(entry);
            m_StretchableCountY += entry.stretchHeight;
            if (entry.IsSpacer())
                continue;
            // In a row the margins stay out of the comparison of heights. Children 20 and 30 high
            // with top margins 4 and 2 give a content height of 30 and an outer top margin of 2.
            top = first ? m.get_top() : std::min(top, m.get_top());
            bottom = first ? m.get_bottom() : std::min(bottom, m.get_bottom());
            first = false;
            m_ChildMinHeight = std::max(entry.minHeight, m_ChildMinHeight);
            m_ChildMaxHeight = std::max(entry.maxHeight, m_ChildMaxHeight);
        }
    }
    float padTop = 0.0f;
    float padBottom = 0.0f;
    if (!IsUnstyled() || m_UserSpecifiedHeight)
    {
        const Offsets padding = PaddingOf(*m_Style);
        padTop = static_cast<float>(std::max(padding.get_top(), top));
        padBottom = static_cast<float>(std::max(padding.get_bottom(), bottom));
    }
    else
    {
        // Handed outwards as in CalcWidth; only the vertical sides are written, so the left and
        // right values found there remain.
        m_Margin->set_top(top);
        m_Margin->set_bottom(bottom);
    }
    minHeight = std::max(minHeight, m_ChildMinHeight + padTop + padBottom);
    if (maxHeight == 0.0f)
    {
        stretchHeight += m_StretchableCountY + (m_Style->get_stretchHeight() ? 1 : 0);
        maxHeight = m_ChildMaxHeight + padTop + padBottom;
    }
    else
        stretchHeight = 0;
    maxHeight = std::max(maxHeight, minHeight);
    if (const float fixed = m_Style->get_fixedHeight(); fixed != 0.0f)
    {
        minHeight = maxHeight = fixed;
        stretchHeight = 0;
    }
}

// Places the children across the given width. In a column each one gets the width for itself,
// within its limits; in a row they share it by the sums that CalcWidth left behind.
void GUILayoutGroup::SetHorizontal(float x, float width)
{
    GUILayoutEntry::SetHorizontal(x, width);
    // With resetCoords the children count from 0 inside the group, while the group's own rectangle
    // keeps its x.
    float x0 = resetCoords ? 0.0f : x;
    const Offsets padding = PaddingOf(*m_Style);
    if (isVertical)
    {
        const bool unstyled = IsUnstyled();
        // CalcWidth moved the common margin outside the group, so it is added back before each
        // child takes off its own. At x 10, width 100 and group margins 4 and 4 the base is 6 and
        // 108: a child with margins 4 lands at 10 with width 100, one with margins 10 at 16 with
        // width 88, if its limits allow.
        const float bx = x0 - static_cast<float>(m_Margin->get_left());
        const float bw = width + static_cast<float>(m_Margin->get_horizontal());
        for (int32_t i = 0; i < Count(); ++i)
        {
            GUILayoutEntry& entry = *At(i);
            const Offsets m = MarginOf(entry);
            if (unstyled)
            {
                entry.SetHorizontal(bx + static_cast<float>(m.get_left()),
                                    Fit(entry, bw - static_cast<float>(m.get_horizontal()), true));
                continue;
            }
            // In a styled column each child keeps the larger of its margin and the padding on
            // either side.
            const float l = static_cast<float>(std::max(m.get_left(), padding.get_left()));
            const float r = static_cast<float>(std::max(m.get_right(), padding.get_right()));
            entry.SetHorizontal(x0 + l, Fit(entry, width - r - l, true));
        }
        return;
    }
    if (!IsUnstyled())
    {
        int32_t padLeft = padding.get_left();
        int32_t padRight = padding.get_right();
        // An empty group gets this far, so the first and the last child are looked up only if
        // there are any.
        if (Count() > 0)
        {
            padLeft = std::max(padLeft, MarginOf(*At(0)).get_left());
            padRight = std::max(padRight, MarginOf(*At(Count() - 1)).get_right());
        }
        x0 += static_cast<float>(padLeft);
        width -= static_cast<float>(padRight + padLeft);
    }
    const float available = width - spacing * static_cast<float>(Count() - 1);
    // All children move by the same fraction between their own sizes. Without spacing, children of
    // 40 to 80 and 60 to 120 in 150 get t 0.5 and become 60 and 90 wide.
    const Distribution d = Distribute(available, m_ChildMinWidth, m_ChildMaxWidth, m_StretchableCountX);
    int32_t previousRight = 0;
    bool first = true;
    for (int32_t i = 0; i < Count(); ++i)
    {
        GUILayoutEntry& entry = *At(i);
        const float w =
            Lerp(entry.minWidth, entry.maxWidth, d.t) + d.extra * static_cast<float>(entry.stretchWidth);
        if (!entry.IsSpacer())
        {
            const Offsets m = MarginOf(entry);
            // The first child's left margin is skipped, as it is already part of the padding or of
            // the group's own margin.
            x0 += static_cast<float>(std::max(first ? 0 : m.get_left(), previousRight));
            previousRight = m.get_right();
            first = false;
        }
        // Only the values handed to the child are rounded, while x0 keeps its fraction so that
        // errors do not pile up. Three children 33.4 wide, starting at 0 without gaps, land at 0,
        // 33 and 67.
        entry.SetHorizontal(RoundToEven(x0), RoundToEven(w));
        x0 += w + spacing;
    }
}

void GUILayoutGroup::SetVertical(float y, float height)
{
    GUILayoutEntry::SetVertical(y, height);
    // Nothing to place, and the lookups of the first and last child below rely on there being one.
    if (Count() == 0)
        return;
    float y0 = resetCoords ? 0.0f : y;
    const Offsets padding = PaddingOf(*m_Style);
    if (!isVertical)
    {
        const bool unstyled = IsUnstyled();
        // The same correction as in SetHorizontal: the margin that CalcHeight moved outwards is
        // added back around the row.
        const float by = y0 - static_cast<float>(m_Margin->get_top());
        const float bh = height + static_cast<float>(m_Margin->get_vertical());
        for (int32_t i = 0; i < Count(); ++i)
        {
            GUILayoutEntry& entry = *At(i);
            const Offsets m = MarginOf(entry);
            if (unstyled)
            {
                entry.SetVertical(by + static_cast<float>(m.get_top()),
                                  Fit(entry, bh - static_cast<float>(m.get_vertical()), false));
                continue;
            }
            const float t = static_cast<float>(std::max(m.get_top(), padding.get_top()));
            const float b = static_cast<float>(std::max(m.get_bottom(), padding.get_bottom()));
            entry.SetVertical(y0 + t, Fit(entry, height - b - t, false));
        }
        return;
    }
    if (!IsUnstyled())
    {
        // The outer children's margins overlap with the padding, and the larger value is reserved
        // at each end, as CalcHeight counted it.
        const int32_t padTop = std::max(padding.get_top(), MarginOf(*At(0)).get_top());
        const int32_t padBottom = std::max(padding.get_bottom(), MarginOf(*At(Count() - 1)).get_bottom());
        y0 += static_cast<float>(padTop);
        height -= static_cast<float>(padBottom + padTop);
    }
    const float available = height - spacing * static_cast<float>(Count() - 1);
    const Distribution d = Distribute(available, m_ChildMinHeight, m_ChildMaxHeight, m_StretchableCountY);
    int32_t previousBottom = 0;
    bool first = true;
    for (int32_t i = 0; i < Count(); ++i)
    {
        GUILayoutEntry& entry = *At(i);
        // A flexible spacer with sizes of 0 and weight 1 is given exactly the extra here, which is
        // how it pushes the children after it to the far end.
        const float h =
            Lerp(entry.minHeight, entry.maxHeight, d.t) + d.extra * static_cast<float>(entry.stretchHeight);
        if (!entry.IsSpacer())
        {
            const Offsets m = MarginOf(entry);
            y0 += static_cast<float>(std::max(first ? 0 : m.get_top(), previousBottom));
            previousBottom = m.get_bottom();
            first = false;
        }
        entry.SetVertical(RoundToEven(y0), RoundToEven(h));
        // Advances by the unrounded height, for the same reason as in SetHorizontal.
        y0 += h + spacing;
    }
}

Ref<calvex::String> GUILayoutGroup::ToString()
{
    const std::string indentation = Indentation()->ToUtf8();
    std::string text = indentation + GUILayoutEntry::ToString()->ToUtf8() +
                       " Margins: " + std::to_string(static_cast<int32_t>(m_ChildMinHeight)) + " {\n";
    // The depth is a static that the children's ToString reads, so nested groups indent by four
    // more spaces per level; it must be taken back after the loop or later texts would drift to
    // the right.
    indent += 4;
    for (int32_t i = 0; i < Count(); ++i)
        text += At(i)->ToString()->ToUtf8() + "\n";
    indent -= 4;
    return calvex::String::FromUtf8(text + indentation + "}");
}
} // namespace OrvelEngine
