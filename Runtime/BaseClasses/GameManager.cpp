#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"

namespace
{
const bool s_PlayModeActive = true;
}

void GameManager::PrepareForDestroy()
{
    ManagerTable& table = GetManagerTable();
    for (int32_t slot = 0; slot < ManagerTable::kSlotCount; ++slot)
    {
        if (table.GetManagerIfExists(slot) == this)
            table.SetManager(slot, nullptr);
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)

void RegisterClass_GameManager()
{
    if (Object::ClassIDToClassInfo(Object::kClassID) == nullptr)
        Object::RegisterObjectClass();
    Object::RegisterClass(GameManager::kClassID, Object::kClassID, "GameManager", sizeof(GameManager),
                          &ProduceNothing, true);
}

void RegisterClass_GlobalGameManager()
{
    if (Object::ClassIDToClassInfo(GameManager::kClassID) == nullptr)
        RegisterClass_GameManager();
    Object::RegisterClass(GlobalGameManager::kClassID, GameManager::kClassID, "GlobalGameManager",
                          sizeof(GlobalGameManager), &ProduceNothing, true);
}

void RegisterClass_LevelGameManager()
{
    if (Object::ClassIDToClassInfo(GameManager::kClassID) == nullptr)
        RegisterClass_GameManager();
    Object::RegisterClass(LevelGameManager::kClassID, GameManager::kClassID, "LevelGameManager",
                          sizeof(LevelGameManager), &ProduceNothing, true);
}

bool IsPlayModeActive()
{
    return s_PlayModeActive;
}
