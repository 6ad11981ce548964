#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// The frame record a director graph hands to its playables: advanced once
// per frame (or per fixed step) by the director manager before any playable
// of the graph sees it.
struct DirectorFrameData
{
    uint32_t frameID = 0; // incremented by every advance
    double time = 0.0;    // seconds
    double previousTime = 0.0;
    float timeScale = 1.0f;
    uint8_t workerSafe = 1; // every playable the bind walk met can be prepared on a worker
    uint32_t flags = 0;     // kDirectorTopologyChanged; cleared by every advance
    ScriptingObjectPtr userData = nullptr;
};

constexpr uint32_t kDirectorTopologyChanged = 1;

// What a script's "PrepareFrame" and "ProcessFrame" receive by value; the
// managed FrameData struct has this layout.
struct DirectorScriptFrameData
{
    uint32_t frameID;
    double time;
    double previousTime;
    float timeScale;
};
static_assert(sizeof(DirectorScriptFrameData) == 32, "the managed struct's layout");
