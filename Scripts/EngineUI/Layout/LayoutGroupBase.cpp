/*
 * Gathers the children a layout group arranges, holds the group's totals and turns padding and
 * alignment into start positions. A rebuild enters through ComputeHorizontalSizes, which refills
 * the child list; a derived group has to measure those children, record its totals with
 * StoreTotals and position the children with AlignmentOf and PlaceChild. The list is collected
 * once per rebuild and serves the later passes too, so that call has to come first. Changes to the
 * group lead to a queued rebuild request and are not laid out on the spot.
 */
#include "Scripts/EngineUI/Layout/LayoutGroupBase.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineUI/Layout/LayoutComponentCache.h"
#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"

namespace OrvelEngine::UI
{
using calvex::Ref;

namespace
{
// The tracker's property bits for a child's anchors, position and size on one axis.
constexpr int32_t kDrivenAxisProperties[2] = {0x1 | 0x100 | 0x1000, 0x2 | 0x200 | 0x2000};
} // namespace

void LayoutGroupBase::Reflect(calvex::ClassBuilder<LayoutGroupBase>& r)
{
    using calvex::FA::Family;
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<ILayoutSizeSource>();
    r.Implements<ILayoutDriver>();
    r.Implements<ILayoutGroupDriver>();
    RequireComponent<RectTransform>(r);
    r.Field("m_Padding", &LayoutGroupBase::m_Padding, Family).Attr<SerializeField>();
    r.Field("m_ChildAlignment", &LayoutGroupBase::m_ChildAlignment, Family).Attr<SerializeField>();
    calvex::FormerName(r, "m_Alignment");
    r.Field("m_Rect", &LayoutGroupBase::m_Rect, Private | NotSerialized);
    r.Field("m_LayoutChildren", &LayoutGroupBase::m_LayoutChildren, Private | NotSerialized);
    r.Method(".ctor", &LayoutGroupBase::Ctor);
    r.Property("padding", &LayoutGroupBase::get_padding, &LayoutGroupBase::set_padding);
    r.Property("childAlignment", &LayoutGroupBase::get_childAlignment, &LayoutGroupBase::set_childAlignment);
    r.Property("isOutermostGroup", &LayoutGroupBase::get_isOutermostGroup);
    // ComputeVerticalSizes and the two Apply calls have no body in this class, so it stays
    // abstract and a concrete group has to supply them.
    r.Method("ComputeHorizontalSizes", &LayoutGroupBase::ComputeHorizontalSizes, kVirtual);
    r.Method("get_minWidth", &LayoutGroupBase::get_minWidth, kVirtual);
    r.Method("get_preferredWidth", &LayoutGroupBase::get_preferredWidth, kVirtual);
    r.Method("get_flexibleWidth", &LayoutGroupBase::get_flexibleWidth, kVirtual);
    r.Method("get_minHeight", &LayoutGroupBase::get_minHeight, kVirtual);
    r.Method("get_preferredHeight", &LayoutGroupBase::get_preferredHeight, kVirtual);
    r.Method("get_flexibleHeight", &LayoutGroupBase::get_flexibleHeight, kVirtual);
    r.Method("get_layoutPriority", &LayoutGroupBase::get_layoutPriority, kVirtual);
    r.Method<&LayoutGroupBase::OnTransformChildrenChanged>("OnTransformChildrenChanged", kVirtual);
}

void LayoutGroupBase::Ctor()
{
    // Both objects exist before the base constructor runs; CollectLayoutChildren later clears the
    // list without a null check.
    m_Padding = calvex::New<RectOffset>();
    m_LayoutChildren = calvex::List<Ref<RectTransform>>::New();
    UIComponentBase::Ctor();
    if (m_Padding.IsNull())
        m_Padding = calvex::New<RectOffset>();
}

Ref<RectTransform> LayoutGroupBase::get_rectTransform()
{
    // Looked up on first use and kept, so later calls need no component search.
    if (m_Rect.IsNull())
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

bool LayoutGroupBase::get_isOutermostGroup()
{
    const Ref<Transform> parent = get_transform()->get_parent();
    if (parent == nullptr)
        return true;
    const LayoutComponentCache::Scope scope;
    for (const LayoutComponent& c : LayoutComponentCache::Of(*parent))
        if (c.Has(kLayoutGroupDriver) && c.component())
            return false;
    return true;
}

void LayoutGroupBase::OnEnable()
{
    UIComponentBase::OnEnable();
    MarkDirty();
}

void LayoutGroupBase::OnDisable()
{
    m_Tracker.Clear();
    // Requested directly, because MarkDirty asks for nothing while IsActive is false, and a group
    // above still has to lay out again without this one.
    LayoutRebuildTask::RequestLayoutRebuild(get_rectTransform());
    UIComponentBase::OnDisable();
}

void LayoutGroupBase::OnDidApplyAnimationProperties()
{
    MarkDirty();
}

void LayoutGroupBase::OnRectTransformDimensionsChange()
{
    UIComponentBase::OnRectTransformDimensionsChange();
    // Inner groups get their size from the group above within the same rebuild.
    if (get_isOutermostGroup())
        MarkDirty();
}

void LayoutGroupBase::OnTransformChildrenChanged()
{
    MarkDirty();
}

void LayoutGroupBase::MarkDirty()
{
    // An inactive group asks for nothing here; OnEnable makes the request once it is active.
    if (IsActive())
        LayoutRebuildTask::RequestLayoutRebuild(get_rectTransform());
}

void LayoutGroupBase::CollectLayoutChildren()
{
    // The same list object is refilled, so a reference obtained earlier from get_layoutChildren
    // shows the new children.
    m_LayoutChildren->Clear();
    const Ref<RectTransform> rect = get_rectTransform();
    const LayoutComponentCache::Scope scope;
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        const Ref<Transform> child = rect->GetChild(i);
        if (child == nullptr || !calvex::IsInstanceOf(child.Get(), calvex::ClassOf<RectTransform>()) ||
            !child->get_gameObject()->get_activeInHierarchy())
            continue;
        bool sawExclusion = false;
        bool kept = false;
        for (const LayoutComponent& c : LayoutComponentCache::Of(*child))
        {
            if (!c.Has(kLayoutExclusion) || !c.component())
                continue;
            // Read whether the component is enabled or not: a disabled element still excludes.
            sawExclusion = true;
            // One exclusion that answers false is enough to keep the child: true and false
            // together keep it, true alone or true twice drops it, and a child without exclusions
            // stays in.
            kept = !c.exclusion()->get_excludeFromLayout();
            if (kept)
                break;
        }
        const bool include = !sawExclusion || kept;
        if (include)
            m_LayoutChildren->Add(Ref<RectTransform>(static_cast<RectTransform*>(child.Get())));
    }
    // PlaceChild adds each placed child again, so a child that has left the group does not stay
    // recorded as driven.
    m_Tracker.Clear();
}

// Overwrites the totals of one axis and leaves the other as it was, since widths and heights are
// computed in separate passes.
void LayoutGroupBase::StoreTotals(float min, float preferred, float flexible, int32_t axis)
{
    (axis == 0 ? m_GroupMinSize.x : m_GroupMinSize.y) = min;
    (axis == 0 ? m_GroupPreferredSize.x : m_GroupPreferredSize.y) = preferred;
    (axis == 0 ? m_GroupFlexibleSize.x : m_GroupFlexibleSize.y) = flexible;
}

float LayoutGroupBase::PaddingSum(int32_t axis)
{
    if (m_Padding.IsNull())
        return 0; // a game may set none; it pads nothing
    return static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
}

float LayoutGroupBase::LeadingPadding(int32_t axis)
{
    if (m_Padding.IsNull())
        return 0;
    return static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
}

float LayoutGroupBase::RectSize(int32_t axis)
{
    const Rect rect = get_rectTransform()->get_rect();
    return axis == 0 ? rect.width : rect.height;
}

LayoutGroupBase::Alignment LayoutGroupBase::AlignmentOf(int32_t axis)
{
    // The value is a 3 by 3 grid numbered row by row. For 5, 5 % 3 = 2 gives a horizontal share of
    // 1 (right), and 5 / 3 = 1 gives a vertical share of 0.5 (middle).
    const int32_t step = axis == 0 ? m_ChildAlignment % 3 : m_ChildAlignment / 3;
    // With size 200, padding 10 on both sides and share 0.5, children needing 100 start at 10 +
    // (200 - 120) * 0.5 = 50. If they need more than the room available, the difference is
    // negative and a share above 0 moves the start back before the leading padding.
    return Alignment{RectSize(axis), PaddingSum(axis), LeadingPadding(axis), static_cast<float>(step) * 0.5f};
}

void LayoutGroupBase::PlaceChild(const Ref<RectTransform>& child, int32_t axis, float position, float size)
{
    if (child == nullptr)
        return;
    // Only the properties of this axis are recorded, so the horizontal pass claims nothing
    // vertical.
    m_Tracker.Add(Ref<calvex::MObject>(this), child, kDrivenAxisProperties[axis == 0 ? 0 : 1]);
    child->SetEdgeInsetAndSize(axis == 0 ? 0 : 2, position, size);
}
} // namespace OrvelEngine::UI
