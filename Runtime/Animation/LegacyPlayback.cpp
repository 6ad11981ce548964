// The Animation component's playback operations: play, cross-fade, queue, stop, the queue's processing and
// added clips.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClipSegment.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace
{
// Tested as a bit by CrossFadeState: when set, the states of all layers give way to the target,
// not just those of its own layer.
constexpr int32_t kStopAllBit = 4;
// A fade must be longer than this to ramp the weights; 0.001 itself still switches at once.
constexpr float kShortestFade = 0.001f;

void LogPlayError(const Animation& animation, const std::string& message)
{
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError, animation.GetInstanceID(), 0, nullptr);
}

void LogNotFound(const Animation& animation, const char* name)
{
    LogPlayError(animation,
                 std::string("The animation state ") + name +
                     " could not be played because it couldn't be found!\nPlease attach an animation "
                     "clip with the name '" +
                     name + "' or call this function only for existing animations.");
}

void LogNotAttached(const Animation& animation, const char* name)
{
    LogPlayError(animation,
                 std::string("The animation state ") + name +
                     " could not be played because it is not attached to the animation component!\nYou "
                     "have to provide an animation state that is attached to the same animation "
                     "component.");
}
} // namespace

// The result does not tell whether the state was found: CrossFade and QueueCrossFade only log an
// unknown name, and true is returned all the same.
bool Animation::Play(const char* name, int32_t mode)
{
    if (mode == kPlayQueued)
        QueueCrossFade(name, false, 0, 0.0f);
    else
        CrossFade(name, mode, 0.0f);
    return true;
}

void Animation::PlayState(AnimationState& state, int32_t mode)
{
    if (mode == kPlayQueued)
        QueueCrossFadeState(state, false, 0, 0.0f);
    else
        CrossFadeState(state, mode, true, 0.0f);
}

void Animation::CrossFade(const char* name, int32_t mode, float fade)
{
    if (AnimationState* state = GetState(name))
        CrossFadeState(*state, mode, true, fade);
    else
        LogNotFound(*this, name);
}

void Animation::QueueCrossFade(const char* name, bool playNow, int32_t mode, float fade)
{
    if (AnimationState* state = GetState(name))
        QueueCrossFadeState(*state, playNow, mode, fade);
    else
        LogNotFound(*this, name);
}

// One pass over m_States raises the target to weight 1 and takes the others in reach down to 0.
// With mode 0, fade 0.3 and a target on layer 0, the other layer 0 states ramp down over 0.3 while
// layer 1 is left alone.
void Animation::CrossFadeState(AnimationState& target, int32_t mode, bool clearQueue, float fade)
{
    const bool all = (mode & kStopAllBit) != 0;
    const bool faded = fade > kShortestFade;
    bool met = false;
    for (const std::unique_ptr<AnimationState>& state : m_States)
    {
        if (!all && state->GetLayer() != target.GetLayer())
            continue;
        if (state.get() == &target)
        {
            // Only a state found in m_States is enabled; met records that for the check at the
            // end.
            met = true;
            state->SetEnabled(true);
            if (faded)
                state->SetWeightTarget(1.0f, fade, false);
            else
                state->SetWeight(1.0f, false);
            state->SetEndFadeLength(fade);
        }
        else if (faded)
            state->SetWeightTarget(0.0f, fade, true);
        else
        {
            state->Stop();
            state->SetWeight(0.0f, false);
        }
    }
    // ProcessQueue passes false here because it is walking m_Queue by index and removes the
    // started entry itself.
    if (clearQueue)
        for (auto entry = m_Queue.begin(); entry != m_Queue.end();)
        {
            if (all || entry->state->GetLayer() == target.GetLayer())
            {
                entry->state->Stop();
                // Dropping the entry does not free its clone, which m_States owns; the flags mark
                // it for removal.
                entry->state->SetFlag(AnimationState::kDestroyWhenStopped | AnimationState::kMarkedForDestroy,
                                      true);
                entry = m_Queue.erase(entry);
            }
            else
                ++entry;
        }
    if (!met)
        LogNotAttached(*this, target.GetName().c_str());
}

// Plays a clone rather than the state itself, so a state can be queued behind its own playback, or
// several times over. The returned pointer belongs to m_States; it is null when the state is not
// in that list.
AnimationState* Animation::QueueCrossFadeState(AnimationState& state, bool playNow, int32_t mode, float fade)
{
    AnimationState* clone = CloneState(state);
    if (clone == nullptr)
    {
        LogNotAttached(*this, state.GetName().c_str());
        return nullptr;
    }
    clone->SetFlag(AnimationState::kDestroyWhenStopped, true);
    if (playNow)
        CrossFadeState(*clone, mode, true, fade);
    else
        m_Queue.push_back(QueuedPlay{mode, fade, clone});
    return clone;
}

