/*
 * Turns script-side wrappers into native engine objects, calls the engine, and wraps native
 * results again for the scripts. NativeOf is the way in, and it raises a null reference when a
 * wrapper has no native object behind it. GetOrCreateScriptingObject is the way back out. Time,
 * input and quit calls need no wrapper and go straight to the engine's managers or global
 * functions.
 */
#include "Scripts/Samples/SampleEngine.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/Transform.h"

namespace SampleEngine
{
namespace
{
// The cast to T is unchecked, so the caller must name a type that the wrapper's native object
// really has.
template <class T> T& NativeOf(calvex::MObject* wrapper)
{
    ::Object* native = GetCachedPtrFromScriptingObject(wrapper);
    if (native == nullptr)
        calvex::RaiseNullReference("");
    return *static_cast<T*>(native);
}

void LogWithMode(const std::string& message, OrvelEngine::Object* context, uint32_t mode)
{
    // Without a context object the line carries instance ID 0.
    LogString(message.c_str(), 0, "", 0, mode, context != nullptr ? context->GetInstanceID() : 0, 0, nullptr);
}
} // namespace

Transform& TransformOf(OrvelEngine::Component& component)
{
    // Goes from component to game object to transform; a null at either step raises instead of
    // returning a bad reference.
    Orvel::GameObject* owner = NativeOf<Orvel::Component>(&component).GetGameObject();
    Transform* transform = owner != nullptr ? owner->GetTransform() : nullptr;
    if (transform == nullptr)
        calvex::RaiseNullReference("");
    return *transform;
}

std::string NameOf(OrvelEngine::Object& object)
{
    return NativeOf<::Object>(&object).GetName();
}

float DeltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

double Time()
{
    return GetTimeManager().GetCurTime();
}

float GetAxis(const char* name)
{
    return GetInputManager().GetAxis(name);
}

uint32_t TouchCount()
{
    return GetTouchCount();
}

bool GetTouch(uint32_t index, TouchRecord& out)
{
    // The leading :: picks the engine's global function rather than this one of the same name.
    return ::GetTouch(index, out);
}

void Log(const std::string& message, OrvelEngine::Object* context)
{
    LogWithMode(message, context, kLogModeLog);
}

void LogError(const std::string& message, OrvelEngine::Object* context)
{
    LogWithMode(message, context, kLogModeError);
}

calvex::Ref<OrvelEngine::GameObject> Instantiate(const calvex::Ref<OrvelEngine::GameObject>& source)
{
    if (!source)
        return {};
    ::Object* clone = CloneObject(NativeOf<::Object>(source.Get()));
    // A failed clone comes back as a null reference, just as a null source does.
    return calvex::Ref<OrvelEngine::GameObject>(static_cast<OrvelEngine::GameObject*>(
        clone != nullptr ? GetOrCreateScriptingObject(clone) : nullptr));
}

uint32_t CountSceneGameObjects()
{
    dynamic_array<::Object*> objects(kMemTempAlloc);
    ::Object::FindObjectsOfType(Orvel::GameObject::kClassID, objects, false);
    uint32_t count = 0;
    // Persistent objects add 0: five found with two of them persistent count as 3.
    for (::Object* object : objects)
        count += object->IsPersistent() ? 0 : 1;
    return count;
}

calvex::Ref<OrvelEngine::GameObject> FirstChildOf(OrvelEngine::Component& component)
{
    Transform& transform = TransformOf(component);
    // Child 0 may be asked for only when there is one.
    if (transform.GetChildrenCount() == 0)
        return {};
    return calvex::Ref<OrvelEngine::GameObject>(static_cast<OrvelEngine::GameObject*>(
        GetOrCreateScriptingObject(transform.GetChild(0).GetGameObject())));
}

void Quit()
{
    // Only sets a flag, so the caller's code keeps running after this returns.
    GetInputManager().SetShouldQuit(true);
}
} // namespace SampleEngine
