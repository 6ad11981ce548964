#pragma once

#include "Scripts/EngineUI/Layout/LayoutGroupBase.h"

#include <cstdint>
#include <vector>

// A row (HorizontalLayoutGroup) or a column (VerticalLayoutGroup) of the group's children, separated by
// the spacing. Along the row, room between the min and preferred totals goes to each child in proportion
// to its preferred minus min, room beyond the preferred total in proportion to the flexible sizes (an
// expand flag makes every child's flexible size at least 1); without flexible room and with space to
// spare the row is placed by the alignment. Across, each child gets the inner size within its min and
// (flexible or not) preferred size, placed by the alignment. Nothing is clipped or wrapped.
namespace OrvelEngine::UI
{
class LinearLayoutGroup : public LayoutGroupBase
{
    CALVEX_CLASS(LinearLayoutGroup, LayoutGroupBase);

public:
    void Ctor();

    float get_spacing() const { return m_Spacing; }
    void set_spacing(float value) { SetAndMarkDirty(m_Spacing, value); }
    bool get_childForceExpandWidth() const { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value) { SetAndMarkDirty(m_ChildForceExpandWidth, value); }
    bool get_childForceExpandHeight() const { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value) { SetAndMarkDirty(m_ChildForceExpandHeight, value); }

protected:
    void ComputeGroupSizes(int32_t axis, bool vertical);
    void ArrangeChildren(int32_t axis, bool vertical);

private:
    struct ChildSizes
    {
        float min, preferred, flexible;
    };
    ChildSizes SizesOf(const calvex::Ref<RectTransform>& child, int32_t axis);
    // The sizes the totals of the axis were summed from, when this placement comes straight after that
    // size pass in the same rebuild (none otherwise): the sources prepared them for this axis then, and
    // placing by other sizes than the totals were made of would not fill the group as they say.
    const std::vector<ChildSizes>* KeptSizes(int32_t axis);
    void ArrangeAcross(int32_t axis);
    void ArrangeAlong(int32_t axis);

    std::vector<ChildSizes> m_KeptSizes;
    uint32_t m_KeptPass = 0;
    int32_t m_KeptAxis = -1;
    float m_Spacing = 0;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
};

class HorizontalLayoutGroup : public LinearLayoutGroup
{
    CALVEX_CLASS(HorizontalLayoutGroup, LinearLayoutGroup);

public:
    void ComputeHorizontalSizes() override;
    void ComputeVerticalSizes() override { ComputeGroupSizes(1, false); }
    void ApplyHorizontalLayout() override { ArrangeChildren(0, false); }
    void ApplyVerticalLayout() override { ArrangeChildren(1, false); }
};

class VerticalLayoutGroup : public LinearLayoutGroup
{
    CALVEX_CLASS(VerticalLayoutGroup, LinearLayoutGroup);

public:
    void ComputeHorizontalSizes() override;
    void ComputeVerticalSizes() override { ComputeGroupSizes(1, true); }
    void ApplyHorizontalLayout() override { ArrangeChildren(0, true); }
    void ApplyVerticalLayout() override { ArrangeChildren(1, true); }
};
} // namespace OrvelEngine::UI
