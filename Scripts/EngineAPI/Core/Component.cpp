/*
 * Gives script components their lookups, tag access and messages by two routes. Lookups by type
 * and the tag property first fetch the game object and forward to it; lookup by name, the list
 * query, tag comparison and messages go directly to engine calls with the component as receiver.
 * The shared state here is the set of call slots, each tied to a managed signature. References are
 * unwrapped to raw pointers on the way in and wrapped again on the way out.
 */
#include "Scripts/EngineAPI/Core/Component.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ManagedResults.h"
#include "Scripts/EngineAPI/Core/Transform.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace OrvelEngine
{
namespace
{
// As the receiver is not part of the signature text, each slot type has one more parameter than
// its string. The name is specific to Component, and so is the class in the string.
InternalCall<ObjectPtr(ObjectPtr, StringPtr)> s_ComponentGetComponentByName{
    "OrvelEngine.Component::GetComponent(System.String)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr, ObjectPtr)> s_GetComponentsForListInternal{
    "OrvelEngine.Component::GetComponentsForListInternal(System.Type,System.Object)"};
InternalCall<bool(ObjectPtr, StringPtr)> s_CompareTag{"OrvelEngine.Component::CompareTag(System.String)"};
InternalCall<ObjectPtr(ObjectPtr)> s_ComponentGetTransform{"OrvelEngine.Component::get_transform()"};
InternalCall<ObjectPtr(ObjectPtr)> s_ComponentGetGameObject{"OrvelEngine.Component::get_gameObject()"};
// The last parameter is a bare pointer here and System.IntPtr in the signature; the two must stay
// in step.
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr, void*)> s_ComponentGetComponentFastPath{
    "OrvelEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)"};
// The options travel as int32_t although the signature names SendMessageOptions, so callers cast
// the enum first. The three message slots have the same C++ type, so the compiler would not notice
// if one were used for another.
InternalCall<void(ObjectPtr, StringPtr, ObjectPtr, int32_t)> s_ComponentSendMessage{
    "OrvelEngine.Component::SendMessage(System.String,System.Object,OrvelEngine.SendMessageOptions)"};
InternalCall<void(ObjectPtr, StringPtr, ObjectPtr, int32_t)> s_ComponentBroadcastMessage{
    "OrvelEngine.Component::BroadcastMessage(System.String,System.Object,OrvelEngine.SendMessageOptions)"};
InternalCall<void(ObjectPtr, StringPtr, ObjectPtr, int32_t)> s_ComponentSendMessageUpwards{
    "OrvelEngine.Component::SendMessageUpwards(System.String,System.Object,OrvelEngine.SendMessageOptions)"};
} // namespace

