#pragma once

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/LayerStateMachine.h"
#include "Runtime/Animation/Runtime/ChainedAllocator.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"

#include <cstdint>
#include <vector>

class AnimationMixerPlayable;
class MonoBehaviour;
class RuntimeAnimatorController;
class UserList;

// Runs an animator controller inside a playable graph: it owns the controller's memories and the graph
// below it (one layer mixer, one two-port mixer per layer that the layer's state machine fills), updates
// the state machines every frame, and answers the controller's parameters by identifier and the layers'
// state queries and jumps. The memories are made when a controller with a constant is set and again
// whenever the controller's constant changes; the constant stays the controller's.
class AnimatorControllerPlayable final : public AnimationPlayable, public trovant::StateMachineBehaviourSender
{
public:
    // The parameter operations' answers, ORed for none: done, wrong type, no such parameter, no memory,
    // or (setters) driven by an animated value.
    enum ParameterResult : int32_t
    {
        kParameterDone = 1,
        kParameterWrongType = 2,
        kParameterMissing = 4,
        kParameterUnbound = 8,
        kParameterAnimated = 16,
    };

    AnimatorControllerPlayable() = default;
    ~AnimatorControllerPlayable() override;

    void PrepareFrame(const DirectorFrameData& frame) override;
    void ReleaseScriptHandle() override;
    Object* GetAsset() const override;
    void CollectAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables) override;
    void AddAssetUsers(UserList& users) override;
    // Each layer's input is pre-processed into that layer's output, under the layer's human mask.
    void PreProcess(const PlayableEvalConstant& constant, PlayableEvalOutput* output) override;
    // After the inputs, the parameters an animated value drives take its evaluated value.
    void Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                 PlayableEvalOutput& output) override;

    void SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    bool IsBound() const { return m_Memory != nullptr; }
    const trovant::ControllerMemory* GetMemory() const { return m_Memory; }
    const trovant::ControllerInput* GetControllerInput() const { return m_Input; }

    int32_t GetFloat(uint32_t id, float& value) const;
    int32_t SetFloat(uint32_t id, float value);
    int32_t GetInteger(uint32_t id, int32_t& value) const;
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t GetBool(uint32_t id, bool& value) const;
    int32_t SetBool(uint32_t id, bool value);
    int32_t ResetTrigger(uint32_t id) { return SetBool(id, false); }
    int32_t SetTrigger(uint32_t id) { return SetBool(id, true); }

    // The animator's evaluation after the first one with time passing: states now report updates, not
    // entries.
    void EndFirstEvaluation()
    {
        if (m_Memory != nullptr && m_Memory->m_FirstEval == 1)
            m_Memory->m_FirstEval = 2;
    }

    int32_t GetLayerCount() const;
    // Logs "Invalid Layer Index '%d'" for a bound controller's index out of range.
    bool ValidateLayerIndex(int32_t layer) const;
    // which: 0 current, 1 next (only while in a transition), 2 exit.
    bool GetStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) const;
    bool BuildStateInfo(int32_t layer, uint32_t stateIndex, AnimatorStateInfo& info) const;
    // Layer -1 picks the first owning layer holding the state (identifier 0: layer 0).
    bool GotoState(int32_t layer, uint32_t stateID, float normalizedTime, float transitionDuration,
                   float transitionTime);

    // The controller's state-machine behaviours for one animator: shared ones (their script carries
    // SharedBetweenAnimatorsAttribute) as they are, the others cloned with hide flags 61. Only once per
    // binding, and only with a constant.
    bool CreateStateMachineBehaviours(Object* animator) override;
    // Destroys the clones at once and forgets every behaviour.
    void DestroyStateMachineBehaviours() override;
    const dynamic_array<int32_t>& GetBehaviours() const { return m_Behaviours; }

    // Sends one message to the behaviours the controller lists for (key, layer). A state message (1 enter,
    // 2 exit, 4 update, 8 move, 16 IK) has the state's full-path identifier as key and carries the
    // animator, the state's record and the layer; a state-machine message (32 enter, 64 exit) has the
    // node's identifier as key and carries the animator and that identifier. Behaviours that are gone,
    // have no script instance or are disabled are skipped; an unknown message is logged and the others
    // still get theirs. True when at least one script method ran without raising.
    bool SendBehaviourMessage(uint32_t key, int32_t layer, uint32_t message, const AnimatorStateInfo* state);
    // This frame's state messages that mask selects, layer by layer: first the current state's (the state
    // left when it exits), then the next state's. What the animator sends after each evaluation.
    bool SendStateMessages(uint32_t mask);

    bool HasBehaviours() const override { return !m_Behaviours.empty(); }
    // Whether the next PrepareFrame calls no script and reads no other object: no behaviours to tell of
    // entered state machines, no override to look up, and no new constant to bind.
    bool UpdatesWithoutScripts() const;
    // Whether the last update asks the avatar evaluation for its per-foot pass (a state with foot IK is
    // current or the destination of a running transition).
    bool WantsFeetPass() const { return m_Workspace != nullptr && m_Workspace->m_FeetPass != 0; }
    bool IsControllerAlive() const override { return m_Memory != nullptr; }
    void SendStateMachineMessage(uint32_t mask, uint32_t nodeID, uint32_t layerIndex) override
    {
        SendBehaviourMessage(nodeID, int32_t(layerIndex), mask, nullptr);
    }

private:
    void BindController();
    void TearDown();
    void BuildGraph();
    void UpdateStateMachines(float delta);
    // The parameter's value-constant entry, or null with the result in failure.
    const trovant::ValueConstant* FindParameter(uint32_t id, int32_t& failure) const;
    bool IsAnimatedParameter(uint32_t id) const;
    const trovant::StateMachineMemory* LayerMemory(int32_t layer) const;
    bool SendStateRecord(uint32_t layer, uint32_t stateIndex, uint32_t messages);
    bool InvokeBehaviour(MonoBehaviour& behaviour, int32_t slot, int32_t layer, uint32_t key,
                         const AnimatorStateInfo* state);

    RuntimeAnimatorController* m_Controller = nullptr;
    const trovant::ControllerConstant* m_Constant = nullptr;
    trovant::ControllerInput* m_Input = nullptr;
    trovant::ControllerMemory* m_Memory = nullptr;
    trovant::ControllerWorkspace* m_Workspace = nullptr;
    // The memories, input and workspace above, laid out together: the frame's update walks all of them.
    trovant::memory::ChainedAllocator m_Records;
    // Per state machine, one mixer per motion set (owned by the graph below the layer mixer).
    std::vector<std::vector<AnimationMixerPlayable*>> m_LayerStatePlayables;
    dynamic_array<int32_t> m_Behaviours = dynamic_array<int32_t>(kMemDynamicArray);
    Object* m_MessageAnimator = nullptr;
};
