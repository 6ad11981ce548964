/*
 * Lays out children in a line with two steps per axis: a size pass folds the children's sizes into
 * group totals, then a placement shares the group's real size out among them. ComputeGroupSizes
 * keeps the size of each child next to the totals, and the two Arrange methods reuse those through
 * KeptSizes or query the children again. The row and column classes choose the axis and direction.
 * Their horizontal size pass has to come first, because it collects the children that the other
 * passes walk.
 */
#include "Scripts/EngineUI/Layout/LinearLayoutGroup.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"
#include "Scripts/EngineUI/Layout/LayoutSizeQuery.h"

#include <algorithm>

namespace OrvelEngine::UI
{
using calvex::Ref;

void LinearLayoutGroup::Reflect(calvex::ClassBuilder<LinearLayoutGroup>& r)
{
    using calvex::FA::Family;
    r.Field("m_Spacing", &LinearLayoutGroup::m_Spacing, Family).Attr<SerializeField>();
    r.Field("m_ChildForceExpandWidth", &LinearLayoutGroup::m_ChildForceExpandWidth, Family)
        .Attr<SerializeField>();
    r.Field("m_ChildForceExpandHeight", &LinearLayoutGroup::m_ChildForceExpandHeight, Family)
        .Attr<SerializeField>();
    r.Method(".ctor", &LinearLayoutGroup::Ctor);
    r.Property("spacing", &LinearLayoutGroup::get_spacing, &LinearLayoutGroup::set_spacing);
    r.Property("childForceExpandWidth", &LinearLayoutGroup::get_childForceExpandWidth,
               &LinearLayoutGroup::set_childForceExpandWidth);
    r.Property("childForceExpandHeight", &LinearLayoutGroup::get_childForceExpandHeight,
               &LinearLayoutGroup::set_childForceExpandHeight);
}

void LinearLayoutGroup::Ctor()
{
    // The fields get their values before the base Ctor runs, so whatever it does finds them set.
    m_Spacing = 0;
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
    LayoutGroupBase::Ctor();
}

LinearLayoutGroup::ChildSizes LinearLayoutGroup::SizesOf(const Ref<RectTransform>& child, int32_t axis)
{
    const LayoutSizeQuery::AxisSizes sizes = LayoutSizeQuery::SizesOf(child, axis);
    ChildSizes s{sizes.min, sizes.preferred, sizes.flexible};
    // The flag belongs to the axis, not to the direction of the line, so it also acts across it. A
    // child with flexible 0 is raised to 1, one with 3 keeps 3.
    if (axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight)
        s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

void LinearLayoutGroup::ComputeGroupSizes(int32_t axis, bool vertical)
{
    const float pad = PaddingSum(axis);
    // True when the axis is not the one the children follow: a row on axis 1 (false != true) or a
    // column on axis 0 (true != false).
    const bool across = vertical != (axis == 1);
    float totalMin = pad;
    float totalPreferred = pad;
    float totalFlexible = 0;
    const auto& children = get_layoutChildren();
    const int32_t count = children->Count();
    // Refilled with one entry per child in child order, since the placement reads it by child
    // index.
    m_KeptSizes.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        const ChildSizes s = SizesOf(children->At(i), axis);
        m_KeptSizes.push_back(s);
        if (across)
        {
            // Across the line the largest child decides: padding 10 with mins 30 and 50 gives 60.
            totalMin = std::max(s.min + pad, totalMin);
            totalPreferred = std::max(s.preferred + pad, totalPreferred);
            totalFlexible = std::max(s.flexible, totalFlexible);
        }
        else
        {
            // Adds one spacing per child, one too many, which is taken off after the loop. Padding
            // 10, spacing 5 and mins 20 and 30 give 10 + 25 + 35 = 70, then 65.
            totalMin += s.min + m_Spacing;
            totalPreferred += s.preferred + m_Spacing;
            totalFlexible += s.flexible;
        }
    }
    // An empty group added no spacing, so taking one off would push its totals below the padding.
    if (!across && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // ArrangeAlong divides by preferred minus min, so the stored preferred total must not be the
    // smaller one.
    StoreTotals(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
    m_KeptPass = LayoutRebuildTask::currentPass();
    m_KeptAxis = axis;
}

const std::vector<LinearLayoutGroup::ChildSizes>* LinearLayoutGroup::KeptSizes(int32_t axis)
{
    const uint32_t pass = LayoutRebuildTask::currentPass();
    // Sizes stamped in pass 5 serve only a placement on the same axis in pass 6; a stamp of 0
    // means nothing was kept. The count check keeps the child index within the vector if the list
    // has changed length since.
    if (m_KeptPass == 0 || pass != m_KeptPass + 1 || m_KeptAxis != axis ||
        m_KeptSizes.size() != static_cast<size_t>(get_layoutChildren()->Count()))
        return nullptr;
    // Points into the member, so it holds only until the next ComputeGroupSizes refills it.
    return &m_KeptSizes;
}

void LinearLayoutGroup::ArrangeChildren(int32_t axis, bool vertical)
{
    // Has to be the same test as in ComputeGroupSizes, or the children would be placed by totals
    // made for the other direction.
    if (vertical != (axis == 1))
        ArrangeAcross(axis);
    else
        ArrangeAlong(axis);
}

void LinearLayoutGroup::ArrangeAcross(int32_t axis)
{
    const Alignment alignment = AlignmentOf(axis);
    const float size = alignment.size;
    // The room inside the padding. A size of 100 with padding 20 leaves 80: a flexible child gets
    // 80, a fixed one preferring 50 gets 50, and one with min 90 gets 90 and overflows.
    const float inner = size - alignment.padding;
    const auto& children = get_layoutChildren();
    const std::vector<ChildSizes>* kept = KeptSizes(axis);
    for (int32_t i = 0; i < children->Count(); ++i)
    {
        const Ref<RectTransform>& child = children->At(i);
        const ChildSizes s = kept != nullptr ? (*kept)[static_cast<size_t>(i)] : SizesOf(child, axis);
        // The upper bound first, then the min, so that the min wins when the two cross.
        const float childSize = std::max(s.min, std::min(inner, s.flexible > 0 ? size : s.preferred));
        PlaceChild(child, axis, alignment.StartFor(childSize), childSize);
    }
}

void LinearLayoutGroup::ArrangeAlong(int32_t axis)
{
    const float size = RectSize(axis);
    const float totalMin = GroupMinSize(axis);
    const float totalPreferred = GroupPreferredSize(axis);
    const float totalFlexible = GroupFlexibleSize(axis);
    float pos = LeadingPadding(axis);
    // Without flexible room, the spare space goes around the line instead of into it. The totals
    // include the padding, so it is taken off to pass the extent of the children and their spacing
    // alone.
    if (totalFlexible == 0 && totalPreferred < size)
        pos = AlignedStart(axis, totalPreferred - PaddingSum(axis));
    float minToPreferred = 0;
    // Equal totals would divide by zero. With min 100, preferred 200 and size 150 the share is
    // 0.5, so a child of min 20 and preferred 60 gets 40. Below the min total the share is 0:
    // children keep their min and run past the end.
    if (totalMin != totalPreferred)
        minToPreferred = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    float perFlexible = 0;
    // Size 260 with preferred 200 and total flexible 3 gives 20 per unit, so a child with flexible
    // 2 grows by 40 beyond its preferred size.
    if (size > totalPreferred && totalFlexible > 0)
        perFlexible = (size - totalPreferred) / totalFlexible;
    const auto& children = get_layoutChildren();
    const std::vector<ChildSizes>* kept = KeptSizes(axis);
    for (int32_t i = 0; i < children->Count(); ++i)
    {
        const Ref<RectTransform>& child = children->At(i);
        const ChildSizes s = kept != nullptr ? (*kept)[static_cast<size_t>(i)] : SizesOf(child, axis);
        const float childSize = s.min + (s.preferred - s.min) * minToPreferred + s.flexible * perFlexible;
        PlaceChild(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}

void HorizontalLayoutGroup::Reflect(calvex::ClassBuilder<HorizontalLayoutGroup>& r)
{
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Method("ComputeHorizontalSizes", &HorizontalLayoutGroup::ComputeHorizontalSizes, kVirtual);
    r.Method("ComputeVerticalSizes", &HorizontalLayoutGroup::ComputeVerticalSizes, kVirtual);
    r.Method("ApplyHorizontalLayout", &HorizontalLayoutGroup::ApplyHorizontalLayout, kVirtual);
    r.Method("ApplyVerticalLayout", &HorizontalLayoutGroup::ApplyVerticalLayout, kVirtual);
}

void HorizontalLayoutGroup::ComputeHorizontalSizes()
{
    // Collected before anything is measured; ComputeVerticalSizes and both placements do not
    // collect, so they work on this list.
    CollectLayoutChildren();
    ComputeGroupSizes(0, false);
}

void VerticalLayoutGroup::Reflect(calvex::ClassBuilder<VerticalLayoutGroup>& r)
{
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Method("ComputeHorizontalSizes", &VerticalLayoutGroup::ComputeHorizontalSizes, kVirtual);
    r.Method("ComputeVerticalSizes", &VerticalLayoutGroup::ComputeVerticalSizes, kVirtual);
    r.Method("ApplyHorizontalLayout", &VerticalLayoutGroup::ApplyHorizontalLayout, kVirtual);
    r.Method("ApplyVerticalLayout", &VerticalLayoutGroup::ApplyVerticalLayout, kVirtual);
}

void VerticalLayoutGroup::ComputeHorizontalSizes()
{
    CollectLayoutChildren();
    // Width lies across a column, so this takes the widest child where the row adds the widths up.
    ComputeGroupSizes(0, true);
}
} // namespace OrvelEngine::UI
