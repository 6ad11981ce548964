#pragma once

#include "Platform/AppKitLinux/PropertyList.h"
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

// How the application was distributed, from the bundle's provisioning
// profile: 0 none (store builds; also an unreadable profile, which is
// reported once), 1 a profile that neither provisions all devices nor lists
// any, 2 development (devices listed, "get-task-allow" true), 3 ad hoc
// (devices listed otherwise), 4 all devices. Determined once per process
// (until ResetApplicationInfo); safe from any thread.
int32_t GetInstallMode();
// The mode for a profile already read (its root dictionary).
int32_t InstallModeOfProfile(const appkit::PropertyList& profile);

// Drops what was kept and reads later questions from the bundle folder
// given (null: the main bundle). Start-up never needs it; tests and tools do.
void ResetApplicationInfo(const char* bundleFolder);
