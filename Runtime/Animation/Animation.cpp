/*
 * Plays legacy clips on a GameObject's hierarchy through one AnimationState per usable clip.
 * States are built lazily: each lookup goes through BuildStates, which also puts the component
 * back on the manager's update list. An update aligns synced layers, advances the states, removes
 * finished ones, runs the queue and then samples. Changes are noted as bits in m_Dirty, and
 * RebindCurves clears the rebind bit once the states' curves are matched to their targets again.
 * With renderer-based culling, listeners on the renderers below decide whether the component is
 * listed at all in play mode.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationEventFiring.h"
#include "Runtime/Animation/LegacyCurveRebind.h"
#include "Runtime/Animation/StateMachineMessages.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/FieldRenames.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <algorithm>
#include <string>

namespace
{
constexpr float kSampleWeightThreshold = 0.0001f;
// Below this a clip has no length to share a layer's time by.
constexpr float kShortestSyncedLength = 1e-6f;

double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// Decides whether a state is worth a sampling pass: a state without a clip, disabled, or with a
// weight of 0.0001 or less does not count.
bool IsSampled(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kSampleWeightThreshold;
}
} // namespace

Animation::Animation(int32_t label, CreationMode mode) : Behaviour(label, mode)
{
}

Animation::~Animation()
{
    // Finds nothing left to do after PrepareForDestroy, which has already emptied both lists.
    ClearRenderers();
    m_States.clear();
    ReleaseBoundCurves();
}

void Animation::PrepareForDestroy()
{
    m_UpdateLink.Leave();
    // The destructor may run off the main thread, where neither the renderers' listener lists, nor the
    // clips' lists of states, nor the managed runtime are to be touched.
    ClearRenderers();
    m_States.clear();
    Behaviour::PrepareForDestroy();
}

bool Animation::IsGameObjectActive() const
{
    Orvel::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Animation::AfterLoad(int32_t mode)
{
    Behaviour::AfterLoad(mode);
    // Loading can come again on a live component, so the old listeners go first; they are set up
    // anew only where culling needs them and states already exist. Otherwise BuildStates does it
    // later.
    ClearRenderers();
    if (m_CullingType == kCullBasedOnRenderers && !m_States.empty())
        RebuildRenderers();
    // Loaded, made from code or activated: the default clip starts.
    if ((mode & 0xD) != 0 && m_PlayAutomatically && IsGameObjectActive() && IsPlayModeActive())
        PlayDefaultAnimation(kPlayStopAll);
}

void Animation::Deactivate(int32_t /*mode*/)
{
    // The list membership stays, so a state played meanwhile still advances.
    Stop();
    ReleaseBoundCurves();
}

// Puts the component on the list that fits its present settings. Leaving first makes repeated
// calls harmless, and a component that fails a condition ends up on no list. In play mode it must
// be enabled, active, seen or set to animate regardless, and have states; outside play mode an
// active GameObject is enough.
void Animation::AddToManager()
{
    m_UpdateLink.Leave();
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr)
        return;
    if (IsPlayModeActive())
    {
        const bool seen = m_Visible || m_CullingType == kCullAlwaysAnimate;
        if (!GetEnabled() || !seen || !IsGameObjectActive() || m_States.empty())
            return;
        if (m_AnimatePhysics)
            manager->AddToFixedList(m_UpdateLink);
        else
            manager->AddToFrameList(m_UpdateLink);
    }
    else if (IsGameObjectActive())
        manager->AddToFrameList(m_UpdateLink);
}

void Animation::RemoveFromManager()
{
    m_UpdateLink.Leave();
}

// Hands back the clip if it can be played here, else null. A clip not marked as legacy is reported
// with a warning naming both the clip and the GameObject; a null clip is passed over silently.
AnimationClip* Animation::CheckLegacyClip(AnimationClip* clip)
{
    if (clip == nullptr)
        return nullptr;
    if (clip->IsLegacy())
        return clip;
    Orvel::GameObject* gameObject = GetGameObject();
    const std::string message =
        std::string("The AnimationClip '") + clip->GetName() + "' used by the Animation component '" +
        (gameObject != nullptr ? gameObject->GetName() : "") + "' must be marked as Legacy.";
    LogString(message.c_str(), 0, "", __LINE__, kLogModeWarning, clip->GetInstanceID(), 0, nullptr);
    return nullptr;
}

