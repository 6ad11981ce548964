/*
 * Enters five engine classes into the class registration, each under its own class ID with a
 * register function. An initialize function goes third and a cleanup function fifth; a class that
 * needs neither passes null in both places.
 */
#include "Runtime/Misc/MiscRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"

void RegisterMiscSubsystem()
{
    Object::AddClassRegistration(PreloadData::kClassID, &RegisterClass_PreloadData, nullptr, nullptr,
                                 nullptr);

    // The global settings managers (player and build settings, resources, run-on-load methods).
    Object::AddClassRegistration(PlayerSettings::kClassID, &RegisterClass_PlayerSettings,
                                 &InitializePlayerSettingsClass, nullptr, nullptr);
    Object::AddClassRegistration(BuildSettings::kClassID, &RegisterClass_BuildSettings, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(ResourceManager::kClassID, &RegisterClass_ResourceManager, nullptr, nullptr,
                                 nullptr);
    // This is the one class here with a cleanup function, so what its initializer sets up has a
    // counterpart when classes are torn down.
    Object::AddClassRegistration(
        RuntimeInitializeOnLoadManager::kClassID, &RegisterClass_RuntimeInitializeOnLoadManager,
        &InitializeRuntimeInitializeOnLoadManagerClass, nullptr, &CleanupRuntimeInitializeOnLoadManagerClass);
}
