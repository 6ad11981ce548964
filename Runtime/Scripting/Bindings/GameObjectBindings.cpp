/*
 * Gives scripts their calls on components and game objects: lookups, messages, tags, layers,
 * activation and creation. Most calls resolve the wrapper with GetNativeObjectOrThrow, do their
 * work on the native object and wrap an object result again. Component calls first go to the
 * owning game object and have to cope with a component that has none. The fast-path lookups are
 * the exception to the resolving rule: they read the cached pointer themselves, so that they can
 * fill the caller's result slot before raising. The searches with more options fill a
 * ComponentSearchRequest and leave the walk to FindComponentsForScript.
 */
#include "Runtime/BaseClasses/BehaviourActivations.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptSceneQueries.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/HierarchyPaths.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

using Orvel::Component;
using Orvel::GameObject;

namespace
{
using MessageFunction = bool (*)(GameObject&, const char*, ScriptingObjectPtr);

// Turns a missing native object into a null script reference, so callers need no check of their
// own before wrapping.
ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

// The generic lookups pass the address one past their result slot; the slot
// holds the answer even when the lookup raises.
ScriptingObjectPtr StoreFastPathResult(void* resultEnd, ScriptingObjectPtr found)
{
    // Index -1 steps back one pointer: with 8-byte pointers, a resultEnd of 0x1008 writes the slot
    // at 0x1000.
    reinterpret_cast<ScriptingObjectPtr*>(resultEnd)[-1] = found;
    return found;
}

// Shared end of both fast paths. The receiver decides whether to raise, the owner whether there is
// anything to search: a null receiver raises, while a live component without a game object just
// yields null.
ScriptingObjectPtr FastPathLookup(Object* receiver, GameObject* owner, ScriptingObjectPtr type,
                                  void* resultEnd)
{
    if (receiver == nullptr)
    {
        // Has to come before the raise, which does not return here; otherwise the slot would keep
        // whatever it held before the call.
        StoreFastPathResult(resultEnd, nullptr);
        RaiseNullExceptionForObject(nullptr);
    }
    return StoreFastPathResult(resultEnd,
                               owner != nullptr ? GetComponentForScriptType(*owner, type) : nullptr);
}

// Common path of the three component message calls, which differ only in the function passed as
// send. Whatever send returns is dropped, so the script does not learn here whether a receiver was
// found.
void SendToOwner(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value,
                 MessageFunction send)
{
    // Resolved before the name is converted, so a component that cannot be resolved raises and no
    // message goes out.
    Component* component = GetNativeObjectOrThrow<Component>(self);
    // Kept in a local, so the characters stay valid until send, and the script code it may run,
    // has returned.
    const String method = ScriptingStringArg(name).ToUtf8Copy();
    // A component without a game object drops the message silently instead of raising.
    if (GameObject* owner = component->GetGameObject())
        send(*owner, method.c_str(), value);
}

ScriptingObjectPtr ComponentGetTransform(ScriptingObjectPtr self)
{
    GameObject* owner = GetNativeObjectOrThrow<Component>(self)->GetGameObject();
    // Stricter than ComponentGetGameObject, which returns null in the same case. The raise also
    // keeps the next line from using a null owner.
    if (owner == nullptr)
        RaiseOrvelException("The component is not attached to any game object!");
    return WrapperOf(owner->GetTransformComponent());
}

ScriptingObjectPtr ComponentGetGameObject(ScriptingObjectPtr self)
{
    // A detached component gives null here, with no exception.
    return WrapperOf(GetNativeObjectOrThrow<Component>(self)->GetGameObject());
}

ScriptingObjectPtr ComponentGetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                 void* resultEnd)
{
    // Does not use GetNativeObjectOrThrow, since that would raise before the result slot is
    // written. The static_cast checks nothing: the binding relies on being called with a component
    // wrapper.
    auto* component = static_cast<Component*>(GetCachedPtrFromScriptingObject(self));
    return FastPathLookup(component, component != nullptr ? component->GetGameObject() : nullptr, type,
                          resultEnd);
}

