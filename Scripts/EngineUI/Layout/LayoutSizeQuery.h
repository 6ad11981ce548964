#pragma once

#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineUI/Layout/LayoutInterfaces.h"

#include <cstdint>

// The min, preferred and flexible sizes of a rect transform on an axis (0 width, 1 height), combined from
// every active size source on its object: the highest priority that gives a value of 0 or more wins, the
// largest value among equal priorities. An object without sources reports 0; a preferred size is never
// below the min size. A missing or destroyed rect reports 0.
namespace OrvelEngine::UI
{
class LayoutSizeQuery
{
public:
    using Selector = float (*)(ILayoutSizeSource& source);
    struct AxisSizes
    {
        float min, preferred, flexible;
    };

    // The three sizes of an axis at once, from one look at the object's components: what MinSize,
    // PreferredSize and FlexibleSize answer one by one.
    static AxisSizes SizesOf(const calvex::Ref<RectTransform>& rect, int32_t axis);

    static float MinSize(const calvex::Ref<RectTransform>& rect, int32_t axis);
    static float PreferredSize(const calvex::Ref<RectTransform>& rect, int32_t axis);
    static float FlexibleSize(const calvex::Ref<RectTransform>& rect, int32_t axis);
    static float MinWidth(const calvex::Ref<RectTransform>& rect);
    static float PreferredWidth(const calvex::Ref<RectTransform>& rect);
    static float FlexibleWidth(const calvex::Ref<RectTransform>& rect);
    static float MinHeight(const calvex::Ref<RectTransform>& rect);
    static float PreferredHeight(const calvex::Ref<RectTransform>& rect);
    static float FlexibleHeight(const calvex::Ref<RectTransform>& rect);

    static float ResolveValue(const calvex::Ref<RectTransform>& rect, Selector selector, float defaultValue);
    // The same, also giving the component that supplied the value (none when the default stands).
    static float ResolveValue(const calvex::Ref<RectTransform>& rect, Selector selector, float defaultValue,
                              calvex::Ref<Component>& source);

    static float minWidthOf(ILayoutSizeSource& s) { return s.get_minWidth(); }
    static float preferredWidthOf(ILayoutSizeSource& s) { return s.get_preferredWidth(); }
    static float flexibleWidthOf(ILayoutSizeSource& s) { return s.get_flexibleWidth(); }
    static float minHeightOf(ILayoutSizeSource& s) { return s.get_minHeight(); }
    static float preferredHeightOf(ILayoutSizeSource& s) { return s.get_preferredHeight(); }
    static float flexibleHeightOf(ILayoutSizeSource& s) { return s.get_flexibleHeight(); }
};
} // namespace OrvelEngine::UI
