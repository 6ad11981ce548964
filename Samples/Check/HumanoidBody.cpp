/*
 * Reads a humanoid sample's manifest into float curves and two bodies, and converts between bone
 * rotations and muscle values. ReadHumanoidSample reads the clip, then ReadBody flattens each
 * character's objects into nodes, maps the avatar's bones to them and lets BuildFrames derive the
 * muscle frames from the rest pose. RotationToMuscles and MusclesToRotation work through those
 * frames and undo each other. The node order, parents before children, is shared by ReadNodes and
 * BodyGlobals. Helpers refuse input by throwing Refusal, which ReadHumanoidSample catches.
 */
#include "Samples/Check/HumanoidBody.h"

#include <toml++/toml.h>

#include <cmath>

using Eigen::Quaterniond;
using Eigen::Vector3d;

namespace
{
// Radians per degree: limits are written in degrees and stored in the frames as radians.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// Indexed by bone number and used as the keys of an avatar's human table. BuildFrames also tells
// the right side by the "Right" prefix, so a change of spelling changes the mirroring.
constexpr const char* kBoneNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",        "Chest",         "Neck",         "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",     "RightToes",     "LeftEye",      "RightEye",      "Jaw"};

// The position is the muscle's number, which kBoneMuscles and kDefaultLimits use too; the three
// must keep one order. The names are also the keys accepted in an avatar's limits.
constexpr const char* kMuscleNames[kBodyMuscleCount] = {"Spine Front-Back",
                                                        "Spine Left-Right",
                                                        "Spine Twist Left-Right",
                                                        "Chest Front-Back",
                                                        "Chest Left-Right",
                                                        "Chest Twist Left-Right",
                                                        "Neck Nod Down-Up",
                                                        "Neck Tilt Left-Right",
                                                        "Neck Turn Left-Right",
                                                        "Head Nod Down-Up",
                                                        "Head Tilt Left-Right",
                                                        "Head Turn Left-Right",
                                                        "Left Eye Down-Up",
                                                        "Left Eye In-Out",
                                                        "Right Eye Down-Up",
                                                        "Right Eye In-Out",
                                                        "Jaw Close",
                                                        "Jaw Left-Right",
                                                        "Left Upper Leg Front-Back",
                                                        "Left Upper Leg In-Out",
                                                        "Left Upper Leg Twist In-Out",
                                                        "Left Lower Leg Stretch",
                                                        "Left Lower Leg Twist In-Out",
                                                        "Left Foot Up-Down",
                                                        "Left Foot Twist In-Out",
                                                        "Left Toes Up-Down",
                                                        "Right Upper Leg Front-Back",
                                                        "Right Upper Leg In-Out",
                                                        "Right Upper Leg Twist In-Out",
                                                        "Right Lower Leg Stretch",
                                                        "Right Lower Leg Twist In-Out",
                                                        "Right Foot Up-Down",
                                                        "Right Foot Twist In-Out",
                                                        "Right Toes Up-Down",
                                                        "Left Shoulder Down-Up",
                                                        "Left Shoulder Front-Back",
                                                        "Left Arm Down-Up",
                                                        "Left Arm Front-Back",
                                                        "Left Arm Twist In-Out",
                                                        "Left Forearm Stretch",
                                                        "Left Forearm Twist In-Out",
                                                        "Left Hand Down-Up",
                                                        "Left Hand In-Out",
                                                        "Right Shoulder Down-Up",
                                                        "Right Shoulder Front-Back",
                                                        "Right Arm Down-Up",
                                                        "Right Arm Front-Back",
                                                        "Right Arm Twist In-Out",
                                                        "Right Forearm Stretch",
                                                        "Right Forearm Twist In-Out",
                                                        "Right Hand Down-Up",
                                                        "Right Hand In-Out"};

// Per bone its muscles about z, y and x (-1 where it has none).
constexpr int kBoneMuscles[kHumanBoneCount][3] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1},
    {31, 32, -1}, {0, 1, 2},    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {34, 35, -1},
    {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40}, {48, -1, 49}, {41, 42, -1},
    {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1}};

