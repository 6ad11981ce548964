#include "Runtime/Network/NetworkManager.h"

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

void RegisterClass_NetworkManager()
{
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(NetworkManager::kClassID, GlobalGameManager::kClassID, "NetworkManager",
                          sizeof(NetworkManager), &ProduceObject<NetworkManager>, false);
}
