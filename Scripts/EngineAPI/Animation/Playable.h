#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

// The script side of a director graph node (OrvelEngine.Experimental.Director):
// a handle on the native playable, which keeps the connections, weights,
// time and play state. A derived class may define "PrepareFrame",
// "ProcessFrame", "OnSetTime" and "OnSetPlayState"; the director finds them
// by name and calls them in the player loop. Dispose (or the finalizer)
// releases the native playable; a released playable equals null.
namespace OrvelEngine::Experimental::Director
{
enum class PlayState : int32_t
{
    Paused = 0,
    Playing = 1,
};

// What "PrepareFrame" and "ProcessFrame" receive: the graph's frame.
struct FrameData
{
    uint32_t m_FrameID;
    double m_Time;
    double m_LastTime;
    float m_TimeScale;
};
static_assert(sizeof(FrameData) == 32 && alignof(FrameData) == 8, "the native frame record's layout");
void ReflectFrameData(calvex::ClassBuilder<FrameData>& r);

class Playable : public calvex::MObject
{
    CALVEX_CLASS(Playable, calvex::MObject);

public:
    using PlayableArray = calvex::Array<calvex::Ref<Playable>>;
    using PlayableList = calvex::List<calvex::Ref<Playable>>;

    void Ctor();
    void Ctor(bool instantiate);
    void Dispose();
    void Dispose(bool disposing);
    void Finalize();

    static bool IsNativePlayableAlive(calvex::Ref<Playable> playable);
    static bool CompareIntPtr(calvex::Ref<Playable> a, calvex::Ref<Playable> b);
    static bool op_Equality(calvex::Ref<Playable> a, calvex::Ref<Playable> b) { return CompareIntPtr(a, b); }
    static bool op_Inequality(calvex::Ref<Playable> a, calvex::Ref<Playable> b)
    {
        return !CompareIntPtr(a, b);
    }
    static bool op_Implicit(calvex::Ref<Playable> playable) { return !CompareIntPtr(playable, nullptr); }
    bool Equals(calvex::Ref<calvex::MObject> other);
    int32_t GetHashCode() { return m_UniqueId; }

    static bool CheckPlayableValidity(calvex::Ref<Playable> playable, calvex::Ref<calvex::String> name);
    bool CheckInputBounds(int32_t port, bool acceptAny);
    bool CheckInputBounds(int32_t port) { return CheckInputBounds(port, false); }

    static bool Connect(calvex::Ref<Playable> source, calvex::Ref<Playable> target);
    static bool Connect(calvex::Ref<Playable> source, calvex::Ref<Playable> target, int32_t sourceOutputPort,
                        int32_t targetInputPort);
    static void Disconnect(calvex::Ref<Playable> target, int32_t inputPort);
    float GetInputWeight(int32_t port);
    bool SetInputWeight(int32_t port, float weight);
    void GetInputs(calvex::Ref<PlayableList> list);
    void GetOutputs(calvex::Ref<PlayableList> list);

    // The internal calls, public as scripts see them.
    static int32_t GenerateUniqueId();
    void InstantiateEnginePlayable();
    void ReleaseEnginePlayable();
    int32_t GetUniqueIDInternal();
    bool SetInputWeightInternal(int32_t port, float weight);
    float GetInputWeightInternal(int32_t port);
    double get_time();
    void set_time(double time);
    PlayState get_state();
    void set_state(PlayState state);
    static bool ConnectInternal(calvex::Ref<Playable> source, calvex::Ref<Playable> target,
                                int32_t sourceOutputPort, int32_t targetInputPort);
    static void DisconnectInternal(calvex::Ref<Playable> target, int32_t inputPort);
    calvex::Ref<Playable> GetInput(int32_t port);
    calvex::Ref<PlayableArray> GetInputs();
    int32_t get_inputCount();
    int32_t get_outputCount();
    void ClearInputs();
    calvex::Ref<Playable> GetOutput(int32_t port);
    calvex::Ref<PlayableArray> GetOutputs();
    void GetInputsInternal(calvex::Ref<calvex::MObject> list);
    void GetOutputsInternal(calvex::Ref<calvex::MObject> list);

    // Empty: a derived class defines what it needs.
    void PrepareFrame(FrameData) {}
    void ProcessFrame(FrameData, calvex::Ref<calvex::MObject>) {}
    void OnSetTime(float) {}
    void OnSetPlayState(PlayState) {}

    // The native playable's address: the first field, where the engine reads it.
    void* m_Ptr;
    int32_t m_UniqueId;
};

// The animator controller's playable; the engine makes it for the animator.
class AnimatorControllerPlayable : public Playable
{
    CALVEX_CLASS(AnimatorControllerPlayable, Playable);
};

// The namespace's enum, struct and classes, for the engine assembly.
void RegisterDirectorClasses(calvex::AssemblyBuilder& a);
} // namespace OrvelEngine::Experimental::Director
