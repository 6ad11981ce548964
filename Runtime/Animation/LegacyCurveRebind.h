#pragma once

#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class AnimationClip;
class AnimationState;
class Transform;

// What a curve animates, as the legacy binding knows it: the transform path below the component's game
// object, the class, the attribute and, for a script's field, the script. Equal identities share one bound
// record, at the index they were first met at.
struct CurveIdentity
{
    std::string path;
    int32_t classID = 0;
    std::string attribute;
    int32_t script = 0;
    uint32_t hash = 0;

    bool operator==(const CurveIdentity& other) const
    {
        return hash == other.hash && classID == other.classID && script == other.script &&
               path == other.path && attribute == other.attribute;
    }
    // An ELF hash of the path, XOR 4, XOR that of the attribute; never below 2.
    static uint32_t ComputeHash(const char* path, const char* attribute);
};

// The identities of a rebind in index order, and each one's index.
class CurveIdentityMap
{
public:
    CurveIdentityMap() { m_Indices.reserve(1024); }
    // The identity's index, made the next one when it is new.
    size_t Insert(CurveIdentity identity);
    // -1 when absent.
    int64_t Find(const CurveIdentity& identity) const;
    const std::vector<CurveIdentity>& Identities() const { return m_Identities; }

private:
    struct Hasher
    {
        size_t operator()(const CurveIdentity& identity) const { return identity.hash; }
    };
    std::unordered_map<CurveIdentity, size_t, Hasher> m_Indices;
    std::vector<CurveIdentity> m_Identities;
};

// Rotation, Euler, position and scale curves of clip under "m_LocalRotation", "m_LocalEuler",
// "m_LocalPosition", "m_LocalScale", then its float curves; each record's hash is cached in the clip.
void CollectCurveIdentities(CurveIdentityMap& map, AnimationClip& clip);

// One record per identity bound below root; the transforms any transform curve animates, the topmost of
// each branch in depth-first order, and the mask of their channels (1 position, 2 rotation, 8 scale).
void BindCurveIdentities(const CurveIdentityMap& map, Transform& root, std::vector<LegacyBoundCurve>& bound,
                         std::vector<Transform*>& animatedTransforms, int32_t& channelMask);

// Gives the state's table, at the identity's index, the clip's curves that have keys (transform curves only
// where the state mixes the target).
void AssignStateCurves(const CurveIdentityMap& map, AnimationClip& clip,
                       const std::vector<LegacyBoundCurve>& bound, AnimationState& state);
