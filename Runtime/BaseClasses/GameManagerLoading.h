#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>

class Object;

// Start-up loading of the global managers into the manager table. Both
// answer an error text, empty on success; the start-up caller prints it and
// fails the start. An object of either file that did not read as stored
// (see PersistentManagerInterface::GetLoadError) fails them too: the files
// are critical.

// The managers needed before graphics (player, input, build, graphics and
// quality settings, runtime-initialise-on-load manager); stops at the first
// one that is missing or of the wrong class. Slots whose class this build
// only has as a placeholder are skipped.
String PreloadGlobalManagers(const char* globalManagersPath);
// Every other global manager of this build whose mask bit is set (a missing
// one leaves its slot null), then the preload data and the whole assets file.
// Afterwards file objects get IDs from 10002 and run-time objects from -10002.
String LoadGlobalManagers(const char* globalManagersPath, const char* assetsPath, uint32_t slotMask);

// How the global-manager loading reads the assets a preload data object
// (class 150) names, in file order; installed by that class's registration.
// Without it no preload data is found.
using PreloadDataAssets = void (*)(const Object& preloadData, dynamic_array<int32_t>& assets);
void SetPreloadDataAssets(PreloadDataAssets read);
