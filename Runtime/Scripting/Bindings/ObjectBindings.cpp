/*
 * Implements the calls of the script-side Object class: cloning, destruction, searches by type,
 * existence checks, names and hide flags. Bodies that need a live object resolve it with
 * GetNativeObjectOrThrow, so a null or destroyed handle raises. Destroy, DestroyImmediate,
 * DontDestroyOnLoad and ToString work from the instance ID or the cached pointer instead. Clones
 * go back through GetOrCreateScriptingObject, and a clone that could not be made becomes a managed
 * null.
 */
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/Mono/ScriptSceneQueries.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scene/CloneObject.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/ValueConversions.h"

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

ScriptingObjectPtr InstantiateSingle(ScriptingObjectPtr source, OrvelEngine::Vector3* position,
                                     OrvelEngine::Quaternion* rotation)
{
    Object* clone = InstantiateObjectAt(*GetNativeObjectOrThrow<Object>(source), ToNative(*position),
                                        ToNative(*rotation));
    return clone != nullptr ? GetOrCreateScriptingObject(clone) : nullptr;
}

void Destroy(ScriptingObjectPtr object, float delay)
{
    // Passes the ID rather than a pointer, so a delayed destruction is requested with no native
    // address handed on.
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

// A live object in memory, or one a loaded file holds and can bring back.
bool DoesObjectWithInstanceIDExist(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    // The lock covers fetching the map as well as the lookup. Only the bool leaves the locked
    // part, since the object could go away after the unlock. Nothing in between may return early,
    // because the unlock is an explicit call.
    LockObjectRegistry();
    const InstanceIDMap* map = GetInstanceIDMap();
    const bool live = map != nullptr && map->FindObject(instanceID) != nullptr;
    UnlockObjectRegistry();
    if (live)
        return true;
    PersistentManagerInterface* persistent = GetPersistentManagerInterface();
    return persistent != nullptr && persistent->IsObjectAvailable(instanceID);
}

void DontDestroyOnLoad(ScriptingObjectPtr object)
{
    if (Object* native = GetCachedPtrFromScriptingObject(object))
        GetRuntimeSceneManager().DontDestroyOnLoad(*native);
}

int32_t GetHideFlags(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(GetNativeObjectOrThrow<Object>(self)->GetHideFlags());
}

void SetHideFlags(ScriptingObjectPtr self, int32_t flags)
{
    // The casts keep the bit pattern: -1 from script reaches the native setter as 0xFFFFFFFF, and
    // GetHideFlags turns that value back into -1.
    GetNativeObjectOrThrow<Object>(self)->SetHideFlags(static_cast<uint32_t>(flags));
}

ScriptingStringPtr ToString(ScriptingObjectPtr self)
{
    // The cached pointer goes on even when null, so the text for a missing object is left to
    // ObjectToString.
    const std::string text = ObjectToString(GetCachedPtrFromScriptingObject(self));
    return NewScriptingStringWithLength(text.data(), text.size());
}

ScriptingStringPtr GetName(ScriptingObjectPtr self)
{
    return NewScriptingString(GetNativeObjectOrThrow<Object>(self)->GetName());
}

void SetName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Object* object = GetNativeObjectOrThrow<Object>(self);
    // The UTF-8 temporary lives until the end of the statement, so its pointer is valid for the
    // whole SetName call. Resolving self first means a destroyed object raises before the name is
    // converted.
    object->SetName(ScriptingStringArg(name).ToUtf8().c_str());
}
} // namespace

void RegisterObjectBindings()
{
    RegisterBinding("OrvelEngine.Object::Internal_CloneSingle", &CloneSingle);
    RegisterBinding("OrvelEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", &InstantiateSingle);
    RegisterBinding("OrvelEngine.Object::Destroy", &Destroy);
    // Two names share one body here, as do FindObjectsOfType and FindSceneObjectsOfType below;
    // changing either body changes both script calls.
    RegisterBinding("OrvelEngine.Object::DestroyObject", &Destroy);
    RegisterBinding("OrvelEngine.Object::DestroyImmediate", &DestroyImmediate);
    RegisterBinding("OrvelEngine.Object::FindObjectsOfType", &FindObjectsOfType);
    RegisterBinding("OrvelEngine.Object::FindSceneObjectsOfType", &FindObjectsOfType);
    RegisterBinding("OrvelEngine.Object::FindObjectsOfTypeIncludingAssets",
                    &FindObjectsOfTypeIncludingAssets);
    RegisterBinding("OrvelEngine.Object::get_name", &GetName);
    RegisterBinding("OrvelEngine.Object::set_name", &SetName);
    RegisterBinding("OrvelEngine.Object::DoesObjectWithInstanceIDExist", &DoesObjectWithInstanceIDExist);
    RegisterBinding("OrvelEngine.Object::DontDestroyOnLoad", &DontDestroyOnLoad);
    RegisterBinding("OrvelEngine.Object::get_hideFlags", &GetHideFlags);
    RegisterBinding("OrvelEngine.Object::set_hideFlags", &SetHideFlags);
    RegisterBinding("OrvelEngine.Object::ToString", &ToString);
}
