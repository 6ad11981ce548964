/*
 * Ties a game object's animation to what it moves: Rebind builds the avatar records, then the clip
 * and controller bindings, then the playable that is evaluated against them. The root is either
 * the animator's own controller playable or one handed over by a graph, and both end up in
 * m_RootPlayable. ClearBindings undoes all of that but keeps the avatar and controller references,
 * so changed assets just clear and the next PrepareForUpdate or topology change builds again.
 * m_EvalConstant carries raw pointers into the current bindings, so playables get their memory
 * after it is filled. Renderer events feed a visibility flag that decides whether unseen animators
 * skip work.
 */
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AnimatorScriptCalls.h"
#include "Runtime/Animation/AnimatorUpdate.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/HumanNameLists.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/HumanoidAttributes.h"
#include "Runtime/Animation/Runtime/MotionOutput.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The binding type of renderers' animated shader properties.
constexpr uint32_t kMaterialPropertyBindingKind = 22;
} // namespace

Animator::Animator(int32_t label, CreationMode mode) : DirectorPlayer(label, mode)
{
}

Animator::~Animator() = default;

// Bindings go first because clearing them still reaches into the controller playable and the root.
// The renderer listeners hold a raw pointer to this animator, so they must be gone before it is.
void Animator::PrepareForDestroy()
{
    ClearBindings();
    m_AvatarNode.Clear();
    RemoveRendererListeners();
    // The graph lets go of its root before the root goes.
    DirectorPlayer::PrepareForDestroy();
    if (m_ControllerPlayable != nullptr)
    {
        // Only the animator's own playable is destroyed here, so the root is dropped when it is
        // that same object; otherwise it would dangle. A root that came from elsewhere is left
        // alone.
        if (m_RootPlayable == m_ControllerPlayable)
            m_RootPlayable = nullptr;
        // Memory is released while the tree still stands, since the recursive call walks the nodes
        // that DestroyTree takes away.
        AnimationPlayable::DeallocateMemoryRecursive(*m_ControllerPlayable);
        m_ControllerPlayable->DestroyTree();
        m_ControllerPlayable = nullptr;
    }
}

void Animator::AfterLoad(int32_t mode)
{
    DirectorPlayer::AfterLoad(mode);
    // Cleared so that Rebind decides the root from the loaded controller reference. On an inactive
    // object Rebind and CollectRenderers both return without doing anything.
    m_RootPlayable = nullptr;
    Rebind();
    CollectRenderers();
}

void Animator::Reset()
{
    DirectorPlayer::Reset();
    m_CullingMode = kAlwaysAnimate;
    m_ApplyRootMotion = false;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

void Animator::Deactivate(int32_t mode)
{
    DirectorPlayer::Deactivate(mode);
    // The targets are kept as instance IDs apart from the bindings, so the list must be emptied
    // here explicitly; ClearBindings does not touch it.
    ReleaseMaterialPropertyTargets();
    ClearBindings();
    RemoveRendererListeners();
}

void Animator::AddToManager()
{
    // A graph a script binds is played by that script.
    if (m_ControllerPlayable != nullptr)
        DirectorPlayer::Play(m_ControllerPlayable, nullptr);
}

void Animator::RemoveFromManager()
{
    Stop();
}

// Requests the pre pass at 0 and the post pass at 1 under kUpdateAnimatePhysics, and at 3 and 4
// otherwise. The first number of each pair has to agree with the prepare phase that
// SetPreparePhase writes into the graph.
void Animator::GetBatchCallbacks(dynamic_array<DirectorBatchCallbackRequest>& callbacks)
{
    const bool physics = m_UpdateMode == kUpdateAnimatePhysics;
    callbacks.push_back(DirectorBatchCallbackRequest{&AnimatorPrePassCallback, physics ? 0 : 3});
    callbacks.push_back(DirectorBatchCallbackRequest{&AnimatorPostPassCallback, physics ? 1 : 4});
}

void Animator::SetPreparePhase()
{
    // A graph that is already registered keeps the phase it has; a change of update mode reaches a
    // graph through here only while its registered count is 0.
    if (m_Graph != nullptr && m_Graph->registered == 0)
        m_Graph->preparePhase = m_UpdateMode == kUpdateAnimatePhysics ? 0 : 3;
}

// Fills m_ControllerPlayables on first use and then answers from it. ReleaseControllerPlayables
// empties the list, so it is gathered again after a rebind; an empty result is not remembered and
// the tree is walked again on the next call. Null when the root is no AnimationPlayable.
AnimatorControllerPlayable* Animator::FirstControllerPlayable()
{
    auto* root = dynamic_cast<AnimationPlayable*>(m_RootPlayable);
    if (root == nullptr)
        return nullptr;
    if (m_ControllerPlayables.empty())
        root->CollectControllerPlayables(m_ControllerPlayables);
    return m_ControllerPlayables.empty() ? nullptr : m_ControllerPlayables[0];
}

// Reaches just the first controller playable of the tree, unlike Play, which goes to all of them.
// The result is the playable's status, or kNoControllerPlayable when there is none.
int32_t Animator::SetTrigger(int32_t nameHash)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr ? playable->SetTrigger(uint32_t(nameHash)) : kNoControllerPlayable;
}

int32_t Animator::ResetTrigger(int32_t nameHash)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr ? playable->ResetTrigger(uint32_t(nameHash)) : kNoControllerPlayable;
}

