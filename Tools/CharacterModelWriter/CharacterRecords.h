#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a character description adds to its model, as the writer holds it before writing the character's
// text files: the setting's hit areas, initial values and layout, the expressions, the motions with their
// files and sounds, the hair pendulums and the pose groups. Paths are as the description gives them,
// relative to its folder; kinds and calcs are the readers' keyword texts.
namespace PuppetWriter
{
struct HitArea
{
    std::string name;
    std::string drawable;
};

// An initial parameter value, or an initial part opacity.
struct InitialValue
{
    std::string id;
    float value = 0;
};

struct ExpressionChange
{
    std::string id;
    float value = 0;
    std::string calc;
    std::optional<float> def;
};

struct Expression
{
    std::string name;
    int32_t fadeIn = 1000;
    int32_t fadeOut = 1000;
    std::vector<ExpressionChange> changes;
};

struct Motion
{
    std::string file;
    // The motion file's bytes, checked against the model's parameters.
    std::string text;
    // A WAV file, or empty; the key of its spoken line (empty: none).
    std::string sound;
    // Where the description names the sound, for errors about the file.
    size_t soundLine = 0;
    std::string soundKey;
    std::string line;
    std::optional<int32_t> fadeIn;
    std::optional<int32_t> fadeOut;
};

struct MotionGroup
{
    std::string name;
    std::vector<Motion> motions;
};

struct PendulumInput
{
    std::string id;
    std::string kind;
    float scale = 1;
    float weight = 1;
};

struct Hair
{
    float length = 0;
    float resistance = 0;
    float mass = 0;
    std::vector<PendulumInput> sources;
    std::vector<PendulumInput> targets;
};

struct PosePart
{
    std::string id;
    std::vector<std::string> link;
};

struct Pose
{
    std::optional<int32_t> fade;
    std::vector<std::vector<PosePart>> groups;
};

struct CharacterRecords
{
    std::string name;
    std::vector<HitArea> hitAreas;
    std::vector<InitialValue> initialParameters;
    std::vector<InitialValue> initialParts;
    // In the description's key order.
    std::vector<std::pair<std::string, float>> layout;
    std::vector<Expression> expressions;
    // Groups in the order of their first motion.
    std::vector<MotionGroup> motionGroups;
    std::optional<std::vector<Hair>> physics;
    std::optional<Pose> pose;
};
} // namespace PuppetWriter
