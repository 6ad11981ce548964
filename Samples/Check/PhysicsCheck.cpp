/*
 * Checks a player log of the 3D physics sample against a Bullet simulation built from the same
 * manifest. ReadBoxes and ReadSampleLines turn the two files into boxes and into probe, message
 * and ray lines. CheckPhysicsSample sorts the probes by fixed step, advances a PhysicsPeerWorld
 * along them and compares poses; CheckRoll, CheckMessages and CheckRays then judge the ball's
 * roll, the callbacks and the ray hits. Findings are collected in report while a shared ok flag
 * turns false, so one run lists many differences; only unreadable input stops it early.
 */
#include "Samples/Check/PhysicsCheck.h"

#include "Samples/Check/PhysicsPeerWorld.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace
{
// Where the sample's ramp meets the ground (PhysicsMeshes.h).
constexpr double kRampFootZ = 6.0;

struct ProbeLine
{
    std::string label;
    int frame = 0, fixed = 0;
    // Position x, y, z, then the rotation quaternion x, y, z, w, in the order the log prints them.
    double values[7] = {};
};

struct RayLine
{
    // hit is the name of the object met, or "none" for a ray that met nothing.
    std::string label, hit;
    int frame = 0, fixed = 0;
    double origin[3] = {}, point[3] = {}, normal[3] = {}, distance = 0;
    int face = -1; // the triangle of a mesh hit
};

// Elements that are missing or not numeric take the fallback, so a missing scale read with
// fallback 1 gives (1, 1, 1).
btVector3 VectorAt(const toml::node* node, btScalar fallback)
{
    btVector3 v(fallback, fallback, fallback);
    if (const toml::array* a = node != nullptr ? node->as_array() : nullptr)
        for (size_t i = 0; i < 3 && i < a->size(); ++i)
            v[int(i)] = btScalar(a->get(i)->value<double>().value_or(fallback));
    return v;
}

// Boxes are appended in manifest order. That index is how the peer world's poses and messages
// refer back to them, so no entry may be dropped or reordered here.
bool ReadBoxes(const std::string& path, std::vector<PeerBox>& boxes, std::string& error)
{
    toml::table manifest;
    try
    {
        manifest = toml::parse_file(path);
    }
    catch (const toml::parse_error& e)
    {
        error = path + ": " + std::string(e.description());
        return false;
    }
    const toml::array* scenes = manifest["scenes"].as_array();
    const toml::array* objects =
        scenes != nullptr && !scenes->empty() ? (*scenes->get(0)->as_table())["objects"].as_array() : nullptr;
    if (objects == nullptr)
    {
        error = path + ": no scene objects";
        return false;
    }
    for (const toml::node& node : *objects)
    {
        const toml::table& object = *node.as_table();
        PeerBox box;
        box.position = VectorAt(object.get("position"), 0);
        // The scale is taken as the full size of a unit box: scale (2, 1, 4) gives half extents
        // (1, 0.5, 2).
        box.halfExtents = VectorAt(object.get("scale"), 1) * btScalar(0.5);
        box.rotation = btQuaternion(0, 0, 0, 1);
        if (const toml::array* r = object["rotation"].as_array(); r != nullptr && r->size() == 4)
            box.rotation = btQuaternion(btScalar(r->get(0)->value<double>().value_or(0)),
                                        btScalar(r->get(1)->value<double>().value_or(0)),
                                        btScalar(r->get(2)->value<double>().value_or(0)),
                                        btScalar(r->get(3)->value<double>().value_or(1)));
        box.name = object["name"].value_or(std::string());
        if (const toml::array* components = object["components"].as_array())
            for (const toml::node& component : *components)
            {
                const toml::table& c = *component.as_table();
                const std::string type = c["type"].value_or(std::string());
                const std::string script = c["script"].value_or(std::string());
                const toml::table* fields = c["fields"].as_table();
                // Once set it stays set, so the order of an object's components does not matter.
                box.dynamic = box.dynamic || type == "Rigidbody";
                if (type == "BoxCollider" && fields != nullptr)
                    box.trigger = (*fields)["m_IsTrigger"].value_or(box.trigger);
                if (type == "MeshCollider" && fields != nullptr)
                {
                    box.mesh = (*fields)["m_Mesh"].value_or(std::string());
                    box.convex = (*fields)["m_Convex"].value_or(false);
                }
                // The type above counts even without fields, as a bare Rigidbody does; what
                // follows needs the table.
                if (fields == nullptr)
                    continue;
                // An object can carry two labels: this one ties it to its probe lines,
                // contactLabel to its collision and trigger lines.
                if (script == "Physics.PhysicsProbe")
                    box.label = (*fields)["label"].value_or(box.label);
                if (script == "Physics.ContactLogger")
                {
                    box.contactLabel = (*fields)["label"].value_or(box.contactLabel);
                    // Step 0 stands for no lift, and CheckMessages skips such boxes.
                    box.liftStep = (*fields)["liftStep"].value_or(0);
                    box.lift = (*fields)["lift"].value_or(0.0f);
                }
            }
        boxes.push_back(box);
    }
    return true;
}

// The lines of the player's log the sample's scripts wrote.
struct SampleLines
{
    std::vector<ProbeLine> probes;
    // Each collision or trigger message as the peer writes it too:
    // "LABEL fixed N MESSAGE other NAME" (and " contacts C" for collisions).
    std::vector<std::string> messages;
    std::vector<RayLine> rays;
};

// Each line is sorted by the first keyword found in it, tried in the order probe, collision,
// trigger, ray. Parsing starts at the keyword, so whatever the logger puts before it is ignored,
// and lines without a keyword are passed over.
bool ReadSampleLines(const std::string& path, SampleLines& lines, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text))
    {
        ++number;
        // The %63s conversions below leave room for the terminating zero in these 64 bytes. They
        // also stop at white space, so labels and object names must contain none.
        char label[64] = {}, message[64] = {}, other[64] = {};
        int fixed = 0, contacts = 0;
        if (const size_t at = text.find("probe "); at != std::string::npos)
        {
            ProbeLine line;
            // Ten conversions are the label, two counters and seven pose values; a line with fewer
            // is not kept.
            if (std::sscanf(text.c_str() + at,
                            "probe %63s frame %d fixed %d position %lf %lf %lf rotation %lf %lf %lf %lf",
                            label, &line.frame, &line.fixed, &line.values[0], &line.values[1],
                            &line.values[2], &line.values[3], &line.values[4], &line.values[5],
                            &line.values[6]) == 10)
            {
                line.label = label;
                lines.probes.push_back(line);
            }
        }
        else if (const size_t at = text.find("collision "); at != std::string::npos)
        {
            if (std::sscanf(text.c_str() + at, "collision %63s fixed %d %63s other %63s contacts %d", label,
                            &fixed, message, other, &contacts) != 5)
            {
                error = path + ":" + std::to_string(number) + ": a collision line without its values";
                return false;
            }
            // The text must match what CheckMessages builds from the peer's messages character for
            // character, because the two are compared as strings, for example "A fixed 12
            // OnCollisionEnter other B contacts 4".
            lines.messages.push_back(std::string(label) + " fixed " + std::to_string(fixed) + " " + message +
                                     " other " + other + " contacts " + std::to_string(contacts));
        }
        else if (const size_t at = text.find("trigger "); at != std::string::npos)
        {
            if (std::sscanf(text.c_str() + at, "trigger %63s fixed %d %63s other %63s", label, &fixed,
                            message, other) == 4)
                lines.messages.push_back(std::string(label) + " fixed " + std::to_string(fixed) + " " +
                                         message + " other " + other);
        }
        else if (const size_t at = text.find("ray "); at != std::string::npos)
        {
            RayLine ray;
            char hit[64] = {};
            // A full hit converts 14 items: the label, two counters, three origin values, the hit
            // name, three each for point and normal, and the distance. A miss ends after the hit
            // name, which makes 7.
            const int read = std::sscanf(
                text.c_str() + at,
                "ray %63s frame %d fixed %d origin %lf %lf %lf hit %63s point %lf %lf %lf normal %lf %lf %lf "
                "distance %lf",
                label, &ray.frame, &ray.fixed, &ray.origin[0], &ray.origin[1], &ray.origin[2], hit,
                &ray.point[0], &ray.point[1], &ray.point[2], &ray.normal[0], &ray.normal[1], &ray.normal[2],
                &ray.distance);
            // The face is optional and is searched for separately. " face " has 6 characters, so
            // the number starts 6 past the match; without one the face stays -1.
            if (const size_t face = text.find(" face ", at); face != std::string::npos)
                ray.face = std::atoi(text.c_str() + face + 6);
            // Misses are kept too, so that CheckRays can report them.
            if (read == 14 || (read == 7 && std::string(hit) == "none"))
            {
                ray.label = label;
                ray.hit = hit;
                lines.rays.push_back(ray);
            }
        }
    }
    return true;
}