// The limits an avatar takes for a muscle its manifest entry leaves out, degrees.
constexpr double kDefaultLimits[kBodyMuscleCount][2] = {
    {-40, 40},  {-40, 40},   {-40, 40}, {-40, 40}, {-40, 40}, {-40, 40}, {-40, 40}, {-40, 40}, {-40, 40},
    {-40, 40},  {-40, 40},   {-40, 40}, {-10, 15}, {-20, 20}, {-10, 15}, {-20, 20}, {-10, 10}, {-10, 10},
    {-90, 50},  {-60, 60},   {-60, 60}, {-80, 80}, {-90, 90}, {-50, 50}, {-30, 30}, {-50, 50}, {-90, 50},
    {-60, 60},  {-60, 60},   {-80, 80}, {-90, 90}, {-50, 50}, {-30, 30}, {-50, 50}, {-15, 30}, {-15, 15},
    {-60, 100}, {-100, 100}, {-90, 90}, {-80, 80}, {-90, 90}, {-80, 80}, {-40, 40}, {-15, 30}, {-15, 15},
    {-60, 100}, {-100, 100}, {-90, 90}, {-80, 80}, {-90, 90}, {-80, 80}, {-40, 40}};

// The bones whose x axis runs to the first of these present.
std::vector<int> AimChildren(int bone)
{
    // Candidates stand in order of preference: the spine aims at the chest, then the neck, then
    // the head.
    switch (bone)
    {
    case kBoneLeftUpperLeg:
        return {kBoneLeftLowerLeg};
    case kBoneRightUpperLeg:
        return {kBoneRightLowerLeg};
    case kBoneLeftLowerLeg:
        return {kBoneLeftFoot};
    case kBoneRightLowerLeg:
        return {kBoneRightFoot};
    case kBoneLeftFoot:
        return {kBoneLeftToes};
    case kBoneRightFoot:
        return {kBoneRightToes};
    case kBoneSpine:
        return {kBoneChest, kBoneNeck, kBoneHead};
    case kBoneChest:
        return {kBoneNeck, kBoneHead};
    case kBoneNeck:
        return {kBoneHead};
    case kBoneLeftShoulder:
        return {kBoneLeftUpperArm};
    case kBoneRightShoulder:
        return {kBoneRightUpperArm};
    case kBoneLeftUpperArm:
        return {kBoneLeftLowerArm};
    case kBoneRightUpperArm:
        return {kBoneRightLowerArm};
    case kBoneLeftLowerArm:
        return {kBoneLeftHand};
    case kBoneRightLowerArm:
        return {kBoneRightHand};
    // Hips, head, hands, toes, eyes and jaw have nothing to aim at; BuildFrames finds their
    // direction another way.
    default:
        return {};
    }
}

// Consulted only when a bone has no usable child; these then aim along the character's forward
// direction and not along an ancestor's.
bool PointsForward(int bone)
{
    return bone == kBoneLeftToes || bone == kBoneRightToes || bone == kBoneLeftEye || bone == kBoneRightEye ||
           bone == kBoneJaw;
}

// The text already holds the manifest's path and line, so the catch passes it on unchanged.
struct Refusal
{
    std::string text;
};

// Typed access to the manifest's nodes. It holds only the path, and a value of the wrong shape
// never returns: it ends in Fail.
class Reader
{
public:
    explicit Reader(std::string path) : m_Path(std::move(path)) {}

    [[noreturn]] void Fail(const toml::node* node, const std::string& why) const
    {
        std::string where = m_Path;
        if (node != nullptr && node->source().begin.line > 0)
            where += ":" + std::to_string(node->source().begin.line);
        throw Refusal{where + ": " + why};
    }
    std::string Text(const toml::table& table, const char* key) const
    {
        const toml::node* node = table.get(key);
        // A value of the wrong type is reported at its own line, a missing key at the table's.
        if (node == nullptr || !node->is_string())
            Fail(node != nullptr ? node : &table, std::string(key) + ": expected a string");
        return node->as_string()->get();
    }
    double Number(const toml::node& node, const std::string& what) const
    {
        // Integers are converted too. TOML also allows inf and nan, which are refused here before
        // they can spread through the geometry.
        if (const auto v = node.value<double>(); v && std::isfinite(*v))
            return *v;
        Fail(&node, what + ": expected a finite number");
    }
    std::vector<double> Numbers(const toml::node* node, size_t count, const std::string& what) const
    {
        const toml::array* array = node != nullptr ? node->as_array() : nullptr;
        if (array == nullptr || array->size() != count)
            Fail(node, what + ": expected " + std::to_string(count) + " numbers");
        std::vector<double> values;
        for (const toml::node& v : *array)
            values.push_back(Number(v, what));
        return values;
    }
    const std::string& path() const { return m_Path; }

private:
    std::string m_Path;
};

