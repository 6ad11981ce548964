#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// What FindObjectsOfTypeForScript is asked for.
constexpr int32_t kIncludingAssets = 0;
constexpr int32_t kSceneObjects = 1;

ScriptingObjectPtr CloneSingle(ScriptingObjectPtr source)
{
    Object* clone = CloneObject(*GetNativeObjectOrThrow<Object>(source));
    return clone != nullptr ? GetOrCreateScriptingObject(clone) : nullptr;
}

void Destroy(ScriptingObjectPtr object, float delay)
{
    DestroyObjectFromScript(GetInstanceIDFromScriptingObject(object), delay);
}

void DestroyImmediate(ScriptingObjectPtr object, bool allowDestroyingAssets)
{
    DestroyObjectImmediateFromScript(GetCachedPtrFromScriptingObject(object), allowDestroyingAssets);
}

ScriptingArrayPtr FindObjectsOfType(ScriptingObjectPtr type)
{
    return FindObjectsOfTypeForScript(type, kSceneObjects);
}

ScriptingArrayPtr FindObjectsOfTypeIncludingAssets(ScriptingObjectPtr type)
{
    return FindObjectsOfTypeForScript(type, kIncludingAssets);
}

ScriptingStringPtr GetName(ScriptingObjectPtr self)
{
    return NewScriptingString(GetNativeObjectOrThrow<Object>(self)->GetName());
}

void SetName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Object* object = GetNativeObjectOrThrow<Object>(self);
    object->SetName(ScriptingStringArg(name).ToUtf8().c_str());
}
} // namespace

void RegisterObjectBindings()
{
    RegisterBinding("OrvelEngine.Object::Internal_CloneSingle", &CloneSingle);
    RegisterBinding("OrvelEngine.Object::Destroy", &Destroy);
    RegisterBinding("OrvelEngine.Object::DestroyImmediate", &DestroyImmediate);
    RegisterBinding("OrvelEngine.Object::FindObjectsOfType", &FindObjectsOfType);
    RegisterBinding("OrvelEngine.Object::FindObjectsOfTypeIncludingAssets",
                    &FindObjectsOfTypeIncludingAssets);
    RegisterBinding("OrvelEngine.Object::get_name", &GetName);
    RegisterBinding("OrvelEngine.Object::set_name", &SetName);
}
