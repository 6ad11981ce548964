#pragma once

#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/PlayableEvaluation.h"
#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class AnimationClip;
class AnimatorControllerPlayable;
class Object;
class UserList;
namespace trovant
{
struct StateMachineMemory;
}

// The owning state's report, copied into every event record of its clips.
struct AnimatorStateInfo
{
    int32_t ids[3] = {};
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    float speedMultiplier = 0.0f;
    int32_t reportedID = 0;
    int32_t reportedFlag = 0;
};

// One clip of an update's event window: times in clip seconds.
struct ClipEventInfo
{
    AnimationClip* clip = nullptr;
    float time = 0.0f;
    float previousTime = 0.0f;
    AnimatorStateInfo stateInfo;
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
    float effectiveSpeed = 0.0f;
};

// The abstract base of every node of an animation graph: a director playable
// that is never prepared on a worker (an animator's graph is prepared on the
// main thread), with the allocator its evaluation records come from, and the
// mark of inputs a script replaced. The engine builds its own graphs through
// ConnectInternal and DisconnectInternal, which never count as changes.
class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();
    ~AnimationPlayable() override = default;

    bool CanPrepareOnWorker() const override { return false; }
    // The script interface's replace-input: the base, then marked changed.
    bool SetInput(Playable* node, int32_t index) override;

    // The node's mark or any input's.
    virtual bool HasInputsChanged() const;
    // Every clip below, in input order.
    virtual void CollectAnimationClips(dynamic_array<AnimationClip*>& clips);
    virtual Object* GetAsset() const { return nullptr; }
    // The controller playables below, in input order (a controller playable lists itself first).
    virtual void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables);
    // Links the assets below with an animator's user list, so their changes reach it.
    virtual void AddAssetUsers(UserList& users);
    // The animator's state-machine behaviours below: made for it, or destroyed; true when any was made.
    virtual bool CreateStateMachineBehaviours(Object* animator);
    virtual void DestroyStateMachineBehaviours();
    virtual void SetEventMode(int32_t) {}
    // Ends every node below, then this one.
    void DestroyTree();

    // Binds the node's evaluation records (the graph walk recurses).
    virtual void AllocateMemory(const PlayableEvalConstant& constant);
    // Evaluates the node into output; the base writes nothing.
    virtual void Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                         PlayableEvalOutput& output);
    // Clears the change mark, then every input.
    virtual void PreProcess(const PlayableEvalConstant& constant, PlayableEvalOutput* output);
    // Every input with the weight times its port weight.
    virtual void CollectClipEventInfos(dynamic_array<ClipEventInfo>& infos, float weight);
    virtual void DeallocateClipMemory();
    // Unbinds the evaluation records before the handle goes.
    void ReleaseScriptHandle() override;

    static bool ConnectInternal(Playable* source, Playable* target, int32_t sourcePort, int32_t targetPort);
    static void DisconnectInternal(Playable* node, int32_t port);

    // Process on every input, in input order.
    static void ProcessInputs(AnimationPlayable& node, const PlayableEvalConstant& constant,
                              const PlayableEvalInput& input, PlayableEvalOutput& output);
    // The node first, then its inputs depth first.
    static void AllocateMemoryRecursive(AnimationPlayable& node, const PlayableEvalConstant& constant);
    // The inputs first, then the node's release.
    static void DeallocateMemoryRecursive(AnimationPlayable& node);
    bool IsMemoryAllocated() const { return m_MemoryAllocated != 0; }

    bool GetInputsChanged() const { return m_InputsChanged != 0; }

protected:
    uint8_t m_InputsChanged = 0;
    trovant::memory::TrovantAllocator m_Allocator;
    uint8_t m_MemoryAllocated = 0;
    uint8_t m_CapturePending = 0;
};

// The leaf that plays one clip: its own time, advanced by every new frame of
// its graph while it plays (scaled by its time scale), or set directly.
class AnimationClipPlayable : public AnimationPlayable
{
public:
    ~AnimationClipPlayable() override;
    void PrepareFrame(const DirectorFrameData& frame) override;
    // Sets the time only: no inputs, no script.
    void SetTime(double time) override;
    double GetTime() const override { return double(m_Time); }
    void CollectAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    Object* GetAsset() const override;
    void SetEventMode(int32_t mode) override { m_EventMode = mode; }

    // Binds to the first entry of the constant for this clip that has a muscle clip.
    void AllocateMemory(const PlayableEvalConstant& constant) override;
    // Samples the clip at its time into output: values, root motion, human pose.
    void Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                 PlayableEvalOutput& output) override;
    // At most one record for this clip (its events' window), then the inputs.
    void CollectClipEventInfos(dynamic_array<ClipEventInfo>& infos, float weight) override;
    void DeallocateClipMemory() override;
    void ReleaseScriptHandle() override;

    bool IsBound() const { return m_MuscleConstant != nullptr; }
    void SetPlaybackSpeed(float speed) { m_PlaybackSpeed = speed; }
    void SetMirrored(bool mirrored) { m_Mirrored = mirrored ? 1 : 0; }
    void SetExtraCycleOffset(float offset) { m_ExtraCycleOffset = offset; }
    void SetKeepUnanimatedValues(bool keep) { m_KeepUnanimatedValues = keep ? 1 : 0; }
    AnimatorStateInfo& GetStateInfo() { return m_StateInfo; }

    void SetClip(AnimationClip* clip) { m_Clip = clip; }
    AnimationClip* GetClip() const { return m_Clip; }
    float GetPreviousTime() const { return m_PreviousTime; }
    void SetTimeScale(float scale) { m_TimeScale = scale; }
    int32_t GetEventMode() const { return m_EventMode; }
    // The owning layer's state-machine memory (the controller's), read for looping event windows.
    void SetStateMemory(const trovant::StateMachineMemory* memory) { m_StateMemory = memory; }
    const trovant::StateMachineMemory* GetStateMemory() const { return m_StateMemory; }
    // A controller state sets both times of its clip from the state's normalized times.
    void SetTimes(float time, float previousTime)
    {
        m_Time = time;
        m_PreviousTime = previousTime;
    }
    float GetPlaybackSpeed() const { return m_PlaybackSpeed; }
    bool IsMirrored() const { return m_Mirrored != 0; }
    float GetExtraCycleOffset() const { return m_ExtraCycleOffset; }
    bool GetKeepUnanimatedValues() const { return m_KeepUnanimatedValues != 0; }

private:
    void FreeClipMemory();

    const trovant::ClipMuscleConstant* m_MuscleConstant = nullptr;
    const ClipValueBinding* m_Binding = nullptr;
    trovant::ClipMemory* m_ClipMemory = nullptr;
    uint32_t m_CurveCount = 0;
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_PlaybackSpeed = 1.0f;
    uint8_t m_Mirrored = 0;
    float m_ExtraCycleOffset = 0.0f;
    uint8_t m_KeepUnanimatedValues = 1;
    AnimatorStateInfo m_StateInfo;
    int32_t m_EventMode = 128;
    const trovant::StateMachineMemory* m_StateMemory = nullptr;
    AnimationClip* m_Clip = nullptr;
    float m_TimeScale = 1.0f;
    int64_t m_LastFrameID = -1;
};
