#pragma once

#include "Runtime/Animation/AvatarStoredForm.h"
#include "Tools/OrvelBuild/GltfImport.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

// An avatar's stored form made from a rig's node tree (a glTF skin's nodes
// below its root, ImportGltfNodeTree): node identifiers from the node paths
// below the root (CRC-32 continued with "/", as animators bind them), the
// default pose from the rest transforms and, for a humanoid, one muscle
// frame per mapped bone: muscle value 0 reproduces the rest pose, x runs
// along the bone to its child, y and z follow the same body directions on
// every rig (the trunk's and legs' z to the body's left, the arms' to the
// front), the right side's y and z mirrored. Limits, masses and axis orders
// come from the defaults below unless the options override them.
struct AvatarOptions
{
    bool human = false;
    std::map<int, std::string> bones;   // human bone (0-23) -> node name
    std::map<int, std::string> fingers; // 0-14 left hand, 15-29 right hand -> node name
    std::string rootMotionBone;         // empty: none
    std::optional<double> scale;        // default: the height of the hips above the root
    double footOffset = 0.0, armStretch = 0.05, legStretch = 0.05;
    std::array<double, 4> twist{0.5, 0.5, 0.5, 0.5}; // arm, forearm, upper leg, leg
    // Muscle name -> (min, max) in degrees, min <= 0 <= max.
    std::map<std::string, std::pair<double, double>> limits;
};

// What is wrong and the option it comes from ("human.LeftHand", "scale", "" for the rig itself).
struct AvatarBuildError
{
    std::string key;
    std::string message;
};

// The keys of the human bone map: the 24 body bones ("Hips", ...) then the
// finger bones ("LeftThumbProximal", ... "RightLittleDistal").
const std::vector<std::string>& AvatarBoneKeys();
// The muscles limits may name: the 52 body muscles, then per hand and finger
// "Left Thumb 1 Stretched", "Left Thumb Spread", ...
const std::vector<std::string>& AvatarMuscleNames();
// The default limits of a muscle of AvatarMuscleNames, in degrees.
std::pair<double, double> DefaultMuscleLimits(size_t muscle);

// The complemented CRC-32 of a node path below the root ("Hips/Spine"); the root's own path is "".
uint32_t AvatarNodeID(const std::string& path);

// Fills form from nodes (root first, parents before children); false with error set when the rig
// or the options do not make a valid avatar.
bool BuildAvatarForm(const std::vector<ImportedNode>& nodes, const AvatarOptions& options,
                     trovant::StoredAvatarConstant& form, AvatarBuildError& error);