// False leaves info as the caller passed it; it is written after the playable has delivered a
// state.
bool Animator::GetCurrentAnimatorStateInfo(int32_t layer, OrvelEngine::ManagedAnimatorStateInfo& info)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    AnimatorStateInfo state;
    if (playable == nullptr || !playable->GetStateInfo(layer, 0, state))
        return false;
    info = ToManagedStateInfo(state);
    // Scripts see the layer path ("Base Layer.Idle") as the full path.
    std::swap(info.m_Path, info.m_FullPath);
    return true;
}

void Animator::Play(int32_t layer, int32_t stateNameHash, float normalizedTime)
{
    // Needs the animator's own controller playable, so a graph without it ignores the call.
    // FirstControllerPlayable is called here for its side effect as well: it fills the list the
    // loop below walks.
    if (m_ControllerPlayable == nullptr || m_Controller.GetInstanceID() == 0 ||
        FirstControllerPlayable() == nullptr)
        return;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->GotoState(layer, uint32_t(stateNameHash), normalizedTime, 0.0f, 0.0f);
}

// Swaps the root. Giving up the animator's own controller playable also drops the controller
// reference, or the next Rebind would create that playable again and take the root back. Any other
// former root is just forgotten, not destroyed.
void Animator::SetRootPlayable(Playable* playable)
{
    if (playable == m_RootPlayable)
        return;
    if (m_RootPlayable != nullptr && m_RootPlayable == m_ControllerPlayable)
    {
        m_Controller = PPtr<RuntimeAnimatorController>();
        // Runs while m_RootPlayable and m_ControllerPlayable still point at the old playable,
        // because clearing detaches its controller and destroys its state machine behaviours. The
        // new root is stored after that.
        ClearBindings();
        AnimationPlayable::DeallocateMemoryRecursive(*m_ControllerPlayable);
        m_ControllerPlayable->DestroyTree();
        m_ControllerPlayable = nullptr;
    }
    m_RootPlayable = playable;
}

// Null when no controller is set or its playable has not been created; otherwise the list belongs
// to the playable, so it must not be held past the playable's destruction.
const dynamic_array<int32_t>* Animator::GetStateMachineBehaviourIDs() const
{
    if (m_Controller.GetInstanceID() == 0 || m_ControllerPlayable == nullptr)
        return nullptr;
    return &m_ControllerPlayable->GetBehaviours();
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return ObjectCast<RuntimeAnimatorController>(
        GetInstanceIDMap()->FindObject(m_Controller.GetInstanceID()));
}

// Logs a warning for the three statuses listed and stays silent for any other, so callers may pass
// on whatever status they got.
void Animator::ReportParameterError(int32_t status, const char* name) const
{
    const char* format = status == kParameterControlledByCurve ? "Parameter '%s' is controlled by a curve."
                         : status == kParameterMissing         ? "Parameter '%s' does not exist."
                         : status == kParameterTypeMismatch    ? "Parameter type '%s' does not match."
                                                               : nullptr;
    if (format == nullptr)
        return;
    std::string message(format);
    // The name is put in by text replacement, so percent signs inside it have no effect. With
    // kParameterMissing and "Jump" the message reads "Parameter 'Jump' does not exist."; a null
    // name leaves the quotes empty.
    message.replace(message.find("%s"), 2, name != nullptr ? name : "");
    LogString(message.c_str(), 0, "", __LINE__, kLogModeWarning, GetInstanceID(), 0, nullptr);
}

// Nothing is evaluated when the bindings cannot be made, as on an inactive object, or when there
// is no root.
void Animator::Update(float deltaTime)
{
    // A graph of this one step, as the director would have advanced it.
    DirectorGraph step;
    step.frame.time = double(deltaTime);
    const DirectorBatchEntry entry{&step, this, 0, m_RootPlayable, 0};
    if (!PrepareForUpdate() || m_RootPlayable == nullptr)
        return;
    UpdateAnimators(&entry, 1, true, true, true);
}

// The lazy half of binding: asks readiness again after Rebind, because Rebind gives up on an
// inactive object and the caller must then not evaluate.
bool Animator::PrepareForUpdate()
{
    if (!IsReady())
        Rebind();
    return IsReady();
}

// Builds everything from scratch in dependency order: avatar constant, the records sized from it,
// controller bindings, playable. Does nothing while the object is detached or inactive, so
// existing bindings are not cleared in that case either.
void Animator::Rebind()
{
    if (!IsOwnerActive())
        return;
    ClearBindings();
    auto* avatar =
        ObjectCast<Avatar>(DereferenceInstanceIDOfClass(m_Avatar.GetInstanceID(), Avatar::kClassID));
    if (avatar != nullptr)
    {
        m_AvatarConstant = avatar->GetAsset();
        m_AvatarNode.SetTarget(avatar->GetUserList());
    }
    // Also reached when an avatar is set but has no asset. The substitute constant is owned by the
    // animator, so code after this point can use m_AvatarConstant without a null test, and
    // DestroyAvatarSet frees it without ever freeing an avatar's own constant.
    if (m_AvatarConstant == nullptr)
    {
        m_OwnedAvatarConstant = trovant::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                                              trovant::math::xform(), m_AvatarAllocator);
        m_AvatarConstant = m_OwnedAvatarConstant;
    }
    const trovant::AvatarConstant& constant = *m_AvatarConstant;
    m_AvatarMemory = trovant::CreateAvatarMemory(constant, m_AvatarAllocator);
    m_AvatarInput = trovant::CreateAvatarInput(constant, m_AvatarAllocator);
    m_AvatarOutput = trovant::CreateAvatarOutput(constant, m_AvatarAllocator);
    m_AvatarWorkspace = trovant::CreateAvatarWorkspace(constant, m_HasTransformHierarchy, m_ApplyRootMotion,
                                                       m_AvatarAllocator);
    m_AvatarBindings =
        CreateAvatarBindings(FindAvatarRoot(), constant, m_HasTransformHierarchy, m_AvatarAllocator);
    // Set before the calls below, since OnTransformChanged and CreateControllerBindings both
    // return at once while it is false.
    m_Bound = true;
    // Position, rotation and scale together, which seeds the new avatar memory with the complete
    // current transform; later messages update just the parts they name.
    OnTransformChanged(1 | 2 | 8);
    // Must precede the playable: it creates the layer masks and the evaluation constant that
    // CreateControllerPlayable hands to the tree, and the generic bindings the material property
    // scan reads.
    CreateControllerBindings();
    CreateControllerPlayable();
    CollectMaterialPropertyTargets();
}

