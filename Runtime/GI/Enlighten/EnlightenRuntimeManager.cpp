/*
 * Runs the GI module's lifetime and the kit's work in each frame. InitializeGIModule installs the
 * kit's allocator, makes the single manager and hooks GIModuleUpdate into the player loop;
 * CleanupGIModule undoes this. Update rebuilds the kit's update manager when the worker count
 * changed, skips the frame while the kit's pending limit is reached, and otherwise queues albedo,
 * environment, lights and settings before the kit runs and dirty atlas textures are uploaded.
 * Albedo requests pass through two queues, first renders, then sends.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDebugView.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/ProcessorCount.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GI/Enlighten/GIKitReport.h"
#include "Runtime/GI/Enlighten/GILightUpdates.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace
{
lkit::AnsiAllocator* s_KitAllocator = nullptr;
EnlightenRuntimeManager* s_Manager = nullptr;
// The cleanup list is registered once: removing an entry while the list runs would skip the next one.
bool s_CleanupRegistered = false;

constexpr int32_t kDefaultCPUUsage = 25;
constexpr float kWorkerValue16 = 0.2f;

// The manager's settings: the GI settings' three scales, 1 each without lightmap settings.
struct WorkerScales
{
    float indirectOutputScale = 1.0f;
    float bounceScale = 1.0f;
    float temporalCoherenceThreshold = 1.0f;
};

WorkerScales ReadWorkerScales()
{
    WorkerScales scales;
    if (const LightmapSettings* settings = GetLightmapSettingsIfExists())
    {
        scales.indirectOutputScale = settings->m_GISettings.m_IndirectOutputScale;
        scales.bounceScale = settings->m_GISettings.m_BounceScale;
        scales.temporalCoherenceThreshold = settings->m_GISettings.m_TemporalCoherenceThreshold;
    }
    return scales;
}

bool AreRealtimeLightmapsEnabled()
{
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    return settings != nullptr && settings->m_GISettings.m_EnableRealtimeLightmaps;
}

void CleanupGIModuleCallback()
{
    CleanupGIModule();
}
} // namespace

EnlightenRuntimeManager::EnlightenRuntimeManager() : m_ProcessorCount(std::max(1, ::GetProcessorCount()))
{
    // The one environment every system and probe set is told to use.
    const uint64_t environmentWords[2] = {0, 8};
    std::memcpy(m_EnvironmentGuid.bytes, environmentWords, sizeof(environmentWords));
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    // The light probes lose their real-time coefficients first, before the probe sets and this
    // manager's output array go.
    if (LightProbes* probes = GetLightProbes())
        probes->SetRealtimeCoefficients(nullptr, 0);
    RemoveAllSystemsAndProbeSets(true);
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Update();
    m_PendingAlbedoRenders.Clear();
    m_PendingAlbedoSends.Clear();
    ReleaseAllAtlasTextures();
    m_RegisteredLights.Clear();
    m_LastEnvironmentHash = Hash128();
    // The workers must be stopped before the environment buffer and the falloff table are freed;
    // the light records handed to the kit carry that table.
    ReleaseUpdateManager();
    if (m_EnvironmentBuffer != nullptr)
        ORVEL_FREE(kMemGI, m_EnvironmentBuffer);
    delete m_LightFalloffTable;
}

int32_t EnlightenRuntimeManager::ComputeGIWorkerCount(int32_t processorCount, int32_t cpuUsagePercent)
{
    // The share is clamped to 0..1 and the product rounded down: 8 processors at 25 percent give 2
    // workers, 6 give 1.5 and so 1, and 0 percent still gives 1.
    const float share = std::clamp(float(cpuUsagePercent) / 100.0f, 0.0f, 1.0f);
    const int32_t workers = std::min(int32_t(std::floor(float(processorCount) * share)), processorCount);
    return workers < 2 ? 1 : workers;
}

int32_t EnlightenRuntimeManager::CalculateGIWorkerCount(int32_t processorCount)
{
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    return ComputeGIWorkerCount(processorCount,
                                settings != nullptr ? settings->m_RuntimeCPUUsage : kDefaultCPUUsage);
}

// Waits for queued work and stops the workers before the release, so no solve is running when the
// update manager goes. The thread group follows the manager that was created with it, and its
// pointer in m_Properties is cleared so that it does not dangle. Either object may be absent.
void EnlightenRuntimeManager::ReleaseUpdateManager()
{
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->FlushAndWait();
        m_UpdateManager->StopWorkerThreads();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    if (m_ThreadGroup != nullptr)
    {
        m_ThreadGroup->Release();
        m_ThreadGroup = nullptr;
    }
    m_Properties.m_ThreadGroup = nullptr;
}

void EnlightenRuntimeManager::RecreateUpdateManager()
{
    // False here, where the destructor passes true: the loaded GI data has to stay, since
    // SyncWithLoadedData below registers the systems and probe sets from it again.
    RemoveAllSystemsAndProbeSets(false);
    ReleaseUpdateManager();
    // Lights and the environment go to the new manager again.
    m_RegisteredLights.Clear();
    m_LastEnvironmentHash = Hash128();

    m_Properties = lkit::UpdateManagerProperties();
    m_Properties.m_TextureAllocator = &m_TextureAllocator;
    m_WorkerCount = CalculateGIWorkerCount(m_ProcessorCount);
    m_ThreadGroup = new HLRTThreadGroup(m_WorkerCount);
    m_Properties.m_ThreadGroup = m_ThreadGroup;
    m_UpdateManager = HLRTManager::Create(m_Properties);
    // Forced, because m_WorkerProperties may already match the settings while the new update
    // manager has received nothing.
    UpdateWorkerProperties(true);

    LightProbes* probes = GetLightProbes();
    SyncWithLoadedData(probes != nullptr ? probes->GetProbeSetLookup() : ProbeSetLookup());
}

void EnlightenRuntimeManager::MarkAllUpdateCountersStale()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->SetUpdateCounter(-1);
}

bool EnlightenRuntimeManager::UpdateWorkerProperties(bool force)
{
    const WorkerScales scales = ReadWorkerScales();
    lkit::UpdateManagerWorkerProperties& properties = m_WorkerProperties;
    const bool unchanged = scales.indirectOutputScale == properties.m_IndirectOutputScale &&
                           scales.bounceScale == properties.m_BounceScale &&
                           scales.temporalCoherenceThreshold == properties.m_TemporalCoherenceThreshold;
    if (!force && unchanged && properties.m_ForcePush == 0 && properties.m_Mode == 2)
        return false;
    properties.m_Value16 = kWorkerValue16;
    properties.m_ForcePush = 0;
    properties.m_IndirectOutputScale = scales.indirectOutputScale;
    properties.m_BounceScale = scales.bounceScale;
    properties.m_TemporalCoherenceThreshold = scales.temporalCoherenceThreshold;
    properties.m_Mode = 2;
    if (m_UpdateManager != nullptr)
        m_UpdateManager->SetWorkerProperties(properties);
    MarkAllUpdateCountersStale();
    return true;
}

void EnlightenRuntimeManager::Update()
{
    if (!AreRealtimeLightmapsEnabled() || m_UpdateManager == nullptr)
        return;
    // Picks up a changed CPU-usage setting: with 8 processors, 25 to 50 percent moves the count
    // from 2 to 4. This comes before the pending check, so a rebuild can start with a solve in
    // flight; ReleaseUpdateManager waits for it.
    if (CalculateGIWorkerCount(m_ProcessorCount) != m_WorkerCount)
        RecreateUpdateManager();
    // Queued albedo requests and dirty marks stay as they are for a later frame.
    if (m_UpdateManager->IsPendingUpdateLimitReached())
        return;
    // Must come before the sends below, since it fills m_PendingAlbedoSends; a system rendered now
    // is sent in the same frame.
    ProcessAlbedoRenders();
    UpdateEnvironment();
    UpdateLights();
    UpdateWorkerProperties(false);
    if (!m_PendingAlbedoSends.empty())
    {
        // Counts frames that sent albedo, not systems: three queued systems add 1.
        ++m_AlbedoUpdateCount;
        for (const Hash128& guid : m_PendingAlbedoSends)
            if (!IssueAlbedoUpdate(guid))
                ORVEL_LOG_ERROR("Failed to issue albedo update.");
        // A failed send is logged and dropped with the rest, not retried next frame.
        m_PendingAlbedoSends.Clear();
    }
    m_UpdateManager->Update();
    UploadDirtyAtlasTextures();
    ReleaseUnreferencedAtlasTextures();
    // Atlas textures made or destroyed since the table was handed out (a
    // system the kit made or released since) reach the renderers now.
    if (m_AtlasTexturesChanged)
        PublishRealtimeLightmaps();
}

void EnlightenRuntimeManager::UploadDirtyAtlasTextures()
{
    bool uploaded = false;
    for (auto& [atlasHash, record] : m_AtlasTextures)
    {
        for (int32_t slot = 0; slot < AtlasTextureRecord::kTextureCount; ++slot)
        {
            if (record->dirty[slot] == 0)
                continue;
            record->dirty[slot] = 0;
            // Set before the lookup, so a dirty slot whose texture is already gone still counts.
            // The counter rises by one per call, however many slots were dirty.
            uploaded = true;
            if (Texture2D* texture = dynamic_cast<Texture2D*>(FindObjectByInstanceID(record->textures[slot])))
                texture->UploadWithoutMipRebuild();
        }
    }
    if (uploaded)
        ++m_OutputTextureUpdateCount;
}

void EnlightenRuntimeManager::ReleaseUnreferencedAtlasTextures()
{
    for (auto it = m_AtlasTextures.begin(); it != m_AtlasTextures.end();)
    {
        if (it->second->referenceCount.load() != 0)
        {
            ++it;
            continue;
        }
        ReleaseAtlasTextures(*it->second);
        delete it->second;
        it = m_AtlasTextures.erase(it);
        // Makes Update publish the texture table again in the same frame, so renderers stop using
        // the destroyed textures.
        m_AtlasTexturesChanged = true;
    }
}

void EnlightenRuntimeManager::ReleaseAllAtlasTextures()
{
    for (auto& [atlasHash, record] : m_AtlasTextures)
    {
        // The kit released its systems above, so nothing can still reference the textures.
        record->referenceCount.store(0);
        // ReleaseAtlasTextures keeps a record that is still referenced whole, so without the reset
        // to zero its textures would outlive the record.
        ReleaseAtlasTextures(*record);
        delete record;
    }
    m_AtlasTextures.clear();
}

Hash128 EnlightenRuntimeManager::GetSystemDataHash(const Hash128& guid) const
{
    auto found = m_GuidToSystemHash.find(guid);
    return found != m_GuidToSystemHash.end() ? found->second : Hash128();
}

bool EnlightenRuntimeManager::UpdateRendererAlbedo(int32_t rendererInstanceID)
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return false;
    const Hash128 guid = settings->GetSceneMapping().GetRendererInputSystemHash(rendererInstanceID);
    if (guid == Hash128())
        return false;
    // Only queued here; rendering and sending happen in Update. True means the renderer belongs to
    // a system, not that its albedo was rendered.
    m_PendingAlbedoRenders.Insert(guid);
    return true;
}

void EnlightenRuntimeManager::UpdateAllAlbedo()
{
    for (const GIRegistration& registration : m_RegisteredSystems)
        m_PendingAlbedoRenders.Insert(registration.m_KitGuid);
}

void InitializeGIModule()
{
    if (s_Manager != nullptr)
        return;
    s_KitAllocator =
        new (ORVEL_MALLOC_ALIGNED(kMemGI, sizeof(lkit::AnsiAllocator), 16)) lkit::AnsiAllocator();
    // The allocator has to be in place before the manager is constructed, and CleanupGIModule
    // takes it away only after the manager is destroyed, so kit memory goes back to the allocator
    // it came from.
    lkit::SetMemoryAllocator(s_KitAllocator);
    InstallGIKitReportHook();
    s_Manager =
        new (ORVEL_MALLOC_ALIGNED(kMemGI, sizeof(EnlightenRuntimeManager), 16)) EnlightenRuntimeManager();
    SetIEnlighten(s_Manager);
    if (!s_CleanupRegistered)
        GetCallbackRegistry().beforeDestroyRemainingObjects.Register(&CleanupGIModuleCallback);
    s_CleanupRegistered = true;
    GetPlayerLoopCallbacks().hooks[kHookRealtimeGI] = &GIModuleUpdate;
    GIDebugView::Install();
}

// Reached from both the object clean-up callback and the module's clean-up entry; whichever comes
// second finds s_Manager null and returns.
void CleanupGIModule()
{
    if (s_Manager == nullptr)
        return;
    GIDebugView::Remove();
    // Leaves the hook alone if another function has been installed there since.
    if (GetPlayerLoopCallbacks().hooks[kHookRealtimeGI] == &GIModuleUpdate)
        GetPlayerLoopCallbacks().hooks[kHookRealtimeGI] = nullptr;
    SetIEnlighten(nullptr);
    // The manager was built with placement new, so its destructor is called by hand before the
    // block is freed. GetRuntimeManager still returns the manager during this teardown.
    s_Manager->~EnlightenRuntimeManager();
    ORVEL_FREE(kMemGI, s_Manager);
    s_Manager = nullptr;
    RemoveGIKitReportHook();
    lkit::SetMemoryAllocator(nullptr);
    s_KitAllocator->~AnsiAllocator();
    ORVEL_FREE(kMemGI, s_KitAllocator);
    s_KitAllocator = nullptr;
}

void GIModuleUpdate()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

void RegisterGIModule()
{
    // The module list runs at every engine start of a process: one entry serves them all.
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    // The clean-up entry serves programs that never run the engine's object
    // clean-up (tools, tests): without it their manager and its threads would outlive them.
    RegisterInitializeAndCleanup([](void*) { InitializeGIModule(); }, [](void*) { CleanupGIModule(); }, 0,
                                 nullptr);
}

bool IsRuntimeManagerCreated()
{
    return s_Manager != nullptr;
}

EnlightenRuntimeManager* GetRuntimeManager()
{
    return s_Manager;
}