// Where a ray straight down from origin meets the top face of a box at a
// logged pose: the face whose normal points most nearly up.
bool TopFacePoint(const PeerBox& box, const double pose[7], const double origin[3], double point[3])
{
    // pose has the layout of ProbeLine's values, so the quaternion starts at index 3.
    const btQuaternion rotation{btScalar(pose[3]), btScalar(pose[4]), btScalar(pose[5]), btScalar(pose[6])};
    const btMatrix3x3 basis(rotation);
    int up = 0;
    // The columns of the matrix are the box's axes in world space. They are unit length and
    // perpendicular, so the largest y part is at least 1/√3, about 0.577, and the division by
    // normal[1] below stays well away from zero.
    for (int axis = 1; axis < 3; ++axis)
        if (std::fabs(basis.getColumn(axis).y()) > std::fabs(basis.getColumn(up).y()))
            up = axis;
    const btVector3 axis = basis.getColumn(up);
    // The chosen axis may point down when the box lies on its head; the sign turns it into the
    // outward normal of the upper face.
    const double sign = axis.y() >= 0 ? 1.0 : -1.0;
    const double normal[3] = {sign * axis.x(), sign * axis.y(), sign * axis.z()};
    const double h = box.halfExtents[up];
    const double onFace[3] = {pose[0] + normal[0] * h, pose[1] + normal[1] * h, pose[2] + normal[2] * h};
    if (normal[1] <= 0)
        return false;
    // origin - t (0, 1, 0) on the plane through onFace.
    const double t = ((origin[0] - onFace[0]) * normal[0] + (origin[1] - onFace[1]) * normal[1] +
                      (origin[2] - onFace[2]) * normal[2]) /
                     normal[1];
    // A ray from y 5 over an unturned unit box centred at y 0.5 has onFace y = 1 and t = 4, so the
    // point is at y 1. The result lies on the face's plane; whether it is within the face's edges
    // is not tested.
    point[0] = origin[0];
    point[1] = origin[1] - t;
    point[2] = origin[2];
    return true;
}