void Animator::CollectMaterialPropertyTargets()
{
    // Kept across rebinds until the next deactivation, which is when the renderers' own property values go;
    // a renderer is listed once however often the animator binds.
    if (m_ControllerBindings == nullptr)
        return;
    for (uint32_t i = 0; i < m_ControllerBindings->set->genericCount; ++i)
    {
        const GenericBoundValue& value = m_ControllerBindings->generics[i];
        if (value.kind != kMaterialPropertyBindingKind || value.target.targetObject == nullptr)
            continue;
        // Stored by ID, not pointer, because the renderer may be destroyed before the list is
        // released.
        const int32_t instanceID = value.target.targetObject->GetInstanceID();
        if (std::find(m_MaterialPropertyTargets.begin(), m_MaterialPropertyTargets.end(), instanceID) ==
            m_MaterialPropertyTargets.end())
            m_MaterialPropertyTargets.push_back(instanceID);
    }
}

// Renderers destroyed since they were listed are no longer found under their ID, or fail the cast,
// and are passed over.
void Animator::ReleaseMaterialPropertyTargets()
{
    for (int32_t instanceID : m_MaterialPropertyTargets)
        if (auto* renderer = ObjectCast<Renderer>(GetInstanceIDMap()->FindObject(instanceID)))
            renderer->ReleaseCustomProperties();
    m_MaterialPropertyTargets.clear();
}

// Binds the clips of the controller, or of the playable tree when there is none, to outputs below
// the avatar root. It starts by destroying the previous bindings, so it can be called repeatedly,
// and it needs m_Bound because it uses the avatar constant and workspace that Rebind creates.
void Animator::CreateControllerBindings()
{
    DestroyControllerBindings();
    if (!m_Bound)
        return;
    auto* controller = ObjectCast<RuntimeAnimatorController>(
        DereferenceInstanceIDOfClass(m_Controller.GetInstanceID(), RuntimeAnimatorController::kClassID));
    auto* root = dynamic_cast<AnimationPlayable*>(m_RootPlayable);
    // With a controller its own list, in its order, so the bound outputs agree with its clip table.
    if (controller != nullptr)
    {
        // Each entry is pushed even if it dereferences to null, so a clip's index here stays its
        // index in the controller's list.
        for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
            m_Clips.push_back(clip.Dereference());
        m_ClipTable = controller->GetClipTable();
        m_ControllerConstant = controller->GetAsset();
        controller->GetUserList().AddUser(m_Users);
    }
    else if (root != nullptr)
    {
        root->CollectAnimationClips(m_Clips);
        // A table built here is owned and freed with the bindings. The controller's table is
        // borrowed, and m_OwnedClipTable then stays null.
        m_OwnedClipTable =
            CreateClipTableFromClips(m_Clips.data(), uint32_t(m_Clips.size()), m_ControllerAllocator);
        m_ClipTable = m_OwnedClipTable;
        root->AddAssetUsers(m_Users);
    }
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    if (m_ClipTable == nullptr || cache == nullptr)
    {
        // Reached with neither a controller nor an animation root. Clips and users may already
        // have been added above, and this takes them back so no half-built state remains.
        DestroyControllerBindings();
        return;
    }
    m_SetBindings =
        CreateAnimationSetBindings(m_Clips.data(), uint32_t(m_Clips.size()), m_ControllerAllocator);
    m_ControllerBindings = CreateAnimatorGenericBindings(
        *m_SetBindings, FindAvatarRoot(), AnimatorBindingAvatar{m_AvatarConstant, m_HasTransformHierarchy},
        m_AllowConstantClipSamplingOptimization, *cache, m_ControllerAllocator);
    trovant::AvatarWorkspace& workspace = *m_AvatarWorkspace;
    const bool human = trovant::AvatarIsHuman(*m_AvatarConstant);
    // A human avatar needs motion output whatever its clips hold; any other needs a root motion
    // bone (index other than -1) or a clip table with a root motion index of 0 or more.
    const bool motion =
        human || m_AvatarConstant->m_RootMotionBoneIndex != -1 || m_ClipTable->rootMotionIndex >= 0;
    // The output survives DestroyControllerBindings, which frees just the value array and mask of
    // the workspace. When only the controller part is rebuilt it is therefore already there and is
    // reused.
    if (motion && workspace.m_MotionOutput == nullptr)
    {
        workspace.m_MotionOutput = trovant::memory::NewRecord<trovant::MotionOutput>(m_AvatarAllocator, 16);
        trovant::MotionOutputReset(*workspace.m_MotionOutput);
    }
    const trovant::ValueArrayConstant& values = *m_SetBindings->valueConstant;
    workspace.m_ValueArray = trovant::CreateValueArray(values, m_AvatarAllocator);
    workspace.m_ValueMask = trovant::CreateValueArrayMask(values, m_AvatarAllocator);
    // Values start at the defaults, so one that is not written by a clip still holds something
    // meaningful.
    trovant::CopyValueArray(*m_ControllerBindings->defaults, *workspace.m_ValueArray);
    // Runs only without a transform hierarchy. Each node adds three entries in the order position,
    // rotation, scale, so node 2 is found at indices 6, 7 and 8; changing the order breaks readers
    // of nodeValueIndices.
    for (uint32_t i = 0; !m_HasTransformHierarchy && i < m_ControllerBindings->nodeCount; ++i)
    {
        const SkeletonNodeOutputs& node = m_ControllerBindings->nodeOutputs[i];
        for (int32_t output : {node.position, node.rotation, node.scale})
            m_NodeValueIndices.push_back(output);
    }
    CreateLayerMasks();
    // Comes last because it takes the address of m_NodeValueIndices' data, which another push_back
    // could move.
    FillEvalConstant();
}

