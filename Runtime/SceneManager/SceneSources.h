#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// Where the scenes a script loads by name or index come from: the build's
// scene list and the scenes of the loaded asset bundles. Both live in the
// player, above the scene manager, so the player installs one at start-up;
// without one no scene resolves. Main thread only.
class ISceneSources
{
public:
    virtual ~ISceneSources() = default;

    virtual int32_t GetBuildSceneCount() const = 0;
    // The build index of the named scene; -1 when the build lists none of that name.
    virtual int32_t FindBuildScene(const char* name) const = 0;
    // The scene's path and the file its objects are stored in; false for an index outside the list.
    virtual bool GetBuildScene(int32_t index, String& scenePath, String& levelFile) const = 0;
    // The path of the named scene in a loaded asset bundle; empty when no loaded bundle has it.
    virtual String GetBundleScenePath(const char* name) const = 0;
};

// Null uninstalls; the caller keeps ownership.
void SetSceneSources(ISceneSources* sources);
ISceneSources* GetSceneSources();
