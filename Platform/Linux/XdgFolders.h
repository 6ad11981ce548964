#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How the Linux layer places the application's folders. The environment
// variables ORVEL_DOCUMENTS_DIR, ORVEL_LIBRARY_DIR, ORVEL_CACHES_DIR and
// ORVEL_BUNDLE_DIR override them. Otherwise documents go to
// $XDG_DATA_HOME/<application>/<bundle>, the library to
// $XDG_STATE_HOME/<application> and caches to $XDG_CACHE_HOME/<application>
// (with the XDG defaults ~/.local/share, ~/.local/state and ~/.cache), where
// <application> is the executable's file name and <bundle> the main bundle's
// identifier made a safe folder name: each game keeps its own preferences and
// saved files, as a device keeps each application's. The bundle is the
// executable's folder. Only absolute paths count: relative values are
// ignored, as the XDG base-directory rules ask, because the engine changes its
// working folder at start-up.

struct UserFolderSources
{
    const char* overridePath;     // the ORVEL_* variable, or null
    const char* xdgBase;          // the XDG_* variable, or null
    const char* home;             // the user's home folder, or null
    const char* homeRelativeBase; // the XDG default below home, e.g. ".local/share"
    const char* applicationName;
};

// The bundle identifier as one folder name that stays inside its parent (the
// identifier comes with the bundle, from outside): every byte but letters,
// digits, '-', '_' and a '.' that neither leads nor follows another becomes
// '_'; an empty identifier is "unidentified".
std::string BundleFolderName(std::string_view identifier);

// Writes the folder into out; false (out empty) when no absolute base is known or it does not fit.
bool ResolveUserFolder(const UserFolderSources& sources, char* out, size_t outSize);

// ResolveUserFolder from this process's environment, home folder and
// executable name; a subfolder (not null) goes below the executable's folder.
bool ResolveApplicationFolder(const char* overrideVariable, const char* xdgVariable,
                              const char* homeRelativeBase, const char* subfolder, char* out, size_t outSize);

// The override when absolute, else the folder of the executable's absolute path.
bool ResolveBundleFolder(const char* overridePath, const char* executablePath, char* out, size_t outSize);