// Adds one entry per controller layer to both m_LayerMasks and m_LayerRootMotion, so the two lists
// share the layer index ApplyLayerMasks uses.
void Animator::CreateLayerMasks()
{
    if (m_ControllerConstant == nullptr)
        return;
    const AnimationSetBindings& set = *m_SetBindings;
    for (uint32_t l = 0; l < m_ControllerConstant->m_LayerCount; ++l)
    {
        const trovant::LayerConstant& layer = m_ControllerConstant->Layer(l);
        const uint32_t* paths = layer.m_TransformMask.Get();
        // True for a path the layer lists, which means the layer may write it; the paths not
        // listed are the ones switched off below.
        const auto masked = [&layer, paths](uint32_t path) {
            return std::find(paths, paths + layer.m_TransformMaskCount, path) !=
                   paths + layer.m_TransformMaskCount;
        };
        if (layer.m_TransformMaskCount == 0 || paths == nullptr)
        {
            // A null mask stands for a layer without a transform list: nothing is held back and
            // root motion passes. The entry is still pushed to keep the indices in step.
            m_LayerMasks.push_back(nullptr);
            m_LayerRootMotion.push_back(1);
            continue;
        }
        // Values other than the transforms' stay the layer's to write.
        trovant::ValueArrayMask* mask =
            trovant::CreateValueArrayMask(*set.valueConstant, m_ControllerAllocator);
        // Everything starts switched on and unlisted transforms are switched off one channel at a
        // time. If a layer lists path 10 and the set holds position of 10 and rotation of 20, just
        // the rotation value of 20 is cleared.
        trovant::SetValueArrayMask(*mask, true);
        for (uint32_t i = 0; i < set.transformCount; ++i)
        {
            if (masked(set.transforms[i].path))
                continue;
            // The output counts within the array of its own channel, so position 4 and rotation 4
            // are different values and the switch must choose the array. Channels other than
            // position and rotation are treated as scale.
            const uint32_t output = set.transformOutputs[i];
            switch (set.transforms[i].channel)
            {
            case kTransformPosition:
                mask->m_PositionValues.Get()[output] = false;
                break;
            case kTransformRotation:
                mask->m_QuaternionValues.Get()[output] = false;
                break;
            default:
                mask->m_ScaleValues.Get()[output] = false;
                break;
            }
        }
        m_LayerMasks.push_back(mask);
        // Root motion passes only if path 0 is among the listed ones.
        m_LayerRootMotion.push_back(masked(0) ? 1 : 0);
    }
}

// Expects the layer mixer as input 0 of the controller playable and does nothing if it is absent
// or another type. The layers borrow the masks, which m_LayerMasks owns, so they must be applied
// again after each rebuild, as CreateControllerPlayable does.
void Animator::ApplyLayerMasks()
{
    auto* layers = m_ControllerPlayable != nullptr && m_ControllerPlayable->GetInputCount() > 0
                       ? dynamic_cast<AnimationLayerMixerPlayable*>(m_ControllerPlayable->GetInput(0))
                       : nullptr;
    if (layers == nullptr)
        return;
    for (int32_t i = 0; i < layers->GetInputCount() && size_t(i) < m_LayerMasks.size(); ++i)
    {
        LayerMixerLayer& layer = layers->GetLayer(i);
        layer.valueMask = m_LayerMasks[size_t(i)];
        layer.rootMotion = m_LayerRootMotion[size_t(i)];
    }
}