// Appending may move the list's storage, but the states sit behind unique_ptr, so references to
// the source and to other states stay valid.
AnimationState* Animation::CloneState(AnimationState& source)
{
    BuildStates();
    const bool listed =
        std::any_of(m_States.begin(), m_States.end(),
                    [&](const std::unique_ptr<AnimationState>& state) { return state.get() == &source; });
    if (!listed)
        return nullptr;
    auto clone = std::make_unique<AnimationState>();
    TimeManager* time = GetTimeManagerPtr();
    // A state "Walk" gives a clone named "Walk - Queued Clone", so its own name no longer matches;
    // the parent name set next is what IsPlayingByName compares.
    clone->Init(String((std::string(source.GetName().c_str()) + " - Queued Clone").c_str()), source.GetClip(),
                source.GetWrapMode(), true, time != nullptr ? time->GetCurTime() : 0.0);
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    // The clone plays the same clip, so it can use the source's table and no curve rebind is
    // requested.
    clone->ShareCurveBindings(source);
    clone->ClearChangeMask();
    // The clone goes at the end, out of blending order. SampleInternal sorts on this flag, which
    // layer weighting relies on since it groups neighbouring states by layer.
    m_Dirty |= kResortStates;
    m_States.push_back(std::move(clone));
    // Read back from the list, as the move has left clone empty.
    return m_States.back().get();
}

bool Animation::PlayDefaultAnimation(int32_t mode)
{
    AnimationClip* clip = ObjectCast<AnimationClip>(DereferenceInstanceID(m_Animation.GetInstanceID()));
    if (clip == nullptr)
        return false;
    if (AnimationState* state = FindStateWithClip(clip))
    {
        PlayState(*state, mode);
        return true;
    }
    LogString("Default clip could not be found in attached animations list.", 0, "", __LINE__, kLogModeLog,
              GetInstanceID(), 0, nullptr);
    return false;
}

void Animation::Stop()
{
    for (const std::unique_ptr<AnimationState>& state : m_States)
        state->Stop();
    // The entries merely point at clones held by m_States, so clearing them destroys no state.
    m_Queue.clear();
}

// Goes by enabled states alone; entries waiting in the queue are not consulted.
bool Animation::IsPlaying() const
{
    return std::any_of(m_States.begin(), m_States.end(),
                       [](const std::unique_ptr<AnimationState>& state) { return state->IsEnabled(); });
}

bool Animation::IsPlayingByName(const char* name)
{
    if (AnimationState* state = GetState(name); state != nullptr && state->IsEnabled())
        return true;
    for (const std::unique_ptr<AnimationState>& state : m_States)
        if (state->IsClone() && state->IsEnabled() && state->GetParentName() == name)
            return true;
    return false;
}

// Starts each queued entry once its fade covers the time left in what is playing. With a playing
// state of length 2 at time 1.5, 0.5 is left: a fade of 0.5 starts now, one of 0.25 waits. With
// nothing playing 0 is left, so a fade of 0 starts too.
bool Animation::ProcessQueue()
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    bool started = false;
    // -1 means not computed yet. Computed times start from 0 and only grow through max, so they
    // are never negative, even for a state past its end.
    float allLayers = -1.0f;
    float layerRemaining = -1.0f;
    int32_t lastLayer = -1;
    auto compute = [&](int32_t layer)
    {
        allLayers = 0.0f;
        layerRemaining = 0.0f;
        lastLayer = layer;
        for (const std::unique_ptr<AnimationState>& state : m_States)
        {
            if (!state->IsEnabled())
                continue;
            const bool sameLayer = state->GetLayer() == layer;
            if (state->GetWrapMode() == kWrapDefault || state->GetWrapMode() == kWrapOnce)
            {
                const float remaining = float(state->GetLength() - state->GetTime());
                allLayers = std::max(allLayers, remaining);
                if (sameLayer)
                    layerRemaining = std::max(layerRemaining, remaining);
            }
            else
            {
                // Other wrap modes have no end to wait for, so a finite fade never reaches this;
                // the entry waits until that state is disabled.
                allLayers = kInfinity;
                if (sameLayer)
                    layerRemaining = kInfinity;
            }
        }
    };
    for (size_t i = 0; i < m_Queue.size();)
    {
        const QueuedPlay entry = m_Queue[i];
        const int32_t layer = entry.state->GetLayer();
        float remaining;
        if (entry.mode == kStopAllBit)
        {
            if (allLayers < 0.0f)
                compute(layer);
            remaining = allLayers;
        }
        else
        {
            // The layer's time is kept between entries and computed afresh when an entry has
            // another layer.
            if (layerRemaining < 0.0f || layer != lastLayer)
                compute(layer);
            remaining = layerRemaining;
        }
        if (entry.fade >= remaining)
        {
            // Keeps the rest of the queue, which clearing would drop for this layer.
            CrossFadeState(*entry.state, entry.mode, false, entry.fade);
            m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            // The start has changed which states play, so the cached times are stale. Of two
            // entries queued on one layer, the second is now measured against the first instead of
            // starting along with it.
            allLayers = -1.0f;
            layerRemaining = -1.0f;
            started = true;
            // The erase moved the next entry to index i, so i must not advance.
            continue;
        }
        ++i;
    }
    return started;
}

