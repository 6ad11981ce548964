#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// The application facts read once from the bundle and kept for the process:
// its identifier, its version and the install mode. An empty text means
// "not read yet": a bundle that gives none is asked again on the next call.
// Main thread only.

// "CFBundleIdentifier" of the bundle's information file.
String GetBundleIdentifier();
// "CFBundleVersion" when the file has one, else "CFBundleShortVersionString".
String GetBundleVersion();
// The launch screen's storyboard name ("UILaunchStoryboardName"), read on
// the first call only; null when the bundle names none. The text stays valid.
const char* GetLaunchStoryboardName();

void SetApplicationInfoIdentifier(const char* identifier);
void SetApplicationInfoVersion(const char* version);
int32_t GetApplicationInfoInstallMode();
void SetApplicationInfoInstallMode(int32_t mode);

// Drops what was kept and reads later questions from the bundle folder
// given (null: the main bundle). Start-up never needs it; tests and tools do.
void ResetApplicationInfo(const char* bundleFolder);