// Within tolerance of a multiple of 90 degrees about each axis: every axis of
// the rotation lies along a world axis.
bool FaceDown(const double q[4])
{
    const btQuaternion rotation{btScalar(q[0]), btScalar(q[1]), btScalar(q[2]), btScalar(q[3])};
    const btMatrix3x3 m(rotation);
    for (int column = 0; column < 3; ++column)
    {
        const btVector3 axis = m.getColumn(column);
        // For a unit vector the largest absolute component is the cosine of the angle to the
        // nearest world axis.
        const btScalar largest = std::max({std::fabs(axis.x()), std::fabs(axis.y()), std::fabs(axis.z())});
        // Rounding can push the cosine just over 1, where acos gives NaN, so it is capped first.
        // The limit is 0.01 rad, about 0.57 degrees. All three axes must pass, so a box lying flat
        // but turned 45 degrees about y fails: acos(0.707) is 0.785.
        if (std::acos(std::min(largest, btScalar(1))) > 0.01f)
            return false;
    }
    return true;
}

// Notes the problem and returns, so the caller goes on to its next check. ok is only ever lowered.
void Fail(std::vector<std::string>& report, bool& ok, const ProbeLine& line, const std::string& what)
{
    report.push_back("probe " + line.label + " frame " + std::to_string(line.frame) + ": " + what);
    ok = false;
}