// Message options are carried for the managed signature; every outcome is the same without a receiver.
void ComponentSendMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value, int32_t)
{
    SendToOwner(self, name, value, &SendScriptMessageToGameObject);
}

void ComponentBroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value,
                               int32_t)
{
    // Takes the same route as ComponentSendMessage; only the choice of receivers differs.
    SendToOwner(self, name, value, &BroadcastScriptMessageToGameObject);
}

void ComponentSendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value,
                                 int32_t)
{
    SendToOwner(self, name, value, &SendScriptMessageUpwards);
}

ScriptingObjectPtr ComponentGetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Component* component = GetNativeObjectOrThrow<Component>(self);
    const String typeName = ScriptingStringArg(name).ToUtf8Copy();
    GameObject* owner = component->GetGameObject();
    // Null means either that no component has this type name or that the component has no game
    // object; the script cannot tell the two apart.
    return owner != nullptr ? WrapperOf(GetComponentByTypeName(*owner, typeName.c_str())) : nullptr;
}

ScriptingObjectPtr ComponentGetComponentsForList(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                 ScriptingObjectPtr list)
{
    ComponentSearchRequest request;
    request.gameObject = GetNativeObjectOrThrow<Component>(self)->GetGameObject();
    // Leaves before the search, so the script's list is not touched when there is no game object.
    if (request.gameObject == nullptr)
        return nullptr;
    request.type = type;
    request.resultList = list;
    // The list is meant to take every match, so the search must not stop at the first. The fields
    // not set here, such as recursive, keep the defaults of the request.
    request.firstOnly = false;
    request.typeAsElementClass = false;
    return FindComponentsForScript(request);
}

bool ComponentCompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    // Resolved before the component, so an error from the tag comes first when both are bad.
    // Comparing the numeric ids then avoids a string compare.
    const int32_t tagID = TagNameToIDChecked(tag);
    GameObject* owner = GetNativeObjectOrThrow<Component>(self)->GetGameObject();
    return owner != nullptr && owner->GetTag() == tagID;
}

void GameObjectCreate(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // A null name and an empty one stay distinct: null reaches the creation call as a null
    // pointer, while "" reaches it as a pointer to an empty string.
    ScriptingStringArg argument(name);
    const String text = argument.IsNull() ? String() : argument.ToUtf8();
    GameObject* created = CreateGameObjectWithTransform(argument.IsNull() ? nullptr : text.c_str());
    // Needs the finished native object, so it comes last. From here on the script object self
    // stands for the new game object, and the other calls can resolve it.
    LinkScriptingObjectToNative(self, created);
}

ScriptingObjectPtr GameObjectGetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    // Raises for an unresolved object and has no result slot, unlike
    // GameObjectGetComponentFastPath.
    return GetComponentForScriptType(*GetNativeObjectOrThrow<GameObject>(self), type);
}

ScriptingObjectPtr GameObjectGetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                  void* resultEnd)
{
    auto* gameObject = static_cast<GameObject*>(GetCachedPtrFromScriptingObject(self));
    // The game object is both receiver and owner, so the case of a live receiver without an owner
    // cannot occur here.
    return FastPathLookup(gameObject, gameObject, type, resultEnd);
}

ScriptingObjectPtr GameObjectGetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                    bool includeInactive)
{
    ComponentSearchRequest request;
    request.gameObject = GetNativeObjectOrThrow<GameObject>(self);
    request.type = type;
    // Sets only what this call needs; firstOnly and direction are left at the defaults of the
    // request.
    request.recursive = true;
    request.includeInactive = includeInactive;
    return FindComponentsForScript(request);
}

ScriptingObjectPtr GameObjectGetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    ComponentSearchRequest request;
    request.gameObject = GetNativeObjectOrThrow<GameObject>(self);
    request.type = type;
    request.recursive = true;
    // The managed call has no flag for inactive objects, so the choice is fixed here, unlike in
    // GameObjectGetComponentInChildren.
    request.includeInactive = false;
    request.direction = kSearchUp;
    return FindComponentsForScript(request);
}

