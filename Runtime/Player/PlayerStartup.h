#pragma once

#include "Runtime/Core/Strings/String.h"

class LoadSceneOperation;

// The player's start-up in stages. Each stage answers false (after printing
// why) when the start must stop; the entry points turn that into a failed
// start-up that the host acts on. Main thread only.

// Once, before any other engine call: memory, file system, the
// initialise-and-clean-up table. A second call does nothing.
void PlayerPreInitialize();
bool IsPlayerPreInitialized();
// The final shutdown ends the pre-initialisation: the next PlayerPreInitialize runs again.
void ClearPlayerPreInitialized();
// The data folder becomes the current directory; the persistent manager, the
// object model and its threads come up; the data archive is mounted; the
// managers needed before graphics load from "globalgamemanagers".
bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder);
bool InitializeEngineNoGraphics();
// The two built-in resource paths: the default resources of the application
// folder's data, and the extra resources under their own name.
void RegisterBuiltinResourceFiles(const char* applicationFolder);
// The device-dependent start: the job queue, the class post-initializers
// (the render settings' makes the built-in textures), the built-in
// resources. A second call does nothing.
bool InitializeEngineGraphics();
bool IsEngineGraphicsInitialized();
// The built-in resource clean-up at shutdown ends the graphics start.
void ClearEngineGraphicsInitialized();
// InitializeEngineGraphics, then every global manager and the preload data of
// "globalgamemanagers.assets".
// Why the GPU cannot run the player, or empty when it can. Installed by the
// graphics device's start-up; without one every GPU is taken as supported.
using UnsupportedGPUMessageSource = String (*)();
void SetUnsupportedGPUMessageSource(UnsupportedGPUMessageSource source);
bool PlayerInitEngineGraphics();
// False, with the reason logged as an error, when the global settings' script
// assemblies did not load (MonoManager::GetAssemblyLoadError).
bool PlayerScriptAssembliesLoaded();
// A fresh active scene, then the first scene of the build's list over it.
// False (printed) when the build settings are missing, list no scene, or the
// first scene's file cannot be loaded.
bool PlayerStartFirstScene();
// Loads the build's first scene from "level0" with "sharedassets0.assets";
// asynchronously the load operation is returned (the caller owns one
// reference), else null. Null also when the build lists no scene (printed).
LoadSceneOperation* PlayerLoadFirstLevel(bool async);

// Changes only "A" to "Z".
template <typename StringType> void AsciiToLowerInPlace(StringType& text)
{
    for (auto& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
}

// The platform code of this player, as scripts and reports see it.
constexpr int GetRuntimePlatform()
{
    return 8;
}