void Component::Reflect(calvex::ClassBuilder<Component>& r)
{
    using TypeOnly = Ref<Component> (Component::*)(Ref<MObject>);
    using ArrayForType = ArrayOf<Component> (Component::*)(Ref<MObject>);
    using ArrayForTypeAndFlag = ArrayOf<Component> (Component::*)(Ref<MObject>, bool);
    // Tag is registered with a getter and a setter, transform and gameObject with a getter only,
    // so scripts cannot assign those two.
    r.Property("transform", &Component::get_transform);
    r.Property("gameObject", &Component::get_gameObject);
    r.Property("tag", &Component::get_tag, &Component::set_tag);
    r.Method("CompareTag", &Component::CompareTag);
    // The casts here and below choose one overload by its exact signature; the address of an
    // overloaded method is ambiguous without them. A new overload needs its own line to be
    // registered under the shared name.
    r.Method("GetComponent", static_cast<TypeOnly>(&Component::GetComponent));
    r.Method("GetComponent",
             static_cast<Ref<Component> (Component::*)(Ref<String>)>(&Component::GetComponent));
    r.Method("GetComponentInChildren", static_cast<Ref<Component> (Component::*)(Ref<MObject>, bool)>(
                                           &Component::GetComponentInChildren));
    r.Method("GetComponentInChildren", static_cast<TypeOnly>(&Component::GetComponentInChildren));
    r.Method("GetComponentInParent", static_cast<TypeOnly>(&Component::GetComponentInParent));
    r.Method("GetComponents", static_cast<ArrayForType>(&Component::GetComponents));
    r.Method("GetComponents",
             static_cast<void (Component::*)(Ref<MObject>, Ref<MObject>)>(&Component::GetComponents));
    r.Method("GetComponentsInChildren",
             static_cast<ArrayForTypeAndFlag>(&Component::GetComponentsInChildren));
    r.Method("GetComponentsInChildren", static_cast<ArrayForType>(&Component::GetComponentsInChildren));
    r.Method("GetComponentsInParent", static_cast<ArrayForTypeAndFlag>(&Component::GetComponentsInParent));
    r.Method("GetComponentsInParent", static_cast<ArrayForType>(&Component::GetComponentsInParent));
    r.Method("GetComponentsForListInternal", &Component::GetComponentsForListInternal);
    using Full = void (Component::*)(Ref<String>, Ref<MObject>, SendMessageOptions);
    using WithValue = void (Component::*)(Ref<String>, Ref<MObject>);
    using WithOptions = void (Component::*)(Ref<String>, SendMessageOptions);
    using NameOnly = void (Component::*)(Ref<String>);
    r.Method("SendMessage", static_cast<Full>(&Component::SendMessage));
    r.Method("SendMessage", static_cast<WithValue>(&Component::SendMessage));
    r.Method("SendMessage", static_cast<WithOptions>(&Component::SendMessage));
    r.Method("SendMessage", static_cast<NameOnly>(&Component::SendMessage));
    r.Method("BroadcastMessage", static_cast<Full>(&Component::BroadcastMessage));
    r.Method("BroadcastMessage", static_cast<WithValue>(&Component::BroadcastMessage));
    r.Method("BroadcastMessage", static_cast<WithOptions>(&Component::BroadcastMessage));
    r.Method("BroadcastMessage", static_cast<NameOnly>(&Component::BroadcastMessage));
    r.Method("SendMessageUpwards", static_cast<Full>(&Component::SendMessageUpwards));
    r.Method("SendMessageUpwards", static_cast<WithValue>(&Component::SendMessageUpwards));
    r.Method("SendMessageUpwards", static_cast<WithOptions>(&Component::SendMessageUpwards));
    r.Method("SendMessageUpwards", static_cast<NameOnly>(&Component::SendMessageUpwards));
}

// Unlike the lookup by type, this one does not pass through the game object: the engine resolves
// the name from the component itself.
Ref<Component> Component::GetComponent(Ref<String> typeName)
{
    return As<Component>(s_ComponentGetComponentByName(this, typeName.Get()));
}

// The game object is fetched by an engine call each time and used as it comes back, so this and
// the other forwarding methods rely on the component having one.
Ref<Component> Component::GetComponentInChildren(Ref<MObject> type, bool includeInactive)
{
    return get_gameObject()->GetComponentInChildren(type, includeInactive);
}

// Leaving out the flag means false, the same as calling the two-argument form with includeInactive
// set to false.
Ref<Component> Component::GetComponentInChildren(Ref<MObject> type)
{
    return get_gameObject()->GetComponentInChildren(type, false);
}

// The single-result parent lookup has no includeInactive form in this class, unlike the array
// version below.
Ref<Component> Component::GetComponentInParent(Ref<MObject> type)
{
    return get_gameObject()->GetComponentInParent(type);
}

ArrayOf<Component> Component::GetComponents(Ref<MObject> type)
{
    return get_gameObject()->GetComponents(type);
}

// The object returned by the internal query is dropped, so a caller gets the outcome only through
// the results object it passed in.
void Component::GetComponents(Ref<MObject> type, Ref<MObject> results)
{
    GetComponentsForListInternal(type, results);
}

ArrayOf<Component> Component::GetComponentsInChildren(Ref<MObject> type, bool includeInactive)
{
    return get_gameObject()->GetComponentsInChildren(type, includeInactive);
}

ArrayOf<Component> Component::GetComponentsInChildren(Ref<MObject> type)
{
    return get_gameObject()->GetComponentsInChildren(type, false);
}

ArrayOf<Component> Component::GetComponentsInParent(Ref<MObject> type, bool includeInactive)
{
    return get_gameObject()->GetComponentsInParent(type, includeInactive);
}

ArrayOf<Component> Component::GetComponentsInParent(Ref<MObject> type)
{
    return get_gameObject()->GetComponentsInParent(type, false);
}

