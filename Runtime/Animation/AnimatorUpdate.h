#pragma once

#include "Runtime/Animation/Director/DirectorManager.h"

#include <cstddef>

// The batched update of every animator of a player-loop phase. The pre pass evaluates each ready animator's
// graph as one job per animator on the job system (one fence for the group), then, on the main thread in
// list order, fires its animation events, sends its behaviours' state messages and applies its root motion
// ("OnAnimatorMove", else the built-in motion a rigid body may take). The post pass turns humanoid results
// into skeleton poses (retarget, inverse kinematics with "OnAnimatorIK" per layer), writes every visible
// animator's pose to its transforms as a further job group, then its animated properties on the main thread.
// An animator a callback makes not ready is skipped by the steps after it.

// With force (a script's Update), animators are taken even when disabled and their controller is stepped
// here, since no director phase did it.
void UpdateAnimators(const DirectorBatchEntry* entries, size_t count, bool pre, bool post, bool force);
// The two batch callbacks an animator hands the director manager.
void AnimatorPrePassCallback(const DirectorBatchEntry* entries, size_t count);
void AnimatorPostPassCallback(const DirectorBatchEntry* entries, size_t count);