// The ramp's slope falls 1 in 2 along z: sin θ = 1/√5, down the slope is (0, -1, 2)/√5.
constexpr double kSlopeSin = 0.44721359549995793;
constexpr double kRollFrames = 10; // the probes log every frame up to this one
// A solid sphere rolls at 5/7 g sin θ; the hull may differ by this part of it.
constexpr double kRollTolerance = 0.1;

// The least-squares acceleration of distances s at times t (a parabola's 2 c2).
double FittedAcceleration(const std::vector<double>& t, const std::vector<double>& s)
{
    // The normal equations of s = c0 + c1 t + c2 t^2, solved by Cramer's rule.
    double m[3][4] = {};
    // Each sample adds to the sums of the 3 by 3 matrix in columns 0 to 2 and to the right-hand
    // side in column 3.
    for (size_t i = 0; i < t.size(); ++i)
    {
        const double powers[3] = {1, t[i], t[i] * t[i]};
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                m[r][c] += powers[r] * powers[c];
            m[r][3] += powers[r] * s[i];
        }
    }
    // The determinant of the matrix with column replaced swapped for the right-hand side; -1
    // matches no column and gives the plain determinant.
    const auto det = [&m](int replaced)
    {
        const auto at = [&](int r, int c) { return m[r][c == replaced ? 3 : c]; };
        return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
               at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
               at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    };
    const double whole = det(-1);
    // c2 is det(2) / whole, and the acceleration is twice that. Times 0, 1, 2 with distances 0, 1,
    // 4 give c2 = 1 and the result 2. A zero determinant, as when all times are equal, answers 0
    // instead of dividing.
    return whole == 0 ? 0 : 2 * det(2) / whole;
}

// The ball's roll down the ramp against a solid sphere's 5/7 g sin θ: the
// acceleration along the slope fitted to its lines from the first off free
// fall (its first step on the ramp) to frame kRollFrames, about 0.16 s of
// rolling. Only the start counts: the hull tips over an edge between two faces
// every tenth of a metre or so, and each tip costs speed, the more the faster
// it rolls (over the whole ramp it averages about 0.62 g sin θ).
// Returns the fitted part of g sin θ (0 without enough lines).
double CheckRoll(const std::vector<ProbeLine>& lines, double y0, std::vector<std::string>& report, bool& ok)
{
    std::vector<double> t, s;
    for (const ProbeLine& line : lines)
    {
        const int n = line.fixed;
        // The height after n steps of 0.02 s when the velocity is updated before the position: the
        // drop is g · 0.02² · n(n + 1)/2, so 0.011772 after 2 steps. This is not the continuous g
        // t²/2.
        const bool falling = std::fabs(line.values[1] - (y0 - 9.81 * 0.0004 * n * (n + 1) / 2.0)) <= 1e-5;
        // Free-fall lines are dropped only until the first line on the ramp is taken. This needs
        // the lines in step order, which the caller's sort provides.
        if ((falling && t.empty()) || line.frame > kRollFrames)
            continue;
        t.push_back(0.02 * n);
        // The position projected on the slope direction (0, -1, 2)/√5, where kSlopeSin is 1/√5.
        // From y 2, z 2 to y 0, z 6 the bracket grows from 2 to 12, and 10/√5 = 4.472 is the
        // slope's length. The starting offset goes into the fit's constant term and does not
        // matter.
        s.push_back((2 * line.values[2] - line.values[1]) * kSlopeSin);
    }
    // A parabola passes exactly through any three points, so a fourth is needed before the fit
    // averages anything.
    if (t.size() < 4)
    {
        report.push_back("roll: " + std::to_string(t.size()) +
                         " ball lines on the ramp up to frame 10, 4 needed");
        ok = false;
        return 0;
    }
    const double part = FittedAcceleration(t, s) / (9.81 * kSlopeSin);
    // With a tolerance of a tenth the accepted range is about 0.643 to 0.786.
    if (std::fabs(part - 5.0 / 7.0) > kRollTolerance * 5.0 / 7.0)
    {
        report.push_back("roll: the ball rolls at " + std::to_string(part) +
                         " g sin θ, a solid sphere at 5/7 (0.714)");
        ok = false;
    }
    return part;
}
} // namespace

