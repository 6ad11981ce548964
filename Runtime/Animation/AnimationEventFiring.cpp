/*
 * Delivers an animation event to the scripts on a component's game object by calling the method
 * the event names. The dispatcher entry checks the target's type and passes it on; the firing
 * function lists the object's scripts, looks up the method on each, converts the event into the
 * argument that method takes and invokes it. Handlers can change the object while this runs, so
 * instance IDs, not pointers, are carried from one call to the next. A method with an unsuitable
 * signature is logged and skipped, and the remaining scripts still get their call.
 */
#include "Runtime/Animation/AnimationEventFiring.h"

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"

#include <string>
#include <vector>

namespace
{
// The argument the method's one parameter takes, added to the invocation; false when it takes none of
// the event's arguments.
bool AddEventArgument(ScriptingInvocation& invocation, const AnimationEvent& event, AnimationState* sender,
                      const ClipEventInfo* animatorClip)
{
    // Parameter 0 is read without a check, so the method must have exactly one parameter; the
    // caller tests the count first.
    ScriptingClassPtr parameter =
        GetScriptingClassFromType(GetScriptingMethodParamType(invocation.method, 0));
    if (parameter == nullptr)
        return false;
    // The method's parameter type alone decides which field of the event is used: a method taking
    // a float gets floatParameter even when the event also carries a string.
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    if (parameter == common.single)
        invocation.arguments.AddFloat(event.floatParameter);
    else if (parameter == common.int32)
        invocation.arguments.AddInt(event.intParameter);
    else if (parameter == common.string)
        invocation.arguments.AddString(event.data);
    else if (ScriptingClassPtr record = GetAnimationScriptingClasses().animationEvent;
             record != nullptr && parameter == record)
    {
        // This is the only argument form that carries the sender and the animator clip details;
        // the others pass a single value from the event.
        ScriptingObjectPtr argument = CreateAnimationEventScriptObject(event, sender, animatorClip);
        if (argument == nullptr)
            return false;
        invocation.arguments.AddObject(argument);
    }
    else if (ScriptingClassPtr engineObject = GetEngineScriptingClasses().object;
             engineObject != nullptr && ScriptingClassIsSubclassOf(parameter, engineObject))
    {
        // A reference that is unset or no longer resolves gives a null argument and the method is
        // still called. Only an object that exists but does not fit the parameter's class makes
        // this fail.
        Object* referenced = DereferenceInstanceID(event.objectReferenceParameter.GetInstanceID());
        ScriptingObjectPtr argument =
            referenced != nullptr ? GetOrCreateScriptingObject(referenced) : nullptr;
        // A referenced object of another class is not handed to a parameter that cannot hold it.
        if (referenced != nullptr &&
            (argument == nullptr ||
             !ScriptingClassIsSubclassOf(GetScriptingClassOfObject(argument), parameter)))
            return false;
        invocation.arguments.AddObject(argument);
    }
    else if (IsScriptingClassEnum(parameter))
        invocation.arguments.AddEnum(event.intParameter);
    else
        return false;
    return true;
}

void LogUnsupportedSignature(const char* method, const MonoBehaviour& behaviour)
{
    const std::string message =
        std::string("Failed to call AnimationEvent ") + method + " of class " +
        behaviour.GetScriptClassName().c_str() +
        ".\nThe function must have either 0 or 1 parameters and the parameter can only "
        "be: string, float, int, enum, Object and AnimationEvent.";
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError, behaviour.GetInstanceID(), 0, nullptr);
}
} // namespace

bool FireAnimationEvent(const AnimationEvent& event, Orvel::Component& target, AnimationState* sender,
                        const ClipEventInfo* animatorClip)
{
    Orvel::GameObject* gameObject = target.GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // The calls may add, remove or destroy components: the scripts are those present now, each found
    // again by its instance ID before its call.
    // Most objects have a few scripts: their IDs stay on the stack.
    constexpr size_t kInline = 16;
    int32_t inlineIDs[kInline];
    std::vector<int32_t> moreIDs;
    size_t count = 0;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Orvel::Component* component = gameObject->GetComponentAtIndex(i);
        if (component == nullptr || component->GetClassID() != MonoBehaviour::kClassID)
            continue;
        // The seventeenth script moves the sixteen stored IDs into the vector before its own is
        // appended, so the vector then holds the full list in component order.
        if (count == kInline)
            moreIDs.assign(inlineIDs, inlineIDs + kInline);
        if (count < kInline)
            inlineIDs[count] = component->GetInstanceID();
        else
            moreIDs.push_back(component->GetInstanceID());
        ++count;
    }
    // The pointer is taken only after the list is complete, because a growing vector could move
    // its storage.
    const int32_t* scripts = count <= kInline ? inlineIDs : moreIDs.data();
    const char* name = event.functionName.c_str();
    for (size_t s = 0; s < count; ++s)
    {
        const int32_t instanceID = scripts[s];
        // The lookup gives null for a script that an earlier handler destroyed, and the loop
        // passes over it.
        auto* behaviour =
            static_cast<MonoBehaviour*>(DereferenceInstanceIDOfClass(instanceID, MonoBehaviour::kClassID));
        if (behaviour == nullptr)
            continue;
        ScriptingObjectPtr instance = behaviour->GetInstance();
        ScriptingClassPtr klass = behaviour->GetClass();
        if (instance == nullptr || klass == nullptr)
            continue;
        ScriptingMethodPtr method = GetScriptingMethodByName(klass, name, -1);
        // A script without the named method is no error, since the event is offered to each script
        // on the object.
        if (method.IsNull())
            continue;
        ScriptingInvocation invocation(method);
        invocation.target = instance;
        invocation.objectInstanceIDContextForException = behaviour->GetInstanceID();
        const int32_t parameters = GetScriptingMethodParamCount(method);
        // The argument is built only for a one-parameter method; a method without parameters is
        // invoked with an empty argument list.
        if (parameters > 1 || (parameters == 1 && !AddEventArgument(invocation, event, sender, animatorClip)))
        {
            LogUnsupportedSignature(GetScriptingMethodName(method), *behaviour);
            continue;
        }
        // The earlier setting is saved and put back, not simply cleared, so an event fired while
        // immediate destruction is already disallowed leaves that ban in place for the outer code.
        const bool wasDisallowed = IsDestroyImmediateDisallowed();
        SetDestroyImmediateDisallowed(true);
        ScriptingObjectPtr result = invocation.InvokeLogged();
        SetDestroyImmediateDisallowed(wasDisallowed);
        // The handler may have destroyed its own script, so the ID is resolved again and compared
        // before the pointer is used. A returned object is then offered to the script as a
        // coroutine to start.
        if (result != nullptr && DereferenceInstanceID(instanceID) == behaviour)
            behaviour->TryStartCoroutineFromResult(method, result);
    }
    // True means the object was active and its scripts were visited, even when none of them had
    // the method.
    return true;
}

void DispatchAnimationEvent(const AnimationEvent& event, Object* target, void* state, void*, void*)
{
    // The type test makes the downcast of the target valid. The state has no such test: whoever
    // calls the dispatcher must pass an AnimationState or null.
    if (target != nullptr && target->IsDerivedFrom(Orvel::Component::kClassID))
        FireAnimationEvent(event, *static_cast<Orvel::Component*>(target),
                           static_cast<AnimationState*>(state));
}
