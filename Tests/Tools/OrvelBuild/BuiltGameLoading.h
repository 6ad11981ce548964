#pragma once

#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Opens a game folder orvel-build wrote, as the player does: the file system,
// the read manager, the persistent manager in FOLDER/Data and the built-in
// resource files; with resources, also the resource manager from the global
// managers. Fails the test (fatally) when a step fails.
inline void OpenBuiltGame(const std::string& folder, bool resources)
{
    InitializeFileSystem();
    InitializeManagerTableClassIDs();
    ASSERT_TRUE(CreateAsyncReadManager());
    SetCurrentDirectory((folder + "/Data").c_str());
    CreatePersistentManager();
    RegisterBuiltinResourceFiles(folder.c_str());
    if (!resources)
        return;
    ASSERT_STREQ(
        LoadGlobalManagers("globalgamemanagers", "globalgamemanagers.assets", 1u << kResourceManagerSlot)
            .c_str(),
        "");
}

// Undoes OpenBuiltGame: the manager slots emptied, every object deleted, the
// managers destroyed and the current folder reset.
inline void CloseBuiltGame()
{
    for (int32_t slot = 0; slot < ManagerTable::kSlotCount; ++slot)
        GetManagerTable().SetManager(slot, nullptr);
    DeleteEveryObject();
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    ResetCurrentDirectory();
}