namespace
{
// The collision and trigger messages of the log against those of Bullet alone
// up to the last fixed step the log reached, step by step; then the lift's
// exit and landing.
void CheckMessages(const std::vector<PeerBox>& boxes, const PhysicsPeerWorld& world, int lastStep,
                   std::vector<std::string> logged, std::vector<std::string>& report, bool& ok)
{
    // The peer's messages are written as text in the form ReadSampleLines gives the logged ones.
    std::vector<std::string> expected;
    for (const PeerMessage& m : world.Messages())
    {
        // The log says nothing about steps after its last probe, so those cannot be held against
        // it.
        if (m.step > lastStep)
            continue;
        std::string line = boxes[m.receiver].contactLabel + " fixed " + std::to_string(m.step) + " " +
                           m.message + " other " + boxes[m.other].name;
        if (m.message.rfind("OnCollision", 0) == 0)
            line += " contacts " + std::to_string(m.contacts);
        expected.push_back(line);
    }
    // " fixed " has 7 characters, so the number starts 7 past the match; text without it counts as
    // step 0.
    const auto stepOf = [](const std::string& line)
    {
        const size_t at = line.find(" fixed ");
        return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 7);
    };
    // Steps compare as numbers, so 9 comes before 10, which plain text order would reverse.
    // Messages of one step go by text, so their order within the step does not count. The sorts
    // and the set_difference calls must use this same order.
    const auto byStep = [&](const std::string& a, const std::string& b)
    { return stepOf(a) != stepOf(b) ? stepOf(a) < stepOf(b) : a < b; };
    std::sort(expected.begin(), expected.end(), byStep);
    std::sort(logged.begin(), logged.end(), byStep);
    std::vector<std::string> missing, extra;
    // Repeats are counted: a message expected twice but logged once is missing once.
    std::set_difference(expected.begin(), expected.end(), logged.begin(), logged.end(),
                        std::back_inserter(missing), byStep);
    std::set_difference(logged.begin(), logged.end(), expected.begin(), expected.end(),
                        std::back_inserter(extra), byStep);
    // Caps the lines shown per list; the totals below still count all of them.
    constexpr size_t kShown = 10;
    for (size_t i = 0; i < missing.size() && i < kShown; ++i)
        report.push_back("message " + missing[i] + ": Bullet alone has it, the log does not");
    for (size_t i = 0; i < extra.size() && i < kShown; ++i)
        report.push_back("message " + extra[i] + ": in the log, not in Bullet alone");
    if (!missing.empty() || !extra.empty())
    {
        report.push_back(std::to_string(missing.size()) + " messages missing, " +
                         std::to_string(extra.size()) + " extra, of " + std::to_string(expected.size()));
        ok = false;
    }
    // This looks in the peer's messages, not the log's. The checks that use it ask whether the
    // scene itself brings the events about, since an empty list on both sides would match too.
    const auto has = [&](const std::string& prefix, const char* message)
    {
        return std::any_of(expected.begin(), expected.end(),
                           [&](const std::string& line)
                           { return line.rfind(prefix, 0) == 0 && line.find(message) != std::string::npos; });
    };
    for (const PeerBox& box : boxes)
    {
        if (box.contactLabel.empty())
            continue;
        if (box.trigger && !has(box.contactLabel + " fixed ", " OnTriggerEnter "))
        {
            report.push_back("trigger " + box.contactLabel + ": nothing passed through it");
            ok = false;
        }
        // A lift the log did not reach cannot be judged and is passed over.
        if (box.liftStep <= 0 || box.liftStep > lastStep)
            continue;
        // The trailing space keeps step 12 from also matching step 120.
        const std::string at = box.contactLabel + " fixed " + std::to_string(box.liftStep) + " ";
        const bool left = has(at, " OnCollisionExit ");
        // Landing means an enter message in a step strictly after the lift, with any object.
        const bool landed = std::any_of(expected.begin(), expected.end(),
                                        [&](const std::string& line)
                                        {
                                            return line.rfind(box.contactLabel + " fixed ", 0) == 0 &&
                                                   stepOf(line) > box.liftStep &&
                                                   line.find(" OnCollisionEnter ") != std::string::npos;
                                        });
        if (!left || !landed)
        {
            report.push_back("lift of " + box.contactLabel + ": " +
                             (!left ? "no exit in its step" : "it does not land in the log's steps"));
            ok = false;
        }
    }
}

