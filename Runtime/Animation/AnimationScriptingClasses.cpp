/*
 * Builds the managed objects that scripts receive from the animation module. The class pointers
 * are looked up once into a shared record, which the class-cache callbacks delete, so a reference
 * to it must not be kept across a script reload. Object creation takes its class from that record,
 * allocates the object and writes native values straight into its memory behind the object header.
 * An event object in turn pulls in the state's own managed object or the converted state
 * information.
 */
#include "Runtime/Animation/AnimationScriptingClasses.h"

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/ManagedAnimationRecords.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Mono/ScriptingStrings.h"

#include "Platform/Calvex/MObject.h"

#include <cstdint>

namespace
{
constexpr const char* kAssembly = "OrvelEngine.dll";
constexpr const char* kNameSpace = "OrvelEngine";

AnimationScriptingClasses* s_Classes = nullptr;

// Nulling the pointer is what makes the next GetAnimationScriptingClasses call fill a new record.
void Release(CommonScriptingClasses&)
{
    OrvelDelete(s_Classes, kMemScriptManager);
    s_Classes = nullptr;
}

ScriptingClassPtr Silent(const char* name)
{
    return FindScriptingClass(kAssembly, kNameSpace, name);
}

ScriptingClassPtr Logged(const char* name)
{
    return FindScriptingClassOrLog(kAssembly, kNameSpace, name);
}
} // namespace

const AnimationScriptingClasses& GetAnimationScriptingClasses()
{
    if (s_Classes != nullptr)
        return *s_Classes;
    // Outlives the record: refilling after a release must not register the callbacks a second
    // time.
    static bool s_Registered = false;
    if (!s_Registered)
    {
        RegisterScriptingClassCacheCallbacks(&Release, &Release);
        s_Registered = true;
    }
    s_Classes = OrvelNew<AnimationScriptingClasses>(kMemScriptManager);
    s_Classes->animationEvent = Logged("AnimationEvent");
    s_Classes->animationState = Silent("AnimationState");
    s_Classes->animator = Silent("Animator");
    s_Classes->animatorClipInfo = Silent("AnimatorClipInfo");
    s_Classes->animatorStateInfo = Logged("AnimatorStateInfo");
    s_Classes->animatorTransitionInfo = Logged("AnimatorTransitionInfo");
    s_Classes->animatorControllerPlayable =
        FindScriptingClass(kAssembly, "OrvelEngine.Experimental.Director", "AnimatorControllerPlayable");
    s_Classes->humanBone = Logged("HumanBone");
    s_Classes->skeletonBone = Logged("SkeletonBone");
    return *s_Classes;
}

ScriptingObjectPtr GetAnimationStateScriptingObject(AnimationState& state)
{
    // Reusing the live object gives scripts the same instance for the same state on each call.
    if (ScriptingObjectPtr live = state.GetScriptingObject(); live != nullptr)
        return live;
    ScriptingClassPtr klass = GetAnimationScriptingClasses().animationState;
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = NewScriptingObject(klass);
    if (object == nullptr)
        return nullptr;
    *reinterpret_cast<AnimationState**>(reinterpret_cast<uint8_t*>(object) + calvex::kObjectHeaderSize) =
        &state;
    // The state keeps a handle to the object, through which ReleaseScriptingObject later finds it
    // and clears the pointer written above.
    state.SetScriptingObject(object);
    return object;
}

// The steps that can fail come first, so a null return leaves no half-filled event. The fields are
// then written through a struct laid over the object's memory, so its layout must match the
// managed class.
ScriptingObjectPtr CreateAnimationEventScriptObject(const AnimationEvent& event, AnimationState* sender,
                                                    const ClipEventInfo* animatorClip)
{
    ScriptingClassPtr klass = GetAnimationScriptingClasses().animationEvent;
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = NewScriptingObject(klass);
    if (object == nullptr)
        return nullptr;
    auto* fields = reinterpret_cast<OrvelEngine::ManagedAnimationEventFields*>(
        reinterpret_cast<uint8_t*>(object) + calvex::kObjectHeaderSize);
    fields->m_Time = event.time;
    fields->m_FunctionName = static_cast<calvex::String*>(NewScriptingString(event.functionName.c_str()));
    fields->m_StringParameter = static_cast<calvex::String*>(NewScriptingString(event.data.c_str()));
    // Resolved by instance ID: when no object has that ID any more, the script sees a null
    // reference.
    Object* referenced = DereferenceInstanceID(event.objectReferenceParameter.GetInstanceID());
    fields->m_ObjectReferenceParameter =
        referenced != nullptr ? GetOrCreateScriptingObject(referenced) : nullptr;
    fields->m_FloatParameter = event.floatParameter;
    fields->m_IntParameter = event.intParameter;
    fields->m_MessageOptions = event.messageOptions;
    // The sender wins when both a sender and a clip record are passed, yet the clip's information
    // is still filled in below.
    fields->m_Source = sender != nullptr         ? OrvelEngine::kAnimationEventSourceLegacy
                       : animatorClip != nullptr ? OrvelEngine::kAnimationEventSourceAnimator
                                                 : OrvelEngine::kAnimationEventSourceNone;
    fields->m_StateSender = sender != nullptr ? GetAnimationStateScriptingObject(*sender) : nullptr;
    if (animatorClip != nullptr)
    {
        fields->m_AnimatorStateInfo = ToManagedStateInfo(animatorClip->stateInfo);
        // A clip destroyed since the record was collected is reported as ID 0 instead of a stale
        // ID.
        const bool clipExists = DereferenceInstanceID(animatorClip->clipInstanceID) != nullptr;
        fields->m_AnimatorClipInfo.m_ClipInstanceID = clipExists ? animatorClip->clipInstanceID : 0;
        fields->m_AnimatorClipInfo.m_Weight = animatorClip->weight;
    }
    return object;
}

// Copies field by field, since the two structs name and group their members differently: the three
// ids become name, path and full path, reportedID becomes the tag and reportedFlag the loop value.
OrvelEngine::ManagedAnimatorStateInfo ToManagedStateInfo(const AnimatorStateInfo& info)
{
    OrvelEngine::ManagedAnimatorStateInfo managed;
    managed.m_Name = info.ids[0];
    managed.m_Path = info.ids[1];
    managed.m_FullPath = info.ids[2];
    managed.m_NormalizedTime = info.normalizedTime;
    managed.m_Length = info.length;
    managed.m_Speed = info.speed;
    managed.m_SpeedMultiplier = info.speedMultiplier;
    managed.m_Tag = info.reportedID;
    managed.m_Loop = info.reportedFlag;
    return managed;
}
