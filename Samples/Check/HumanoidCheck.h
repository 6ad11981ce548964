#pragma once

#include "Samples/Check/HumanoidBody.h"

#include <functional>
#include <string>
#include <vector>

// The Humanoid sample's check of a player log against its manifest
// (HumanoidBody.h). Each character's Humanoid.BoneLogger logs, every frame
// from 1, "humanoid root frame F NAME dt D px py pz" and, for every object
// below it, "humanoid bone frame F NAME PATH px py pz rx ry rz rw". In every
// frame logged for both characters: each body bone's muscles, worked back
// from its logged local rotation through its rig's muscle frame, agree
// between the two rigs within 2e-3 (all but the legs', which the feet's
// inverse kinematics bends from each rig's own hips); each ankle lies within 2e-3 x its rig's
// leg length of where the clip's foot goal puts it (goals are placed
// relative to the body and stand for the foot's far end, the ankle set back
// along the goal's x axis by the foot's length) at the state time (the sum of the delta times so far); the
// character applying root motion stands at start + (motion(t) - motion(0)) x scale, the other at its start
// (within 2e-3 x scale). A line the check cannot read, a value not finite, a frame logged twice, a missing
// frame or bone is refused with "LOG:LINE: reason". Report lines go to report; false when anything differs.
bool CheckHumanoidLog(const std::string& manifest, const std::string& log, std::vector<std::string>& report);

// Every body bone's muscles (x, y, z per bone) of one character at state time t.
using HumanoidPoseSource = std::function<std::array<Eigen::Vector3d, kHumanBoneCount>(int body, double t)>;

// The lines the sample's loggers would write for these frames: bones posed
// from the source's muscles, the hips moved so that the left ankle of the
// otherwise rest legs stands at its goal, the root moved by the clip's
// motion where the character applies it. A test feeds them (whole or
// damaged) back to CheckHumanoidLog.
std::vector<std::string> HumanoidLogLines(const HumanoidSample& sample, const std::vector<double>& deltaTimes,
                                          const HumanoidPoseSource& pose);