// Missing, of another type and empty are all refused, so callers may take element 0 without a test
// of their own.
const toml::array& ArrayAt(const Reader& r, const toml::table& table, const char* key)
{
    const toml::array* array = table[key].as_array();
    if (array == nullptr || array->empty())
        r.Fail(&table, std::string("expected [[") + key + "]]");
    return *array;
}

const toml::table& TableOf(const Reader& r, const toml::node& node, const std::string& what)
{
    if (!node.is_table())
        r.Fail(&node, what + ": expected a table");
    return *node.as_table();
}

// Appends the descendants in depth-first order. An object with children A and B, where A has a
// child C, gives A, C, B with parents -1, 0, -1; the object itself is not a node.
void ReadNodes(const Reader& r, const toml::table& object, int parent, const std::string& prefix,
               std::vector<BodyNode>& nodes)
{
    const toml::array* children = object["children"].as_array();
    if (children == nullptr)
        return;
    for (const toml::node& child : *children)
    {
        const toml::table& c = TableOf(r, child, "children");
        BodyNode node;
        node.path = prefix + r.Text(c, "name");
        node.parent = parent;
        if (c.contains("position"))
        {
            const auto p = r.Numbers(c.get("position"), 3, node.path + ".position");
            node.position = Vector3d(p[0], p[1], p[2]);
        }
        if (c.contains("rotation"))
        {
            const auto q = r.Numbers(c.get("rotation"), 4, node.path + ".rotation");
            // The manifest lists x, y, z, w, while Eigen's constructor takes w first.
            node.rotation = Quaterniond(q[3], q[0], q[1], q[2]);
            // Such a value has no direction, so normalising it could not give a rotation.
            if (node.rotation.norm() < 1e-9)
                r.Fail(c.get("rotation"), node.path + ".rotation: a quaternion of no length");
            node.rotation.normalize();
        }
        // The node is added before its children are read, so its index is known and lower than
        // theirs, as BodyGlobals needs.
        nodes.push_back(node);
        ReadNodes(r, c, int(nodes.size()) - 1, node.path + "/", nodes);
    }
}