// Results goes to the engine as a plain object, with no check here of its kind or of null.
// Whatever pointer comes back is wrapped without a cast to a narrower type.
Ref<MObject> Component::GetComponentsForListInternal(Ref<MObject> type, Ref<MObject> results)
{
    return Ref<MObject>(s_GetComponentsForListInternal(this, type.Get(), results.Get()));
}

Ref<String> Component::get_tag()
{
    return get_gameObject()->get_tag();
}

// The tag is written to the game object, not to this component, so components of the same object
// all read the new value through get_tag.
void Component::set_tag(Ref<String> tag)
{
    get_gameObject()->set_tag(tag);
}

// Compares inside the engine with a single call, where reading the tag first would mean fetching
// the game object and then its tag string.
bool Component::CompareTag(Ref<String> tag)
{
    return s_CompareTag(this, tag.Get());
}

// The second argument is the options, not a value for the receiver: the value slot gets null.
// BroadcastMessage and SendMessageUpwards have matching forms.
void Component::SendMessage(Ref<String> name, SendMessageOptions options)
{
    s_ComponentSendMessage(this, name.Get(), nullptr, static_cast<int32_t>(options));
}

void Component::BroadcastMessage(Ref<String> name, SendMessageOptions options)
{
    s_ComponentBroadcastMessage(this, name.Get(), nullptr, static_cast<int32_t>(options));
}

void Component::SendMessageUpwards(Ref<String> name, SendMessageOptions options)
{
    s_ComponentSendMessageUpwards(this, name.Get(), nullptr, static_cast<int32_t>(options));
}

Ref<Transform> Component::get_transform()
{
    return As<Transform>(s_ComponentGetTransform(this));
}

// Base of the forwarding methods above and below: each of them runs this engine call anew, as the
// reference is not kept in the component.
Ref<GameObject> Component::get_gameObject()
{
    return As<GameObject>(s_ComponentGetGameObject(this));
}

Ref<Component> Component::GetComponent(Ref<MObject> type)
{
    return get_gameObject()->GetComponent(type);
}

// Hands raw pointers through in both directions, without wrapping the result or fetching the game
// object first. It is not among the methods that Reflect registers.
MObject* Component::GetComponentFastPath(MObject* type, void* resultEnd)
{
    return s_ComponentGetComponentFastPath(this, type, resultEnd);
}

// The complete form, which passes on both the value and the options; the shorter overloads call
// the same slot with null or 0 in the places they leave out.
void Component::SendMessage(Ref<String> name, Ref<MObject> value, SendMessageOptions options)
{
    s_ComponentSendMessage(this, name.Get(), value.Get(), static_cast<int32_t>(options));
}

// Without options, 0 is sent in their place. The same literal stands in all six overloads that
// take no options, so a different default would have to be changed in each.
void Component::SendMessage(Ref<String> name, Ref<MObject> value)
{
    s_ComponentSendMessage(this, name.Get(), value.Get(), 0);
}

void Component::SendMessage(Ref<String> name)
{
    s_ComponentSendMessage(this, name.Get(), nullptr, 0);
}

// Same argument layout as SendMessage; only the slot differs, and with it the engine call that
// decides who receives the message.
void Component::BroadcastMessage(Ref<String> name, Ref<MObject> value, SendMessageOptions options)
{
    s_ComponentBroadcastMessage(this, name.Get(), value.Get(), static_cast<int32_t>(options));
}

void Component::BroadcastMessage(Ref<String> name, Ref<MObject> value)
{
    s_ComponentBroadcastMessage(this, name.Get(), value.Get(), 0);
}

void Component::BroadcastMessage(Ref<String> name)
{
    s_ComponentBroadcastMessage(this, name.Get(), nullptr, 0);
}

void Component::SendMessageUpwards(Ref<String> name, Ref<MObject> value, SendMessageOptions options)
{
    s_ComponentSendMessageUpwards(this, name.Get(), value.Get(), static_cast<int32_t>(options));
}

void Component::SendMessageUpwards(Ref<String> name, Ref<MObject> value)
{
    s_ComponentSendMessageUpwards(this, name.Get(), value.Get(), 0);
}

// Equivalent to the complete form with a null value and options whose number is 0.
void Component::SendMessageUpwards(Ref<String> name)
{
    s_ComponentSendMessageUpwards(this, name.Get(), nullptr, 0);
}
} // namespace OrvelEngine
