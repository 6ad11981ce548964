#include "Runtime/BaseClasses/GameManagerLoading.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
constexpr int32_t kPreloadedSlots[] = {kPlayerSettingsSlot,  kInputManagerSlot,
                                       kBuildSettingsSlot,   kGraphicsSettingsSlot,
                                       kQualitySettingsSlot, kRuntimeInitializeOnLoadManagerSlot};

GameManager* LoadManager(const char* path, int32_t slot)
{
    const int32_t instanceID = GetPersistentManager()->InstanceIDForPathAndLocalID(path, slot + 1);
    Object* object = DereferenceInstanceID(instanceID);
    // Whatever the file holds there must at least be a manager before the table may hold it.
    return object != nullptr && object->IsDerivedFrom(GameManager::kClassID)
               ? static_cast<GameManager*>(object)
               : nullptr;
}
// A missing or unreadable file is an error of its own, with its path, besides the caller's message.
void LogFileError(const char* path)
{
    const String error = GetPersistentManager()->GetLoadError(path);
    if (!error.empty())
        ORVEL_LOG_ERROR(error.c_str());
}
// Placeholder classes (no factory) only keep their ID and name.
bool IsImplementedClass(int32_t classID)
{
    const ClassInfo* info = classID != -1 ? Object::ClassIDToClassInfo(classID) : nullptr;
    return info != nullptr && info->factory != nullptr;
}
} // namespace

String PreloadGlobalManagers(const char* globalManagersPath)
{
    ManagerTable& table = GetManagerTable();
    for (int32_t i = 0; i < int32_t(sizeof(kPreloadedSlots) / sizeof(kPreloadedSlots[0])); ++i)
    {
        const int32_t slot = kPreloadedSlots[i];
        // A manager whose class this build does not implement cannot be required of the content.
        if (!IsImplementedClass(table.GetExpectedClassID(slot)))
            continue;
        GameManager* manager = LoadManager(globalManagersPath, slot);
        // A manager of another class never enters the slot: its readers cast what they find there.
        const bool expected = manager != nullptr && manager->IsDerivedFrom(table.GetExpectedClassID(slot));
        table.SetManager(slot, expected ? manager : nullptr);
        if (!expected)
        {
            LogFileError(globalManagersPath);
            return String(Format("Could..... not preload global game manager #%i   i=%i", slot, i).c_str());
        }
    }
    return String();
}

String LoadGlobalManagers(const char* globalManagersPath, const char* assetsPath, uint32_t slotMask)
{
    ManagerTable& table = GetManagerTable();
    PersistentManager& manager = *GetPersistentManager();
    LogFileError(globalManagersPath);
    for (int32_t slot = 0; slot < ManagerTable::kGlobalSlotCount; ++slot)
    {
        if ((slotMask & (1u << slot)) != 0 && table.GetExpectedClassID(slot) != -1)
            table.SetManager(slot, LoadManager(globalManagersPath, slot));
    }

    const int32_t preloadID = manager.InstanceIDForPathAndLocalID(assetsPath, 1);
    auto* preload = static_cast<PreloadData*>(DereferenceInstanceIDOfClass(preloadID, PreloadData::kClassID));
    if (preload == nullptr)
    {
        LogFileError(assetsPath);
        return String("PreloadData is missing. It should always be there.");
    }
    dynamic_array<int32_t> assets(kMemTempJobAlloc);
    preload->GetAssetInstanceIDs(assets);
    LoadProgress progress;
    manager.LoadObjectsThreaded(assets.data(), assets.size(), progress);

    if (manager.LoadFileCompletely(assetsPath) != 0)
        return String("PlayerInitEngineGraphics: Loading game manager assets failed");
    manager.ReserveLowInstanceIDs();
    return String();
}
