#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/AtomicQueue.h"

#include <cstdint>

// The ports of one playable: inputs {weight, source} and outputs {target}, in
// a block taken from a process-wide pool of five size classes (capacity 4, 8,
// 16, 32 and 64 ports), so graphs built and torn down every frame allocate no
// ports once the pool has refilled. Blocks come from lock-free stacks and the
// counters change atomically: any thread may take and return blocks.
class Playable;

struct PlayableInputPort
{
    float weight;
    Playable* source;
};

struct PlayableOutputPort
{
    Playable* target;
};

// The link is the base so the pool's free stacks hold blocks as nodes.
struct alignas(16) PlayableConnections : public AtomicNode
{
    dynamic_array<PlayableInputPort> inputs;
    dynamic_array<PlayableOutputPort> outputs;
    int32_t sizeClass = 0;
    uint32_t poolGeneration = 0; // a block of a pool since destroyed is freed, not pooled
};

constexpr int32_t kPlayablePortClassCount = 5;

// A block of the class with empty inputs and outputs (capacity 4 << sizeClass).
PlayableConnections* GetPlayableConnections(int32_t sizeClass);
void ReleasePlayableConnections(PlayableConnections* block);
// Called once per frame by the director: a class that ran dry gets as many
// new free blocks as it had created.
void RefillPlayableConnectionsPool();
// Frees every free block and the pool's stacks (director shutdown). Blocks
// still owned by nodes go back to a fresh pool when those nodes end.
void DestroyPlayableConnectionsPool();

struct PlayableConnectionsPoolCounts
{
    int32_t created[kPlayablePortClassCount];
    int32_t inUse[kPlayablePortClassCount];
};
PlayableConnectionsPoolCounts GetPlayableConnectionsPoolCounts();
