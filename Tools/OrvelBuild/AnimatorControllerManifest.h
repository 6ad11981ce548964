#pragma once

#include "Tools/OrvelBuild/BlendTree2dPrecompute.h"

#include <toml++/toml.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An [[animatorControllers]] entry read and checked: every name resolved to an index (parameters, states,
// nodes, layers), every kind checked against its use, the state identifiers and the 2D blend data worked
// out. What it refuses throws a ManifestError at the offending key. Clips and scripts stay names here: the
// object builder resolves them against the manifest's other tables. The pointers to manifest nodes serve
// those later errors and live as long as the parsed manifest.

// The parameter kinds, as the controller's value constant codes them.
enum class ControllerParameterKind : uint32_t
{
    kFloat = 1,
    kInt = 3,
    kBool = 4,
    kTrigger = 9,
};

struct ControllerParameterSource
{
    std::string name;
    uint32_t id = 0; // CRC-32 of the name
    ControllerParameterKind kind = ControllerParameterKind::kFloat;
    double defaultValue = 0.0; // a bool or trigger: 0 or 1
};

enum class BlendTreeKind : uint32_t
{
    k1D = 0,
    kSimpleDirectional = 1,
    kFreeformDirectional = 2,
    kFreeformCartesian = 3,
    kDirect = 4,
};

struct MotionPlacement
{
    float threshold = 0.0f;
    std::array<float, 2> position = {0.0f, 0.0f};
    int32_t parameter = -1; // a direct child's float parameter
    float timeScale = 1.0f;
    bool mirror = false;
    float cycleOffset = 0.0f;
};

// A clip by name, or a blend tree of child motions.
struct MotionSource
{
    bool isClip = true;
    std::string clip;
    const toml::node* clipAt = nullptr;
    std::string clipKey;
    BlendTreeKind kind = BlendTreeKind::k1D;
    int32_t parameterX = -1;
    int32_t parameterY = -1;
    bool normalize = true; // direct trees only
    std::vector<MotionSource> children;
    std::vector<MotionPlacement> placements; // one per child
    Blend2dPrecomputed blend2d;              // 2D kinds only
};

// The condition modes as the transition tests code them.
enum class ConditionMode : uint32_t
{
    kIf = 1,
    kIfNot = 2,
    kGreater = 3,
    kLess = 4,
    kEquals = 6,
    kNotEqual = 7,
};

struct ConditionSource
{
    ConditionMode mode = ConditionMode::kIf;
    int32_t parameter = 0;
    float threshold = 0.0f;
};

// A destination below kFirstNodeDestination is a state index; from it on, an entry or exit node.
constexpr uint32_t kFirstNodeDestination = 30000;

struct TransitionSource
{
    uint32_t destination = 0;
    std::vector<ConditionSource> conditions;
    float duration = 0.0f;
    bool fixedDuration = false;
    float offset = 0.0f;
    bool useExitTime = false;
    float exitTime = 0.0f;
    uint32_t interruptionSource = 0; // 0 none, 1 current, 2 next, 3 current then next, 4 next then current
    bool orderedInterruption = true;
    bool canTransitionToSelf = false;
};

struct StateSource
{
    std::string name;
    std::string tag;
    uint32_t nameID = 0;               // CRC-32 of the short name
    uint32_t pathID = 0;               // CRC-32 of "Layer.State"
    uint32_t fullPathID = 0;           // the same path: behaviours and messages key on it
    uint32_t tagID = 0;                // CRC-32 of the tag, 0 without one
    std::vector<MotionSource> motions; // one per motion set; a state without motion there has a clip of ""
    float speed = 1.0f;
    int32_t speedParameter = -1;
    bool mirror = false;
    int32_t mirrorParameter = -1;
    float cycleOffset = 0.0f;
    int32_t cycleOffsetParameter = -1;
    bool footIK = false;
    bool writeDefaults = true;
    std::vector<std::string> behaviours; // script classes as [[scripts]] names them
    const toml::node* behavioursAt = nullptr;
    std::string behavioursKey;
    std::vector<TransitionSource> transitions;
};

struct NodeSource
{
    std::string name;
    uint32_t id = 0; // CRC-32 of the name
    bool isEntry = true;
    std::vector<TransitionSource> transitions; // destination and conditions only
};

struct StateMachineSource
{
    std::vector<StateSource> states;
    std::vector<TransitionSource> anyStateTransitions;
    std::vector<NodeSource> nodes;
    uint32_t defaultState = 0;
    uint32_t motionSetCount = 1;
};

enum class LayerBlending : int32_t
{
    kOverride = 0,
    kAdditive = 1,
};

struct LayerSource
{
    std::string name;
    float weight = 1.0f;
    LayerBlending blending = LayerBlending::kOverride;
    std::array<uint32_t, 3> humanMask = {0xFFFFFFFFu, 0xFFFFFFFFu, 3u};
    std::vector<std::string> transformMask; // paths; empty: every transform
    bool ikPass = false;
    uint32_t stateMachine = 0;
    uint32_t motionSet = 0;
    int32_t syncedLayer = -1;
    bool syncedTiming = false;
};

struct ControllerSource
{
    std::string name;
    std::vector<ControllerParameterSource> parameters;
    std::vector<LayerSource> layers;
    std::vector<StateMachineSource> stateMachines;
};

// Reads one entry of [[animatorControllers]]; key is "animatorControllers[i]".
ControllerSource ReadControllerSource(const toml::table& entry, const std::string& key);

// The human mask parts a layer's mask names, in the order the reference lists them.
const std::vector<std::string>& ControllerMaskPartNames();