// Makes the states from the clip list the first time they are needed, and only while there are
// none. Clips that are missing or not legacy are skipped, so a state's index may differ from its
// clip's index in m_Animations.
void Animation::BuildStates()
{
    bool made = false;
    if (m_States.empty() && !m_Animations.empty())
    {
        for (PPtr<AnimationClip>& reference : m_Animations)
        {
            // A reference to something that is not a clip is as good as none.
            AnimationClip* clip =
                CheckLegacyClip(ObjectCast<AnimationClip>(DereferenceInstanceID(reference.GetInstanceID())));
            if (clip == nullptr)
                continue;
            auto state = std::make_unique<AnimationState>();
            // A wrap mode of 0 on the clip means it has none of its own, so the component's
            // applies.
            state->Init(String(clip->GetName()), clip, clip->m_WrapMode != 0 ? clip->m_WrapMode : m_WrapMode,
                        false, CurrentTime());
            m_States.push_back(std::move(state));
            made = true;
        }
    }
    // Every lookup comes through here, often each frame from a script: only new states, or children that
    // changed since, are worth a walk of the hierarchy and a rebind.
    if (made || (m_Dirty & kHierarchyChanged) != 0)
    {
        // In play mode this can run a whole update before returning: RebuildRenderers ends in
        // SetVisible, which updates a component that has just become listed.
        if (m_CullingType == kCullBasedOnRenderers)
            RebuildRenderers();
        m_Dirty = (m_Dirty | kRebindCurves) & ~uint32_t(kHierarchyChanged);
    }
    // Needed even when nothing was built: in play mode a component without states is not listed,
    // so one that has gained states joins here.
    AddToManager();
}

void Animation::OnChildrenChanged(Object* receiver, int32_t, const MessageData&)
{
    auto& self = *static_cast<Animation*>(receiver);
    // The renderers are walked again at the next lookup, not while the hierarchy is being changed.
    self.m_Dirty |= kRebindCurves | kHierarchyChanged;
}

// When several states share a name, the first in the list is returned. The pointer belongs to the
// component and dies with the state, which an update may remove.
AnimationState* Animation::GetState(const char* name)
{
    BuildStates();
    for (const std::unique_ptr<AnimationState>& state : m_States)
        if (state->GetName() == name)
            return state.get();
    return nullptr;
}

AnimationState* Animation::FindStateWithClip(const AnimationClip* clip)
{
    BuildStates();
    for (const std::unique_ptr<AnimationState>& state : m_States)
        if (state->GetClip() == clip)
            return state.get();
    return nullptr;
}

size_t Animation::GetStateCount()
{
    BuildStates();
    return m_States.size();
}

AnimationState* Animation::GetStateAt(size_t index)
{
    BuildStates();
    return index < m_States.size() ? m_States[index].get() : nullptr;
}

// Moves a state's own change marks into the component's flags: a new clip calls for a rebind, a
// new layer for a resort. Clearing the mask afterwards makes each change count once.
void Animation::CollectDirtyFlags(AnimationState& state)
{
    const int32_t changes = state.GetChangeMask();
    if ((changes & AnimationState::kChangedClip) != 0)
        m_Dirty |= kRebindCurves;
    if ((changes & AnimationState::kChangedLayer) != 0)
        m_Dirty |= kResortStates;
    state.ClearChangeMask();
}

// Advances everything to the given time and samples at most once. The order matters: layers are
// synced before the times move so that the shared speed applies to this step, and the queue runs
// after the loop so that it sees the states' new times.
void Animation::UpdateAnimation(double time)
{
    for (int32_t layer : m_SyncedLayers)
        SyncLayer(layer);
    bool needsSample = false;
    std::vector<AnimationState*> stopped;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState& state = *m_States[i];
        // Collects states that stopped in this step and stay in the list. The pointers survive the
        // erasing below because each state has its own allocation; only the owning pointers shift.
        if (state.IsEnabled() && state.UpdateTime(time, this) &&
            !state.HasFlag(AnimationState::kMarkedForDestroy))
            stopped.push_back(&state);
        needsSample = needsSample || IsSampled(state);
        CollectDirtyFlags(state);
        if (state.HasFlag(AnimationState::kMarkedForDestroy))
        {
            // A clone made since the last rebind reads the going state's curve table.
            if (state.HasFlag(AnimationState::kOwnsCurveBindings) && state.GetCurveBindings() != nullptr)
                for (const std::unique_ptr<AnimationState>& other : m_States)
                    if (other.get() != &state && other->GetCurveBindings() == state.GetCurveBindings())
                        m_Dirty |= kRebindCurves;
            m_States.erase(m_States.begin() + std::ptrdiff_t(i));
            m_Dirty |= kResortStates;
            m_Plan.Clear();
            continue; // the next state moved into this index
        }
        ++i;
    }
    // The loop tested the weights before the queue ran, so a true answer here asks for a sample by
    // itself.
    if (ProcessQueue())
        needsSample = true;
    // A state that has just stopped may no longer pass IsSampled, so the stopped list alone is
    // enough to force the sample. The begin and end calls bracket that one pass and must stay
    // paired.
    for (AnimationState* state : stopped)
        state->BeginFinalSample();
    if (needsSample || !stopped.empty())
        SampleInternal();
    for (AnimationState* state : stopped)
        state->EndFinalSample();
}

