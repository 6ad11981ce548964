#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Services/CRC32.h"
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
    animation->CrossFade(ScriptingStringArg(name).ToUtf8().c_str(), mode, fade);
}

int32_t StateCount(ScriptingObjectPtr self)
{
    return int32_t(Self(self)->GetStateCount());
}

// Null reads as the empty string, whose checksum is 0.
int32_t StringToHash(ScriptingStringPtr name)
{
    const String text = ScriptingStringArg(name).ToUtf8();
    return int32_t(CRC32(text.data(), text.size()));
}
} // namespace

// The legacy animation and animator calls scripts make.
void RegisterAnimationBindings()
{
    RegisterBinding("OrvelEngine.AnimationClip::get_length", &ClipLength);
    RegisterBinding("OrvelEngine.Animator::StringToHash", &StringToHash);
    RegisterBinding("OrvelEngine.Animation::INTERNAL_CALL_Stop", &Stop);
    RegisterBinding("OrvelEngine.Animation::INTERNAL_CALL_Sample", &Sample);
    RegisterBinding("OrvelEngine.Animation::get_isPlaying", &IsPlaying);
    RegisterBinding("OrvelEngine.Animation::IsPlaying", &IsPlayingByName);
    RegisterBinding("OrvelEngine.Animation::PlayDefaultAnimation", &PlayDefault);
    RegisterBinding("OrvelEngine.Animation::Play", &Play);
    RegisterBinding("OrvelEngine.Animation::CrossFade", &CrossFade);
    RegisterBinding("OrvelEngine.Animation::GetStateCount", &StateCount);
}
