#include "Runtime/Player/Settings/MiscRegistration.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/ComponentRequirement.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scene/ComponentRelations.h"

namespace
{
// A run-on-load method: a static method of a loaded script class, called through the script binding; a
// missing one is logged.
bool RunStaticScriptMethod(const char* assembly, const char* nameSpace, const char* className,
                           const char* methodName)
{
    const ScriptingMethodPtr method = FindScriptingMethodOrLog(assembly, nameSpace, className, methodName);
    if (method.method == nullptr)
        return false;
    ScriptingInvocationNoArgs(method).InvokeLogged();
    return true;
}

void InitializeRunOnLoadMethods()
{
    SetRunStaticScriptMethodFunction(&RunStaticScriptMethod);
    InitializeRuntimeInitializeOnLoadManagerClass();
}

void CleanupRunOnLoadMethods()
{
    CleanupRuntimeInitializeOnLoadManagerClass();
    SetRunStaticScriptMethodFunction(nullptr);
}
} // namespace

void RegisterMiscSubsystem()
{
    // The scene graph's component rules answer from the relation tables.
    SetComponentRelations(&GetComponentRequirementRelations());
    Object::AddClassRegistration(PreloadData::kClassID, &RegisterClass_PreloadData, nullptr, nullptr,
                                 nullptr);

    // The global settings managers (player and build settings, resources, run-on-load methods).
    Object::AddClassRegistration(PlayerSettings::kClassID, &RegisterClass_PlayerSettings,
                                 &InitializePlayerSettingsClass, nullptr, nullptr);
    Object::AddClassRegistration(BuildSettings::kClassID, &RegisterClass_BuildSettings, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(ResourceManager::kClassID, &RegisterClass_ResourceManager, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(RuntimeInitializeOnLoadManager::kClassID,
                                 &RegisterClass_RuntimeInitializeOnLoadManager, &InitializeRunOnLoadMethods,
                                 nullptr, &CleanupRunOnLoadMethods);

    // Asset bundles loaded at run time.
    Object::AddClassRegistration(AssetBundle::kClassID, &RegisterClass_AssetBundle,
                                 &InitializeAssetBundleClass, nullptr, &CleanupAssetBundleClass);
}
