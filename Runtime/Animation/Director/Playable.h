#pragma once

#include "Runtime/Animation/Director/DirectorFrameData.h"
#include "Runtime/Animation/Director/PlayableConnections.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class DirectorPlayer;

// A node of a director graph: input ports (weight and source), output ports
// (target), a play state and, for playables made by scripts, the managed
// object whose "PrepareFrame", "ProcessFrame", "OnSetTime" and
// "OnSetPlayState" the director calls. Nodes with a managed object are
// listed by the director manager and destroyed only through its queue, on
// the main thread; engine-only nodes belong to whoever made them.
//
// Connections never form a cycle: Connect refuses a target that is the
// source or one of the source's inputs, so every walk of the inputs ends.
// Connect links both sides or neither; a node that ends clears the ports of
// its neighbours that name it, so every port must name a live node (callers
// of SetInput and SetOutput alone keep that themselves).
class Playable
{
public:
    // 1 plays; other states are stored and passed on as given.
    static constexpr int32_t kPlaying = 1;
    // The output target of a node bound to a player: not a node.
    static Playable* const kPlayerMarker;
    static bool IsNode(const Playable* p) { return p != nullptr && p != kPlayerMarker; }

    // Takes a GC handle on a non-null managed object, looks its class's
    // callbacks up and queues the node as created with the director.
    explicit Playable(ScriptingObjectPtr managed);
    // Engine-made playables: with a class, a managed object of it is made
    // without running its constructor and bound as above.
    explicit Playable(ScriptingClassPtr managedClass);
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;
    virtual ~Playable();

    virtual bool CanPrepareOnWorker() const { return m_CallbackIndex == -1; }
    virtual void PrepareFrame(const DirectorFrameData& frame);
    virtual void SetTime(double time);
    virtual double GetTime() const { return 0.0; }
    virtual void SetPlayState(int32_t state);
    virtual int32_t GetPlayState() const { return m_PlayState; }
    virtual void ProcessFrame(DirectorPlayer* player, const DirectorFrameData& frame, int32_t outputPort);
    virtual void ReleaseScriptHandle();
    virtual bool SetInput(Playable* node, int32_t index);
    virtual bool SetOutput(Playable* node, int32_t index);

    // True when every applicable side took the connection; when the source
    // refuses, the target's port is put back. Refused (false, with an error)
    // when the target is the source or feeds it.
    static bool Connect(Playable* source, Playable* target, int32_t sourceOutputPort,
                        int32_t targetInputPort);
    static void Disconnect(Playable* node, int32_t inputIndex);
    // Disconnects every input, then starts over with an empty block: no
    // inputs and no outputs.
    static void ClearInputs(Playable* node);
    // Negative weights and ports outside the inputs are ignored.
    static void SetInputWeight(Playable* node, int32_t index, float weight);
    // -1 for a port outside the inputs.
    static float GetInputWeight(const Playable* node, int32_t index);

    int32_t GetInputCount() const { return int32_t(m_Connections->inputs.size()); }
    int32_t GetOutputCount() const { return int32_t(m_Connections->outputs.size()); }
    // Null outside the ports (and for the player marker).
    Playable* GetInput(int32_t index) const;
    Playable* GetOutput(int32_t index) const;
    float GetInputWeightAt(int32_t index) const { return m_Connections->inputs[size_t(index)].weight; }
    const PlayableConnections& GetConnections() const { return *m_Connections; }

    ScriptingObjectPtr GetScriptingObject() const { return m_Managed; }
    // Forgets the managed object (its release path and the level-load sweep).
    void DetachScriptingObject() { m_Managed = nullptr; }
    // A managed playable keeps its native address as its first field; this
    // clears it, so the script side sees a released playable.
    static void ClearManagedNativeAddress(ScriptingObjectPtr managed);
    int16_t GetCallbackIndex() const { return m_CallbackIndex; }
    // Unique among live playables; backs the script playable's equality.
    uint32_t GetUniqueID() const { return m_UniqueID; }

private:
    void Bind(ScriptingObjectPtr managed);
    void Grow();
    // Whether target is node or reached from node through its inputs.
    static bool Feeds(const Playable* target, const Playable* node);
    void InvokeScript(int32_t method, const DirectorFrameData* frame, const void* value);

    ScriptingObjectPtr m_Managed = nullptr;
    PlayableConnections* m_Connections = nullptr;
    int32_t m_PlayState = kPlaying;
    int16_t m_CallbackIndex = -1;
    ScriptingGCHandle m_Handle = 0;
    uint32_t m_UniqueID = 0;
};