// One muscle frame per mapped bone from the rest globals, as the avatar is built.
void BuildFrames(const Reader& r, const toml::table& avatar, HumanoidBody& body)
{
    // Positions are relative to the character's object; its place in the scene, body.start, plays
    // no part.
    const auto globals = BodyGlobals(body, body.nodes);
    auto at = [&](int bone) { return globals[size_t(body.boneNode[size_t(bone)])].translation(); };
    // Runs from the middle between the upper legs to the middle between the upper arms, so the
    // axes come from the body and not from the scene.
    const Vector3d up = ((at(kBoneLeftUpperArm) + at(kBoneRightUpperArm)) * 0.5 -
                         (at(kBoneLeftUpperLeg) + at(kBoneRightUpperLeg)) * 0.5)
                            .normalized();
    Vector3d right =
        (at(kBoneRightUpperLeg) - at(kBoneLeftUpperLeg)) + (at(kBoneRightUpperArm) - at(kBoneLeftUpperArm));
    // Removes the part along up, which leaves right exactly perpendicular even if the limbs are
    // not quite level.
    right = (right - up * right.dot(up)).normalized();
    // Right (1, 0, 0) and up (0, 1, 0) give forward (0, 0, 1).
    const Vector3d forward = right.cross(up), left = -right;
    // The height of the hips above the object's origin, unless the avatar gives a scale itself.
    body.scale = at(kBoneHips).dot(up);
    if (const toml::node* scale = avatar.get("scale"))
        body.scale = r.Number(*scale, body.avatar + ".scale");
    // Written as a negation so that a NaN would be refused as well.
    if (!(body.scale > 1e-4))
        r.Fail(&avatar, body.avatar + ": the hips lie at or below the root");
    // Upper plus lower leg at rest, measured on the left side alone.
    body.legLength = (at(kBoneLeftLowerLeg) - at(kBoneLeftUpperLeg)).norm() +
                     (at(kBoneLeftFoot) - at(kBoneLeftLowerLeg)).norm();
    body.footLength = {(at(kBoneLeftToes) - at(kBoneLeftFoot)).norm(),
                       (at(kBoneRightToes) - at(kBoneRightFoot)).norm()};

    std::array<std::pair<double, double>, kBodyMuscleCount> limits;
    // The defaults are filled in first, so the avatar's table needs only the muscles it changes.
    for (int m = 0; m < kBodyMuscleCount; ++m)
        limits[size_t(m)] = {kDefaultLimits[m][0], kDefaultLimits[m][1]};
    if (const toml::table* given = avatar["limits"].as_table())
        for (const auto& [name, value] : *given)
        {
            int m = 0;
            while (m < kBodyMuscleCount && name.str() != kMuscleNames[m])
                ++m;
            // An unknown name is refused; if it were ignored, a misspelt limit would silently
            // leave the default in place.
            if (m == kBodyMuscleCount)
                r.Fail(&value, body.avatar + ".limits." + std::string(name.str()) + ": not a body muscle");
            const auto range = r.Numbers(&value, 2, body.avatar + ".limits." + std::string(name.str()));
            limits[size_t(m)] = {range[0], range[1]};
        }

    std::map<int, Vector3d> direction; // by node, for bones without a child
    // Bones go in number order, so a hand finds the direction its lower arm stored earlier in this
    // loop.
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        const int node = body.boneNode[size_t(bone)];
        const Vector3d position = globals[size_t(node)].translation();
        int child = -1;
        for (int c : AimChildren(bone))
            if (body.boneNode[size_t(c)] >= 0)
            {
                child = body.boneNode[size_t(c)];
                break;
            }
        // A child at the same position gives no direction, so a length near 0 is treated like
        // having no child.
        double length = child >= 0 ? (globals[size_t(child)].translation() - position).norm() : 0.0;
        // Up is the last resort, kept by the hips and by a bone without any ancestor that has a
        // direction.
        Vector3d x = up;
        if (length > 1e-6)
            x = (globals[size_t(child)].translation() - position).normalized();
        else if (PointsForward(bone))
            x = forward;
        else
            for (int a = body.nodes[size_t(node)].parent; a >= 0; a = body.nodes[size_t(a)].parent)
                if (direction.count(a) != 0)
                {
                    // The nearest ancestor with a direction wins; unmapped nodes between the two
                    // bones are passed over.
                    x = direction[a];
                    break;
                }
        // Stored before the hips are skipped, so that their direction can be inherited as well.
        direction[node] = x;
        // The hips have no muscles, so they need no frame.
        if (bone == kBoneHips)
            continue;
        // Relies on the bone numbers from left shoulder to right hand being contiguous, with only
        // shoulder, arm and hand bones among them.
        const bool arm = bone >= kBoneLeftShoulder && bone <= kBoneRightHand;
        Vector3d side = arm ? forward : left;
        // Takes out the part along x, which leaves z perpendicular to the bone.
        Vector3d z = side - x * side.dot(x);
        // A bone that runs almost along its side vector leaves nothing to normalise, so another
        // reference direction steps in: up for the arms, forward for the rest.
        if (z.norm() < 1e-3)
        {
            side = arm ? up : forward;
            z = side - x * side.dot(x);
        }
        z.normalize();
        Eigen::Matrix3d axes;
        // The axes become the columns. Taking y as z cross x makes the matrix a proper rotation,
        // which a quaternion can represent.
        axes << x, z.cross(x), z;
        const Quaterniond frame(axes);
        const int parent = body.nodes[size_t(node)].parent;
        // This is the node's direct parent, mapped to a bone or not, because local rotations are
        // relative to it.
        const Quaterniond parentQ =
            parent < 0 ? Quaterniond::Identity() : Quaterniond(globals[size_t(parent)].rotation());
        MuscleFrame& f = body.frames[size_t(bone)];
        f.node = node;
        // With pre and post chosen this way, the rest rotation gives pre⁻¹ * local * post =
        // identity, so a bone at rest has muscle values of 0.
        f.pre = (parentQ.conjugate() * frame).normalized();
        f.post = (Quaterniond(globals[size_t(node)].rotation()).conjugate() * frame).normalized();
        // Mirrors the turns about y and z, so that equal muscle values move both sides
        // symmetrically.
        if (std::string(kBoneNames[bone]).rfind("Right", 0) == 0)
            f.sign = Vector3d(1, -1, -1);
        for (int c = 0; c < 3; ++c)
        {
            // The table lists z, y, x and the frame x, y, z, hence 2 - c. The left upper leg's
            // {18, 19, 20} becomes 20 (twist), 19, 18.
            f.muscle[size_t(c)] = kBoneMuscles[bone][2 - c];
            if (f.muscle[size_t(c)] >= 0)
            {
                f.minAngle[c] = limits[size_t(f.muscle[size_t(c)])].first * kDegrees;
                f.maxAngle[c] = limits[size_t(f.muscle[size_t(c)])].second * kDegrees;
            }
        }
        // A bone with a muscle about x, its own length, is split into swing and twist; the others
        // use their tangents together.
        f.swingTwist = kBoneMuscles[bone][2] >= 0;
    }
}

