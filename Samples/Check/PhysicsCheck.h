#pragma once

#include <string>
#include <vector>

// The Physics sample's check. From the manifest it builds the same Bullet
// world the engine's physics kit builds (its tuning header, the stored
// poses, each box a compound of one child offset by its centre of mass),
// steps it with stepSimulation(0.02, 0) as often as each probe line of the
// player's log counts fixed steps, and compares every logged number with
// Bullet's within 1e-4. It also checks the sample's invariants: free fall
// until a box can first touch (y = y0 - 9.81 * 0.0004 * n(n+1)/2 within
// 1e-5), no box above its drop height, and at frames 240 and 300 every box
// asleep, unmoved, face-down (within 0.01 rad of a multiple of 90 degrees
// about each axis) and the box from 2 at y 0.5 within 0.02.
// Report lines go to report; false when anything differs or fails.
bool CheckPhysicsSample(const std::string& manifest, const std::string& log,
                        std::vector<std::string>& report);