// Frees what CreateControllerBindings made and nulls each pointer, which makes a second call
// harmless. It also runs before the first bind, when the pointers are still null. The avatar
// records stay.
void Animator::DestroyControllerBindings()
{
    // The assets of the clips bound are linked again with the next bindings.
    m_Users.Clear();
    m_Clips.clear();
    m_NodeValueIndices.clear();
    for (trovant::ValueArrayMask* mask : m_LayerMasks)
        trovant::DestroyValueArrayMask(mask, m_ControllerAllocator);
    m_LayerMasks.clear();
    m_LayerRootMotion.clear();
    DestroyAnimatorGenericBindings(m_ControllerBindings);
    DestroyAnimationSetBindings(m_SetBindings, m_ControllerAllocator);
    DestroyClipTable(m_OwnedClipTable, m_ControllerAllocator);
    m_ControllerBindings = nullptr;
    m_SetBindings = nullptr;
    m_OwnedClipTable = nullptr;
    m_ClipTable = nullptr;
    m_ControllerConstant = nullptr;
    // The value array and mask hang on the workspace but are sized by the clip set, so they go
    // with the bindings. Whoever destroys the workspace too must call this first; ClearBindings
    // keeps that order.
    if (m_AvatarWorkspace != nullptr)
    {
        trovant::DestroyValueArray(m_AvatarWorkspace->m_ValueArray, m_AvatarAllocator);
        trovant::DestroyValueArrayMask(m_AvatarWorkspace->m_ValueMask, m_AvatarAllocator);
        m_AvatarWorkspace->m_ValueArray = nullptr;
        m_AvatarWorkspace->m_ValueMask = nullptr;
    }
    // Its pointers lead into the tables just freed, so it is reset with them.
    m_EvalConstant = PlayableEvalConstant();
}

// Collects borrowed pointers and flags for the playables; nothing in it is owned. Without bindings
// it stays in its default state.
void Animator::FillEvalConstant()
{
    m_EvalConstant = PlayableEvalConstant();
    if (m_ControllerBindings == nullptr)
        return;
    PlayableEvalConstant& c = m_EvalConstant;
    c.valueConstant = m_SetBindings->valueConstant;
    c.defaults = m_ControllerBindings->defaults;
    c.avatar = m_AvatarConstant;
    c.nodeValueIndices = m_NodeValueIndices.empty() ? nullptr : m_NodeValueIndices.data();
    c.bindingEntryCount = m_ClipTable->entryCount;
    c.bindingEntries = m_ClipTable->entries;
    c.gravityWeightIndex = m_SetBindings->gravityWeightIndex;
    // The table's entries carry each clip's needed-curve count.
    c.entriesCarryCurveCounts = true;
    c.humanoid = trovant::AvatarIsHuman(*m_AvatarConstant);
    // Excludes human avatars, so humanoid and rootMotion are not both set: a human avatar with a
    // root motion index of 3 in its clip table gives humanoid true and rootMotion false.
    c.rootMotion =
        !c.humanoid && (m_AvatarConstant->m_RootMotionBoneIndex != -1 || m_ClipTable->rootMotionIndex >= 0);
    c.noSecondHumanPose = m_AvatarInput->m_NoSecondPose != 0;
}

// Puts the bound objects back to the values recorded as defaults. It reads the current bindings,
// so it has to run before they are destroyed; without any it does nothing.
void Animator::WriteDefaultValues()
{
    if (m_ControllerBindings == nullptr)
        return;
    const AnimatorGenericBindings& bound = *m_ControllerBindings;
    WriteGenericFloatValues(bound, *bound.defaults);
    WriteGenericReferenceValues(bound, *bound.defaults);
    if (trovant::AvatarIsHuman(*m_AvatarConstant) && m_AvatarBindings != nullptr &&
        m_AvatarBindings->defaultPose != nullptr)
        WriteSkeletonPose(*m_AvatarBindings, *m_AvatarBindings->defaultPose, 0);
    // Written after the human pose, so a transform that both cover ends with its generic default.
    WriteTransformValues(bound, *bound.defaults);
    SendBoundTransformChanges();
}

void Animator::SendBoundTransformChanges()
{
    // Every bound transform is below the object: one walk of its hierarchy sends what they recorded.
    if (IsAttached())
        if (Transform* transform = GetGameObject()->GetTransform())
            transform->SendPendingChanges();
}

// Called with the graph's root; a null root leaves the present one in place. Changed inputs
// rebuild just the clip and controller part, while an animator that is not ready is rebound
// completely.
void Animator::OnGraphTopologyChanged(const DirectorFrameData&, Playable* root, int32_t)
{
    if (root != nullptr && root != m_RootPlayable)
        SetRootPlayable(root);
    auto* animationRoot = dynamic_cast<AnimationPlayable*>(m_RootPlayable);
    // A controller playable whose controller was detached, as ReleaseControllerPlayables leaves
    // it, has nothing to bind yet; PrepareForUpdate rebinds it.
    if (animationRoot == nullptr ||
        (m_ControllerPlayable != nullptr && m_ControllerPlayable->GetController() == nullptr &&
         m_RootPlayable == m_ControllerPlayable))
        return;
    if (animationRoot->HasInputsChanged())
    {
        // Done while the old bindings exist: a property the old clips animated and the new ones do
        // not would otherwise keep its last animated value.
        WriteDefaultValues();
        DestroyControllerBindings();
        ReleaseControllerPlayables();
        CreateControllerBindings();
        CreateControllerPlayable();
    }
    else if (!IsReady())
    {
        WriteDefaultValues();
        Rebind();
    }
    // New nodes in the tree have no memory yet. The static cast holds because the root was checked
    // above and rebinding can replace it only with the controller playable.
    if (IsReady() && m_RootPlayable != nullptr)
        AnimationPlayable::AllocateMemoryRecursive(*static_cast<AnimationPlayable*>(m_RootPlayable),
                                                   m_EvalConstant);
}

