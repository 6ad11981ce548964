/*
 * Connects ScriptableObject to the engine functions that create its native side. An object built
 * with new registers itself through Ctor, while the CreateInstance calls let the engine build the
 * object and then view the returned pointer as a ScriptableObject.
 */
#include "Scripts/EngineAPI/Core/ScriptableObject.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ManagedResults.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void(ObjectPtr)> s_CreateScriptableObject{
    "OrvelEngine.ScriptableObject::Internal_CreateScriptableObject(OrvelEngine.ScriptableObject)"};
InternalCall<ObjectPtr(StringPtr)> s_CreateInstance{
    "OrvelEngine.ScriptableObject::CreateInstance(System.String)"};
InternalCall<ObjectPtr(ObjectPtr)> s_CreateInstanceFromType{
    "OrvelEngine.ScriptableObject::CreateInstanceFromType(System.Type)"};
} // namespace

void ScriptableObject::Reflect(calvex::ClassBuilder<ScriptableObject>& r)
{
    r.Method(".ctor", &ScriptableObject::Ctor);
    // The cast picks the overload that takes a class name; the class also has a CreateInstance
    // template, so the bare name would be ambiguous.
    r.Method("CreateInstance",
             static_cast<Ref<ScriptableObject> (*)(Ref<String>)>(&ScriptableObject::CreateInstance),
             Public | Static);
    r.Method("CreateInstanceFromType", &ScriptableObject::CreateInstanceFromType, Public | Static);
}

void ScriptableObject::Ctor()
{
    s_CreateScriptableObject(this);
}

Ref<ScriptableObject> ScriptableObject::CreateInstance(Ref<String> className)
{
    return As<ScriptableObject>(s_CreateInstance(className.Get()));
}

// The parameter is a plain object, but the engine call's signature names System.Type, so callers
// must pass a type object.
Ref<ScriptableObject> ScriptableObject::CreateInstanceFromType(Ref<MObject> type)
{
    return As<ScriptableObject>(s_CreateInstanceFromType(type.Get()));
}
} // namespace OrvelEngine
