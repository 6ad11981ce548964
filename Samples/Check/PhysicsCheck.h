#pragma once

#include <string>
#include <vector>

// The Physics sample's check. From the manifest it builds the same Bullet
// world the engine's physics kit builds (PhysicsPeerWorld.h), steps it with
// stepSimulation(0.02, 0) as often as each probe line of the player's log
// counts fixed steps, and compares every logged number with Bullet's within
// 1e-4. It also checks the sample's invariants: free fall until a box can
// first touch (y = y0 - 9.81 * 0.0004 * n(n+1)/2 within 1e-5), no box above
// its drop height, and at frames 240 and 300 every box asleep, unmoved,
// face-down (within 0.01 rad of a multiple of 90 degrees about each axis) and
// the box from 2 at y 0.5 within 0.02.
// The collision and trigger messages the log holds, up to the last probe's
// step, must be those of Bullet alone step for step (the step a pair first
// touches, a stay every step it touches awake, the exit, the contact count),
// a trigger must see something pass, and a lifted box must leave the ground
// in its step and land again. A ray onto the ground must meet its top at the
// ray's x and z with normal (0, 1, 0) within 1e-4, one onto a box the top
// face of that box's logged pose within 1e-3. A mesh collider's body (the
// icosphere on the ramp) skips the box invariants: its speed never passes
// sqrt(2 g × the height it lost) by more than 1e-3 in any step of Bullet alone, and
// at frame 480 it lies past the ramp's foot (z above 6). Its roll must start
// as a solid sphere's: the acceleration down the slope fitted to its lines
// from its first step on the ramp to frame 10 within 10% of 5/7 g sin θ (a
// faceted hull loses speed at each edge it tips over, so later lines lag).
// Report lines go to report; false when anything differs or fails.
bool CheckPhysicsSample(const std::string& manifest, const std::string& log,
                        std::vector<std::string>& report);
