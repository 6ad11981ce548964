#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineUI/Core/PropertySetter.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"
#include "Scripts/EngineUI/Layout/LayoutInterfaces.h"

#include <cstdint>

// What every layout group shares: padding, the child alignment (0-8: column = value mod 3, left, centre,
// right; row = value div 3, top, middle, bottom), the children taking part in this rebuild, and the
// group's own totals, which make it a size source (priority 0) for the group above. A settings change
// requests a rebuild of the layout that holds the group; setting a value it already has requests none.
namespace OrvelEngine::UI
{
class LayoutGroupBase : public UIComponentBase,
                        public ILayoutSizeSource,
                        public ILayoutDriver,
                        public ILayoutGroupDriver
{
    CALVEX_CLASS(LayoutGroupBase, UIComponentBase);

public:
    void Ctor();

    calvex::Ref<RectOffset> get_padding() { return m_Padding; }
    void set_padding(calvex::Ref<RectOffset> value) { SetAndMarkDirty(m_Padding, value); }
    int32_t get_childAlignment() const { return m_ChildAlignment; }
    void set_childAlignment(int32_t value) { SetAndMarkDirty(m_ChildAlignment, value); }

    void ComputeHorizontalSizes() override { CollectLayoutChildren(); }
    float get_minWidth() override { return m_GroupMinSize.x; }
    float get_preferredWidth() override { return m_GroupPreferredSize.x; }
    float get_flexibleWidth() override { return m_GroupFlexibleSize.x; }
    float get_minHeight() override { return m_GroupMinSize.y; }
    float get_preferredHeight() override { return m_GroupPreferredSize.y; }
    float get_flexibleHeight() override { return m_GroupFlexibleSize.y; }
    int32_t get_layoutPriority() override { return 0; }

    calvex::Ref<RectTransform> get_rectTransform();
    // The children of the current rebuild: active rect transforms not excluded by all their exclusions.
    calvex::Ref<calvex::List<calvex::Ref<RectTransform>>> get_layoutChildren() { return m_LayoutChildren; }
    // No parent, or a parent without any group driver (enabled or not).
    bool get_isOutermostGroup();

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged();

protected:
    void CollectLayoutChildren();
    float GroupMinSize(int32_t axis) const { return axis == 0 ? m_GroupMinSize.x : m_GroupMinSize.y; }
    float GroupPreferredSize(int32_t axis) const
    {
        return axis == 0 ? m_GroupPreferredSize.x : m_GroupPreferredSize.y;
    }
    float GroupFlexibleSize(int32_t axis) const
    {
        return axis == 0 ? m_GroupFlexibleSize.x : m_GroupFlexibleSize.y;
    }
    void StoreTotals(float min, float preferred, float flexible, int32_t axis);
    // Where children start on an axis: the padding before them plus the alignment's share of the room left
    // over, from the group's size and padding read once for a whole placement.
    struct Alignment
    {
        float size, padding, leading, share;
        float StartFor(float required) const { return leading + (size - (required + padding)) * share; }
    };
    Alignment AlignmentOf(int32_t axis);
    float AlignedStart(int32_t axis, float required) { return AlignmentOf(axis).StartFor(required); }
    // Pins the child to the group's left (axis 0) or top (axis 1) edge at the position, with the size.
    void PlaceChild(const calvex::Ref<RectTransform>& child, int32_t axis, float position, float size);
    float PaddingSum(int32_t axis);
    // The left padding for axis 0, the top one for axis 1.
    float LeadingPadding(int32_t axis);
    float RectSize(int32_t axis);
    void MarkDirty();

    template <class T> void SetAndMarkDirty(T& field, const T& value)
    {
        if (PropertySetter::SetValue(field, value))
            MarkDirty();
    }
    template <class T> void SetAndMarkDirty(calvex::Ref<T>& field, const calvex::Ref<T>& value)
    {
        if (PropertySetter::SetReference(field, value))
            MarkDirty();
    }

    calvex::Ref<RectOffset> m_Padding;
    int32_t m_ChildAlignment = 0;
    LayoutDriveTracker m_Tracker;

private:
    calvex::Ref<RectTransform> m_Rect;
    Vector2 m_GroupMinSize{0, 0};
    Vector2 m_GroupPreferredSize{0, 0};
    Vector2 m_GroupFlexibleSize{0, 0};
    calvex::Ref<calvex::List<calvex::Ref<RectTransform>>> m_LayoutChildren;
};
} // namespace OrvelEngine::UI