// Applies the states as they stand, without moving time, syncing layers or running the queue.
// Pending change marks are collected first so that the sampling sees the current dirty flags.
void Animation::Sample()
{
    bool needsSample = false;
    for (const std::unique_ptr<AnimationState>& state : m_States)
    {
        CollectDirtyFlags(*state);
        needsSample = needsSample || IsSampled(*state);
    }
    if (needsSample)
        SampleInternal();
}

// Forgets all targets and gives back the curve array's memory. Setting the rebind flag is what
// gets the curves bound again before later use.
void Animation::ReleaseBoundCurves()
{
    m_BoundCurves.clear();
    m_BoundCurves.shrink_to_fit();
    m_BoundTargets.clear();
    m_TargetsCheckedAt = kTargetsUnchecked;
    m_Plan.Clear();
    m_Dirty |= kRebindCurves;
}

void Animation::ValidateBoundCurves()
{
    // Objects leave the registry only by being destroyed: while none has since the last check, every
    // target found then is still there.
    const uint64_t unregistrations = GetObjectUnregistrationCount();
    if (unregistrations == m_TargetsCheckedAt)
        return;
    // Looks each target up by instance ID and compares addresses only, so a stored pointer that
    // may already dangle is not followed.
    for (const BoundTarget& target : m_BoundTargets)
        if (DereferenceInstanceID(target.instanceID) != target.object)
        {
            // A target destroyed since the last rebind: nothing may be written to it.
            ReleaseBoundCurves();
            // The release has just emptied the list being walked, so the loop cannot go on.
            return;
        }
    m_TargetsCheckedAt = unregistrations;
}

// Works in three steps: gather the distinct curve identities of all the states' clips, bind them
// once against the hierarchy, then give each state a table with one slot per identity and fill it
// from its clip. Without a Transform nothing is bound, but the plan is still dropped and the flag
// cleared.
void Animation::RebindCurves()
{
    CurveIdentityMap map;
    Orvel::GameObject* gameObject = GetGameObject();
    Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (root != nullptr)
    {
        for (const std::unique_ptr<AnimationState>& state : m_States)
            if (AnimationClip* clip = state->GetClip())
                CollectCurveIdentities(map, *clip);
        BindCurveIdentities(map, *root, m_BoundCurves, m_AnimatedTransforms, m_ChannelMask);
        m_BoundTargets.clear();
        for (const LegacyBoundCurve& record : m_BoundCurves)
            if (record.targetObject != nullptr)
                m_BoundTargets.push_back(BoundTarget{record.instanceID, record.targetObject});
        // Sorting by address brings equal targets together so that the unique step below can drop
        // them: several curves on one Transform then cost one check in ValidateBoundCurves.
        std::sort(m_BoundTargets.begin(), m_BoundTargets.end(),
                  [](const BoundTarget& a, const BoundTarget& b) { return a.object < b.object; });
        // The new targets have not been checked yet, so the next validation must not take its
        // early exit.
        m_TargetsCheckedAt = kTargetsUnchecked;
        m_BoundTargets.erase(std::unique(m_BoundTargets.begin(), m_BoundTargets.end(),
                                         [](const BoundTarget& a, const BoundTarget& b)
                                         { return a.object == b.object; }),
                             m_BoundTargets.end());
        for (const std::unique_ptr<AnimationState>& state : m_States)
        {
            state->AllocateCurveBindings(map.Identities().size());
            if (AnimationClip* clip = state->GetClip())
                AssignStateCurves(map, *clip, m_BoundCurves, *state);
        }
    }
    m_Plan.Clear();
    m_Dirty &= ~uint32_t(kRebindCurves);
}

// Brings the states of a layer to the same fraction of their clips, averaged by weight. Two states
// of weight 0.5 and speed 1, with lengths 1 and 2 and both at time 0.5, average a fraction of
// 0.375 and 0.75 cycles per second. Their times become 0.375 and 0.75, their speeds 0.75 and 1.5.
void Animation::SyncLayer(int32_t layer)
{
    double speedSum = 0.0, timeSum = 0.0, weightSum = 0.0;
    std::vector<AnimationState*> synced;
    for (const std::unique_ptr<AnimationState>& state : m_States)
    {
        const float length = state->GetLength();
        // Written as a negated comparison so that a NaN length is skipped too, before it is
        // divided by.
        if (!state->IsEnabled() || state->GetLayer() != layer || !(length > kShortestSyncedLength))
            continue;
        const double weight = std::max(state->GetWeight(), 0.0f);
        speedSum += weight * state->GetSpeed() / length;
        timeSum += weight * state->GetTime() / length;
        weightSum += weight;
        // A state of zero weight adds nothing to the averages but is still moved along with them.
        synced.push_back(state.get());
    }
    // With next to no weight there is no average to divide out, and the states keep their own
    // times.
    if (!(weightSum > 0.0001))
        return;
    for (AnimationState* state : synced)
    {
        const double length = state->GetLength();
        state->SetEffectiveSpeed(float(speedSum / weightSum * length));
        state->SetTime(timeSum / weightSum * length);
    }
}

