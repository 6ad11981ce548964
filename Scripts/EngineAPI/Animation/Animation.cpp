/*
 * Forwards the script-side animation calls to engine functions through static call slots, and adds
 * clip registration and a walk over the states. Short overloads of Play, CrossFade and AddClip
 * supply defaults and end in the fullest version, which makes the engine call. The enumerator
 * holds just the component and an index: MoveNext compares the index with a fresh state count, and
 * Current looks the state up by that index. Nothing is cached, so states added or removed during a
 * walk affect its remaining steps.
 */
#include "Scripts/EngineAPI/Animation/Animation.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

#include <limits>

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Private;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
// Each slot pairs a textual engine signature with C++ types that the compiler cannot check against
// it, so both must change together. The component comes first in the C++ arguments even where the
// text does not list it.
InternalCall<void(MObject*)> s_Stop{"OrvelEngine.Animation::INTERNAL_CALL_Stop(OrvelEngine.Animation)"};
InternalCall<void(MObject*)> s_Sample{"OrvelEngine.Animation::INTERNAL_CALL_Sample(OrvelEngine.Animation)"};
InternalCall<bool(MObject*)> s_IsPlaying{"OrvelEngine.Animation::get_isPlaying()"};
InternalCall<bool(MObject*, String*)> s_IsPlayingByName{"OrvelEngine.Animation::IsPlaying(System.String)"};
InternalCall<bool(MObject*, int32_t)> s_PlayDefault{
    "OrvelEngine.Animation::PlayDefaultAnimation(OrvelEngine.PlayMode)"};
InternalCall<bool(MObject*, String*, int32_t)> s_Play{
    "OrvelEngine.Animation::Play(System.String,OrvelEngine.PlayMode)"};
InternalCall<void(MObject*, String*, float, int32_t)> s_CrossFade{
    "OrvelEngine.Animation::CrossFade(System.String,System.Single,OrvelEngine.PlayMode)"};
InternalCall<int32_t(MObject*)> s_GetStateCount{"OrvelEngine.Animation::GetStateCount()"};
// After the component, the argument order follows the text: clip, name, first frame, last frame,
// loop flag. The two frame numbers have the same type, so swapping them would still compile.
InternalCall<void(MObject*, MObject*, String*, int32_t, int32_t, bool)> s_AddClip{
    "OrvelEngine.Animation::AddClip(OrvelEngine.AnimationClip,System.String,System.Int32,System.Int32,"
    "System.Boolean)"};
InternalCall<MObject*(MObject*, int32_t)> s_GetStateAtIndex{
    "OrvelEngine.Animation::GetStateAtIndex(System.Int32)"};

// What a cross-fade without a length takes, in seconds.
constexpr float kDefaultFadeLength = 0.3f;
} // namespace

void Animation::Reflect(calvex::ClassBuilder<Animation>& r)
{
    using Self = Animation;
    r.Method(".ctor", &Self::Ctor);
    r.Method("Stop", &Self::Stop, Public);
    r.Method("Sample", &Self::Sample, Public);
    r.Property("isPlaying", &Self::get_isPlaying);
    r.Method("IsPlaying", &Self::IsPlaying, Public);
    r.Method("Play", static_cast<bool (Self::*)()>(&Self::Play), Public);
    r.Method("Play", static_cast<bool (Self::*)(PlayMode)>(&Self::Play), Public);
    r.Method("Play", static_cast<bool (Self::*)(Ref<String>)>(&Self::Play), Public);
    r.Method("Play", static_cast<bool (Self::*)(Ref<String>, PlayMode)>(&Self::Play), Public);
    r.Method("CrossFade", static_cast<void (Self::*)(Ref<String>)>(&Self::CrossFade), Public);
    r.Method("CrossFade", static_cast<void (Self::*)(Ref<String>, float)>(&Self::CrossFade), Public);
    r.Method("CrossFade", static_cast<void (Self::*)(Ref<String>, float, PlayMode)>(&Self::CrossFade),
             Public);
    r.Method("GetStateCount", &Self::GetStateCount, Private);
    // The three AddClip overloads share one registered name and differ only in their parameters,
    // so each cast must spell out the full list.
    r.Method("AddClip", static_cast<void (Self::*)(Ref<AnimationClip>, Ref<String>)>(&Self::AddClip), Public);
    r.Method("AddClip",
             static_cast<void (Self::*)(Ref<AnimationClip>, Ref<String>, int32_t, int32_t)>(&Self::AddClip),
             Public);
    r.Method(
        "AddClip",
        static_cast<void (Self::*)(Ref<AnimationClip>, Ref<String>, int32_t, int32_t, bool)>(&Self::AddClip),
        Public);
    r.Method("GetEnumerator", &Self::GetEnumerator, Public);
    r.Method("GetStateAtIndex", &Self::GetStateAtIndex, Private);
}

