#include "Runtime/BaseClasses/ManagerTable.h"

namespace
{
constexpr const char* kSlotClassNames[ManagerTable::kSlotCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "MonoManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshAreas",
    "Physics2DSettings",
    "OrvelAdsSettings",
    "ClusterInputManager",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "OrvelAnalyticsManager",
    "OrvelConnectSettings",
    "SceneSettings",
    "RenderSettings",
    "LightmapSettings",
    "NavMeshSettings",
};

// Static storage: zero-filled before any constructor runs.
ManagerTable s_ManagerTable;
} // namespace

void ManagerTable::InitializeClassIDs()
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        m_ClassIDs[slot] = Object::ClassIDOfName(kSlotClassNames[slot]);
}

const char* ManagerTable::GetSlotClassName(int32_t slot)
{
    return kSlotClassNames[slot];
}

ManagerTable& GetManagerTable()
{
    return s_ManagerTable;
}

void InitializeManagerTableClassIDs()
{
    s_ManagerTable.InitializeClassIDs();
}