HumanoidBody ReadBody(const Reader& r, const toml::table& object, const toml::table& animator,
                      const toml::table& manifest)
{
    HumanoidBody body;
    body.object = r.Text(object, "name");
    if (object.contains("position"))
    {
        const auto p = r.Numbers(object.get("position"), 3, body.object + ".position");
        body.start = Vector3d(p[0], p[1], p[2]);
    }
    if (object.contains("rotation"))
        r.Fail(object.get("rotation"), body.object + ".rotation: a turned character is not checked");
    const toml::table* fields = animator["fields"].as_table();
    if (fields == nullptr)
        r.Fail(&animator, body.object + ": the Animator has no fields");
    body.avatar = r.Text(*fields, "m_Avatar");
    body.applyRootMotion = (*fields)["m_ApplyRootMotion"].value_or(false);
    // Must come before the avatar is read, since the bones are looked up among these nodes.
    ReadNodes(r, object, -1, "", body.nodes);

    for (const toml::node& node : ArrayAt(r, manifest, "avatars"))
    {
        const toml::table& avatar = TableOf(r, node, "avatars");
        if (r.Text(avatar, "name") != body.avatar)
            continue;
        const toml::table* human = avatar["human"].as_table();
        if (human == nullptr)
            r.Fail(&avatar, body.avatar + ": not a humanoid (no human table)");
        for (int bone = 0; bone < kHumanBoneCount; ++bone)
        {
            const std::string name = (*human)[kBoneNames[bone]].value_or(std::string());
            body.boneNode[size_t(bone)] = -1;
            for (size_t n = 0; n < body.nodes.size(); ++n)
            {
                const std::string& path = body.nodes[n].path;
                // Matches whole path segments at the end: "Foot" fits "Leg/Foot" but not
                // "Leg/LeftFoot". If several nodes fit, the last one in depth-first order is kept.
                if (path == name || (path.size() > name.size() && path.ends_with("/" + name)))
                    body.boneNode[size_t(bone)] = int(n);
            }
            // Every bone must be found, which lets BuildFrames index the nodes by any bone.
            if (body.boneNode[size_t(bone)] < 0)
                r.Fail(human, body.avatar + ".human." + kBoneNames[bone] + ": no object '" + name +
                                  "' below " + body.object);
        }
        BuildFrames(r, avatar, body);
        return body;
    }
    r.Fail(fields, body.object + ": no avatar '" + body.avatar + "'");
}

// Slopes may be left out and then keep FloatKey's defaults.
FloatCurve ReadCurve(const Reader& r, const toml::table& curve, const std::string& attribute)
{
    FloatCurve keys;
    for (const toml::node& node : ArrayAt(r, curve, "keys"))
    {
        const toml::table& k = TableOf(r, node, attribute + ".keys");
        FloatKey key;
        key.time = r.Number(*k.get("time"), attribute + ".time");
        key.value = r.Number(*k.get("value"), attribute + ".value");
        if (const toml::node* s = k.get("inSlope"))
            key.inSlope = r.Number(*s, attribute + ".inSlope");
        if (const toml::node* s = k.get("outSlope"))
            key.outSlope = r.Number(*s, attribute + ".outSlope");
        // Strictly rising times also rule out duplicates, so EvaluateCurve never divides by a span
        // of 0.
        if (!keys.empty() && key.time <= keys.back().time)
            r.Fail(&node, attribute + ": key times must ascend");
        keys.push_back(key);
    }
    return keys;
}

