/*
 * Finds the events a playback step crosses and hands copies of them to a callback. The entry point
 * picks a direction, then uses one walk for a plain step or two for a step that wrapped around the
 * clip's end. Each walk gets one test for what to fire and another for when to stop.
 */
#include "Runtime/Animation/AnimationEvent.h"

namespace
{
using Events = dynamic_array<AnimationEvent>;
using Fire = std::function<void(const AnimationEvent&)>;

// Walks from the first event while `stop` is false for the event's time, firing those `take` accepts.
template <typename Take, typename Stop>
void WalkForwards(const Events& events, const Fire& fire, Take take, Stop stop)
{
    for (size_t i = 0; i < events.size(); ++i)
    {
        // The time is read before the handler runs, so the stop test does not depend on an array
        // the handler may have changed.
        const float time = events[i].time;
        if (take(time))
        {
            const AnimationEvent event = events[i]; // the handler may change the array
            fire(event);
        }
        if (stop(time))
            break;
    }
}

template <typename Take, typename Stop>
void WalkBackwards(const Events& events, const Fire& fire, Take take, Stop stop)
{
    for (size_t i = events.size(); i > 0;)
    {
        --i;
        // With five events, if the handler at index 4 leaves only two, the next index 3 is out of
        // range; the walk restarts from 2 and continues with index 1. An emptied array ends the
        // loop.
        if (i >= events.size())
        {
            // A handler removed events: go on from the last one left.
            i = events.size();
            continue;
        }
        const float time = events[i].time;
        if (take(time))
        {
            const AnimationEvent event = events[i];
            fire(event);
        }
        if (stop(time))
            break;
    }
}
} // namespace

void FireAnimationEventsBetween(const Events& events, float from, float to, bool backwards, const Fire& fire)
{
    auto never = [](float) { return false; };
    // Without this return, equal times would fall into the wrapped branch and fire the whole clip.
    if (from == to)
        return;
    if (!backwards && from < to)
        WalkForwards(
            events, fire, [&](float t) { return t > from && t <= to; }, [&](float t) { return t > to; });
    else if (!backwards)
    {
        // A step from 0.8 to 0.2 fires an event at 0.9 in the first walk and one at 0.1 in the
        // second. Neither walk stops early, as the first has its matches at the end of the array.
        WalkForwards(
            events, fire, [&](float t) { return t > from; }, never);
        WalkForwards(
            events, fire, [&](float t) { return t <= to; }, never);
    }
    else if (to < from)
        WalkBackwards(
            events, fire, [&](float t) { return t >= to && t < from; }, [&](float t) { return t <= to; });
    else
    {
        WalkBackwards(
            events, fire, [&](float t) { return t < from; }, never);
        WalkBackwards(
            events, fire, [&](float t) { return t >= to; }, never);
    }
}
