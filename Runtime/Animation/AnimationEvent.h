#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>
#include <functional>

// A call an animation clip makes when playback crosses its time: the
// function to call on the target's scripts and its one parameter (data,
// object, float or int, as the function takes it). A clip holds its events
// in ascending time order, which the walk below relies on.
struct AnimationEvent
{
    float time = 0.0f;
    String functionName;
    String data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// Hands fire a copy of every event crossed when playback moves from `from`
// to `to` (forwards, or backwards when backwards is set), in the order
// playback meets them. A plain step fires from < time <= to forwards and
// to <= time < from backwards. A step that wrapped (forwards with to < from,
// backwards with to > from) fires the events after `from` to the end, then
// those from the start up to and including `to`, so an event exactly at the
// end of a wrapped step fires once, as it does at the end of a plain one.
// Equal times fire nothing. The array is read again after every call, so a
// handler may add or remove events; the walk then stays inside the array.
void FireAnimationEventsBetween(const dynamic_array<AnimationEvent>& events, float from, float to,
                                bool backwards, const std::function<void(const AnimationEvent&)>& fire);
