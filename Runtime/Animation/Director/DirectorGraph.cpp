/*
 * Creates, frees and advances director graphs, and walks their playables from a root, each node
 * before its inputs. A walk calls the visitor on nodes with positive weight and leaves a hash of
 * the connections and a worker flag in the traversal.
 */
#include "Runtime/Animation/Director/DirectorGraph.h"

#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <new>

DirectorGraph* NewDirectorGraph()
{
    return new (ORVEL_MALLOC_ALIGNED(kMemDirector, sizeof(DirectorGraph), 16)) DirectorGraph();
}

// Undoes NewDirectorGraph: the object was placed into labelled memory, so the destructor runs by
// hand before the memory is freed.
void DeleteDirectorGraph(DirectorGraph* graph)
{
    if (graph == nullptr)
        return;
    graph->~DirectorGraph();
    ORVEL_FREE(kMemDirector, graph);
}

void AdvanceDirectorFrame(DirectorGraph& graph, double delta, float timeScale)
{
    DirectorFrameData& frame = graph.frame;
    frame.flags = 0;
    frame.timeScale = timeScale;
    frame.frameID += 1;
    // Saved before time moves on: time 2.0 with delta 0.5 gives 2.0 and 2.5. timeScale is only
    // recorded, not applied to delta.
    frame.previousTime = frame.time;
    frame.time += delta;
}

namespace
{
constexpr uint64_t kSlotHashFactor = 0x106689D45497FDB5ull;

uint64_t RotateLeft(uint64_t value, uint32_t bits)
{
    bits &= 63u;
    // Shifting a 64-bit value by 64 is undefined, so zero bits is handled apart.
    return bits == 0 ? value : (value << bits) | (value >> (64u - bits));
}

void Traverse(DirectorTraversal& t, const DirectorFrameData& frame, Playable* node, float weight,
              DirectorPlayer* player, int32_t outputPort)
{
    if (!Playable::IsNode(node))
        return;
    if (t.workerSafe && !node->CanPrepareOnWorker())
        t.workerSafe = false;
    if (weight > 0.0f && t.visitor != nullptr)
        t.visitor(frame, node, player, outputPort);
    const PlayableConnections& ports = node->GetConnections();
    uint32_t slot = 0;
    for (const PlayableInputPort& port : ports.inputs)
    {
        ++slot;
        Playable* child = Playable::IsNode(port.source) ? port.source : nullptr;
        const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(child)) * kSlotHashFactor;
        // The rotation makes the port position count. An empty port hashes to 0 and changes
        // nothing.
        t.hash ^= RotateLeft(h, slot);
        const float childWeight = port.weight * weight;
        // A playing child is entered even at zero weight, without being visited itself.
        if (t.visitPlaying && child != nullptr && child->GetPlayState() == Playable::kPlaying)
            Traverse(t, frame, child, childWeight, player, outputPort);
        else if (port.weight > 0.0f)
            Traverse(t, frame, child, childWeight, player, outputPort);
    }
}
} // namespace

void TraverseDirectorGraph(DirectorTraversal& traversal, const DirectorFrameData& frame, Playable* root,
                           DirectorPlayer* player, int32_t outputPort)
{
    // Resets the results, so a traversal can be used again.
    traversal.hash = 0;
    traversal.workerSafe = true;
    Traverse(traversal, frame, root, 1.0f, player, outputPort);
}

// The two visitors fit the call made in Traverse; preparing needs neither player nor port.
void VisitPrepareFrame(const DirectorFrameData& frame, Playable* node, DirectorPlayer*, int32_t)
{
    node->PrepareFrame(frame);
}

void VisitProcessFrame(const DirectorFrameData& frame, Playable* node, DirectorPlayer* player, int32_t port)
{
    node->ProcessFrame(player, frame, port);
}