// The general form of the search, where the script chooses nearly everything. With recursive and
// parents both true, for example, it becomes a recursive search with kSearchUp that collects all
// matches.
ScriptingObjectPtr GameObjectGetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                   bool typeAsElementClass, bool recursive,
                                                   bool includeInactive, bool parents,
                                                   ScriptingObjectPtr list)
{
    ComponentSearchRequest request;
    request.gameObject = GetNativeObjectOrThrow<GameObject>(self);
    request.type = type;
    request.resultList = list;
    request.recursive = recursive;
    // Fixed rather than passed in, because this call returns a collection and not a single
    // component.
    request.firstOnly = false;
    request.includeInactive = includeInactive;
    request.direction = parents ? kSearchUp : kSearchDown;
    request.typeAsElementClass = typeAsElementClass;
    return FindComponentsForScript(request);
}

int32_t GameObjectGetLayer(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(GetNativeObjectOrThrow<GameObject>(self)->GetLayer());
}

// Layers outside 0 to 31 are refused and logged by the game object.
void GameObjectSetLayer(ScriptingObjectPtr self, int32_t layer)
{
    // The cast lets one upper bound catch negative values too: -1 becomes 4294967295, which is
    // outside 0 to 31.
    GetNativeObjectOrThrow<GameObject>(self)->SetLayer(static_cast<uint32_t>(layer));
}

void GameObjectSetActive(ScriptingObjectPtr self, bool active)
{
    GetNativeObjectOrThrow<GameObject>(self)->SetActive(active);
}

bool GameObjectGetActiveSelf(ScriptingObjectPtr self)
{
    // Reads IsActive, whereas GameObjectGetActiveInHierarchy asks IsActiveInHierarchy; the two
    // answers can differ, so they must not be swapped.
    return GetNativeObjectOrThrow<GameObject>(self)->IsActive();
}

bool GameObjectGetActiveInHierarchy(ScriptingObjectPtr self)
{
    return GetNativeObjectOrThrow<GameObject>(self)->IsActiveInHierarchy();
}

ScriptingStringPtr GameObjectGetTag(ScriptingObjectPtr self)
{
    const GameObject* gameObject = GetNativeObjectOrThrow<GameObject>(self);
    // Held by reference, not copied; the text is only used until the managed string is made below.
    const String& name = GetTagManager().TagNameOfID(gameObject->GetTag());
    // An empty name stands for an id without a known tag, which raises rather than handing the
    // script an empty string.
    if (name.empty())
        RaiseOrvelException("GameObject has undefined tag!");
    // Passing the size spares a search for the terminator and keeps the whole name.
    return NewScriptingStringWithLength(name.c_str(), name.size());
}

void GameObjectSetTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    // Resolved before the tag, the reverse of ComponentCompareTag, so here an error from the
    // object comes first.
    GameObject* gameObject = GetNativeObjectOrThrow<GameObject>(self);
    // Ids are narrowed to 16 bits, so they have to stay within 0 to 65535.
    gameObject->SetTag(static_cast<uint16_t>(TagNameToIDChecked(tag)));
}

ScriptingObjectPtr GameObjectFind(ScriptingStringPtr path)
{
    const String text = ScriptingStringArg(path).ToUtf8();
    Transform* found = FindGameObjectWithPath(text.c_str());
    // The path search answers with a transform, so the result goes back through its game object.
    // Nothing found gives null, not an exception.
    return found != nullptr ? WrapperOf(found->GetGameObject()) : nullptr;
}

uint32_t GameObjectGetComponentListChangeCount()
{
    return Orvel::GetComponentListChangeCount();
}

// Moves with either count, so one call tells a caller that nothing changed.
uint32_t GameObjectGetComponentStateChangeCount()
{
    // With counts of 7 and 3 the answer is 10, and one more change in either makes it 11. The sum
    // is unsigned and may wrap, so compare it for equality, not for order, and do not read from it
    // which count moved.
    return Orvel::GetComponentListChangeCount() + GetBehaviourActivationCount();
}

ScriptingObjectPtr GameObjectGetTransform(ScriptingObjectPtr self)
{
    return WrapperOf(GetNativeObjectOrThrow<GameObject>(self)->GetTransformComponent());
}

void GameObjectSendMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value,
                           int32_t)
{
    GameObject* gameObject = GetNativeObjectOrThrow<GameObject>(self);
    // The temporary copy lives until the end of this statement, so the name stays valid for the
    // whole send. No owner check is needed, as self is the game object itself.
    SendScriptMessageToGameObject(*gameObject, ScriptingStringArg(name).ToUtf8Copy().c_str(), value);
}

ScriptingObjectPtr GameObjectAddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    // The result is already a scripting object, so it skips WrapperOf.
    return AddComponentWithType(*GetNativeObjectOrThrow<GameObject>(self), type);
}
} // namespace

// Ties each managed method name to its native function. The names are plain strings, so a typo is
// not caught by the compiler, and the parameters of a function have to stay in step with the
// managed declaration.
void RegisterGameObjectBindings()
{
    RegisterBinding("OrvelEngine.Component::get_transform", &ComponentGetTransform);
    RegisterBinding("OrvelEngine.Component::get_gameObject", &ComponentGetGameObject);
    RegisterBinding("OrvelEngine.Component::GetComponentFastPath", &ComponentGetComponentFastPath);
    RegisterBinding("OrvelEngine.Component::SendMessage", &ComponentSendMessage);
    RegisterBinding("OrvelEngine.Component::BroadcastMessage", &ComponentBroadcastMessage);
    RegisterBinding("OrvelEngine.Component::SendMessageUpwards", &ComponentSendMessageUpwards);
    // Looks up by type name, although GameObject::GetComponent below takes a type object; the two
    // share a method name but not a signature.
    RegisterBinding("OrvelEngine.Component::GetComponent", &ComponentGetComponentByName);
    RegisterBinding("OrvelEngine.Component::GetComponentsForListInternal", &ComponentGetComponentsForList);
    RegisterBinding("OrvelEngine.Component::CompareTag", &ComponentCompareTag);
    RegisterBinding("OrvelEngine.GameObject::Internal_CreateGameObject", &GameObjectCreate);
    RegisterBinding("OrvelEngine.GameObject::GetComponent", &GameObjectGetComponent);
    RegisterBinding("OrvelEngine.GameObject::GetComponentInChildren", &GameObjectGetComponentInChildren);
    RegisterBinding("OrvelEngine.GameObject::GetComponentInParent", &GameObjectGetComponentInParent);
    RegisterBinding("OrvelEngine.GameObject::GetComponentsInternal", &GameObjectGetComponentsInternal);
    RegisterBinding("OrvelEngine.GameObject::get_layer", &GameObjectGetLayer);
    RegisterBinding("OrvelEngine.GameObject::set_layer", &GameObjectSetLayer);
    RegisterBinding("OrvelEngine.GameObject::SetActive", &GameObjectSetActive);
    RegisterBinding("OrvelEngine.GameObject::get_activeSelf", &GameObjectGetActiveSelf);
    RegisterBinding("OrvelEngine.GameObject::get_activeInHierarchy", &GameObjectGetActiveInHierarchy);
    RegisterBinding("OrvelEngine.GameObject::get_tag", &GameObjectGetTag);
    RegisterBinding("OrvelEngine.GameObject::set_tag", &GameObjectSetTag);
    RegisterBinding("OrvelEngine.GameObject::Find", &GameObjectFind);
    RegisterBinding("OrvelEngine.GameObject::Internal_GetComponentListChangeCount",
                    &GameObjectGetComponentListChangeCount);
    RegisterBinding("OrvelEngine.GameObject::Internal_GetComponentStateChangeCount",
                    &GameObjectGetComponentStateChangeCount);
    RegisterBinding("OrvelEngine.GameObject::GetComponentFastPath", &GameObjectGetComponentFastPath);
    RegisterBinding("OrvelEngine.GameObject::get_transform", &GameObjectGetTransform);
    RegisterBinding("OrvelEngine.GameObject::SendMessage", &GameObjectSendMessage);
    RegisterBinding("OrvelEngine.GameObject::Internal_AddComponentWithType", &GameObjectAddComponentWithType);
}