void AnimationStateEnumerator::Reflect(calvex::ClassBuilder<AnimationStateEnumerator>& r)
{
    // Declares the interface to the runtime as well; the C++ base class alone only covers calls
    // made from C++.
    r.Implements<calvex::IEnumerator>();
    r.Field("outer", &AnimationStateEnumerator::m_Outer, calvex::FA::Private);
    r.Field("currentIndex", &AnimationStateEnumerator::m_CurrentIndex, calvex::FA::Private);
    r.Method("MoveNext", &AnimationStateEnumerator::MoveNext);
    r.Property("Current", &AnimationStateEnumerator::get_Current);
    r.Method("Reset", &AnimationStateEnumerator::Reset);
}

// Steps first and compares afterwards, which is why the index starts at -1. With two states the
// index goes to 0 and 1 (true), then 2 (false). A further call moves it to 3, so if states are
// added after the end was reached, the walk may skip some of them.
bool AnimationStateEnumerator::MoveNext()
{
    const int32_t count = m_Outer->GetStateCount();
    ++m_CurrentIndex;
    return m_CurrentIndex < count;
}

// Valid only after MoveNext has returned true. Before the first step the index is -1, which the
// look-up rejects. The state is fetched anew on each read, and the result is widened to MObject
// because the interface is untyped.
Ref<MObject> AnimationStateEnumerator::get_Current()
{
    return Ref<MObject>(m_Outer->GetStateAtIndex(m_CurrentIndex).Get());
}

// The extreme int32_t values leave the frame range open at both ends, so the clip's length need
// not be known here. No loop frame is added.
void Animation::AddClip(Ref<AnimationClip> clip, Ref<String> newName)
{
    AddClip(clip, newName, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), false);
}

void Animation::AddClip(Ref<AnimationClip> clip, Ref<String> newName, int32_t firstFrame, int32_t lastFrame)
{
    AddClip(clip, newName, firstFrame, lastFrame, false);
}

// The range is not checked or reordered here. For frames 10 to 20 with addLoopFrame set, the
// closing key falls on frame 21.
void Animation::AddClip(Ref<AnimationClip> clip, Ref<String> newName, int32_t firstFrame, int32_t lastFrame,
                        bool addLoopFrame)
{
    s_AddClip(this, clip.Get(), newName.Get(), firstFrame, lastFrame, addLoopFrame);
}

// Each call makes a new enumerator starting before the first state, so nested walks over one
// component do not disturb each other. The enumerator keeps a reference to the component.
Ref<AnimationStateEnumerator> Animation::GetEnumerator()
{
    return calvex::New<AnimationStateEnumerator>(Ref<Animation>(this));
}

// The slot returns a plain MObject pointer, and static_cast does no type check, so this relies on
// the engine handing back an AnimationState.
Ref<AnimationState> Animation::GetStateAtIndex(int32_t index)
{
    return Ref<AnimationState>(static_cast<AnimationState*>(s_GetStateAtIndex(this, index)));
}

void Animation::Stop()
{
    s_Stop(this);
}

void Animation::Sample()
{
    s_Sample(this);
}

bool Animation::get_isPlaying()
{
    return s_IsPlaying(this);
}

bool Animation::IsPlaying(Ref<String> name)
{
    return s_IsPlayingByName(this, name.Get());
}

// Starts the default animation through the mode overload; the versions taking a name use a
// different engine function.
bool Animation::Play()
{
    return Play(PlayMode::StopSameLayer);
}

bool Animation::Play(PlayMode mode)
{
    return s_PlayDefault(this, int32_t(mode));
}

bool Animation::Play(Ref<String> name)
{
    return Play(name, PlayMode::StopSameLayer);
}

bool Animation::Play(Ref<String> name, PlayMode mode)
{
    return s_Play(this, name.Get(), int32_t(mode));
}

void Animation::CrossFade(Ref<String> name)
{
    CrossFade(name, kDefaultFadeLength, PlayMode::StopSameLayer);
}

void Animation::CrossFade(Ref<String> name, float fadeLength)
{
    CrossFade(name, fadeLength, PlayMode::StopSameLayer);
}

// The final step of all three CrossFade forms. The length, in seconds, is passed on without
// clamping.
void Animation::CrossFade(Ref<String> name, float fadeLength, PlayMode mode)
{
    s_CrossFade(this, name.Get(), fadeLength, int32_t(mode));
}

// Asks the engine on every call, so the enumerator makes one such call per step.
int32_t Animation::GetStateCount()
{
    return s_GetStateCount(this);
}
} // namespace OrvelEngine
