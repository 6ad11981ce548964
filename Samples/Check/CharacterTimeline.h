#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The Character sample's animation worked out from its manifest alone, in
// double precision: the clips' Hermite keys, the controller's 1D blend trees,
// state times, exit-time and trigger transitions, cross-fades and override
// layers with transform masks, written out here without engine code. The
// engine's rules it follows: a state's duration is its leaves' lengths
// weighted by their blend weights over |speed|; a transition that fires
// starts its destination at offset + remainder x source duration / the
// destination's duration and counts only that remainder on its first frame;
// a fixed duration counts seconds, else the source's normalized time; at
// progress 1 the destination becomes current. A clip's rotations are taken
// as its curves give them, unnormalised; rotations summed are aligned by sign
// with the running sum and normalised, while a lone input of weight 1 passes
// through untouched; an override layer of weight w moves each value of its
// mask by w towards its own and normalises it; values a state's clips do not
// animate take the rest pose; the transforms receive normalised rotations.
using Vec3 = std::array<double, 3>;
using Quat = std::array<double, 4>; // x, y, z, w

struct CurveKey
{
    double time = 0.0;
    double value[4] = {};
    double inSlope[4] = {};
    double outSlope[4] = {};
};

struct TimelineClip
{
    double length = 0.0;
    bool loop = false;
    std::map<std::string, std::vector<CurveKey>> positions; // by transform path
    std::map<std::string, std::vector<CurveKey>> rotations;
};

struct TimelineLeaf
{
    std::string clip;
    double threshold = 0.0;
};

struct TimelineTransition
{
    int32_t destination = 0;
    std::vector<std::string> triggers; // "if" conditions on triggers, all required
    bool hasExitTime = false;
    double exitTime = 0.0;
    double duration = 0.0;
    bool fixedDuration = false;
    double offset = 0.0;
};

struct TimelineState
{
    std::string name;
    std::string blendParameter; // empty: the single leaf plays alone
    std::vector<TimelineLeaf> leaves;
    double speed = 1.0;
    std::vector<TimelineTransition> transitions;
};

struct TimelineLayer
{
    std::string name;
    double weight = 1.0;
    bool masked = false;
    std::vector<std::string> mask; // transform paths
    std::vector<TimelineState> states;
    std::vector<TimelineTransition> anyState;
    int32_t defaultState = 0;
};

struct RestTransform
{
    std::string path; // below the animated object, '/'-joined
    Vec3 position{};
    Quat rotation{0, 0, 0, 1};
};

// An object with an Animator in the scene.
struct TimelineCharacter
{
    std::string name;
    Vec3 position{};
    bool hasHierarchy = true;
    int32_t jumpFrame = 0;          // its Character.Jumper's, 0 without one
    std::array<double, 3> colour{}; // its skinned renderer's first material's _Color
};

struct CharacterSample
{
    std::map<std::string, TimelineClip> clips;
    std::map<std::string, double> floats; // float parameters' defaults
    std::vector<std::string> triggers;
    std::vector<TimelineLayer> layers;
    std::vector<TimelineCharacter> characters;
    // The first character with bone objects: its transforms in depth-first order.
    std::vector<RestTransform> rest;
    Vec3 cameraPosition{};
    bool cameraOrthographic = false;
    double cameraSize = 5.0; // half the view's height, positive
};

// False with "MANIFEST: reason" (or "MANIFEST:LINE: reason" where the
// manifest's line is known) for a manifest the check cannot model.
bool ReadCharacterSample(const std::string& manifest, CharacterSample& sample, std::string& error);

struct TimelineStateInfo
{
    int32_t fullPathHash = 0;
    int32_t shortNameHash = 0;
    double normalizedTime = 0.0;
    double length = 0.0;
};

struct TimelineFrame
{
    TimelineStateInfo base;          // layer 0's current state after the frame's evaluation
    std::vector<RestTransform> pose; // every rest transform, animated or not
};

// Evaluates frames 1.. with the given delta times, the trigger set by a
// script in the Update of frame jumpFrame (0: never).
std::vector<TimelineFrame> EvaluateCharacterTimeline(const CharacterSample& sample,
                                                     const std::vector<double>& deltaTimes,
                                                     int32_t jumpFrame);

// The CRC-32 (IEEE, reflected) of text, as the signed hash the state information reports.
int32_t StateNameHash(const std::string& text);

// Rotates v by q.
Vec3 RotateVector(const Quat& q, const Vec3& v);
Quat MultiplyQuat(const Quat& a, const Quat& b);
