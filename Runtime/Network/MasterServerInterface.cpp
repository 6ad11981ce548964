#include "Runtime/Network/MasterServerInterface.h"

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

void RegisterClass_MasterServerInterface()
{
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(MasterServerInterface::kClassID, GlobalGameManager::kClassID,
                          "MasterServerInterface", sizeof(MasterServerInterface),
                          &ProduceObject<MasterServerInterface>, false);
}
