#pragma once

#include "Runtime/Animation/Director/DirectorFrameData.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class DirectorPlayer;
class Playable;

// One played graph: the players it is bound to (one in this engine) with
// their root playables, topology hashes and output ports, the frame record,
// the phase it is prepared in and its registration with the director
// manager. Made by DirectorPlayer::Play; after its release it is freed by
// the manager's next phase run, never in the middle of one.
class DirectorGraph
{
public:
    // 1 advances with the frame's scaled delta time, 2 with the unscaled one.
    int32_t timeUpdateMode = 1;
    dynamic_array<DirectorPlayer*> players;
    dynamic_array<Playable*> roots;
    dynamic_array<uint64_t> hashes;
    dynamic_array<int32_t> outputPorts;
    DirectorFrameData frame;
    // 0 prepares in every fixed step (and advances with the fixed delta); 1 to 6 once per frame.
    int32_t preparePhase = 2;
    uint8_t registered = 0;
    uint8_t releaseRequested = 0;
    ScriptingGCHandle userDataHandle = 0;
};

DirectorGraph* NewDirectorGraph();
void DeleteDirectorGraph(DirectorGraph* graph);

// One step of a graph's time: flags cleared, time scale taken, id and time advanced.
void AdvanceDirectorFrame(DirectorGraph& graph, double delta, float timeScale);

using DirectorVisitor = void (*)(const DirectorFrameData& frame, Playable* node, DirectorPlayer* player,
                                 int32_t outputPort);

// The walk of a graph from its root. Every visited node's slots go into the
// topology hash; a node is visited (the visitor called) only with a positive
// accumulated weight. With visitPlaying, an input that plays is walked even
// at weight 0 (its subtree counts for the hash and the worker test); others
// are walked only through positive weights.
struct DirectorTraversal
{
    DirectorVisitor visitor = nullptr;
    uint64_t hash = 0;
    bool workerSafe = true;
    bool visitPlaying = true;
};

void TraverseDirectorGraph(DirectorTraversal& traversal, const DirectorFrameData& frame, Playable* root,
                           DirectorPlayer* player, int32_t outputPort);

void VisitPrepareFrame(const DirectorFrameData& frame, Playable* node, DirectorPlayer* player, int32_t port);
void VisitProcessFrame(const DirectorFrameData& frame, Playable* node, DirectorPlayer* player, int32_t port);
