#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"

#include <cstdint>

class ActiveLights;
struct CulledRenderer;

// Each visible renderer's lights for the forward path, most important
// first, found on the job workers after a camera culled.

// One light of a renderer's list: its index in the camera's active lights.
struct ObjectLightEntry
{
    int32_t lightIndex = 0;
    float importance = 0.0f;
};

// Renderer i's entries are entries[offsets[i]] .. entries[offsets[i + 1]].
struct ObjectLightLists
{
    dynamic_array<ObjectLightEntry> entries = dynamic_array<ObjectLightEntry>(kMemTempJobAlloc);
    dynamic_array<int32_t> offsets = dynamic_array<int32_t>(kMemTempJobAlloc);
};

// What the scene's light probes offer; renderers lit by probes (outside the
// vertex-lit path) skip lights that are baked as well as real-time.
struct LightProbeAvailability
{
    bool hasTetrahedra = false;
    bool hasProbes = false;
};

// Schedules the lists of the renderers for the rendering path (0 vertex-lit,
// 1 forward, 2 light pre-pass, 3 deferred: on the last two only renderers
// the deferred pass cannot light get a list; the others get none). Reads the
// renderers' materials here; the jobs read their layer, lightmap and probe
// use and write their off-screen-lights flags. The renderers, the active
// lights and the output stay in place and unchanged until the fence is
// synced. The output is cleared first; without lights every renderer's list
// is empty at once, and no job runs; work of one block (a few renderers and
// lights) is done at once on the calling thread, the fence left empty.
void ScheduleObjectLightLists(JobFence& fence, int32_t renderPath, CulledRenderer* renderers,
                              int32_t rendererCount, const ActiveLights& lights,
                              LightProbeAvailability probes, ObjectLightLists& output);