// Walks the hierarchy with an explicit stack and listens to the renderer found on each object. The
// old listeners are dropped first, so a renderer is not registered twice.
void Animation::RebuildRenderers()
{
    ClearRenderers();
    Orvel::GameObject* gameObject = GetGameObject();
    Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (root != nullptr)
    {
        std::vector<Transform*> pending{root};
        while (!pending.empty())
        {
            Transform* transform = pending.back();
            pending.pop_back();
            Orvel::GameObject* owner = transform->GetGameObject();
            if (owner != nullptr)
                if (auto* renderer = ObjectCast<Renderer>(owner->FindComponentOfClass(Renderer::kClassID)))
                {
                    m_Renderers.push_back(renderer);
                    Object::AddEventListener(renderer, &Animation::OnRendererEvent, this);
                }
            // Children in order, depth first.
            for (size_t c = transform->GetChildrenCount(); c > 0; --c)
                pending.push_back(&transform->GetChild(c - 1));
        }
    }
    RecomputeVisibility();
}

void Animation::ClearRenderers()
{
    for (Renderer* renderer : m_Renderers)
        Object::RemoveEventListener(renderer, &Animation::OnRendererEvent, this);
    m_Renderers.clear();
}

// One visible renderer is enough; with none at all the component counts as unseen.
void Animation::RecomputeVisibility()
{
    bool seen = false;
    for (Renderer* renderer : m_Renderers)
        seen = seen || renderer->IsVisible();
    SetVisible(seen);
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsPlayModeActive())
        return;
    // Taken before AddToManager, which leaves and rejoins the list, so that only a component that
    // was off it gets the extra update.
    const bool wasListed = m_UpdateLink.IsInList();
    AddToManager();
    // One that starts being seen catches up at once instead of showing a stale pose for a frame.
    if (!wasListed && m_UpdateLink.IsInList())
        UpdateAnimation(CurrentTime());
}

void Animation::OnRendererEvent(void* userData, Object* sender, int32_t eventCode)
{
    Animation& self = *static_cast<Animation*>(userData);
    switch (eventCode)
    {
    case kObjectBecameVisibleEvent:
        // One renderer coming into view settles the answer; losing one does not, as another may
        // still be seen.
        self.SetVisible(true);
        break;
    case kObjectBecameInvisibleEvent:
        self.RecomputeVisibility();
        break;
    case kObjectWillDestroyEvent:
    {
        // The dying renderer must be out of the list before visibility is recomputed, which calls
        // into every entry. Moving the last entry into its place is fine because the order carries
        // no meaning.
        auto found = std::find(self.m_Renderers.begin(), self.m_Renderers.end(), sender);
        if (found != self.m_Renderers.end())
        {
            *found = self.m_Renderers.back();
            self.m_Renderers.pop_back();
        }
        self.RecomputeVisibility();
        break;
    }
    default:
        break;
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Animation)

void RegisterClass_Animation()
{
    // The base class must be known before a class derived from it, and the test keeps it from
    // being registered twice.
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(Animation::kClassID, Behaviour::kClassID, "Animation", sizeof(Animation),
                          &ProduceObject<Animation>, false);
}

void InitializeAnimationClass()
{
    // These hooks are global to AnimationClip, so CleanupAnimationClass sets both back to null.
    AnimationClip::SetClipChangedCallback(&LegacyClipChangedCallback);
    AnimationClip::SetEventDispatcher(&DispatchAnimationEvent);
    InitializeLegacyAnimation();
    RegisterStateMachineMessages();
    RegisterClassMessageHandler(Animation::kClassID, kTransformChildrenChanged, &Animation::OnChildrenChanged,
                                0);
    // Lets data saved under the first field name load into the field that now has the second.
    RegisterFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void CleanupAnimationClass()
{
    AnimationClip::SetClipChangedCallback(nullptr);
    AnimationClip::SetEventDispatcher(nullptr);
    UnregisterStateMachineMessages();
    CleanupLegacyAnimation();
}
