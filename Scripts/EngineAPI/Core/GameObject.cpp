/*
 * Bridges GameObject to the engine through a table of InternalCall entries, each tied to one
 * managed signature, and publishes the class's members for reflection. An instance method hands
 * itself over as the first argument, unwraps any Ref parameters to raw pointers and wraps or casts
 * what comes back; a static one passes just its own arguments. Shorter overloads fill in defaults
 * and end in the same entry as the full ones. The array lookups all go through
 * GetComponentsInternal and differ only in its flags. No result is kept on this side, so a
 * repeated query runs through its entry again.
 */
#include "Scripts/EngineAPI/Core/GameObject.h"

#include "Scripts/EngineAPI/Core/Component.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ManagedResults.h"
#include "Scripts/EngineAPI/Core/Transform.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// For an instance method the C++ type has one parameter more than the managed signature: the
// object itself, in front. GetComponent(System.Type) therefore takes two pointers, while the
// static Find(System.String) takes one. Keep string and type in step when either changes, as the
// compiler cannot compare them.
InternalCall<ObjectPtr(ObjectPtr)> s_GameObjectGetTransform{"OrvelEngine.GameObject::get_transform()"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr)> s_GameObjectGetComponent{
    "OrvelEngine.GameObject::GetComponent(System.Type)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr, void*)> s_GameObjectGetComponentFastPath{
    "OrvelEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)"};
// The options travel as int32_t, the underlying type of SendMessageOptions, so callers cast the
// enum before the call.
InternalCall<void(ObjectPtr, StringPtr, ObjectPtr, int32_t)> s_GameObjectSendMessage{
    "OrvelEngine.GameObject::SendMessage(System.String,System.Object,OrvelEngine.SendMessageOptions)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr)> s_AddComponentWithType{
    "OrvelEngine.GameObject::Internal_AddComponentWithType(System.Type)"};
// Static on the managed side, so the object appears in the signature itself. Nothing is returned:
// the call works on an object that already exists.
InternalCall<void(ObjectPtr, StringPtr)> s_CreateGameObject{
    "OrvelEngine.GameObject::Internal_CreateGameObject(OrvelEngine.GameObject,System.String)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr, bool)> s_GetComponentInChildren{
    "OrvelEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr)> s_GetComponentInParent{
    "OrvelEngine.GameObject::GetComponentInParent(System.Type)"};
// The three bools after typeAsElementClass are, in order, recursive, includeInactive and parents.
// They share one type, so swapped arguments would still compile.
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr, bool, bool, bool, bool, ObjectPtr)> s_GetComponentsInternal{
    "OrvelEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
    "System.Boolean,System.Object)"};
InternalCall<int32_t(ObjectPtr)> s_GetLayer{"OrvelEngine.GameObject::get_layer()"};
InternalCall<void(ObjectPtr, int32_t)> s_SetLayer{"OrvelEngine.GameObject::set_layer(System.Int32)"};
InternalCall<void(ObjectPtr, bool)> s_SetActive{"OrvelEngine.GameObject::SetActive(System.Boolean)"};
InternalCall<bool(ObjectPtr)> s_GetActiveSelf{"OrvelEngine.GameObject::get_activeSelf()"};
InternalCall<bool(ObjectPtr)> s_GetActiveInHierarchy{"OrvelEngine.GameObject::get_activeInHierarchy()"};
InternalCall<StringPtr(ObjectPtr)> s_GetTag{"OrvelEngine.GameObject::get_tag()"};
InternalCall<void(ObjectPtr, StringPtr)> s_SetTag{"OrvelEngine.GameObject::set_tag(System.String)"};
InternalCall<ObjectPtr(StringPtr)> s_FindGameObject{"OrvelEngine.GameObject::Find(System.String)"};
InternalCall<uint32_t()> s_GetComponentListChangeCount{
    "OrvelEngine.GameObject::Internal_GetComponentListChangeCount()"};
InternalCall<uint32_t()> s_GetComponentStateChangeCount{
    "OrvelEngine.GameObject::Internal_GetComponentStateChangeCount()"};
} // namespace