// Detaches the controller and clip memory but keeps the playable objects, so the next
// CreateControllerPlayable can reuse them. The collected pointers are dropped because the tree may
// look different by then.
void Animator::ReleaseControllerPlayables()
{
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetController(nullptr);
    if (auto* root = dynamic_cast<AnimationPlayable*>(m_RootPlayable))
        root->DeallocateClipMemory();
    m_ControllerPlayables.clear();
}

// With a controller, its playable becomes the root, replacing one from a graph. Without one, the
// existing root is given its behaviours and memory instead.
void Animator::CreateControllerPlayable()
{
    auto* controller = ObjectCast<RuntimeAnimatorController>(
        DereferenceInstanceIDOfClass(m_Controller.GetInstanceID(), RuntimeAnimatorController::kClassID));
    if (controller == nullptr)
    {
        if (auto* root = dynamic_cast<AnimationPlayable*>(m_RootPlayable))
        {
            root->CreateStateMachineBehaviours(this);
            if (IsReady())
                AnimationPlayable::AllocateMemoryRecursive(*root, m_EvalConstant);
            if (m_ControllerPlayables.empty())
                root->CollectControllerPlayables(m_ControllerPlayables);
        }
        return;
    }
    // One playable serves all rebinds, so a graph that already plays it need not be started again.
    if (m_ControllerPlayable == nullptr)
        m_ControllerPlayable = new AnimatorControllerPlayable();
    m_ControllerPlayable->SetController(controller);
    m_RootPlayable = m_ControllerPlayable;
    m_ControllerPlayable->CreateStateMachineBehaviours(this);
    // Starts playback only if the graph's first root is not this playable yet. While the animator
    // is not in the manager this is left to AddToManager.
    if (IsAddedToManager() &&
        (m_Graph == nullptr || m_Graph->roots.empty() || m_Graph->roots[0] != m_ControllerPlayable))
        DirectorPlayer::Play(m_ControllerPlayable, nullptr);
    m_ControllerPlayables.clear();
    m_ControllerPlayable->CollectControllerPlayables(m_ControllerPlayables);
    // The masks need the mixer that hangs below the playable, so they follow SetController; the
    // memory follows once the evaluation constant is ready.
    ApplyLayerMasks();
    if (IsReady())
        AnimationPlayable::AllocateMemoryRecursive(*m_ControllerPlayable, m_EvalConstant);
}

Transform& Animator::FindAvatarRoot() const
{
    auto* avatar =
        ObjectCast<Avatar>(DereferenceInstanceIDOfClass(m_Avatar.GetInstanceID(), Avatar::kClassID));
    // The leading :: picks the free function; the member of the same name hides it here. The
    // object must be attached and have a transform, which the callers have established by being
    // active or bound.
    return ::FindAvatarRoot(*GetGameObject()->GetTransform(),
                            avatar != nullptr ? avatar->GetAsset() : nullptr, m_HasTransformHierarchy);
}

// Copies the named parts of the world transform into the avatar memory: bit 1 is position, 2
// rotation, 8 scale. A mask of 9 updates position and scale and leaves the rotation as it was.
// Ignored while unbound, when there is no avatar memory.
void Animator::OnTransformChanged(int32_t mask)
{
    if (!m_Bound || !IsAttached())
        return;
    Transform* transform = GetGameObject()->GetTransform();
    if (transform == nullptr)
        return;
    trovant::math::xform& x = m_AvatarMemory->m_AvatarX;
    constexpr int32_t kPosition = 1, kRotation = 2, kScale = 8;
    // Position and rotation changing together are read in one call; the single branches below
    // serve masks with just one of them.
    if ((mask & (kPosition | kRotation)) == (kPosition | kRotation))
    {
        Vector3f p;
        Quaternionf q;
        transform->GetPositionAndRotation(p, q);
        x.t = trovant::math::float4(p.x, p.y, p.z, 0.0f);
        x.q = trovant::math::float4(q.x, q.y, q.z, q.w);
    }
    else if ((mask & kPosition) != 0)
    {
        const Vector3f p = transform->GetPosition();
        x.t = trovant::math::float4(p.x, p.y, p.z, 0.0f);
    }
    else if ((mask & kRotation) != 0)
    {
        const Quaternionf q = transform->GetRotation();
        x.q = trovant::math::float4(q.x, q.y, q.z, q.w);
    }
    if ((mask & kScale) != 0)
    {
        const Vector3f s = transform->GetWorldScaleLossy();
        x.s = trovant::math::float4(s.x, s.y, s.z, 1.0f);
    }
}

// Takes the animator back to unbound; repeated calls are harmless. The controller bindings go
// before the avatar set because they free arrays stored in its workspace.
void Animator::ClearBindings()
{
    // Skinned renderers reading this animator's pose forget it before the pose goes.
    Object::SendEvent(this, kObjectAnimatorClearEvent);
    DestroyControllerBindings();
    DestroyAvatarSet();
    ReleaseControllerPlayables();
    if (auto* root = dynamic_cast<AnimationPlayable*>(m_RootPlayable))
        root->DestroyStateMachineBehaviours();
    // While the animator is in the manager its graph keeps playing, so clearing for a changed
    // asset does not interrupt playback.
    if (!IsAddedToManager())
        Stop();
    m_Users.Clear();
    m_AvatarNode.Clear();
    m_Bound = false;
}

