#include "Runtime/BaseClasses/GameManagerLoading.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"

namespace
{
constexpr int32_t kPreloadDataClassID = 150;
PreloadDataAssets s_PreloadDataAssets = nullptr;

constexpr int32_t kPreloadedSlots[] = {kPlayerSettingsSlot,  kInputManagerSlot,
                                       kBuildSettingsSlot,   kGraphicsSettingsSlot,
                                       kQualitySettingsSlot, kRuntimeInitializeOnLoadManagerSlot};

GameManager* LoadManager(PersistentManagerInterface* files, const char* path, int32_t slot)
{
    const int32_t instanceID = files != nullptr ? files->InstanceIDForPathAndLocalID(path, slot + 1) : 0;
    Object* object = DereferenceInstanceID(instanceID);
    // Whatever the file holds there must at least be a manager before the table may hold it.
    return object != nullptr && object->IsDerivedFrom(GameManager::kClassID)
               ? static_cast<GameManager*>(object)
               : nullptr;
}
// A missing or unreadable file is an error of its own, with its path, besides the caller's message.
void LogFileError(PersistentManagerInterface* files, const char* path)
{
    const String error = files != nullptr ? files->GetLoadError(path) : String();
    if (!error.empty())
        ORVEL_LOG_ERROR(error.c_str());
}
// A damaged object of a critical file fails the start as a missing one does; empty when all read as stored.
String DamageError(PersistentManagerInterface* files, const char* path)
{
    return files != nullptr ? files->GetLoadError(path) : String();
}
// Placeholder classes (no factory) only keep their ID and name.
bool IsImplementedClass(int32_t classID)
{
    const ClassInfo* info = classID != -1 ? Object::ClassIDToClassInfo(classID) : nullptr;
    return info != nullptr && info->factory != nullptr;
}
} // namespace

void SetPreloadDataAssets(PreloadDataAssets read)
{
    s_PreloadDataAssets = read;
}

String PreloadGlobalManagers(const char* globalManagersPath)
{
    ManagerTable& table = GetManagerTable();
    PersistentManagerInterface* files = GetPersistentManagerInterface();
    for (int32_t i = 0; i < int32_t(sizeof(kPreloadedSlots) / sizeof(kPreloadedSlots[0])); ++i)
    {
        const int32_t slot = kPreloadedSlots[i];
        // A manager whose class this build does not implement cannot be required of the content.
        if (!IsImplementedClass(table.GetExpectedClassID(slot)))
            continue;
        GameManager* manager = LoadManager(files, globalManagersPath, slot);
        // A manager of another class never enters the slot: its readers cast what they find there.
        const bool expected = manager != nullptr && manager->IsDerivedFrom(table.GetExpectedClassID(slot));
        table.SetManager(slot, expected ? manager : nullptr);
        if (!expected)
        {
            LogFileError(files, globalManagersPath);
            return String(Format("Could..... not preload global game manager #%i   i=%i", slot, i).c_str());
        }
    }
    return DamageError(files, globalManagersPath);
}

String LoadGlobalManagers(const char* globalManagersPath, const char* assetsPath, uint32_t slotMask)
{
    ManagerTable& table = GetManagerTable();
    PersistentManagerInterface* files = GetPersistentManagerInterface();
    LogFileError(files, globalManagersPath);
    for (int32_t slot = 0; slot < ManagerTable::kGlobalSlotCount; ++slot)
    {
        if ((slotMask & (1u << slot)) != 0 && table.GetExpectedClassID(slot) != -1)
            table.SetManager(slot, LoadManager(files, globalManagersPath, slot));
    }

    const int32_t preloadID = files != nullptr ? files->InstanceIDForPathAndLocalID(assetsPath, 1) : 0;
    Object* preload = DereferenceInstanceIDOfClass(preloadID, kPreloadDataClassID);
    if (preload == nullptr || s_PreloadDataAssets == nullptr)
    {
        LogFileError(files, assetsPath);
        return String("PreloadData is missing. It should always be there.");
    }
    dynamic_array<int32_t> assets(kMemTempJobAlloc);
    s_PreloadDataAssets(*preload, assets);
    files->LoadObjects(assets.data(), assets.size());

    if (files->LoadFileCompletely(assetsPath) != 0)
        return String("PlayerInitEngineGraphics: Loading game manager assets failed");
    files->ReserveLowInstanceIDs();
    const String managersDamage = DamageError(files, globalManagersPath);
    return !managersDamage.empty() ? managersDamage : DamageError(files, assetsPath);
}