// Follows the first controller's first layer to its first state, whose motion names the clip to
// read.
void ReadClip(const Reader& r, const toml::table& manifest, HumanoidSample& sample)
{
    const toml::table& controller =
        TableOf(r, *ArrayAt(r, manifest, "animatorControllers").get(0), "controller");
    const toml::table& layer = TableOf(r, *ArrayAt(r, controller, "layers").get(0), "layer");
    const toml::table& state = TableOf(r, *ArrayAt(r, layer, "states").get(0), "state");
    const std::string clipName = r.Text(state, "motion");
    for (const toml::node& node : ArrayAt(r, manifest, "animationClips"))
    {
        const toml::table& clip = TableOf(r, node, "animationClips");
        if (r.Text(clip, "name") != clipName)
            continue;
        if (clip["loopTime"].value_or(false))
            r.Fail(&clip, clipName + ": a looping clip's motion is not checked");
        for (const toml::node& c : ArrayAt(r, clip, "float"))
        {
            const toml::table& curve = TableOf(r, c, clipName + ".float");
            const std::string attribute = r.Text(curve, "attribute");
            // A later curve for the same attribute replaces the earlier one. The turn test below
            // includes slopes because a curve between two zero keys still leaves zero when its
            // slopes are not zero.
            sample.curves[attribute] = ReadCurve(r, curve, attribute);
            // The motion's turn would turn the character's world placement, which the check does not follow.
            if (attribute == "MotionQ.x" || attribute == "MotionQ.y" || attribute == "MotionQ.z")
                for (const FloatKey& key : sample.curves[attribute])
                    if (key.value != 0.0 || key.inSlope != 0.0 || key.outSlope != 0.0)
                        r.Fail(&c, clipName + ": a turning root motion is not checked");
        }
        return;
    }
    r.Fail(&state, "no clip '" + clipName + "'");
}

} // namespace

// The number must lie from 0 to kHumanBoneCount - 1; it is not checked.
const char* HumanBoneName(int bone)
{
    return kBoneNames[bone];
}
const char* BodyMuscleName(int muscle)
{
    return kMuscleNames[muscle];
}

bool ReadHumanoidSample(const std::string& manifest, HumanoidSample& sample, std::string& error)
{
    // Clears what an earlier call left. After a failure the sample may be partly filled, so use it
    // only when the result is true.
    sample = {};
    const Reader r(manifest);
    try
    {
        const toml::table document = toml::parse_file(manifest);
        ReadClip(r, document, sample);
        for (const toml::node& scene : ArrayAt(r, document, "scenes"))
            for (const toml::node& object : ArrayAt(r, TableOf(r, scene, "scenes"), "objects"))
            {
                const toml::table& o = TableOf(r, object, "objects");
                const toml::array* components = o["components"].as_array();
                // An object without components has a null array here and is passed over. Only the
                // scenes' top-level objects are searched for an Animator.
                for (size_t i = 0; components != nullptr && i < components->size(); ++i)
                {
                    const toml::table& c = TableOf(r, *components->get(i), "components");
                    if (c["type"].value_or(std::string()) == "Animator")
                        sample.bodies.push_back(ReadBody(r, o, c, document));
                }
            }
        if (sample.bodies.size() != 2)
            r.Fail(nullptr,
                   "expected two humanoid characters, found " + std::to_string(sample.bodies.size()));
    }
    catch (const toml::parse_error& e)
    {
        error = manifest + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
        return false;
    }
    catch (const Refusal& refusal)
    {
        error = refusal.text;
        return false;
    }
    return true;
}