// The casts choose one overload by its exact signature. They are needed even where a single plain
// overload exists, as for GetComponent and AddComponent, because a template of the same name makes
// the bare member address ambiguous.
void GameObject::Reflect(calvex::ClassBuilder<GameObject>& r)
{
    using TypeOnly = Ref<Component> (GameObject::*)(Ref<MObject>);
    using TypeAndFlag = Ref<Component> (GameObject::*)(Ref<MObject>, bool);
    r.Method(".ctor", static_cast<void (GameObject::*)()>(&GameObject::Ctor));
    r.Method(".ctor", static_cast<void (GameObject::*)(Ref<String>)>(&GameObject::Ctor));
    // The explicit flags replace the defaults: Static alone leaves out Public, which Find below
    // names for itself.
    r.Method("Internal_CreateGameObject", &GameObject::Internal_CreateGameObject, Static);
    r.Property("transform", &GameObject::get_transform);
    r.Property("gameObject", &GameObject::get_gameObject);
    r.Property("layer", &GameObject::get_layer, &GameObject::set_layer);
    r.Property("activeSelf", &GameObject::get_activeSelf);
    r.Property("activeInHierarchy", &GameObject::get_activeInHierarchy);
    r.Property("tag", &GameObject::get_tag, &GameObject::set_tag);
    r.Method("SetActive", &GameObject::SetActive);
    r.Method("Find", &GameObject::Find, Public | Static);
    r.Method("Internal_GetComponentListChangeCount", &GameObject::Internal_GetComponentListChangeCount,
             Static);
    r.Method("Internal_GetComponentStateChangeCount", &GameObject::Internal_GetComponentStateChangeCount,
             Static);
    // Only the lookups that take a type object are listed. The templates and the private
    // GetComponentFastPath are for C++ callers.
    r.Method("GetComponent", static_cast<TypeOnly>(&GameObject::GetComponent));
    r.Method("GetComponentInChildren", static_cast<TypeAndFlag>(&GameObject::GetComponentInChildren));
    r.Method("GetComponentInChildren", static_cast<TypeOnly>(&GameObject::GetComponentInChildren));
    r.Method("GetComponentInParent", static_cast<TypeOnly>(&GameObject::GetComponentInParent));
    r.Method("GetComponents",
             static_cast<ArrayOf<Component> (GameObject::*)(Ref<MObject>)>(&GameObject::GetComponents));
    r.Method("GetComponentsInChildren", static_cast<ArrayOf<Component> (GameObject::*)(Ref<MObject>, bool)>(
                                            &GameObject::GetComponentsInChildren));
    r.Method("GetComponentsInParent", static_cast<ArrayOf<Component> (GameObject::*)(Ref<MObject>, bool)>(
                                          &GameObject::GetComponentsInParent));
    r.Method("GetComponentsInternal", &GameObject::GetComponentsInternal);
    r.Method("SendMessage", static_cast<void (GameObject::*)(Ref<String>, Ref<MObject>, SendMessageOptions)>(
                                &GameObject::SendMessage));
    r.Method("SendMessage",
             static_cast<void (GameObject::*)(Ref<String>, Ref<MObject>)>(&GameObject::SendMessage));
    r.Method("SendMessage",
             static_cast<void (GameObject::*)(Ref<String>, SendMessageOptions)>(&GameObject::SendMessage));
    r.Method("SendMessage", static_cast<void (GameObject::*)(Ref<String>)>(&GameObject::SendMessage));
    r.Method("AddComponent",
             static_cast<Ref<Component> (GameObject::*)(Ref<MObject>)>(&GameObject::AddComponent));
}

void GameObject::Ctor()
{
    // A null reference, not an empty string, stands for a missing name; the two lead to different
    // names.
    Internal_CreateGameObject(Ref<GameObject>(this), Ref<String>());
}

void GameObject::Ctor(Ref<String> name)
{
    Internal_CreateGameObject(Ref<GameObject>(this), name);
}

// Both constructors end here. The new object passes itself as self, so the engine side is set up
// for the instance being constructed rather than for a second one.
void GameObject::Internal_CreateGameObject(Ref<GameObject> self, Ref<String> name)
{
    s_CreateGameObject(self.Get(), name.Get());
}

int32_t GameObject::get_layer()
{
    return s_GetLayer(this);
}

// The value is passed on untested; the 0 to 31 rule is applied behind the entry, so a caller that
// must know whether the layer was taken has to read it back.
void GameObject::set_layer(int32_t layer)
{
    s_SetLayer(this, layer);
}

void GameObject::SetActive(bool active)
{
    s_SetActive(this, active);
}

bool GameObject::get_activeSelf()
{
    return s_GetActiveSelf(this);
}

bool GameObject::get_activeInHierarchy()
{
    return s_GetActiveInHierarchy(this);
}

Ref<String> GameObject::get_tag()
{
    return Ref<String>(s_GetTag(this));
}

void GameObject::set_tag(Ref<String> tag)
{
    s_SetTag(this, tag.Get());
}

// There is no object to start from, so the path is the sole argument.
Ref<GameObject> GameObject::Find(Ref<String> path)
{
    return As<GameObject>(s_FindGameObject(path.Get()));
}

