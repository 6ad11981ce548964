#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

using Orvel::Component;
using Orvel::GameObject;

namespace
{
using MessageFunction = bool (*)(GameObject&, const char*, ScriptingObjectPtr);

ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

// The generic lookups pass the address one past their result slot; the slot
// holds the answer even when the lookup raises.
ScriptingObjectPtr StoreFastPathResult(void* resultEnd, ScriptingObjectPtr found)
{
    reinterpret_cast<ScriptingObjectPtr*>(resultEnd)[-1] = found;
    return found;
}

ScriptingObjectPtr FastPathLookup(Object* receiver, GameObject* owner, ScriptingObjectPtr type,
                                  void* resultEnd)
{
    if (receiver == nullptr)
    {
        StoreFastPathResult(resultEnd, nullptr);
        RaiseNullExceptionForObject(nullptr);
    }
    return StoreFastPathResult(resultEnd,
                               owner != nullptr ? GetComponentForScriptType(*owner, type) : nullptr);
}

void SendToOwner(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value,
                 MessageFunction send)
{
    Component* component = GetNativeObjectOrThrow<Component>(self);
    const String method = ScriptingStringArg(name).ToUtf8Copy();
    if (GameObject* owner = component->GetGameObject())
        send(*owner, method.c_str(), value);
}

ScriptingObjectPtr ComponentGetTransform(ScriptingObjectPtr self)
{
    GameObject* owner = GetNativeObjectOrThrow<Component>(self)->GetGameObject();
    if (owner == nullptr)
        RaiseOrvelException("The component is not attached to any game object!");
    return WrapperOf(owner->GetTransformComponent());
}

ScriptingObjectPtr ComponentGetGameObject(ScriptingObjectPtr self)
{
    return WrapperOf(GetNativeObjectOrThrow<Component>(self)->GetGameObject());
}

ScriptingObjectPtr ComponentGetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                 void* resultEnd)
{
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
    SendToOwner(self, name, value, &BroadcastScriptMessageToGameObject);
}

void ComponentSendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value,
                                 int32_t)
{
    SendToOwner(self, name, value, &SendScriptMessageUpwards);
}

ScriptingObjectPtr GameObjectGetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return GetComponentForScriptType(*GetNativeObjectOrThrow<GameObject>(self), type);
}

ScriptingObjectPtr GameObjectGetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                  void* resultEnd)
{
    auto* gameObject = static_cast<GameObject*>(GetCachedPtrFromScriptingObject(self));
    return FastPathLookup(gameObject, gameObject, type, resultEnd);
}

ScriptingObjectPtr GameObjectGetTransform(ScriptingObjectPtr self)
{
    return WrapperOf(GetNativeObjectOrThrow<GameObject>(self)->GetTransformComponent());
}

void GameObjectSendMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value,
                           int32_t)
{
    GameObject* gameObject = GetNativeObjectOrThrow<GameObject>(self);
    SendScriptMessageToGameObject(*gameObject, ScriptingStringArg(name).ToUtf8Copy().c_str(), value);
}

ScriptingObjectPtr GameObjectAddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return AddComponentWithType(*GetNativeObjectOrThrow<GameObject>(self), type);
}
} // namespace

void RegisterGameObjectBindings()
{
    RegisterBinding("OrvelEngine.Component::get_transform", &ComponentGetTransform);
    RegisterBinding("OrvelEngine.Component::get_gameObject", &ComponentGetGameObject);
    RegisterBinding("OrvelEngine.Component::GetComponentFastPath", &ComponentGetComponentFastPath);
    RegisterBinding("OrvelEngine.Component::SendMessage", &ComponentSendMessage);
    RegisterBinding("OrvelEngine.Component::BroadcastMessage", &ComponentBroadcastMessage);
    RegisterBinding("OrvelEngine.Component::SendMessageUpwards", &ComponentSendMessageUpwards);
    RegisterBinding("OrvelEngine.GameObject::GetComponent", &GameObjectGetComponent);
    RegisterBinding("OrvelEngine.GameObject::GetComponentFastPath", &GameObjectGetComponentFastPath);
    RegisterBinding("OrvelEngine.GameObject::get_transform", &GameObjectGetTransform);
    RegisterBinding("OrvelEngine.GameObject::SendMessage", &GameObjectSendMessage);
    RegisterBinding("OrvelEngine.GameObject::Internal_AddComponentWithType", &GameObjectAddComponentWithType);
}
