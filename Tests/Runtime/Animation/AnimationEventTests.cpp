/*
 * Checks which events FireAnimationEventsBetween hands to its callback for a playback step, and in
 * which order. Events builds the arrays, a step is a from time, a to time and a direction, and the
 * callback collects what fired for comparison with a written-out list. The tests go from single
 * steps, to chains of steps where one starts where the last ended, to callbacks that shrink the
 * array while it is being walked.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Callers list the times in ascending order, and they are stored in that order without sorting.
dynamic_array<AnimationEvent> Events(std::initializer_list<float> times)
{
    dynamic_array<AnimationEvent> events;
    for (float time : times)
    {
        AnimationEvent event;
        event.time = time;
        // Gives each event an integer identity in hundredths, so 0.5 becomes 50. Adding 0.5 before
        // the cast rounds to nearest, as a float product may land just under the whole number.
        event.intParameter = int32_t(time * 100.0f + 0.5f);
        events.push_back(event);
    }
    return events;
}

// Steps of playback over one array of events, and what each step fires, by time.
TEST(AnimationEvents, AStepFiresTheEventsItCrossesInPlaybackOrder)
{
    const dynamic_array<AnimationEvent> events = Events({0.05f, 0.1f, 0.2f, 0.5f, 0.9f, 0.95f});
    // The start of a step is excluded and its end included. A step whose end lies on the wrong
    // side of its start for the direction wraps: forwards from 0.9 to 0.1 fires 0.95, then 0.05
    // and 0.1, but not 0.9. Equal times are an empty step, not a full loop.
    const struct
    {
        const char* name;
        float from, to;
        bool backwards;
        std::vector<float> fired;
    } cases[] = {
        {"forwards: the end, not the start", 0.2f, 0.5f, false, {0.5f}},
        {"forwards over everything", 0.0f, 1.0f, false, {0.05f, 0.1f, 0.2f, 0.5f, 0.9f, 0.95f}},
        {"forwards, wrapped past the end: the end of the step fires",
         0.9f,
         0.1f,
         false,
         {0.95f, 0.05f, 0.1f}},
        {"backwards: the end, not the start", 0.5f, 0.2f, true, {0.2f}},
        {"backwards, wrapped past the start: the end of the step fires",
         0.1f,
         0.9f,
         true,
         {0.05f, 0.95f, 0.9f}},
        {"equal times", 0.5f, 0.5f, false, {}},
        {"equal times backwards", 0.2f, 0.2f, true, {}},
        {"between two events", 0.25f, 0.4f, false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<float> fired;
        FireAnimationEventsBetween(events, c.from, c.to, c.backwards,
                                   [&](const AnimationEvent& event) { fired.push_back(event.time); });
        EXPECT_EQ(fired, c.fired);
    }
}

// Steps that follow each other fire every event once, at the step ending on it, wrapped or not.
TEST(AnimationEvents, ConsecutiveStepsFireEachEventOnce)
{
    const dynamic_array<AnimationEvent> events = Events({0.0f, 0.1f, 0.5f, 1.0f});
    // The first value of a run is only a starting point, so five times make four steps. Forwards,
    // 0.3 to 0.8 fires 50, the wrap to 0.1 fires 100, 0 and 10, the step to 0.5 fires 50 again,
    // and the step to 0.9 fires nothing.
    const std::vector<std::pair<std::vector<float>, bool>> runs = {
        {{0.3f, 0.8f, 0.1f, 0.5f, 0.9f}, false}, // wraps at 0.8 -> 0.1 (ends on 0.1)
        {{0.9f, 0.5f, 0.1f, 0.7f, 0.3f}, true},  // wraps at 0.1 -> 0.7
    };
    for (const auto& [steps, backwards] : runs)
    {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        std::vector<int32_t> fired;
        for (size_t i = 1; i < steps.size(); ++i)
            FireAnimationEventsBetween(events, steps[i - 1], steps[i], backwards,
                                       [&](const AnimationEvent& event)
                                       { fired.push_back(event.intParameter); });
        const std::vector<int32_t> expected =
            backwards ? std::vector<int32_t>{50, 10, 0, 100, 50} : std::vector<int32_t>{50, 100, 0, 10, 50};
        EXPECT_EQ(fired, expected);
    }
}

// A handler that removes events ends the walk inside the array, forwards and backwards, plain or wrapped.
TEST(AnimationEvents, AHandlerThatRemovesEventsEndsTheWalkInsideTheArray)
{
    // The second and fourth steps wrap, so the walk has a second stretch to enter after the array
    // has already shrunk.
    const struct
    {
        float from, to;
        bool backwards;
    } steps[] = {{0.0f, 1.0f, false}, {0.9f, 0.8f, false}, {1.0f, 0.0f, true}, {0.1f, 0.2f, true}};
    for (const auto& step : steps)
    {
        dynamic_array<AnimationEvent> events = Events({0.05f, 0.1f, 0.2f, 0.5f, 0.95f});
        int calls = 0;
        FireAnimationEventsBetween(events, step.from, step.to, step.backwards,
                                   [&](const AnimationEvent& event)
                                   {
                                       ++calls;
                                       // The time is read before the resize, while the event is
                                       // still in the array. The times used are all above zero.
                                       EXPECT_GT(event.time, 0.0f);
                                       // Five events shrink to three, then one, then none, which
                                       // is why at most three calls are accepted below.
                                       events.resize(events.size() > 2 ? events.size() - 2 : 0);
                                   });
        EXPECT_GE(calls, 1);
        EXPECT_LE(calls, 3);
    }
    dynamic_array<AnimationEvent> none;
    // A wrapped step over an empty array must not reach the callback, which fails the test if
    // called.
    FireAnimationEventsBetween(none, 0.9f, 0.1f, false, [](const AnimationEvent&) { ADD_FAILURE(); });
}

} // namespace
