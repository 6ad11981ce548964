#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Loading/SubstanceSystem.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/ShortUtf8Arg.h"

namespace
{
// The first entry of the path whose wrapper is of the type, or the first
// component of the type of a game object entry.
ScriptingObjectPtr FindResource(ResourceManager& resources, const char* path, ScriptingObjectPtr systemType)
{
    ScriptingClassPtr requested = GetScriptingClassFromSystemType(systemType);
    const ResourceManager::Range range = resources.GetPathRange(path);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        Object* object = entry->second.Dereference();
        if (object == nullptr)
            continue;
        resources.PreloadDependencies(object->GetInstanceID());
        ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(object);
        if (wrapper != nullptr && ScriptingClassIsSubclassOf(GetScriptingClassOfObject(wrapper), requested))
            return wrapper;
        if (auto* gameObject = dynamic_cast<Orvel::GameObject*>(object))
            if (ScriptingObjectPtr component = GetComponentForScriptType(*gameObject, systemType))
                return component;
    }
    return nullptr;
}

ScriptingObjectPtr Load(ScriptingStringPtr path, ScriptingObjectPtr systemType)
{
    ScriptingNullCheck(systemType);
    ShortUtf8Arg key(path);
    key.Replace('\\', '/');
    ResourceManager* resources = GetResourceManagerIfExists();
    ScriptingObjectPtr found =
        resources != nullptr ? FindResource(*resources, key.c_str(), systemType) : nullptr;
    // What a procedural material still generates belongs to what was loaded.
    if (SubstanceSystem* substances = GetSubstanceSystem())
        substances->WaitForAllProcessing();
    return found;
}

// Every loaded object of the type, assets and hidden objects included.
ScriptingArrayPtr FindObjectsOfTypeAll(ScriptingObjectPtr systemType)
{
    return FindObjectsOfTypeForScript(systemType, 2);
}
} // namespace

void RegisterResourcesBindings()
{
    RegisterBinding("OrvelEngine.Resources::Load", &Load);
    RegisterBinding("OrvelEngine.Resources::FindObjectsOfTypeAll", &FindObjectsOfTypeAll);
}
