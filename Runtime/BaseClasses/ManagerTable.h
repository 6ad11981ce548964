#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>

// The manager slots. Slots 0 to 22 hold global managers (in
// "globalgamemanagers" the manager of slot n has local ID n + 1); slots 23
// to 26 hold the level managers of the active scene.
enum ManagerSlot : int32_t
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kMonoManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshAreasSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kAdsSettingsSlot = 17,
    kClusterInputManagerSlot = 18,
    kRuntimeInitializeOnLoadManagerSlot = 19,
    kCloudWebServicesManagerSlot = 20,
    kAnalyticsManagerSlot = 21,
    kConnectSettingsSlot = 22,
    kSceneSettingsSlot = 23,
    kRenderSettingsSlot = 24,
    kLightmapSettingsSlot = 25,
    kNavMeshSettingsSlot = 26,
};

// The one instance of each manager kind, by slot, with the class ID each slot
// expects (-1 when its class is not in this build). Setting a slot only
// stores the pointer: it neither registers, loads nor destroys the manager.
// Main thread only. Slots must be 0 to 26.
class ManagerTable
{
public:
    static constexpr int32_t kSlotCount = 27;
    static constexpr int32_t kGlobalSlotCount = 23;

    GameManager* GetManager(int32_t slot) const { return m_Managers[slot]; }
    GameManager* GetManagerIfExists(int32_t slot) const { return m_Managers[slot]; }
    GameManager* GetManagerByIndex(int32_t slot) const { return GetManagerIfExists(slot); }
    bool HasManager(int32_t slot) const { return m_Managers[slot] != nullptr; }
    void SetManager(int32_t slot, GameManager* manager) { m_Managers[slot] = manager; }

    int32_t GetExpectedClassID(int32_t slot) const { return m_ClassIDs[slot]; }
    // Every slot's class looked up by name in the class registry; absent classes keep -1.
    void InitializeClassIDs();

    // The class name each slot's manager is looked up by.
    static const char* GetSlotClassName(int32_t slot);

    GameManager* m_Managers[kSlotCount];
    int32_t m_ClassIDs[kSlotCount];
};

// The process-wide table, zero-filled before any code runs.
ManagerTable& GetManagerTable();
// InitializeClassIDs on the process-wide table; once at engine start, after the class registry.
void InitializeManagerTableClassIDs();
