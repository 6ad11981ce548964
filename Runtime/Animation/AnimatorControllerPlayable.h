#pragma once

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/LayerStateMachine.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"

#include <cstdint>
#include <vector>

class AnimationMixerPlayable;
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

    // The behaviour sender; messages to the behaviours are not sent yet.
    bool HasBehaviours() const override { return !m_Behaviours.empty(); }
    bool IsControllerAlive() const override { return m_Memory != nullptr; }
    void SendStateMachineMessage(uint32_t, uint32_t, uint32_t) override {}

private:
    void BindController();
    void TearDown();
    void BuildGraph();
    void UpdateStateMachines(float delta);
    // The parameter's value-constant entry, or null with the result in failure.
    const trovant::ValueConstant* FindParameter(uint32_t id, int32_t& failure) const;
    bool IsAnimatedParameter(uint32_t id) const;
    const trovant::StateMachineMemory* LayerMemory(int32_t layer) const;

    RuntimeAnimatorController* m_Controller = nullptr;
    const trovant::ControllerConstant* m_Constant = nullptr;
    trovant::ControllerInput* m_Input = nullptr;
    trovant::ControllerMemory* m_Memory = nullptr;
    trovant::ControllerWorkspace* m_Workspace = nullptr;
    // Per state machine, one mixer per motion set (owned by the graph below the layer mixer).
    std::vector<std::vector<AnimationMixerPlayable*>> m_LayerStatePlayables;
    dynamic_array<int32_t> m_Behaviours = dynamic_array<int32_t>(kMemDynamicArray);
    Object* m_MessageAnimator = nullptr;
};
