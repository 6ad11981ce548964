#include "Runtime/Network/NetworkManager.h"

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

void NetworkManager::Reset()
{
    GlobalGameManager::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    m_AssetToPrefab.clear();
}

void RegisterClass_NetworkManager()
{
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(NetworkManager::kClassID, GlobalGameManager::kClassID, "NetworkManager",
                          sizeof(NetworkManager), &ProduceObject<NetworkManager>, false);
}
