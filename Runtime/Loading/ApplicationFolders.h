#pragma once

#include "Runtime/Core/Strings/String.h"

// The application's standard folders as the engine reports them to scripts
// and subsystems.

// The "Data" folder inside the application's contents folder.
String GetDataFolderPath();
// "Shared": the download cache's folder name, relative; whether it exists does not matter.
const char* GetSharedFolderName();
// The documents folder, created with its parents when missing; empty when
// the platform gives none or it cannot be created.
String GetPersistentDataFolder();
// GetPersistentDataFolder for a given documents folder.
String MakePersistentDataFolder(const char* documentsFolder);
