/*
 * Finds a rect's sizes by walking its active size sources and folding each value through Best,
 * which settles priority and ties. SizesOf reads three values per source in one walk, while the
 * single-value getters go through ResolveValue with a selector, so a preferred size asked for by
 * itself costs two walks. Both paths open a cache scope before the walk. No result is kept here
 * between calls, so each question asks the sources again.
 */
#include "Scripts/EngineUI/Layout/LayoutSizeQuery.h"

#include "Scripts/EngineUI/Layout/LayoutComponentCache.h"

#include <algorithm>
#include <limits>

namespace OrvelEngine::UI
{
using calvex::Ref;

namespace
{
// The winner so far of one value: the highest priority giving 0 or more, the largest among equals.
struct Best
{
    // Starts as the caller's default. The priority starts at the lowest int32, so a first valid
    // candidate of any higher priority replaces the default, even with a smaller value.
    float value;
    int32_t priority = std::numeric_limits<int32_t>::min();

    // Whether the candidate won.
    bool Offer(float candidate, int32_t candidatePriority)
    {
        // The negated >= matters: every comparison with NaN is false, so a plain "candidate < 0"
        // would let NaN through.
        if (candidatePriority < priority || !(candidate >= 0))
            return false; // negative (or NaN): this source does not set the size
        // On a full tie the earlier component stays the winner. Offers of 10 at priority 1, 50 at
        // 0, 30 at 1 and -1 at 2 end with 30: a rejected value does not raise the priority to
        // beat.
        if (candidatePriority == priority && !(candidate > value))
            return false;
        value = candidate;
        priority = candidatePriority;
        return true;
    }
};

// The object's size sources active when it is looked at, in component order (their getters may be game
// code). The caller holds a cache scope.
template <class Visit> void ForEachActiveSource(const Ref<RectTransform>& rect, Visit visit)
{
    const ActiveLayoutComponents sources(*rect, kLayoutSizeSource);
    for (size_t i = 0; i < sources.Count(); ++i)
        visit(sources.At(i).component(), *sources.At(i).source());
}
} // namespace

LayoutSizeQuery::AxisSizes LayoutSizeQuery::SizesOf(const Ref<RectTransform>& rect, int32_t axis)
{
    if (rect == nullptr)
        return AxisSizes{0, 0, 0};
    const LayoutComponentCache::Scope scope;
    Best min{0}, preferred{0}, flexible{0};
    ForEachActiveSource(
        rect,
        [&](const Ref<Component>&, ILayoutSizeSource& s)
        {
            // One priority serves all three values, but each Best settles alone, so the winners
            // can be different components. With min 20, preferred -1 at priority 1 and min 50,
            // preferred 80 at priority 0, the result is min 20, preferred 80.
            const int32_t priority = s.get_layoutPriority();
            min.Offer(axis == 0 ? s.get_minWidth() : s.get_minHeight(), priority);
            preferred.Offer(axis == 0 ? s.get_preferredWidth() : s.get_preferredHeight(), priority);
            flexible.Offer(axis == 0 ? s.get_flexibleWidth() : s.get_flexibleHeight(), priority);
        });
    // The raise to the min has to wait until both winners are known: min 40 with preferred 30
    // reports 40.
    return AxisSizes{min.value, std::max(min.value, preferred.value), flexible.value};
}

float LayoutSizeQuery::MinSize(const Ref<RectTransform>& rect, int32_t axis)
{
    // Any axis other than 0 is taken as the height.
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
    // Cleared first, so a reference the caller reuses does not keep an old component when nothing
    // wins.
    source = nullptr;
    // A null rect gives 0 whatever defaultValue is; the default stands only when the rect exists
    // and no source wins.
    if (rect == nullptr)
        return 0;
    const LayoutComponentCache::Scope scope;
    Best best{defaultValue};
    ForEachActiveSource(rect,
                        [&](const Ref<Component>& c, ILayoutSizeSource& s)
                        {
                            const int32_t priority = s.get_layoutPriority();
                            // Offer would refuse this source too; leaving early also spares the
                            // call to its getter.
                            if (priority < best.priority)
                                return;
                            if (best.Offer(selector(s), priority))
                                source = c;
                        });
    return best.value;
}
} // namespace OrvelEngine::UI
