/*
 * Gives each player at most one graph and carries it from Play to release. Play makes the graph,
 * sets its mode and phase, and binds it, which walks it once and registers it with the manager.
 * Stop gives it up: a registered graph is queued for the manager to free, any other is deleted at
 * once. In between, the manager prepares the graph and calls ProcessPlayablesCallback for the
 * process walk.
 */
#include "Runtime/Animation/Director/DirectorPlayer.h"

#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"

DirectorPlayer::~DirectorPlayer()
{
    // A player destroyed without PrepareForDestroy still lets its graph go.
    if (m_Graph != nullptr)
        Stop();
}

void DirectorPlayer::PrepareForDestroy()
{
    // Takes a frame-time graph out of the phase lists at once; the release made by Stop is only
    // applied later, and until then the entries would still name this player.
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->RemovePlayer(this);
    Stop();
}

void DirectorPlayer::GetBatchCallbacks(dynamic_array<DirectorBatchCallbackRequest>& callbacks)
{
    // The function is static and the same for every player that uses this default, so the manager
    // gathers their graphs in one record and one call.
    callbacks.push_back(DirectorBatchCallbackRequest{&DirectorPlayer::ProcessPlayablesCallback, 2});
}

void DirectorPlayer::OnGraphTopologyChanged(const DirectorFrameData&, Playable*, int32_t)
{
}

void DirectorPlayer::SetTime(double time)
{
    if (m_Graph != nullptr)
        m_Graph->frame.time = time;
}

double DirectorPlayer::GetTime() const
{
    return m_Graph != nullptr ? m_Graph->frame.time : 0.0;
}

void DirectorPlayer::Play(Playable* root, ScriptingObjectPtr userData, int32_t outputPort)
{
    // A second Play replaces the graph; the old one is released before the new one is made.
    Stop();
    m_Graph = NewDirectorGraph();
    m_Graph->timeUpdateMode = GetTimeUpdateMode();
    // Has to come before the binding, because registration picks the graph's lists by its phase.
    SetPreparePhase();
    BindDirectorGraph(*m_Graph, root, this, outputPort, userData);
}

void DirectorPlayer::Stop()
{
    if (m_Graph == nullptr)
        return;
    DirectorGraph* graph = m_Graph;
    // Cleared before the release, so the player no longer reaches the graph and a second Stop does
    // nothing.
    m_Graph = nullptr;
    ReleaseDirectorGraph(graph);
}

void DirectorPlayer::SetPreparePhase()
{
    // The manager finds a registered graph's entries through this value, so it is set only while
    // the graph is unregistered.
    if (m_Graph != nullptr && m_Graph->registered == 0)
        m_Graph->preparePhase = 2;
}

void DirectorPlayer::ProcessPlayablesCallback(const DirectorBatchEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const DirectorBatchEntry& entry = entries[i];
        DirectorTraversal traversal;
        traversal.visitor = &VisitProcessFrame;
        // Playing inputs at weight 0 are left out here: they matter for the hash, which this walk
        // does not use.
        traversal.visitPlaying = false;
        TraverseDirectorGraph(traversal, entry.graph->frame, entry.root, entry.player, entry.outputPort);
    }
}

void BindDirectorGraph(DirectorGraph& graph, Playable* root, DirectorPlayer* player, int32_t outputPort,
                       ScriptingObjectPtr userData)
{
    if (root == nullptr)
        ORVEL_LOG_ERROR("The playable you are trying to bind is null.");
    else if (player == nullptr)
        ORVEL_LOG_ERROR("The player you are trying to bind is null.");
    else
    {
        Playable::Connect(root, Playable::kPlayerMarker, -1, -1);
        graph.players.push_back(player);
        // A negative port means the last output: a root with 3 outputs and port -1 gets port 2,
        // while port 1 stays 1.
        graph.outputPorts.push_back(outputPort < 0 ? root->GetOutputCount() - 1 : outputPort);
        graph.roots.push_back(root);
        graph.frame.frameID = 0;
        if (userData != nullptr)
            graph.userDataHandle = NewScriptingGCHandle(userData);
        DirectorTraversal traversal;
        traversal.visitor = &VisitPrepareFrame;
        traversal.visitPlaying = true;
        // This first walk already prepares the nodes. It also yields the hash that later phase
        // runs compare with, and the worker test that decides which prepare list RegisterGraph
        // uses.
        TraverseDirectorGraph(traversal, graph.frame, root, player, graph.outputPorts.back());
        graph.frame.workerSafe = traversal.workerSafe ? 1 : 0;
        graph.hashes.push_back(traversal.hash);
    }
    if (graph.registered != 0)
        return;
    graph.frame.userData =
        graph.userDataHandle != 0 ? GetScriptingGCHandleTarget(graph.userDataHandle) : nullptr;
    if (DirectorManager* manager = GetDirectorManagerPtr())
    {
        manager->RegisterGraph(&graph);
        // Stays 0 without a manager, which tells ReleaseDirectorGraph to delete the graph itself.
        graph.registered = 1;
    }
}

void ReleaseDirectorGraph(DirectorGraph* graph)
{
    if (graph == nullptr)
        return;
    graph->releaseRequested = 1;
    if (graph->userDataHandle != 0)
        FreeScriptingGCHandle(graph->userDataHandle);
    graph->userDataHandle = 0;
    graph->frame.userData = nullptr;
    if (graph->registered == 0)
    {
        // Nothing lists it: without a manager it would never be freed.
        DeleteDirectorGraph(graph);
        return;
    }
    graph->registered = 0;
    // The manager's lists may still point to the graph, so it stays in memory until the pending
    // requests are processed.
    QueueGraphRelease(graph);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(DirectorPlayer)

void RegisterClass_DirectorPlayer()
{
    // The base class must be known before the class derived from it; both tests make a repeated
    // call harmless.
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    if (Object::ClassIDToClassInfo(DirectorPlayer::kClassID) == nullptr)
        Object::RegisterClass(DirectorPlayer::kClassID, Behaviour::kClassID, "DirectorPlayer",
                              sizeof(DirectorPlayer), &ProduceNothing, true);
}
