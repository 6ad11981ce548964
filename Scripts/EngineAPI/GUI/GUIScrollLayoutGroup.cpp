/*
 * Lays out a group whose contents may outgrow it, measuring the contents apart from the size the
 * group asks of its parent. The passes have to run in the order CalcWidth, SetHorizontal,
 * CalcHeight, SetVertical, since each reads what earlier ones left in the calc sizes, in rect or
 * in needsHorizontalScrollbar. The base class does the measuring and placing; the overrides change
 * the group's minimum and maximum around those calls and put the given size back into rect
 * afterwards.
 */
#include "Scripts/EngineAPI/GUI/GUIScrollLayoutGroup.h"

#include <algorithm>

using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Virtual;

namespace OrvelEngine
{
namespace
{
constexpr float kMinScrollSize = 32.0f;

// Reached only when a bar's size counts, so a null style raises for a bar that takes room and goes
// unnoticed otherwise.
GUIStyle& StyleOf(const Ref<GUIStyle>& style)
{
    if (style.IsNull())
        calvex::RaiseNullReference();
    return *style;
}

// The room a scrollbar of that style takes across the contents: its fixed size and its leading margin.
float VerticalBarWidth(const Ref<GUIStyle>& bar)
{
    GUIStyle& style = StyleOf(bar);
    return style.get_fixedWidth() + static_cast<float>(style.get_margin()->get_left());
}

float HorizontalBarHeight(const Ref<GUIStyle>& bar)
{
    GUIStyle& style = StyleOf(bar);
    return style.get_fixedHeight() + static_cast<float>(style.get_margin()->get_top());
}

// A scrolling axis asks its parent for at most kMinScrollSize of the contents' size; a minimum or maximum
// set on the group itself (SAVEDMIN, SAVEDMAX, 0 when unset) wins, and a set maximum stops it stretching.
void AskScrollSize(float savedMin, float savedMax, float& minSize, float& maxSize, int32_t& stretch)
{
    // Contents of 200 ask for 32, contents of 20 ask for 20; with a saved minimum of 50 both ask
    // for 50.
    minSize = std::min(minSize, kMinScrollSize);
    if (savedMin != 0.0f)
        minSize = savedMin;
    if (savedMax != 0.0f)
    {
        maxSize = savedMax;
        stretch = 0;
    }
}
} // namespace

void GUIScrollLayoutGroup::Reflect(calvex::ClassBuilder<GUIScrollLayoutGroup>& r)
{
    constexpr uint16_t kField = calvex::FA::Public;
    r.Field("calcMinWidth", &GUIScrollLayoutGroup::calcMinWidth, kField);
    r.Field("calcMaxWidth", &GUIScrollLayoutGroup::calcMaxWidth, kField);
    r.Field("calcMinHeight", &GUIScrollLayoutGroup::calcMinHeight, kField);
    r.Field("calcMaxHeight", &GUIScrollLayoutGroup::calcMaxHeight, kField);
    r.Field("clientWidth", &GUIScrollLayoutGroup::clientWidth, kField);
    r.Field("clientHeight", &GUIScrollLayoutGroup::clientHeight, kField);
    r.Field("allowHorizontalScroll", &GUIScrollLayoutGroup::allowHorizontalScroll, kField);
    r.Field("allowVerticalScroll", &GUIScrollLayoutGroup::allowVerticalScroll, kField);
    r.Field("needsHorizontalScrollbar", &GUIScrollLayoutGroup::needsHorizontalScrollbar, kField);
    r.Field("needsVerticalScrollbar", &GUIScrollLayoutGroup::needsVerticalScrollbar, kField);
    r.Field("horizontalScrollbar", &GUIScrollLayoutGroup::horizontalScrollbar, kField);
    r.Field("verticalScrollbar", &GUIScrollLayoutGroup::verticalScrollbar, kField);
    r.Method(".ctor", &GUIScrollLayoutGroup::Ctor);
    r.Method("CalcWidth", &GUIScrollLayoutGroup::CalcWidth, Public | Virtual);
    r.Method("CalcHeight", &GUIScrollLayoutGroup::CalcHeight, Public | Virtual);
    r.Method("SetHorizontal", &GUIScrollLayoutGroup::SetHorizontal, Public | Virtual);
    r.Method("SetVertical", &GUIScrollLayoutGroup::SetVertical, Public | Virtual);
}

void GUIScrollLayoutGroup::Ctor()
{
    allowHorizontalScroll = true;
    allowVerticalScroll = true;
    GUILayoutGroup::Ctor();
}

void GUIScrollLayoutGroup::CalcWidth()
{
    const float savedMin = minWidth;
    const float savedMax = maxWidth;
    // The group's own limits are put aside, so that calcMinWidth and calcMaxWidth describe the
    // contents alone.
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0.0f;
    GUILayoutGroup::CalcWidth();
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (allowHorizontalScroll)
        AskScrollSize(savedMin, savedMax, minWidth, maxWidth, stretchWidth);
}

void GUIScrollLayoutGroup::SetHorizontal(float x, float width)
{
    // With a bar of width 15 and left margin 1, a width of 100 leaves a client of 84.
    const float client = needsVerticalScrollbar ? width - VerticalBarWidth(verticalScrollbar) : width;
    if (allowHorizontalScroll && client < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        // The base call must work from the contents' measures, not from the reduced size CalcWidth
        // asked for.
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GUILayoutGroup::SetHorizontal(x, calcMinWidth);
        // The group itself keeps the width it was given; only its contents are wider.
        rect.width = width;
        clientWidth = calcMinWidth;
        return;
    }
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    GUILayoutGroup::SetHorizontal(x, client);
    rect.width = width;
    clientWidth = client;
}

void GUIScrollLayoutGroup::CalcHeight()
{
    const float savedMin = minHeight;
    const float savedMax = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0.0f;
    GUILayoutGroup::CalcHeight();
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    if (needsHorizontalScrollbar)
    {
        // The bar is added after calcMinHeight is stored, which stays the contents' own height,
        // and before the cap: contents of 10 with a bar of 16 ask for 26, contents of 200 for 32.
        const float bar = HorizontalBarHeight(horizontalScrollbar);
        minHeight += bar;
        maxHeight += bar;
    }
    if (allowVerticalScroll)
        AskScrollSize(savedMin, savedMax, minHeight, maxHeight, stretchHeight);
}

void GUIScrollLayoutGroup::SetVertical(float y, float height)
{
    const float client =
        needsHorizontalScrollbar ? height - HorizontalBarHeight(horizontalScrollbar) : height;
    if (allowVerticalScroll && client < calcMinHeight)
    {
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            // A vertical scrollbar narrows the contents, so they are placed again across and measured again.
            float narrowed = rect.width - VerticalBarWidth(verticalScrollbar);
            // Not below the contents' minimum, or the nested SetHorizontal could mark the
            // horizontal scrollbar: 100 less 16 is 84, but a minimum of 90 makes it 90.
            narrowed = std::max(narrowed, calcMinWidth);
            const float width = rect.width;
            clientWidth = narrowed;
            SetHorizontal(rect.x, narrowed);
            CalcHeight();
            // SetHorizontal left the narrowed width in rect; the group still covers the full one.
            rect.width = width;
        }
        const float savedMin = minHeight;
        const float savedMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        // calcMinHeight is read here and not earlier, because the nested CalcHeight may have
        // changed it.
        GUILayoutGroup::SetVertical(y, calcMinHeight);
        minHeight = savedMin;
        maxHeight = savedMax;
        rect.height = height;
        clientHeight = calcMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
    }
    GUILayoutGroup::SetVertical(y, client);
    rect.height = height;
    clientHeight = client;
}
} // namespace OrvelEngine
