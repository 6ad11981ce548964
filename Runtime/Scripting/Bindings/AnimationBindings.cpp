/*
 * Lets scripts drive the legacy animation component, its states and clips, and the animator. Apart
 * from the name hash, a call takes a managed wrapper, resolves it to the native object with a
 * lookup that raises on failure, and forwards to a native method. Components and clips resolve as
 * native objects, states resolve through a handle, and animator work goes through the function
 * table from GetAnimatorScriptCalls. Names arrive as managed strings and are converted to UTF-8,
 * and trigger names are then reduced to a CRC32 hash. RegisterAnimationBindings ties the functions
 * to their script-side names, so it has to run before scripts can reach them.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimatorScriptCalls.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
float ClipLength(ScriptingObjectPtr self)
{
    return GetNativeObjectOrThrow<AnimationClip>(self)->GetLength();
}

::Animation* Self(ScriptingObjectPtr self)
{
    return GetNativeObjectOrThrow<::Animation>(self);
}

void Stop(ScriptingObjectPtr self)
{
    Self(self)->Stop();
}

void Sample(ScriptingObjectPtr self)
{
    Self(self)->Sample();
}

bool IsPlaying(ScriptingObjectPtr self)
{
    return Self(self)->IsPlaying();
}

// A null name is the empty one, which names no state.
bool IsPlayingByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ::Animation* animation = Self(self);
    // The UTF-8 string is a temporary that lives until the full expression ends, so the pointer
    // from c_str() holds for the length of the call and no longer.
    return animation->IsPlayingByName(ScriptingStringArg(name).ToUtf8().c_str());
}

bool PlayDefault(ScriptingObjectPtr self, int32_t mode)
{
    return Self(self)->PlayDefaultAnimation(mode);
}

bool Play(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t mode)
{
    ::Animation* animation = Self(self);
    return animation->Play(ScriptingStringArg(name).ToUtf8().c_str(), mode);
}

void CrossFade(ScriptingObjectPtr self, ScriptingStringPtr name, float fade, int32_t mode)
{
    ::Animation* animation = Self(self);
    // Scripts pass the fade before the mode, while the component takes the mode first, so the two
    // swap places here. An int32_t and a float convert to each other implicitly, so a mix-up could
    // still compile.
    animation->CrossFade(ScriptingStringArg(name).ToUtf8().c_str(), mode, fade);
}

int32_t StateCount(ScriptingObjectPtr self)
{
    return int32_t(Self(self)->GetStateCount());
}

// A null name is the empty one; a null clip is the component's to refuse.
void AddClip(ScriptingObjectPtr self, ScriptingObjectPtr clip, ScriptingStringPtr newName, int32_t firstFrame,
             int32_t lastFrame, bool addLoopFrame)
{
    ::Animation* animation = Self(self);
    animation->AddClip(static_cast<AnimationClip*>(GetCachedPtrFromScriptingObject(clip)),
                       ScriptingStringArg(newName).ToUtf8().c_str(), firstFrame, lastFrame, addLoopFrame);
}

ScriptingObjectPtr StateAtIndex(ScriptingObjectPtr self, int32_t index)
{
    ::Animation* animation = Self(self);
    // The sign is tested before the cast because size_t(-1) is a huge positive number. Index -1
    // becomes a null state without asking the component, and a null from GetStateAt takes the same
    // path to the exception.
    AnimationState* state = index >= 0 ? animation->GetStateAt(size_t(index)) : nullptr;
    if (state == nullptr)
        RaiseOrvelException("Animation State out of bounds!");
    // The dereference relies on the raise above not returning.
    return GetAnimationStateScriptingObject(*state);
}

// A state wrapper carries a handle to its native record, so the lookup differs from the one in
// Self. The reference is fetched afresh by each accessor below and is not kept between calls.
AnimationState& State(ScriptingObjectPtr self)
{
    return *GetHandleOrThrow<AnimationState>(self);
}

float StateTime(ScriptingObjectPtr self)
{
    return float(State(self).GetTime());
}

void SetStateTime(ScriptingObjectPtr self, float time)
{
    State(self).SetTime(time);
}

float StateSpeed(ScriptingObjectPtr self)
{
    return State(self).GetSpeed();
}

void SetStateSpeed(ScriptingObjectPtr self, float speed)
{
    State(self).SetSpeed(speed);
}

float StateLength(ScriptingObjectPtr self)
{
    return State(self).GetLength();
}

void SetStateLayer(ScriptingObjectPtr self, int32_t layer)
{
    State(self).SetLayer(layer);
}

ScriptingObjectPtr StateClip(ScriptingObjectPtr self)
{
    AnimationClip* clip = State(self).GetClip();
    // A state without a clip reads as null in script rather than as a wrapper around nothing.
    return clip != nullptr ? GetOrCreateScriptingObject(clip) : nullptr;
}

ScriptingStringPtr StateName(ScriptingObjectPtr self)
{
    return NewScriptingString(State(self).GetName().c_str());
}

// Null reads as the empty string, whose checksum is 0.
int32_t StringToHash(ScriptingStringPtr name)
{
    const String text = ScriptingStringArg(name).ToUtf8();
    // The checksum is reinterpreted as signed because the script type is int: 0xFFFFFFFF reaches
    // the script as -1. Negative hashes are therefore ordinary values, not errors.
    return int32_t(CRC32(text.data(), text.size()));
}

// The animator is handled here only as a plain Object; what is specific to it sits behind the
// function table.
Object& AnimatorOf(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<Object>(self);
}

void SetTrigger(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Object& animator = AnimatorOf(self);
    // Kept in a local because the text is needed twice, first for the hash and later for the error
    // report, which a hash alone could not name.
    const String text = ScriptingStringArg(name).ToUtf8();
    const AnimatorScriptCalls& calls = GetAnimatorScriptCalls();
    // The hash is computed exactly as in StringToHash, so a name given here and a hash obtained by
    // a script refer to the same parameter.
    const int32_t status = calls.setTrigger(animator, int32_t(CRC32(text.data(), text.size())));
    if (status != kAnimatorParameterOK)
        calls.reportParameterError(animator, status, text.c_str());
}

void ResetTrigger(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Object& animator = AnimatorOf(self);
    const String text = ScriptingStringArg(name).ToUtf8();
    const AnimatorScriptCalls& calls = GetAnimatorScriptCalls();
    const int32_t status = calls.resetTrigger(animator, int32_t(CRC32(text.data(), text.size())));
    // A failed status goes to the animator's own reporter and the call then returns normally;
    // nothing is raised from here.
    if (status != kAnimatorParameterOK)
        calls.reportParameterError(animator, status, text.c_str());
}

// Zero unless the animator fills it.
OrvelEngine::ManagedAnimatorStateInfo CurrentStateInfo(ScriptingObjectPtr self, int32_t layer)
{
    Object& animator = AnimatorOf(self);
    OrvelEngine::ManagedAnimatorStateInfo info{};
    // A refused call may have written part of the structure before giving up, so it is cleared
    // again and the script sees either a full answer or all zeros.
    if (!GetAnimatorScriptCalls().getCurrentStateInfo(animator, layer, info))
        info = OrvelEngine::ManagedAnimatorStateInfo{};
    return info;
}

void AnimatorPlay(ScriptingObjectPtr self, int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    // Scripts give the state hash before the layer, and the table entry takes the layer first.
    // Both are int32_t, so the compiler cannot notice if they are exchanged.
    GetAnimatorScriptCalls().play(AnimatorOf(self), layer, stateNameHash, normalizedTime);
}

ScriptingObjectPtr Controller(ScriptingObjectPtr self)
{
    Object* controller = GetAnimatorScriptCalls().getController(AnimatorOf(self));
    return controller != nullptr ? GetOrCreateScriptingObject(controller) : nullptr;
}

void AnimatorUpdate(ScriptingObjectPtr self, float deltaTime)
{
    GetAnimatorScriptCalls().update(AnimatorOf(self), deltaTime);
}
} // namespace

// The legacy animation and animator calls scripts make.
void RegisterAnimationBindings()
{
    // The text is the script-side class and method, with properties spelled as get_ and set_
    // accessors. It has to match the name the script side asks for, since the text is what links
    // the two.
    RegisterBinding("OrvelEngine.AnimationClip::get_length", &ClipLength);
    RegisterBinding("OrvelEngine.Animator::StringToHash", &StringToHash);
    RegisterBinding("OrvelEngine.Animation::INTERNAL_CALL_Stop", &Stop);
    RegisterBinding("OrvelEngine.Animation::INTERNAL_CALL_Sample", &Sample);
    RegisterBinding("OrvelEngine.Animation::get_isPlaying", &IsPlaying);
    // The property and the method differ only by the get_ prefix in their names, so each needs its
    // own native function.
    RegisterBinding("OrvelEngine.Animation::IsPlaying", &IsPlayingByName);
    RegisterBinding("OrvelEngine.Animation::PlayDefaultAnimation", &PlayDefault);
    RegisterBinding("OrvelEngine.Animation::Play", &Play);
    RegisterBinding("OrvelEngine.Animation::CrossFade", &CrossFade);
    RegisterBinding("OrvelEngine.Animation::GetStateCount", &StateCount);
    RegisterBinding("OrvelEngine.Animation::AddClip", &AddClip);
    RegisterBinding("OrvelEngine.Animation::GetStateAtIndex", &StateAtIndex);
    RegisterBinding("OrvelEngine.AnimationState::get_time", &StateTime);
    RegisterBinding("OrvelEngine.AnimationState::set_time", &SetStateTime);
    RegisterBinding("OrvelEngine.AnimationState::get_speed", &StateSpeed);
    RegisterBinding("OrvelEngine.AnimationState::set_speed", &SetStateSpeed);
    RegisterBinding("OrvelEngine.AnimationState::get_length", &StateLength);
    RegisterBinding("OrvelEngine.AnimationState::set_layer", &SetStateLayer);
    RegisterBinding("OrvelEngine.AnimationState::get_clip", &StateClip);
    RegisterBinding("OrvelEngine.AnimationState::get_name", &StateName);
    RegisterBinding("OrvelEngine.Animator::SetTriggerString", &SetTrigger);
    RegisterBinding("OrvelEngine.Animator::ResetTriggerString", &ResetTrigger);
    RegisterBinding("OrvelEngine.Animator::GetCurrentAnimatorStateInfo", &CurrentStateInfo);
    RegisterBinding("OrvelEngine.Animator::Play", &AnimatorPlay);
    RegisterBinding("OrvelEngine.Animator::get_runtimeAnimatorController", &Controller);
    RegisterBinding("OrvelEngine.Animator::Update", &AnimatorUpdate);
}