// A ray onto the ground meets its top at the origin's x and z, straight up,
// within 1e-4; one onto a box meets the top face its logged pose gives, within 1e-3.
void CheckRays(const std::vector<PeerBox>& boxes, const std::vector<ProbeLine>& probes,
               const std::vector<RayLine>& rays, std::vector<std::string>& report, bool& ok)
{
    // These record which kinds of target were met, so that a log without such rays cannot pass.
    bool ground = false, box = false, ramp = false;
    for (const RayLine& ray : rays)
    {
        const auto fail = [&](const std::string& what)
        {
            report.push_back("ray " + ray.label + " frame " + std::to_string(ray.frame) + ": " + what);
            ok = false;
        };
        // A ray that hit nothing carries the name "none", finds no object here and so fails.
        const auto target =
            std::find_if(boxes.begin(), boxes.end(), [&](const PeerBox& b) { return b.name == ray.hit; });
        if (target == boxes.end())
        {
            fail("hit " + ray.hit + ", no object of the manifest");
            continue;
        }
        // The default holds for an unturned box: its top is at the centre plus half the height, so
        // a ground centred at y -0.5 with half height 0.5 is met at y 0. The ramp and dynamic
        // branches replace it.
        double point[3] = {ray.origin[0], target->position.y() + target->halfExtents.y(), ray.origin[2]};
        double normal[3] = {0, 1, 0};
        double tolerance = 1e-4;
        if (target->mesh == "Ramp")
        {
            // The slope through (x, 2, 2) and (x, 0, 6); its first triangle lies left of the
            // diagonal from (1, 2) to (-1, 6) in x and z, the second right of it.
            point[1] = 2.0 - 0.5 * (ray.origin[2] - 2.0);
            normal[1] = 2.0 / std::sqrt(5.0);
            normal[2] = 1.0 / std::sqrt(5.0);
            // At z 4 the diagonal is at x = 1 - (4 - 2)/2 = 0, so a ray at x 0.5 expects face 1
            // and one at x -0.5 face 0. The height there is 2 - 0.5 · 2 = 1.
            const int face = ray.origin[0] > 1.0 - (ray.origin[2] - 2.0) / 2.0 ? 1 : 0;
            if (ray.face != face)
                fail("face " + std::to_string(ray.face) + ", the slope's triangle there is " +
                     std::to_string(face));
            ramp = true;
        }
        else if (target->dynamic)
        {
            // A moving box is judged by the pose logged in the ray's own frame; the pose of
            // another frame could be somewhere else.
            const auto probe = std::find_if(probes.begin(), probes.end(),
                                            [&](const ProbeLine& p)
                                            { return p.label == target->label && p.frame == ray.frame; });
            if (probe == probes.end())
            {
                fail("no probe line of " + ray.hit + " at its frame");
                continue;
            }
            if (!TopFacePoint(*target, probe->values, ray.origin, point))
            {
                fail("the box has no face up");
                continue;
            }
            // The looser limit applies because the face is worked out from a logged, rounded
            // rotation.
            tolerance = 1e-3;
            box = true;
        }
        else
            ground = !target->dynamic && target->mesh.empty() ? true : ground;
        // The ray goes straight down, so its length is the difference in height.
        const double distance = ray.origin[1] - point[1];
        for (int i = 0; i < 3; ++i)
            if (std::fabs(ray.point[i] - point[i]) > tolerance)
                fail("point " + std::to_string(i) + " is " + std::to_string(ray.point[i]) +
                     ", the top face gives " + std::to_string(point[i]));
        // normal holds the expected direction for the ground and the ramp only; a dynamic box is
        // judged by point and distance.
        if (!target->dynamic)
            for (int i = 0; i < 3; ++i)
                if (std::fabs(ray.normal[i] - normal[i]) > tolerance)
                    fail("normal " + std::to_string(i) + " is " + std::to_string(ray.normal[i]));
        if (std::fabs(ray.distance - distance) > tolerance)
            fail("distance is " + std::to_string(ray.distance) + ", the top face gives " +
                 std::to_string(distance));
    }
    // All three kinds must have been hit. Only the first one lacking is named, in the order
    // ground, box, ramp.
    if (!ground || !box || !ramp)
    {
        report.push_back(std::string("rays: none hit ") + (!ground ? "the ground"
                                                           : !box  ? "a box"
                                                                   : "the ramp"));
        ok = false;
    }
}
} // namespace