// An attribute without a curve gives 0, and times outside the keys hold the first or last value;
// nothing is extrapolated.
double EvaluateCurve(const HumanoidSample& sample, const std::string& attribute, double time)
{
    const auto found = sample.curves.find(attribute);
    if (found == sample.curves.end() || found->second.empty())
        return 0.0;
    const FloatCurve& keys = found->second;
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    size_t i = 1;
    // Stops at the first key not before time; the test against the last key above guarantees there
    // is one.
    while (keys[i].time < time)
        ++i;
    const FloatKey &a = keys[i - 1], &b = keys[i];
    const double span = b.time - a.time, t = (time - a.time) / span, t2 = t * t, t3 = t2 * t;
    // Cubic Hermite: slopes are per unit of time, so span scales them to t. Keys (0, 0) and (2, 1)
    // with zero slopes give at time 0.5, t = 0.25, the value 3/16 - 2/64 = 0.15625.
    return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * span * a.outSlope +
           (-2 * t3 + 3 * t2) * b.value + (t3 - t2) * span * b.inSlope;
}

Vector3d RotationToMuscles(const MuscleFrame& f, const Quaterniond& local)
{
    // Expresses the rotation in the bone's muscle axes, relative to rest.
    Quaterniond r = f.pre.conjugate() * local * f.post;
    // r and -r are the same turn; the one with w of at least 0 gives angles within half a turn
    // either way.
    if (r.w() < 0.0)
        r.coeffs() = -r.coeffs();
    const double w = r.w() == 0.0 ? 1e-12 : r.w();
    const double x = r.x() / w, y = r.y() / w, z = r.z() / w;
    Vector3d t(x, y, z);
    if (f.swingTwist)
    {
        // r = swing * twist: undo the twist about x from the swing's tangents.
        const double d = 1.0 + x * x;
        // The product of swing (1, 0, a, b) and twist (1, x, 0, 0) has y = a + b x and z = b - a
        // x; solving for a and b gives these quotients. For x = 1, y = 0.5, z = -0.5 the swing is
        // a = 0.5, b = 0.
        t = Vector3d(x, (y - z * x) / d, (z + y * x) / d);
    }
    Vector3d m;
    for (int c = 0; c < 3; ++c)
    {
        const double angle = 2.0 * std::atan(t[c]) * f.sign[c];
        if (f.muscle[size_t(c)] < 0)
            m[c] = 0.0;
        else if (angle < 0.0)
            m[c] = f.minAngle[c] < 0.0 ? angle / -f.minAngle[c] : 0.0;
        else
            m[c] = f.maxAngle[c] > 0.0 ? angle / f.maxAngle[c] : 0.0;
    }
    return m;
}

// Runs RotationToMuscles backwards: values to angles, angles to half-angle tangents, tangents to a
// quaternion, then out of the muscle axes.
Quaterniond MusclesToRotation(const MuscleFrame& f, const Vector3d& m)
{
    Vector3d t;
    for (int c = 0; c < 3; ++c)
    {
        // A value of -0.5 with a lower limit of -90 degrees gives 0.5 * -90 = -45.
        const double angle = m[c] < 0.0 ? -m[c] * f.minAngle[c] : m[c] * f.maxAngle[c];
        t[c] = std::tan(angle / 2.0) * f.sign[c];
    }
    const Quaterniond twist(1.0, t.x(), 0.0, 0.0), swing(1.0, 0.0, t.y(), t.z());
    // The order must stay swing * twist, since the other function's formulas undo exactly that
    // product.
    Quaterniond g = f.swingTwist ? swing * twist : Quaterniond(1.0, t.x(), t.y(), t.z());
    // Built with w = 1 from tangents, the quaternion is not of unit length before this.
    g.normalize();
    return (f.pre * g * f.post.conjugate()).normalized();
}

// The parents come from body.nodes and the pose from locals, so locals must keep the order of
// body.nodes. The results are relative to the character's object.
std::vector<Eigen::Isometry3d> BodyGlobals(const HumanoidBody& body, const std::vector<BodyNode>& locals)
{
    std::vector<Eigen::Isometry3d> globals(locals.size());
    for (size_t i = 0; i < locals.size(); ++i)
    {
        Eigen::Isometry3d local = Eigen::Isometry3d::Identity();
        local.translate(locals[i].position);
        local.rotate(locals[i].rotation);
        const int parent = body.nodes[i].parent;
        // The parent's entry is already final, because its index is lower than the child's.
        globals[i] = parent < 0 ? local : globals[size_t(parent)] * local;
    }
    return globals;
}
