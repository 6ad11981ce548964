/*
 * Turns a rig's node list into a stored avatar, in passes that each build on arrays the earlier
 * ones filled. BuildAvatarForm first derives paths, identifiers and root-relative rest transforms,
 * then the full skeleton; a rig that is not human ends there. For a humanoid it maps names to
 * nodes, keeps the mapped nodes and their ancestors as a second skeleton, measures the body's
 * directions and gives every mapped bone but the hips a muscle frame. The first problem found ends
 * the build through Fail. The two name lists fix the numbering that limits and error keys rely on.
 */
#include "Tools/OrvelBuild/AvatarBuild.h"

#include "Runtime/Animation/Runtime/Human.h"
#include "Runtime/Core/Services/CRC32.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace trovant;
using namespace trovant::human;

namespace
{
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// Double-precision vectors and rotations for the rest pose; stored as floats at the end.
struct V3
{
    double x = 0, y = 0, z = 0;
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(double k) const { return {x * k, y * k, z * k}; }
};
double Dot(const V3& a, const V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Cross(const V3& a, const V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const V3& v)
{
    return std::sqrt(Dot(v, v));
}
// A zero vector comes back as zero instead of NaN. BuildAvatarForm relies on this to notice a body
// without an up or right direction.
V3 Normalized(const V3& v)
{
    const double l = Length(v);
    return l > 0 ? v * (1.0 / l) : V3{};
}

struct Q
{
    double x = 0, y = 0, z = 0, w = 1;
};
// The product applies b first, then a, so a parent's rotation goes on the left: Mul(parent, local)
// is the child's rotation as seen from the root.
Q Mul(const Q& a, const Q& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Q Conj(const Q& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
Q Normalized(const Q& q)
{
    const double l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}
// Expands the quaternion product into two cross products with t = 2(u x v). This holds for a unit
// q only; any other length would distort the result.
V3 Rotate(const Q& q, const V3& v)
{
    const V3 u{q.x, q.y, q.z};
    const V3 t = Cross(u, v) * 2.0;
    return v + t * q.w + Cross(u, t);
}
// The rotation whose matrix has columns x, y, z (orthonormal, right-handed).
Q FromAxes(const V3& x, const V3& y, const V3& z)
{
    const double trace = x.x + y.y + z.z;
    Q q;
    // Each branch computes the component that is surely large first and divides by it, so the
    // divisor stays away from zero. A half turn about y has trace -1 and y.y as the largest
    // diagonal entry: s = 2 * sqrt(4) = 4 and q = (0, 1, 0, 0), where the first branch would have
    // divided by zero.
    if (trace > 0)
    {
        const double s = 0.5 / std::sqrt(trace + 1.0);
        q = {(y.z - z.y) * s, (z.x - x.z) * s, (x.y - y.x) * s, 0.25 / s};
    }
    else if (x.x > y.y && x.x > z.z)
    {
        const double s = 2.0 * std::sqrt(1.0 + x.x - y.y - z.z);
        q = {0.25 * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    }
    else if (y.y > z.z)
    {
        const double s = 2.0 * std::sqrt(1.0 + y.y - x.x - z.z);
        q = {(y.x + x.y) / s, 0.25 * s, (z.y + y.z) / s, (z.x - x.z) / s};
    }
    else
    {
        const double s = 2.0 * std::sqrt(1.0 + z.z - x.x - y.y);
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25 * s, (x.y - y.x) / s};
    }
    return Normalized(q);
}
math::float4 F4(const V3& v, float w = 0.0f)
{
    return {float(v.x), float(v.y), float(v.z), w};
}
math::float4 F4(const Q& q)
{
    return {float(q.x), float(q.y), float(q.z), float(q.w)};
}

// A node's rest transform relative to the root. The defaults are the identity, and the root keeps
// them, so its own translation, rotation and scale enter no other node's global.
struct Global
{
    V3 t;
    Q q;
    V3 s{1, 1, 1};
};

// Bones whose x axis runs to the first present of these children.
const std::vector<int>& ChildrenOf(int bone)
{
    // Children stand nearest first because the search stops at the first mapped one: without a
    // Chest the Spine points at the Neck. Bones with no entry, such as the head and the hands, get
    // the empty list and take a fallback direction.
    static const std::map<int, std::vector<int>> kChildren = {
        {kHips, {kSpine}},
        {kLeftUpperLeg, {kLeftLowerLeg}},
        {kRightUpperLeg, {kRightLowerLeg}},
        {kLeftLowerLeg, {kLeftFoot}},
        {kRightLowerLeg, {kRightFoot}},
        {kLeftFoot, {kLeftToes}},
        {kRightFoot, {kRightToes}},
        {kSpine, {kChest, kNeck, kHead}},
        {kChest, {kNeck, kHead}},
        {kNeck, {kHead}},
        {kLeftShoulder, {kLeftUpperArm}},
        {kRightShoulder, {kRightUpperArm}},
        {kLeftUpperArm, {kLeftLowerArm}},
        {kRightUpperArm, {kRightLowerArm}},
        {kLeftLowerArm, {kLeftHand}},
        {kRightLowerArm, {kRightHand}},
    };
    static const std::vector<int> kNone;
    auto found = kChildren.find(bone);
    return found == kChildren.end() ? kNone : found->second;
}

bool IsRightBone(int bone)
{
    return std::string_view(GetBoneName(uint32_t(bone))).substr(0, 5) == "Right";
}
// A range test, so it depends on the enumeration placing no other bone between these two values.
bool IsArmBone(int bone)
{
    return (bone >= kLeftShoulder && bone <= kRightHand);
}
// These bones have no entry in ChildrenOf. Without this list they would take over an ancestor's
// direction, for an eye usually that of the head, instead of facing ahead.
bool PointsForward(int bone)
{
    return bone == kLeftToes || bone == kRightToes || bone == kLeftEye || bone == kRightEye || bone == kJaw;
}
// Swing then twist where a bone twists about itself, the plain tangent vector elsewhere.
int32_t DefaultAxesType(int bone)
{
    // Number 2 is the muscle that goes on the frame's x axis, which runs along the bone, so having
    // one means the bone can twist.
    return GetBoneMuscle(uint32_t(bone), 2) >= 0 ? 1 : 0;
}

// The default share of the body's mass per bone.
constexpr float kBoneMasses[kBoneCount] = {0.145f, 0.12f,  0.12f,  0.05f,  0.05f,  0.01f,  0.01f,  0.025f,
                                           0.1f,   0.01f,  0.07f,  0.01f,  0.01f,  0.025f, 0.025f, 0.02f,
                                           0.02f,  0.005f, 0.005f, 0.002f, 0.002f, 0.0f,   0.0f,   0.0f};
// The default limits of the 52 body muscles, degrees.
constexpr double kBodyLimits[kMuscleCount][2] = {
    {-40, 40},  {-40, 40},   {-40, 40}, {-40, 40}, {-40, 40}, {-40, 40}, {-40, 40}, {-40, 40}, {-40, 40},
    {-40, 40},  {-40, 40},   {-40, 40}, {-10, 15}, {-20, 20}, {-10, 15}, {-20, 20}, {-10, 10}, {-10, 10},
    {-90, 50},  {-60, 60},   {-60, 60}, {-80, 80}, {-90, 90}, {-50, 50}, {-30, 30}, {-50, 50}, {-90, 50},
    {-60, 60},  {-60, 60},   {-80, 80}, {-90, 90}, {-50, 50}, {-30, 30}, {-50, 50}, {-15, 30}, {-15, 15},
    {-60, 100}, {-100, 100}, {-90, 90}, {-80, 80}, {-90, 90}, {-80, 80}, {-40, 40}, {-15, 30}, {-15, 15},
    {-60, 100}, {-100, 100}, {-90, 90}, {-80, 80}, {-90, 90}, {-80, 80}, {-40, 40}};
// Per finger muscle ("1 Stretched", "Spread", "2 Stretched", "3 Stretched"): the thumb's, then the others'.
constexpr double kThumbLimits[kFingerMuscleCount][2] = {{-20, 20}, {-25, 25}, {-40, 35}, {-40, 35}};
constexpr double kFingerLimits[kFingerMuscleCount][2] = {{-50, 50}, {-20, 20}, {-45, 45}, {-45, 45}};

// The finger muscle (0-3) that turns phalanx p about axis component c (1 y, 2 z), or -1.
int FingerMuscle(uint32_t phalanx, int component)
{
    // About z, phalanx 0 has muscle 0 and phalanges 1 and 2 have muscles 2 and 3. Number 1 is the
    // spread, which exists only about the first phalanx's y.
    if (component == 2)
        return phalanx == 0 ? 0 : int(phalanx) + 1;
    return component == 1 && phalanx == 0 ? 1 : -1;
}

// Bound to the caller's error record. The call always returns false, so a check can report and
// leave in one return statement.
struct Fail
{
    AvatarBuildError& error;
    bool operator()(std::string key, std::string message) const
    {
        error = {std::move(key), std::move(message)};
        return false;
    }
};
} // namespace

// A finger bone's key sits at kBoneCount plus its number 0-29, which counts hand, then finger,
// then phalanx. Finger bone 16 is the right hand's (15) first finger (0), second phalanx (1).
// BuildAvatarForm indexes the list this way for its error keys, so the loop order must not change.
const std::vector<std::string>& AvatarBoneKeys()
{
    static const std::vector<std::string> kKeys = []
    {
        std::vector<std::string> keys;
        for (uint32_t b = 0; b < kBoneCount; ++b)
            keys.emplace_back(GetBoneName(b));
        for (const char* side : {"Left", "Right"})
            for (uint32_t f = 0; f < kFingerCount; ++f)
                for (uint32_t p = 0; p < kPhalanxCount; ++p)
                    keys.push_back(std::string(side) + GetFingerName(f) + GetPhalanxName(p));
        return keys;
    }();
    return kKeys;
}

// The position in this list is the muscle number that DefaultMuscleLimits and the limits in
// BuildAvatarForm use: the body's first, then four per finger, the left hand before the right. The
// list is built on the first call and then shared.
const std::vector<std::string>& AvatarMuscleNames()
{
    static const std::vector<std::string> kNames = []
    {
        std::vector<std::string> names;
        for (uint32_t m = 0; m < kMuscleCount; ++m)
            names.emplace_back(GetMuscleName(m));
        for (const char* side : {"Left ", "Right "})
            for (uint32_t f = 0; f < kFingerCount; ++f)
                for (uint32_t m = 0; m < kFingerMuscleCount; ++m)
                    names.push_back(std::string(side) + GetFingerName(f) + " " + GetFingerMuscleName(m));
        return names;
    }();
    return kNames;
}

// Both hands share the finger tables, hence the modulo by kFingerCount. Muscle 77 is 25 past the
// 52 body muscles: 25 / 4 = 6, and 6 % 5 = 1 is not the thumb; 25 % 4 = 1 is the spread, so the
// result is {-20, 20}.
std::pair<double, double> DefaultMuscleLimits(size_t muscle)
{
    if (muscle < kMuscleCount)
        return {kBodyLimits[muscle][0], kBodyLimits[muscle][1]};
    const size_t finger = (muscle - kMuscleCount) / kFingerMuscleCount % kFingerCount;
    const size_t m = (muscle - kMuscleCount) % kFingerMuscleCount;
    const double(*table)[2] = finger == 0 ? kThumbLimits : kFingerLimits;
    return {table[m][0], table[m][1]};
}

// The path's bytes go in as they are, so letter case and the "/" separators matter to the
// identifier.
uint32_t AvatarNodeID(const std::string& path)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), path.data(), path.size()));
}