void Animator::DestroyAvatarSet()
{
    // Waits for the work behind this fence before freeing the records, which that work could still
    // be using.
    SyncFence(m_SkinPoseFence);
    trovant::DestroyAvatarConstant(m_OwnedAvatarConstant, m_AvatarAllocator);
    trovant::DestroyAvatarInput(m_AvatarInput, m_AvatarAllocator);
    trovant::DestroyAvatarWorkspace(m_AvatarWorkspace, m_AvatarAllocator);
    trovant::DestroyAvatarMemory(m_AvatarMemory, m_AvatarAllocator);
    trovant::DestroyAvatarOutput(m_AvatarOutput, m_AvatarAllocator);
    DestroyAvatarBindings(m_AvatarBindings);
    m_OwnedAvatarConstant = nullptr;
    m_AvatarConstant = nullptr;
    m_AvatarInput = nullptr;
    m_AvatarWorkspace = nullptr;
    m_AvatarMemory = nullptr;
    m_AvatarOutput = nullptr;
    m_AvatarBindings = nullptr;
}

bool Animator::IsOwnerActive() const
{
    return IsAttached() && GetGameObject()->IsActiveInHierarchy();
}

// Listens to the renderers on the object and below it, unless the mode is kAlwaysAnimate, where
// visibility is simply true. Earlier listeners are removed first, so calling it again does not
// register a renderer twice.
void Animator::CollectRenderers()
{
    if (!IsOwnerActive())
        return;
    RemoveRendererListeners();
    if (m_CullingMode == kAlwaysAnimate)
    {
        m_Visible = true;
        return;
    }
    // A stack in place of recursion. Children are pushed last to first: for children 0, 1 and 2,
    // child 0 is popped first and its whole subtree is visited before child 1.
    std::vector<Transform*> pending;
    if (Transform* root = GetGameObject()->GetTransform())
        pending.push_back(root);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (Orvel::GameObject* owner = transform->GetGameObject())
            if (auto* renderer = ObjectCast<Renderer>(owner->FindComponentOfClass(Renderer::kClassID)))
            {
                m_Renderers.push_back(renderer->GetInstanceID());
                Object::AddEventListener(renderer, &Animator::OnRendererEvent, this);
            }
        // Children in order, depth first.
        for (size_t c = transform->GetChildrenCount(); c > 0; --c)
            pending.push_back(&transform->GetChild(c - 1));
    }
    // With renderers the visibility follows their events; without, nothing will ever be seen.
    if (m_Renderers.empty())
        m_Visible = AnyRendererVisible();
}

// An unseen animator is skipped only under kCullCompletely and only once m_FirstEval is 0, so one
// that was just bound and awaits its first evaluation is still prepared.
bool Animator::SkipsPrepare() const
{
    return m_CullingMode == kCullCompletely && !m_Visible && m_AvatarMemory != nullptr &&
           m_AvatarMemory->m_FirstEval == 0;
}

// The null test matters: without it a null root would equal a null m_ControllerPlayable. Roots
// other than the own controller playable get false.
bool Animator::CanPrepareGraphOnWorker(const Playable* root) const
{
    // The graph below the animator's own controller playable is the engine's, out of scripts' reach.
    return IsReady() && root != nullptr && root == m_ControllerPlayable &&
           m_ControllerPlayable->UpdatesWithoutScripts();
}

