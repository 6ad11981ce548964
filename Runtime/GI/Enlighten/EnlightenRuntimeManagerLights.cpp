// The runtime manager's light pass: every frame the lights that feed GI are
// fingerprinted; a light whose fingerprint is new is sent to the kit and one
// whose fingerprint went away is removed from it.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/GI/Enlighten/GIGuid.h"
#include "Runtime/GI/Enlighten/GILightUpdates.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/Lighting/Light.h"

#include <vector>

namespace
{
// The lights real-time GI takes: those whose mode is the real-time one.
constexpr int32_t kRealtimeLightMask = 4;

// The normalised distances the kit samples the falloff at.
constexpr float kFalloffDistances[16] = {
    1.0f,  1.0f,       0.68138516f, 0.5345225f, 0.44320264f, 0.37796447f, 0.32732683f,  0.2857143f,
    0.25f, 0.2182179f, 0.18898223f, 0.1611646f, 0.13363062f, 0.10482848f, 0.071428575f, 0.0f};

// The engine's light attenuation over the squared normalised distance,
// faded to 0 over its last stretch so that it reaches 0 at the range.
float LightAttenuation(float squaredDistance)
{
    constexpr float kFadeStart = 0.64f;
    if (squaredDistance >= 1.0f)
        return 0.0f;
    const float attenuation = 1.0f / (1.0f + 25.0f * squaredDistance);
    if (squaredDistance <= kFadeStart)
        return attenuation;
    return attenuation * (1.0f - (squaredDistance - kFadeStart) / (1.0f - kFadeStart));
}
} // namespace

const lkit::LightFalloffTable* EnlightenRuntimeManager::GetLightFalloffTable()
{
    if (m_LightFalloffTable != nullptr)
        return m_LightFalloffTable;
    m_LightFalloffTable = new lkit::LightFalloffTable();
    // Samples 0 and 1 lie at the range (0); the last keeps the kit's 1 at the light.
    m_LightFalloffTable->m_Samples[0] = 0.0f;
    m_LightFalloffTable->m_Samples[1] = 0.0f;
    for (int32_t i = 2; i < 15; ++i)
        m_LightFalloffTable->m_Samples[i] = LightAttenuation(kFalloffDistances[i] * kFalloffDistances[i]);
    return m_LightFalloffTable;
}

void EnlightenRuntimeManager::UpdateLights()
{
    std::vector<Light*> lights;
    CollectGILightsForMask(lights, kRealtimeLightMask);
    dynamic_array<GILightEntry> entries(kMemTempAlloc);
    entries.reserve(lights.size());
    KeySet currentKeys(kMemTempAlloc);
    for (const Light* light : lights)
    {
        const Hash128 hash = ComputeLightGIHash(*light);
        entries.push_back({hash, light->GetInstanceID()});
        currentKeys.Insert(hash);
    }
    dynamic_array<Hash128> added(kMemTempAlloc);
    dynamic_array<GILightEntry> removed(kMemTempAlloc);
    if (ComputeSetDifference(m_RegisteredLights, currentKeys, added, removed) == 0)
        return;
    // The entries' set is sorted only when something changed: an unchanged
    // scene, every frame's case, pays one set of keys.
    HashedSortedSet<GILightEntry> current(kMemTempAlloc);
    for (const GILightEntry& entry : entries)
        current.Insert(entry);
    ApplyLightChanges(added, removed, current);
}

void EnlightenRuntimeManager::ApplyLightChanges(const dynamic_array<Hash128>& added,
                                                const dynamic_array<GILightEntry>& removed,
                                                HashedSortedSet<GILightEntry>& current)
{
    for (const GILightEntry& entry : removed)
    {
        m_UpdateManager->EnqueueRemoveLight(GIGuidFromHash(entry.m_LightHash));
        m_RegisteredLights.Remove(entry.m_LightHash);
    }
    for (const Hash128& hash : added)
    {
        const GILightEntry* entry = current.Find(hash);
        if (entry == nullptr)
            continue;
        m_RegisteredLights.Insert(*entry);
        // A light gone since it was collected posts nothing; its entry goes with the next difference.
        if (const Light* light = FindLightByInstanceID(entry->m_InstanceID))
            PostLightUpdate(hash, *light, m_UpdateManager, GetLightFalloffTable());
    }
}
