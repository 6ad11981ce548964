#pragma once

#include "Tools/CharacterModelWriter/CharacterRecords.h"

#include <string>
#include <vector>

// The character's JSON files, written with the library readers' key texts (CharacterTexts.h) in the subset
// their JSON reader takes (JsonText.h): the model setting, one expression, the physics and the pose.
namespace PuppetWriter
{
// The file names a setting gives, relative to the model's folder, beside the records it describes.
struct SettingFiles
{
    std::string model;
    std::vector<std::string> textures;             // by texture number
    std::string physics;                           // empty: none
    std::string pose;                              // empty: none
    std::vector<std::string> expressions;          // one per expression
    std::vector<std::vector<std::string>> motions; // per group, per motion
    std::vector<std::vector<std::string>> sounds;  // likewise; empty: no sound
};

std::string SettingJson(const CharacterRecords& records, const SettingFiles& files);
std::string ExpressionJson(const Expression& expression);
std::string PhysicsJson(const std::vector<Hair>& hairs);
std::string PoseJson(const Pose& pose);
} // namespace PuppetWriter