// Form is cleared and then filled step by step, so after a false return it can hold part of an
// avatar and only error is meaningful.
bool BuildAvatarForm(const std::vector<ImportedNode>& nodes, const AvatarOptions& options,
                     StoredAvatarConstant& form, AvatarBuildError& error)
{
    const Fail fail{error};
    form = {};
    if (nodes.empty())
        return fail("", "the rig has no nodes");
    const size_t count = nodes.size();
    // Paths below the root give the identifiers; siblings of one name would share one.
    std::vector<std::string> paths(count);
    std::map<uint32_t, size_t> ids;
    std::map<std::string, size_t> byName;
    for (size_t i = 0; i < count; ++i)
    {
        const int p = nodes[i].parent;
        // Paths and globals are computed in one forward pass from the parent's entry, so a parent
        // must have a lower index than its children.
        if (i > 0 && (p < 0 || size_t(p) >= i))
            return fail("", "node '" + nodes[i].name + "' comes before its parent");
        // The root's own name appears in no path: a child of the root is "Hips", and its child
        // "Hips/Spine".
        paths[i] = i == 0 ? "" : (p == 0 ? nodes[i].name : paths[size_t(p)] + "/" + nodes[i].name);
        // Two equal paths give one identifier, and so would two different paths whose checksums
        // happen to collide; either way the nodes could not be told apart.
        if (!ids.emplace(AvatarNodeID(paths[i]), i).second)
            return fail("", "the nodes '" + paths[ids[AvatarNodeID(paths[i])]] + "' and '" + paths[i] +
                                "' have one identifier (two siblings of one name?)");
        // Nodes in different branches may share a name without harm as long as no option refers to
        // it, so this is only marked here and reported on lookup.
        if (!byName.emplace(nodes[i].name, i).second)
            byName[nodes[i].name] = SIZE_MAX; // named twice: not mappable
    }
    // Root-relative rest globals.
    std::vector<Global> global(count);
    for (size_t i = 1; i < count; ++i)
    {
        const ImportedNode& n = nodes[i];
        const Global& p = global[size_t(n.parent)];
        const V3 t{n.translation[0], n.translation[1], n.translation[2]};
        // The parent's scale acts on the offset before its rotation does. Scales simply multiply
        // per component down the tree, with no shear carried along.
        const V3 scaled{p.s.x * t.x, p.s.y * t.y, p.s.z * t.z};
        global[i].t = p.t + Rotate(p.q, scaled);
        global[i].q = Normalized(Mul(p.q, Q{n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]}));
        global[i].s = {p.s.x * n.scale[0], p.s.y * n.scale[1], p.s.z * n.scale[2]};
    }
    // Appends the given nodes and their local rest transforms to a skeleton and its pose, and
    // returns where each node ended up. Members must list a parent before its children and include
    // every ancestor, or place.at throws. The axes index starts at -1, meaning no muscle frame.
    auto fillSkeleton =
        [&](const std::vector<size_t>& members, StoredSkeleton& skeleton, StoredSkeletonPose& pose)
    {
        std::map<size_t, int32_t> place;
        for (size_t i : members)
        {
            const int parent = nodes[i].parent;
            const int32_t at = int32_t(skeleton.m_Node.size());
            place[i] = at;
            skeleton.m_Node.push_back({parent < 0 ? -1 : place.at(size_t(parent)), -1});
            skeleton.m_ID.push_back(AvatarNodeID(paths[i]));
            math::xform x;
            x.t = F4(V3{nodes[i].translation[0], nodes[i].translation[1], nodes[i].translation[2]});
            x.q =
                F4(Q{nodes[i].rotation[0], nodes[i].rotation[1], nodes[i].rotation[2], nodes[i].rotation[3]});
            x.s = F4(V3{nodes[i].scale[0], nodes[i].scale[1], nodes[i].scale[2]}, 1.0f);
            pose.m_X.push_back(x);
        }
        return place;
    };
    std::vector<size_t> all(count);
    for (size_t i = 0; i < count; ++i)
        all[i] = i;
    // With all nodes passed in order, a node's place in the avatar skeleton equals its index in
    // the rig. The root motion index and the axes assignment below count on that.
    fillSkeleton(all, form.m_AvatarSkeleton, form.m_AvatarSkeletonPose);
    form.m_DefaultPose = form.m_AvatarSkeletonPose;

    if (!options.rootMotionBone.empty())
    {
        auto found = byName.find(options.rootMotionBone);
        if (found == byName.end() || found->second == SIZE_MAX || found->second == 0)
            return fail("rootMotionBone", found != byName.end() && found->second == SIZE_MAX
                                              ? "two nodes are named '" + options.rootMotionBone + "'"
                                              : "no node '" + options.rootMotionBone + "' below the root");
        const Global& g = global[found->second];
        form.m_RootMotionBoneIndex = int32_t(found->second);
        form.m_RootMotionBoneX.t = F4(g.t);
        form.m_RootMotionBoneX.q = F4(g.q);
        form.m_RootMotionBoneX.s = F4(g.s, 1.0f);
        // This copy is taken before any muscle frames are added, so the root motion skeleton
        // carries none, even for a humanoid.
        form.m_RootMotionSkeleton = form.m_AvatarSkeleton;
    }
    if (!options.human)
        return true;

    // Human bones and finger bones to nodes.
    std::vector<int> boneNode(kBoneCount, -1), fingerNode(2 * kHandBoneCount, -1);
    // Maps a taken node to the option key that took it, so that a second claim can name the first.
    // Its node indices later seed the human skeleton.
    std::map<size_t, std::string> claimed;
    // Resolves a name to a node index. The root is refused like a missing name, because a bone
    // must lie below it.
    auto mapNode = [&](const std::string& key, const std::string& name, int& node)
    {
        auto found = byName.find(name);
        if (found == byName.end() || found->second == 0)
            return fail(key, "no node '" + name + "' below the root");
        if (found->second == SIZE_MAX)
            return fail(key, "two nodes are named '" + name + "'");
        if (!claimed.emplace(found->second, key).second)
            return fail(key, "node '" + name + "' is " + claimed[found->second] + " already");
        node = int(found->second);
        return true;
    };
    for (const auto& [bone, name] : options.bones)
        if (!mapNode("human." + std::string(GetBoneName(uint32_t(bone))), name, boneNode[size_t(bone)]))
            return false;
    for (const auto& [finger, name] : options.fingers)
        if (!mapNode("human." + AvatarBoneKeys()[kBoneCount + size_t(finger)], name,
                     fingerNode[size_t(finger)]))
            return false;
    // The bones a humanoid cannot do without. The rest, such as Chest, Neck, the shoulders and the
    // toes, may stay at -1, and later steps have to allow for that.
    for (int bone :
         {kHips, kSpine, kHead, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kLeftFoot,
          kRightFoot, kLeftUpperArm, kRightUpperArm, kLeftLowerArm, kRightLowerArm, kLeftHand, kRightHand})
        if (boneNode[size_t(bone)] < 0)
            return fail("human", "a humanoid needs " + std::string(GetBoneName(uint32_t(bone))));
    // Walks up from the node's parent, so a node does not count as below itself. That is why the
    // loop over the bones starts after the Hips.
    auto isBelow = [&](int node, int ancestor)
    {
        for (int at = nodes[size_t(node)].parent; at >= 0; at = nodes[size_t(at)].parent)
            if (at == ancestor)
                return true;
        return false;
    };
    for (uint32_t bone = 1; bone < kBoneCount; ++bone)
        if (boneNode[bone] >= 0 && !isBelow(boneNode[bone], boneNode[kHips]))
            return fail("human." + std::string(GetBoneName(bone)),
                        "node '" + nodes[size_t(boneNode[bone])].name + "' is not below the Hips");
    for (size_t f = 0; f < fingerNode.size(); ++f)
        if (fingerNode[f] >= 0 &&
            !isBelow(fingerNode[f], boneNode[f < kHandBoneCount ? kLeftHand : kRightHand]))
            return fail("human." + AvatarBoneKeys()[kBoneCount + f],
                        "node '" + nodes[size_t(fingerNode[f])].name + "' is not below its hand");

    // The human skeleton: the mapped nodes and their ancestors, in the rig's order.
    std::vector<bool> member(count, false);
    // The climb stops at a node already marked, since whoever marked it also marked everything
    // above. Including all ancestors is what fillSkeleton needs to find each parent.
    for (const auto& mapped : claimed)
        for (int at = int(mapped.first); at >= 0 && !member[size_t(at)]; at = nodes[size_t(at)].parent)
            member[size_t(at)] = true;
    std::vector<size_t> humanNodes;
    for (size_t i = 0; i < count; ++i)
        if (member[i])
            humanNodes.push_back(i);
    StoredHuman& h = form.m_Human;
    const std::map<size_t, int32_t> place = fillSkeleton(humanNodes, h.m_Skeleton, h.m_SkeletonPose);

    // The body's rest directions.
    auto at = [&](int bone) { return global[size_t(boneNode[size_t(bone)])].t; };
    // Up runs from the middle of the upper legs to the middle of the upper arms, so it follows the
    // body and not a fixed world axis.
    const V3 up = Normalized((at(kLeftUpperArm) + at(kRightUpperArm)) * 0.5 -
                             (at(kLeftUpperLeg) + at(kRightUpperLeg)) * 0.5);
    // Legs and arms both contribute to the right direction. Taking out the part along up makes the
    // two perpendicular, as FromAxes requires.
    V3 right = (at(kRightUpperLeg) - at(kLeftUpperLeg)) + (at(kRightUpperArm) - at(kLeftUpperArm));
    right = Normalized(right - up * Dot(right, up));
    // Normalized yields length 1 or 0, so 0.5 merely tells the two apart.
    if (Length(up) < 0.5 || Length(right) < 0.5)
        return fail("human", "the arms and legs lie on one point: the body has no up or right");
    const V3 forward = Cross(right, up);
    const V3 left = right * -1.0;
    h.m_RootX = F4(FromAxes(right, up, forward));
    // Globals are relative to the root, so this is the height above the root measured along the
    // body's up. It is only needed when no scale is given.
    const double hipsHeight = Dot(at(kHips), up);
    if (options.scale)
        h.m_Scale = float(*options.scale);
    else if (hipsHeight > 1e-4)
        h.m_Scale = float(hipsHeight);
    else
        return fail("scale", "the hips lie at or below the root: give the scale");

    // Limits of every muscle, checked.
    std::vector<std::pair<double, double>> limits(AvatarMuscleNames().size());
    for (size_t m = 0; m < limits.size(); ++m)
        limits[m] = DefaultMuscleLimits(m);
    // Overrides replace the default pair as a whole, so giving one bound means giving both.
    for (const auto& [name, range] : options.limits)
    {
        const auto& names = AvatarMuscleNames();
        const auto found = std::find(names.begin(), names.end(), name);
        if (found == names.end())
            return fail("limits." + name, "no such muscle");
        limits[size_t(found - names.begin())] = range;
    }

    // One muscle frame per mapped bone, in the rig's order so a bone without a child can take its parent's
    // direction.
    std::map<int, V3> direction; // by node
    struct Mapped
    {
        int bone = -1;   // body bone, or -1
        int finger = -1; // 0-29, or -1
    };
    // Inverts the two bone maps. As a node can be claimed only once, each entry has either bone or
    // finger set, and the other stays -1.
    std::map<int, Mapped> mappedAt;
    for (uint32_t b = 0; b < kBoneCount; ++b)
        if (boneNode[b] >= 0)
            mappedAt[boneNode[b]].bone = int(b);
    for (size_t f = 0; f < fingerNode.size(); ++f)
        if (fingerNode[f] >= 0)
            mappedAt[fingerNode[f]].finger = int(f);
    for (size_t i : humanNodes)
    {
        auto mapped = mappedAt.find(int(i));
        if (mapped == mappedAt.end())
            continue;
        const int bone = mapped->second.bone, finger = mapped->second.finger;
        // The next joint the bone points at. A finger looks further along the same finger only:
        // bone 15 tries 16, then 17, while bone 17 finds nothing.
        int child = -1;
        if (bone >= 0)
        {
            for (int c : ChildrenOf(bone))
                if (boneNode[size_t(c)] >= 0)
                {
                    child = boneNode[size_t(c)];
                    break;
                }
        }
        else
            for (int p = finger % 3 + 1; p < 3 && child < 0; ++p)
                child = fingerNode[size_t(finger - finger % 3 + p)];
        const V3 position = global[i].t;
        double length = child >= 0 ? Length(global[size_t(child)].t - position) : 0.0;
        V3 x;
        // A child lying on the bone itself gives no direction, so it is treated like a missing
        // child.
        if (length > 1e-6)
            x = Normalized(global[size_t(child)].t - position);
        else if (bone >= 0 && PointsForward(bone))
            x = forward;
        else
        {
            // Takes the direction of the nearest mapped ancestor, or the body's up if there is
            // none. Parents come first in humanNodes, so their directions are known by now.
            x = up;
            for (int a = nodes[i].parent; a >= 0; a = nodes[size_t(a)].parent)
                if (direction.count(a) != 0)
                {
                    x = direction[a];
                    break;
                }
        }
        // Stored before the hips are skipped, so that bones below can still inherit the hips'
        // direction.
        direction[int(i)] = x;
        // The hips get no muscle frame, and their axes index stays -1.
        if (bone == kHips)
            continue;
        // A bone without a usable child still gets a length above zero, in proportion to the
        // body's scale.
        if (length <= 1e-6)
            length = 0.05 * h.m_Scale;
        const bool arm = bone < 0 || IsArmBone(bone);
        V3 side = arm ? forward : left;
        V3 z = side - x * Dot(side, x);
        // When the bone runs almost along the chosen side, the remainder is too short to give a
        // direction, for example an arm stretched straight ahead. The second choice is
        // perpendicular to the first, so it cannot fail for the same x.
        if (Length(z) < 1e-3)
        {
            side = arm ? up : forward;
            z = side - x * Dot(side, x);
        }
        z = Normalized(z);
        const Q frame = FromAxes(x, Cross(z, x), z);
        const int parent = nodes[i].parent;
        const Q parentQ = parent < 0 ? Q{} : global[size_t(parent)].q;
        Axes axes;
        // Call the parent's rotation P, the node's own G and the frame F, all from the root. Pre
        // is P^-1 F and post is G^-1 F, so pre times the inverse of post is P^-1 G, the local rest
        // rotation. With no turn in between, the bone therefore stays in its rest pose.
        axes.m_PreRotation = F4(Normalized(Mul(Conj(parentQ), frame)));
        axes.m_PostRotation = F4(Normalized(Mul(Conj(global[i].q), frame)));
        const bool rightSide = bone >= 0 ? IsRightBone(bone) : finger >= int(kHandBoneCount);
        axes.m_AxisSign = rightSide ? math::float4{1, -1, -1, 1} : math::float4{1, 1, 1, 1};
        for (int c = 0; c < 3; ++c)
        {
            // A body bone's muscles are numbered against the components: x asks for number 2, z
            // for number 0. For finger bone 16 and z, FingerMuscle gives 2, and the muscle is 52 +
            // 5 * 4 + 2 = 74, "Right Thumb 2 Stretched".
            int muscle = -1;
            if (bone >= 0)
                muscle = GetBoneMuscle(uint32_t(bone), uint32_t(2 - c));
            else if (const int fm = FingerMuscle(uint32_t(finger % 3), c); fm >= 0)
                muscle = int(kMuscleCount) + (finger / 3) * int(kFingerMuscleCount) + fm;
            // An axis without a muscle keeps the limits that Axes starts with.
            if (muscle < 0)
                continue;
            (&axes.m_MinAngles.x)[c] = float(limits[size_t(muscle)].first * kDegrees);
            (&axes.m_MaxAngles.x)[c] = float(limits[size_t(muscle)].second * kDegrees);
        }
        axes.m_Length = float(length);
        axes.m_AxesType = bone >= 0 ? DefaultAxesType(bone) : 0;
        // Both skeletons receive the same axes in the same order, so one index serves both. Only
        // the node differs: its place among the human nodes in one, its rig index in the other.
        const int32_t index = int32_t(h.m_Skeleton.m_AxesArray.size());
        h.m_Skeleton.m_AxesArray.push_back(axes);
        h.m_Skeleton.m_Node[size_t(place.at(i))].m_AxesIndex = index;
        form.m_AvatarSkeleton.m_AxesArray.push_back(axes);
        form.m_AvatarSkeleton.m_Node[i].m_AxesIndex = index;
    }
    // Both arrays get one entry per bone, mapped or not, so that they can be indexed by bone; an
    // unmapped bone has -1 but keeps its mass.
    for (uint32_t b = 0; b < kBoneCount; ++b)
    {
        h.m_HumanBoneIndex.push_back(boneNode[b] < 0 ? -1 : place.at(size_t(boneNode[b])));
        h.m_HumanBoneMass.push_back(kBoneMasses[b]);
    }
    // Each hand's list gets all its entries, with -1 for gaps. A single mapped finger bone is
    // enough to mark the hand as present.
    for (size_t f = 0; f < fingerNode.size(); ++f)
    {
        const int32_t node = fingerNode[f] < 0 ? -1 : place.at(size_t(fingerNode[f]));
        (f < kHandBoneCount ? h.m_LeftHandBoneIndex : h.m_RightHandBoneIndex).push_back(node);
        if (node >= 0)
            (f < kHandBoneCount ? h.m_HasLeftHand : h.m_HasRightHand) = true;
    }
    h.m_FootOffset = float(options.footOffset);
    h.m_ArmStretch = float(options.armStretch);
    h.m_LegStretch = float(options.legStretch);
    h.m_ArmTwist = float(options.twist[0]);
    h.m_ForeArmTwist = float(options.twist[1]);
    h.m_UpperLegTwist = float(options.twist[2]);
    h.m_LegTwist = float(options.twist[3]);
    return true;
}