// Compare this with a kept value for equality, not for order: an unsigned 32-bit count has nothing
// above 4294967295 to go on to.
uint32_t GameObject::Internal_GetComponentListChangeCount()
{
    return s_GetComponentListChangeCount();
}

uint32_t GameObject::Internal_GetComponentStateChangeCount()
{
    return s_GetComponentStateChangeCount();
}

Ref<Component> GameObject::GetComponentInChildren(Ref<MObject> type, bool includeInactive)
{
    return As<Component>(s_GetComponentInChildren(this, type.Get(), includeInactive));
}

// Leaves inactive children out, the same default as the template version in the header.
Ref<Component> GameObject::GetComponentInChildren(Ref<MObject> type)
{
    return GetComponentInChildren(type, false);
}

// Has no flag for inactive objects, unlike the child lookup; GetComponentsInParent is the one that
// takes it.
Ref<Component> GameObject::GetComponentInParent(Ref<MObject> type)
{
    return As<Component>(s_GetComponentInParent(this, type.Get()));
}

Ref<calvex::ArrayBase> GameObject::GetComponentsInternal(Ref<MObject> type, bool typeAsElementClass,
                                                         bool recursive, bool includeInactive, bool parents,
                                                         Ref<MObject> list)
{
    // static_cast makes no check at run time, so this relies on the entry answering with an array
    // or null. Null is the normal answer when a list was passed, and it stays null through the
    // cast.
    return Ref<calvex::ArrayBase>(static_cast<ArrayPtr>(s_GetComponentsInternal(
        this, type.Get(), typeAsElementClass, recursive, includeInactive, parents, list.Get())));
}

ArrayOf<Component> GameObject::GetComponents(Ref<MObject> type)
{
    // Not recursive, so just this object is searched. includeInactive is true because an inactive
    // object must still report its own components. The empty list argument asks for a new array.
    return CastArray<Component>(GetComponentsInternal(type, false, false, true, false, {}));
}

ArrayOf<Component> GameObject::GetComponentsInChildren(Ref<MObject> type, bool includeInactive)
{
    // recursive without parents walks downwards; typeAsElementClass stays false because the result
    // is handed out as an array of Component, not of the requested type.
    return CastArray<Component>(GetComponentsInternal(type, false, true, includeInactive, false, {}));
}

ArrayOf<Component> GameObject::GetComponentsInParent(Ref<MObject> type, bool includeInactive)
{
    // Differs from the child lookup in the parents flag alone: recursive is still true, and
    // parents turns the walk upwards.
    return CastArray<Component>(GetComponentsInternal(type, false, true, includeInactive, true, {}));
}

void GameObject::SendMessage(Ref<String> name, SendMessageOptions options)
{
    // The null stands for the message value, so this form cannot be told apart from the full one
    // called with a null value.
    s_GameObjectSendMessage(this, name.Get(), nullptr, static_cast<int32_t>(options));
}

Ref<Transform> GameObject::get_transform()
{
    return As<Transform>(s_GameObjectGetTransform(this));
}

Ref<Component> GameObject::GetComponent(Ref<MObject> type)
{
    return As<Component>(s_GameObjectGetComponent(this, type.Get()));
}

// The answer comes back through resultEnd, which points one past the result slot: with 8-byte
// pointers and a slot at address 1000, resultEnd is 1008 and the component is written at 1000. The
// template in the header ignores the returned pointer and reads the slot, so pass
// FastPathResult::End() and never the slot's own address.
MObject* GameObject::GetComponentFastPath(MObject* type, void* resultEnd)
{
    return s_GameObjectGetComponentFastPath(this, type, resultEnd);
}

void GameObject::SendMessage(Ref<String> name, Ref<MObject> value, SendMessageOptions options)
{
    s_GameObjectSendMessage(this, name.Get(), value.Get(), static_cast<int32_t>(options));
}

void GameObject::SendMessage(Ref<String> name, Ref<MObject> value)
{
    // The 0 is RequireReceiver, the default when no options are given; it must follow the enum if
    // its values change.
    s_GameObjectSendMessage(this, name.Get(), value.Get(), 0);
}

void GameObject::SendMessage(Ref<String> name)
{
    s_GameObjectSendMessage(this, name.Get(), nullptr, 0);
}

Ref<Component> GameObject::AddComponent(Ref<MObject> type)
{
    // Null is an ordinary result here, for a refused component, so callers have to test for it.
    return As<Component>(s_AddComponentWithType(this, type.Get()));
}
} // namespace OrvelEngine
