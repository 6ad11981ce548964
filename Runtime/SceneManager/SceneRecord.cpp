/*
 * Derives a scene's name from its path and takes its level managers through three stages:
 * SetupLevelManagers picks them from the loaded objects or produces them, InstallLevelManagers
 * puts them into the manager table, and DestroyLevelManagers ends them. The record holds instance
 * IDs, not pointers, so each stage looks the objects up again and skips an ID that no longer
 * resolves. Setup has to come before install, which only reads the IDs.
 */
#include "Runtime/SceneManager/SceneRecord.h"

#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

#include <cstdio>
#include <cstring>

// "Levels/v1.2/Cave.unity" gives "Cave". The dot is searched for only after the last slash, so one
// in a folder name cannot cut the result; without a dot the whole last component is the name.
String SceneNameFromPath(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* start = slash != nullptr ? slash + 1 : path;
    const char* dot = std::strrchr(start, '.');
    return String(start, dot != nullptr ? static_cast<size_t>(dot - start) : std::strlen(start));
}

SceneRecord::SceneRecord(int32_t handle, const char* path, const char* sharedAssets, int32_t buildIndex)
    : m_Handle(handle), m_Path(path), m_Name(SceneNameFromPath(path)), m_SharedAssets(sharedAssets),
      m_BuildIndex(buildIndex)
{
}

SceneRecord::~SceneRecord() = default;

void SceneRecord::SetupLevelManagers(SceneRecord& scene, AfterLoadQueue& loaded)
{
    const ManagerTable& table = GetManagerTable();
    // Cleared up front, because the duplicate test below treats an ID that resolves as a manager
    // already found in this pass.
    for (int32_t k = 0; k < kLevelManagerCount; ++k)
        scene.m_LevelManagers[k] = 0;
    for (int32_t k = 0; k < kLevelManagerCount; ++k)
    {
        const int32_t classID = table.GetExpectedClassID(kFirstLevelSlot + k);
        for (const AfterLoadQueue::Item& item : loaded.GetQueue(0))
        {
            // The class must match exactly, so an object of a derived class does not take the
            // slot; -1 marks a slot without a class.
            if (classID == -1 || item.classID != classID)
                continue;
            // The first live match keeps the slot; later ones are logged and passed over.
            if (DereferenceInstanceID(scene.m_LevelManagers[k]) != nullptr)
            {
                char message[160];
                std::snprintf(message, sizeof(message), "Multiple managers are loaded of type: %s",
                              Object::ClassNameOfID(classID));
                ORVEL_LOG_ERROR(message);
                continue;
            }
            // A null object or a class outside LevelGameManager leaves 0, and the next loop then
            // fills the slot.
            const bool isLevelManager =
                item.object != nullptr && IsDerivedFromClassID(item.classID, LevelGameManager::kClassID);
            scene.m_LevelManagers[k] = isLevelManager ? item.instanceID : 0;
        }
    }
    for (int32_t k = 0; k < kLevelManagerCount; ++k)
    {
        const int32_t classID = table.GetExpectedClassID(kFirstLevelSlot + k);
        if (classID == -1 || DereferenceInstanceID(scene.m_LevelManagers[k]) != nullptr)
            continue;
        Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
        if (manager == nullptr)
            continue;
        // A produced manager has read no stored data, so it is reset before AfterLoad runs.
        manager->Reset();
        manager->AfterLoad(0);
        manager->SetName(Object::ClassNameOfID(classID));
        scene.m_LevelManagers[k] = manager->GetInstanceID();
    }
}

void SceneRecord::InstallLevelManagers(SceneRecord& scene)
{
    ManagerTable& table = GetManagerTable();
    for (int32_t k = 0; k < kLevelManagerCount; ++k)
    {
        // Asking for the GameManager class is what makes the static_cast below valid.
        Object* manager = DereferenceInstanceIDOfClass(scene.m_LevelManagers[k], GameManager::kClassID);
        if (manager != nullptr)
            table.SetManager(kFirstLevelSlot + k, static_cast<GameManager*>(manager));
    }
}

void SceneRecord::DestroyLevelManagers()
{
    for (int32_t k = 0; k < kLevelManagerCount; ++k)
    {
        if (Object* manager = DereferenceInstanceID(m_LevelManagers[k]))
            DestroyObjectInstance(manager);
        m_LevelManagers[k] = 0;
    }
}