// Returns true when every check passed. The report is also written on success, with one summary
// line, so the return value and not an empty report tells the outcome.
bool CheckPhysicsSample(const std::string& manifest, const std::string& log, std::vector<std::string>& report)
{
    std::vector<PeerBox> boxes;
    SampleLines sample;
    std::string error;
    if (!ReadBoxes(manifest, boxes, error) || !ReadSampleLines(log, sample, error))
    {
        report.push_back(error);
        return false;
    }
    std::vector<ProbeLine>& lines = sample.probes;
    // Maps a probe label to the index in boxes, which is also the index the peer world takes.
    // Static boxes are left out, so a probe line naming one fails.
    std::map<std::string, size_t> byLabel;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].dynamic)
            byLabel[boxes[i].label] = i;
    // The world is stepped forward along the lines, so they must ascend by fixed step. Several
    // frames can share a step, and the stable sort keeps those in log order. CheckRoll and
    // lastStep rely on this order too.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ProbeLine& a, const ProbeLine& b) { return a.fixed < b.fixed; });
    PhysicsPeerWorld world(boxes);
    // A log without probe lines fails from the start, as there is nothing to compare.
    bool ok = !lines.empty();
    std::map<std::string, ProbeLine> late; // each box's frame-240 line
    for (const ProbeLine& line : lines)
    {
        const auto box = byLabel.find(line.label);
        if (box == byLabel.end())
        {
            Fail(report, ok, line, "no box of that label in the manifest");
            continue;
        }
        world.StepTo(line.fixed);
        double expected[7];
        bool asleep = false;
        world.Pose(box->second, expected, asleep);
        // All seven pose values are compared one by one, each within 1e-4.
        for (int i = 0; i < 7; ++i)
            if (std::fabs(expected[i] - line.values[i]) > 1e-4)
                Fail(report, ok, line,
                     "value " + std::to_string(i) + " is " + std::to_string(line.values[i]) +
                         ", Bullet alone gives " + std::to_string(expected[i]));
        const double y0 = boxes[box->second].position.y();
        // A dynamic object with a mesh is treated as the rolling ball: it gets the ramp checks and
        // skips the free-fall and resting checks meant for boxes.
        if (!boxes[box->second].mesh.empty())
        {
            // The ball rolls down the ramp: never faster than its fall allows, past the ramp's foot at the
            // end.
            world.StepTo(line.fixed);
            if (world.SpeedExcess(box->second) > 1e-3)
                Fail(report, ok, line, "faster than sqrt(2 g h) of the height it lost");
            // From frame 480 on every ball line must lie beyond the foot, not only the last one.
            if (line.frame >= 480 && line.values[2] <= kRampFootZ)
                Fail(report, ok, line, "not past the ramp's foot");
            continue;
        }
        const int n = line.fixed;
        // The same stepwise fall as in CheckRoll: from y 2 after 10 steps the drop is 9.81 ·
        // 0.0004 · 55 = 0.21582, so y is 1.78418.
        const double fall = y0 - 9.81 * 0.0004 * n * (n + 1) / 2.0;
        if (fall > 1.0 && std::fabs(line.values[1] - fall) > 1e-5) // no box can touch above y 1
            Fail(report, ok, line,
                 "y " + std::to_string(line.values[1]) + " is not free fall " + std::to_string(fall));
        if (line.values[1] > y0 + 1e-6)
            Fail(report, ok, line, "above its drop height");
        // By these two frames the boxes must have come to rest, asleep and square to the world
        // axes.
        if (line.frame == 240 || line.frame == 300)
        {
            if (!asleep)
                Fail(report, ok, line, "awake");
            if (!FaceDown(line.values + 3))
                Fail(report, ok, line, "not face-down");
            // A box dropped from y 2 must end with its centre at 0.5, within 0.02. The exact
            // comparison works because 2 has an exact floating-point form.
            if (y0 == 2 && std::fabs(line.values[1] - 0.5) > 0.02)
                Fail(report, ok, line, "the box from 2 is not at y 0.5");
        }
        if (line.frame == 240)
            late[line.label] = line;
        // Compared without tolerance: a sleeping box is not moved, so both lines must read back
        // the same numbers. The frame 240 line comes first thanks to the sort; without one this
        // test is skipped.
        if (line.frame == 300 && late.count(line.label) != 0 &&
            !std::equal(std::begin(line.values), std::end(line.values), std::begin(late[line.label].values)))
            Fail(report, ok, line, "moved after frame 240");
    }
    std::string roll;
    // The roll is fitted for dynamic convex meshes only, each from its own lines, which copy_if
    // keeps in step order.
    for (const PeerBox& box : boxes)
        if (box.dynamic && box.convex)
        {
            std::vector<ProbeLine> ball;
            std::copy_if(lines.begin(), lines.end(), std::back_inserter(ball),
                         [&](const ProbeLine& line) { return line.label == box.label; });
            roll += ", " + box.label + " rolls at " +
                    std::to_string(CheckRoll(ball, box.position.y(), report, ok)) + " g sin θ";
        }
    const int lastStep = lines.empty() ? 0 : lines.back().fixed;
    // This must come after the loop above, which is what steps the world and so produces the
    // messages compared here.
    CheckMessages(boxes, world, lastStep, sample.messages, report, ok);
    CheckRays(boxes, lines, sample.rays, report, ok);
    if (ok)
        report.push_back(std::to_string(lines.size()) + " probe lines, " +
                         std::to_string(sample.messages.size()) + " messages and " +
                         std::to_string(sample.rays.size()) +
                         " rays match Bullet alone and hold the invariants" + roll);
    return ok;
}