void Animation::AddClip(AnimationClip* source, const char* newName, int32_t firstFrame, int32_t lastFrame,
                        bool addLoopFrame)
{
    AnimationClip* clip = CheckLegacyClip(source);
    if (clip == nullptr)
        return;
    // The two extreme frame numbers without a loop frame stand for the whole clip.
    const bool ranged = firstFrame != std::numeric_limits<int32_t>::min() ||
                        lastFrame != std::numeric_limits<int32_t>::max() || addLoopFrame;
    // Written as a negated test so that NaN is refused as well; the upper bound refuses infinity.
    if (ranged && !(clip->m_SampleRate > 0.0f && clip->m_SampleRate <= std::numeric_limits<float>::max()))
    {
        // Frames become seconds through the rate, which comes from a file: 0 or less gives no key times.
        LogPlayError(*this, std::string("The AnimationClip '") + clip->GetName() +
                                "' has no positive sample rate: its frames cannot be added as a part of it.");
        return;
    }
    // Renaming or cutting works on a copy, leaving the source clip untouched. A whole clip under
    // its own name is listed directly.
    if (ranged || std::strcmp(newName, clip->GetName()) != 0)
    {
        auto* copy = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Nothing in the component has changed yet, so a failed copy leaves its clips and states
        // as they were.
        if (copy == nullptr || !CopySerialized(*clip, *copy))
        {
            if (copy != nullptr)
                DestroyObjectInstance(copy);
            return;
        }
        copy->SetName(newName);
        if (ranged)
        {
            // The copy brought all the curves along; they go before the segment's are added.
            copy->ClearCurves();
            const float rate = clip->m_SampleRate;
            // The frames may come in either order: 30 and 10 at a rate of 20 give 0.5 to 1.5
            // seconds.
            CopyClipSegment(*clip, *copy, addLoopFrame, float(std::min(firstFrame, lastFrame)) / rate,
                            float(std::max(firstFrame, lastFrame)) / rate);
            copy->MarkModified(false);
        }
        clip = copy;
    }
    // The first listed clip of that name is replaced in place, keeping its position; otherwise the
    // clip is appended.
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* listed = ObjectCast<AnimationClip>(DereferenceInstanceID(entry.GetInstanceID()));
        if (listed != nullptr && std::strcmp(listed->GetName(), newName) == 0)
        {
            entry = PPtr<AnimationClip>(clip->GetInstanceID());
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    if (m_States.empty())
        return;
    m_Dirty |= kRebindCurves;
    for (auto state = m_States.begin(); state != m_States.end(); ++state)
        if ((*state)->GetName() == newName)
        {
            // Queue entries hold plain pointers, so those to this state must go before it is
            // destroyed, or ProcessQueue would read freed memory.
            m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                         [&](const QueuedPlay& entry)
                                         { return entry.state == state->get(); }),
                          m_Queue.end());
            m_States.erase(state);
            // The plan was built from state pointers, one of which may now be dangling.
            m_Plan.Clear();
            break;
        }
    auto state = std::make_unique<AnimationState>();
    TimeManager* time = GetTimeManagerPtr();
    // A clip wrap mode of 0 falls back to the component's.
    state->Init(String(newName), clip, clip->m_WrapMode != 0 ? clip->m_WrapMode : m_WrapMode, false,
                time != nullptr ? time->GetCurTime() : 0.0);
    m_States.push_back(std::move(state));
}