void Animator::SetVisible(bool visible)
{
    const bool wasVisible = m_Visible;
    m_Visible = visible;
    // Only the change from hidden to visible goes on, and only with a graph. Going out of sight
    // just stores the flag.
    if (wasVisible || !visible || m_Graph == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // With no time step, or no time manager, there is nothing to catch up on; an animator that
    // cannot be bound has no avatar memory to write below.
    if (delta == 0.0f || !PrepareForUpdate())
        return;
    // Unseen frames left the pose behind; what shows now is this frame's.
    const bool pre = m_CullingMode == kCullCompletely || m_AvatarMemory->m_FirstEval != 0;
    // Set after pre was worked out from the old value; the other way round pre would be true in
    // each culling mode.
    m_AvatarMemory->m_FirstEval = 1;
    if (m_ControllerPlayable == nullptr)
        return;
    AdvanceDirectorFrame(*m_Graph, double(delta), m_Graph->frame.timeScale);
    const DirectorBatchEntry entry{m_Graph, this, 0, m_ControllerPlayable, 0};
    UpdateAnimators(&entry, 1, pre, true, true);
}

bool Animator::AnyRendererVisible() const
{
    for (int32_t instanceID : m_Renderers)
        if (auto* renderer = ObjectCast<Renderer>(GetInstanceIDMap()->FindObject(instanceID)))
            if (renderer->IsVisible())
                return true;
    return false;
}

// Uses the same callback and user data as CollectRenderers did when adding. A renderer that no
// longer exists is skipped.
void Animator::RemoveRendererListeners()
{
    for (int32_t instanceID : m_Renderers)
        if (Object* renderer = GetInstanceIDMap()->FindObject(instanceID))
            Object::RemoveEventListener(renderer, &Animator::OnRendererEvent, this);
    m_Renderers.clear();
}

void Animator::OnRendererEvent(void* userData, Object* sender, int32_t eventCode)
{
    Animator& self = *static_cast<Animator*>(userData);
    switch (eventCode)
    {
    case kObjectBecameVisibleEvent:
        self.SetVisible(true);
        break;
    case kObjectBecameInvisibleEvent:
        // One renderer going out of sight does not hide the animator while another is still
        // visible, so all are asked again.
        self.SetVisible(self.AnyRendererVisible());
        break;
    case kObjectWillDestroyEvent:
    {
        // The dying renderer leaves the list before visibility is asked again, so it cannot count
        // as visible. The last entry fills its place: with IDs 5, 7, 9 and 5 dying, the list
        // becomes 9, 7, since order has no meaning here.
        auto found = std::find(self.m_Renderers.begin(), self.m_Renderers.end(), sender->GetInstanceID());
        if (found != self.m_Renderers.end())
        {
            *found = self.m_Renderers.back();
            self.m_Renderers.pop_back();
        }
        self.SetVisible(self.AnyRendererVisible());
        break;
    }
    default:
        break;
    }
}

// Just clears; rebuilding waits for the next update or topology change, so several asset messages
// in a row cost one rebind.
void Animator::OnAssetChanged(Object* receiver, int32_t, const MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

void Animator::OnTransformChangedMessage(Object* receiver, int32_t, const MessageData& data)
{
    static_cast<Animator*>(receiver)->OnTransformChanged(data.GetInt());
}

void Animator::OnDidAddComponent(Object* receiver, int32_t, const MessageData& data)
{
    // The message's pointer is read as an Object, so senders must pass exactly that type.
    // Components other than renderers do not change the list.
    const auto* component = static_cast<const Object*>(data.GetPointer());
    if (component != nullptr && component->IsDerivedFrom(Renderer::kClassID))
        static_cast<Animator*>(receiver)->CollectRenderers();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Animator)

namespace
{
// A script's native object that is not an animator gets the answers of an animator without a controller.
Animator* AnimatorOf(Object& object)
{
    return ObjectCast<Animator>(&object);
}

const AnimatorScriptCalls& Fallback()
{
    return GetDefaultAnimatorScriptCalls();
}

// Filled by position, so the lambdas must keep the order of the members of AnimatorScriptCalls.
// For an object that is no Animator, playing a state and updating do nothing and the controller is
// null; the other calls go to the fallback table.
const AnimatorScriptCalls kAnimatorCalls{
    [](Object& object, int32_t hash)
    {
        Animator* animator = AnimatorOf(object);
        return animator != nullptr ? animator->SetTrigger(hash) : Fallback().setTrigger(object, hash);
    },
    [](Object& object, int32_t hash)
    {
        Animator* animator = AnimatorOf(object);
        return animator != nullptr ? animator->ResetTrigger(hash) : Fallback().resetTrigger(object, hash);
    },
    [](Object& object, int32_t layer, OrvelEngine::ManagedAnimatorStateInfo& info)
    {
        Animator* animator = AnimatorOf(object);
        return animator != nullptr ? animator->GetCurrentAnimatorStateInfo(layer, info)
                                   : Fallback().getCurrentStateInfo(object, layer, info);
    },
    [](Object& object, int32_t layer, int32_t hash, float time)
    {
        if (Animator* animator = AnimatorOf(object))
            animator->Play(layer, hash, time);
    },
    [](Object& object) -> Object*
    {
        Animator* animator = AnimatorOf(object);
        return animator != nullptr ? animator->GetRuntimeAnimatorController() : nullptr;
    },
    [](Object& object, float deltaTime)
    {
        if (Animator* animator = AnimatorOf(object))
            animator->Update(deltaTime);
    },
    [](Object& object, int32_t status, const char* name)
    {
        if (Animator* animator = AnimatorOf(object))
            animator->ReportParameterError(status, name);
        else
            Fallback().reportParameterError(object, status, name);
    },
};
} // namespace

void RegisterClass_Animator()
{
    // The base class must be known before the class that names it as parent, and the test keeps it
    // from being registered twice.
    if (Object::ClassIDToClassInfo(DirectorPlayer::kClassID) == nullptr)
        RegisterClass_DirectorPlayer();
    Object::RegisterClass(Animator::kClassID, DirectorPlayer::kClassID, "Animator", sizeof(Animator),
                          &ProduceObject<Animator>, false);
}

// The messages about a changed controller, motion or avatar and a deleted motion share one
// handler, which clears the bindings built from those assets. The handlers cast the receiver to
// Animator without a check, so they may be registered for this class and its descendants only.
void InitializeAnimatorClass()
{
    RegisterClassMessageHandler(Animator::kClassID, kDidModifyAnimatorController, &Animator::OnAssetChanged,
                                0);
    RegisterClassMessageHandler(Animator::kClassID, kDidModifyMotion, &Animator::OnAssetChanged, 0);
    RegisterClassMessageHandler(Animator::kClassID, kDidDeleteMotion, &Animator::OnAssetChanged, 0);
    RegisterClassMessageHandler(Animator::kClassID, kDidModifyAvatar, &Animator::OnAssetChanged, 0);
    RegisterClassMessageHandler(Animator::kClassID, kDidAddComponent, &Animator::OnDidAddComponent, 0);
    RegisterClassMessageHandler(Animator::kClassID, kTransformChanged, &Animator::OnTransformChangedMessage,
                                0);
    trovant::InitializeHumanoidAttributes();
    BuildHumanNameLists();
    SetAnimatorScriptCalls(&kAnimatorCalls);
}

void CleanupAnimatorClass()
{
    // The table is withdrawn before the name lists are freed, the reverse of the order in which
    // InitializeAnimatorClass sets them up.
    SetAnimatorScriptCalls(nullptr);
    FreeHumanNameLists();
}
