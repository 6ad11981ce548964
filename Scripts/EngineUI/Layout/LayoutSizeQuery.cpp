#include "Scripts/EngineUI/Layout/LayoutSizeQuery.h"

#include "Scripts/EngineAPI/Core/Behaviour.h"
#include "Scripts/EngineUI/Core/PooledLists.h"

#include <algorithm>
#include <limits>

namespace OrvelEngine::UI
{
using calvex::Ref;

float LayoutSizeQuery::MinSize(const Ref<RectTransform>& rect, int32_t axis)
{
    return axis == 0 ? MinWidth(rect) : MinHeight(rect);
}

float LayoutSizeQuery::PreferredSize(const Ref<RectTransform>& rect, int32_t axis)
{
    return axis == 0 ? PreferredWidth(rect) : PreferredHeight(rect);
}

float LayoutSizeQuery::FlexibleSize(const Ref<RectTransform>& rect, int32_t axis)
{
    return axis == 0 ? FlexibleWidth(rect) : FlexibleHeight(rect);
}

float LayoutSizeQuery::MinWidth(const Ref<RectTransform>& rect)
{
    return ResolveValue(rect, &minWidthOf, 0);
}

float LayoutSizeQuery::PreferredWidth(const Ref<RectTransform>& rect)
{
    return std::max(ResolveValue(rect, &minWidthOf, 0), ResolveValue(rect, &preferredWidthOf, 0));
}

float LayoutSizeQuery::FlexibleWidth(const Ref<RectTransform>& rect)
{
    return ResolveValue(rect, &flexibleWidthOf, 0);
}

float LayoutSizeQuery::MinHeight(const Ref<RectTransform>& rect)
{
    return ResolveValue(rect, &minHeightOf, 0);
}

float LayoutSizeQuery::PreferredHeight(const Ref<RectTransform>& rect)
{
    return std::max(ResolveValue(rect, &minHeightOf, 0), ResolveValue(rect, &preferredHeightOf, 0));
}

float LayoutSizeQuery::FlexibleHeight(const Ref<RectTransform>& rect)
{
    return ResolveValue(rect, &flexibleHeightOf, 0);
}

float LayoutSizeQuery::ResolveValue(const Ref<RectTransform>& rect, Selector selector, float defaultValue)
{
    Ref<Component> source;
    return ResolveValue(rect, selector, defaultValue, source);
}

float LayoutSizeQuery::ResolveValue(const Ref<RectTransform>& rect, Selector selector, float defaultValue,
                                    Ref<Component>& source)
{
    source = nullptr;
    if (rect == nullptr)
        return 0;
    float best = defaultValue;
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    const PooledList<Ref<Component>> components;
    rect->GetComponents<Component>(components.Get());
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        const Ref<Component>& c = components->At(i);
        if (!calvex::IsInstanceOf(c.Get(), calvex::ClassOf<ILayoutSizeSource>()))
            continue;
        if (calvex::IsInstanceOf(c.Get(), calvex::ClassOf<Behaviour>()) &&
            !static_cast<Behaviour*>(c.Get())->get_isActiveAndEnabled())
            continue;
        ILayoutSizeSource& s = *Ref<ILayoutSizeSource>::FromObject(c.Get()).Get();
        const int32_t priority = s.get_layoutPriority();
        if (priority < bestPriority)
            continue;
        const float value = selector(s);
        if (!(value >= 0))
            continue; // negative (or NaN): this source does not set the size
        if (priority > bestPriority || value > best)
        {
            best = value;
            bestPriority = priority;
            source = c;
        }
    }
    return best;
}
} // namespace OrvelEngine::UI
