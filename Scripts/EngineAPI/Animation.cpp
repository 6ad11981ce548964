/*
 * Forwards the script-side animation calls to engine functions through static call slots. The
 * shorter Play and CrossFade overloads fill in the defaults and call the fuller ones, so each kind
 * of request reaches the engine from one place. No playback state is kept on this side; every
 * query asks the engine again.
 */
#include "Scripts/EngineAPI/Animation.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Private;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
// The text names the engine function and the template argument gives the C++ types for the same
// call. The compiler cannot compare the two, so change them together. The component is the first
// C++ argument in every slot, although only the INTERNAL_CALL names list it as a parameter.
InternalCall<void(MObject*)> s_Stop{"OrvelEngine.Animation::INTERNAL_CALL_Stop(OrvelEngine.Animation)"};
InternalCall<void(MObject*)> s_Sample{"OrvelEngine.Animation::INTERNAL_CALL_Sample(OrvelEngine.Animation)"};
InternalCall<bool(MObject*)> s_IsPlaying{"OrvelEngine.Animation::get_isPlaying()"};
InternalCall<bool(MObject*, String*)> s_IsPlayingByName{"OrvelEngine.Animation::IsPlaying(System.String)"};
// PlayMode crosses as int32_t, the enum's underlying type; StopAll, for example, arrives as 4.
InternalCall<bool(MObject*, int32_t)> s_PlayDefault{
    "OrvelEngine.Animation::PlayDefaultAnimation(OrvelEngine.PlayMode)"};
InternalCall<bool(MObject*, String*, int32_t)> s_Play{
    "OrvelEngine.Animation::Play(System.String,OrvelEngine.PlayMode)"};
InternalCall<void(MObject*, String*, float, int32_t)> s_CrossFade{
    "OrvelEngine.Animation::CrossFade(System.String,System.Single,OrvelEngine.PlayMode)"};
InternalCall<int32_t(MObject*)> s_GetStateCount{"OrvelEngine.Animation::GetStateCount()"};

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
    // Play and CrossFade are overloaded, so a cast must choose which version each registration
    // refers to.
    r.Method("Play", static_cast<bool (Self::*)()>(&Self::Play), Public);
    r.Method("Play", static_cast<bool (Self::*)(PlayMode)>(&Self::Play), Public);
    r.Method("Play", static_cast<bool (Self::*)(Ref<String>)>(&Self::Play), Public);
    r.Method("Play", static_cast<bool (Self::*)(Ref<String>, PlayMode)>(&Self::Play), Public);
    r.Method("CrossFade", static_cast<void (Self::*)(Ref<String>)>(&Self::CrossFade), Public);
    r.Method("CrossFade", static_cast<void (Self::*)(Ref<String>, float)>(&Self::CrossFade), Public);
    r.Method("CrossFade", static_cast<void (Self::*)(Ref<String>, float, PlayMode)>(&Self::CrossFade),
             Public);
    r.Method("GetStateCount", &Self::GetStateCount, Private);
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

// Takes the PlayDefaultAnimation route through the mode overload, as no state name is given.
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

// A call with only a name ends in s_CrossFade with a length of 0.3 and mode 0.
void Animation::CrossFade(Ref<String> name)
{
    CrossFade(name, kDefaultFadeLength, PlayMode::StopSameLayer);
}

void Animation::CrossFade(Ref<String> name, float fadeLength)
{
    CrossFade(name, fadeLength, PlayMode::StopSameLayer);
}

// The length is passed on unclamped, so zero or negative values reach the engine as they are.
void Animation::CrossFade(Ref<String> name, float fadeLength, PlayMode mode)
{
    s_CrossFade(this, name.Get(), fadeLength, int32_t(mode));
}

int32_t Animation::GetStateCount()
{
    return s_GetStateCount(this);
}
} // namespace OrvelEngine
