#pragma once

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/BaseClasses/Behaviour.h"

#include <cstdint>

class DirectorGraph;
class Playable;

// A behaviour that plays one graph of playables (class 320, abstract). Play
// binds a root playable to the player in a new graph, registered with the
// director manager at once; Stop releases it, freed by the manager's next
// phase run. A director player is not driven by the behaviour managers: the
// director manager prepares its graph and calls its batch callbacks.
class DirectorPlayer : public Behaviour
{
public:
    static constexpr int32_t kClassID = 320;

    DirectorPlayer(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    ~DirectorPlayer() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // One {ProcessPlayablesCallback, phase 2}.
    virtual void GetBatchCallbacks(dynamic_array<DirectorBatchCallbackRequest>& callbacks);
    virtual void OnGraphTopologyChanged(const DirectorFrameData& frame, Playable* root, int32_t outputPort);
    virtual int32_t GetTimeUpdateMode() const { return 1; }
    virtual void SetTime(double time);
    virtual double GetTime() const;
    // A negative output port takes the root's last output.
    virtual void Play(Playable* root, ScriptingObjectPtr userData, int32_t outputPort = -1);
    virtual void Stop();
    // Phase 2 for a graph not yet registered.
    virtual void SetPreparePhase();
    // True while the player wants its graph's nodes left unprepared (its connections are still walked, so
    // topology changes are seen); read by the prepare step, on workers too.
    virtual bool SkipsPrepare() const { return false; }
    // True while preparing this player's graph from root, though its playables ask for the main thread,
    // runs no script and touches nothing beyond the player's own records: the director may then prepare it
    // on a worker and hand a topology change it finds to the player on the main thread afterwards. Asked on
    // the main thread before the prepare step.
    virtual bool CanPrepareGraphOnWorker(const Playable* /*root*/) const { return false; }

    DirectorGraph* GetGraph() const { return m_Graph; }

    // The batch callback: every entry's graph walked with ProcessFrame, through positive weights only.
    static void ProcessPlayablesCallback(const DirectorBatchEntry* entries, size_t count);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

protected:
    DirectorGraph* m_Graph = nullptr;
};

// Binds root to player in graph: errors for a null root or player leave the
// graph unbound. Then registers the graph unless it is.
void BindDirectorGraph(DirectorGraph& graph, Playable* root, DirectorPlayer* player, int32_t outputPort,
                       ScriptingObjectPtr userData);
// Marks the release; a registered graph leaves through the manager's queue,
// an unregistered one is freed at once.
void ReleaseDirectorGraph(DirectorGraph* graph);

// Class 320 under Behaviour.
void RegisterClass_DirectorPlayer();
// The Animator's class ID, for those that find it by class without its header.
constexpr int32_t kAnimatorClassID = 95;

template <typename TransferFunction> void DirectorPlayer::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Align();
}
