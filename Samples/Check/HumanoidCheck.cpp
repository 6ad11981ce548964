/*
 * Checks a log of two humanoid characters playing one clip against the pose, root motion and foot
 * goals worked out from the manifest, and can also write such a log from a given pose source. The
 * reader turns the text into frames by character name and number. The check then walks the frames
 * in step, summing the logged delta times into each character's clip time, and compares muscles
 * between the rigs and root and ankles with the clip's curves. Problems in the input stop the
 * check at once, while numeric differences are gathered and capped. Writer and reader share one
 * line format, so a change to either has to be made in both.
 */
#include "Samples/Check/HumanoidCheck.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

using Eigen::Quaterniond;
using Eigen::Vector3d;

namespace
{
// Float evaluation and retargeting against double arithmetic on the same rig.
constexpr double kTolerance = 2e-3;
// Differences reported in full before the rest are only counted.
constexpr int kReportedDifferences = 12;

// One object's logged local position and rotation, with the line it came from.
struct LoggedBone
{
    int line = 0;
    BodyNode local;
};

// One character's frame: its root line's values, then the bone lines that followed it. The
// position is the game object's, and the bones are local to their parents.
struct LoggedFrame
{
    int line = 0;
    double dt = 0.0;
    Vector3d position = Vector3d::Zero();
    std::map<std::string, LoggedBone> bones; // by path
};

// By character name, then frame.
using HumanoidLog = std::map<std::string, std::map<int, LoggedFrame>>;

// The reader needs this because sscanf's %lf also accepts "nan" and "inf", which would otherwise
// pass as numbers.
bool Finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Lines with neither marker are skipped, and text before a marker is ignored, so the log may hold
// other output. The first bad line ends the reading with its number in error. A log without any
// humanoid line still returns true; the caller tests for characters without frames.
bool ReadHumanoidLog(const std::string& path, HumanoidLog& log, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    int number = 0;
    // Captures number by reference, so the message carries the line being read at the time of the
    // call.
    auto fail = [&](const std::string& why)
    {
        error = path + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, text))
    {
        ++number;
        // One byte longer than the widths 127 and 511 in the formats, for the terminating zero. %s
        // stops at white space, so a name or path in the log has to be free of blanks.
        char name[128] = {};
        char bone[512] = {};
        int frame = 0;
        if (const size_t at = text.find("humanoid root frame "); at != std::string::npos)
        {
            LoggedFrame f;
            f.line = number;
            double x = 0, y = 0, z = 0;
            if (std::sscanf(text.c_str() + at, "humanoid root frame %d %127s dt %lf %lf %lf %lf", &frame,
                            name, &f.dt, &x, &y, &z) != 6)
                return fail("a root line the check cannot read");
            if (!Finite({f.dt, x, y, z}) || f.dt < 0.0)
                return fail("a root line with a value not finite (or a negative delta time)");
            f.position = Vector3d(x, y, z);
            // emplace leaves an existing entry alone and returns false in second, which is how a
            // repeated frame is noticed.
            if (frame < 1 || !log[name].emplace(frame, f).second)
                return fail("frame " + std::to_string(frame) + " of " + name + " logged twice (or below 1)");
        }
        else if (const size_t at = text.find("humanoid bone frame "); at != std::string::npos)
        {
            double v[7] = {};
            if (std::sscanf(text.c_str() + at,
                            "humanoid bone frame %d %127s %511s %lf %lf %lf %lf %lf %lf %lf", &frame, name,
                            bone, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) != 10)
                return fail("a bone line the check cannot read");
            if (!Finite({v[0], v[1], v[2], v[3], v[4], v[5], v[6]}))
                return fail("a bone line with a value not finite");
            // The log has x, y, z, w in v[3] to v[6], while Eigen's constructor takes w first.
            const Quaterniond q(v[6], v[3], v[4], v[5]);
            // The rotation is kept as logged: a norm of 1.0005 passes and is not normalised, 1.002
            // is refused.
            if (std::fabs(q.norm() - 1.0) > 1e-3)
                return fail(std::string("the rotation of ") + bone + " is not of unit length");
            // The root line has to come first, since it creates the frame that the bones are put
            // into.
            const auto found = log[name].find(frame);
            if (found == log[name].end())
                return fail(std::string("a bone line before the root line of its frame"));
            LoggedBone b;
            b.line = number;
            b.local.position = Vector3d(v[0], v[1], v[2]);
            b.local.rotation = q;
            if (!found->second.bones.emplace(bone, b).second)
                return fail(std::string(bone) + " logged twice in frame " + std::to_string(frame));
        }
    }
    return true;
}

// The logged locals of a body in one frame, in the manifest's node order.
bool FrameLocals(const HumanoidBody& body, const LoggedFrame& frame, const std::string& log,
                 std::vector<BodyNode>& locals, std::string& error)
{
    // Starts from the manifest's nodes to keep their paths, parents and order, so that boneNode's
    // indices also hold for the logged locals.
    locals = body.nodes;
    for (size_t n = 0; n < body.nodes.size(); ++n)
    {
        const auto found = frame.bones.find(body.nodes[n].path);
        if (found == frame.bones.end())
        {
            error = log + ":" + std::to_string(frame.line) + ": " + body.object + " did not log " +
                    body.nodes[n].path;
            return false;
        }
        locals[n].position = found->second.local.position;
        locals[n].rotation = found->second.local.rotation;
    }
    // Every node was found above, so a differing count means extra objects: 30 nodes against 31
    // logged paths fails here.
    if (frame.bones.size() != body.nodes.size())
    {
        error = log + ":" + std::to_string(frame.line) + ": " + body.object +
                " logged objects the manifest lacks";
        return false;
    }
    return true;
}

// An axis whose curve the clip lacks reads as 0.
Vector3d Curve3(const HumanoidSample& sample, const std::string& prefix, double t)
{
    return {EvaluateCurve(sample, prefix + ".x", t), EvaluateCurve(sample, prefix + ".y", t),
            EvaluateCurve(sample, prefix + ".z", t)};
}

// A foot goal is placed relative to the body (the clip's RootT and RootQ), both in human units measured from
// where the character started, whether or not it applies the root motion. The goal stands for the foot's far
// end: the ankle's target lies back from it along the goal's x axis (the foot's muscle-frame axis, towards
// the toes) by the foot's length.
Vector3d ExpectedRoot(const HumanoidSample& sample, const HumanoidBody& body, double t);

// With a start at the origin, no motion, no turns, RootT (0, 1, 0), goal T (0.1, -0.9, 0), scale
// 0.9 and foot length 0.15, placed is (0.09, 0.09, 0) and the ankle's target (-0.06, 0.09, 0). The
// foot length is already in the rig's own units, so it is not scaled.
Vector3d AnkleTarget(const HumanoidSample& sample, const HumanoidBody& character, int side, double t)
{
    auto rotation = [&](const std::string& prefix)
    {
        Quaterniond q(EvaluateCurve(sample, prefix + ".w", t), EvaluateCurve(sample, prefix + ".x", t),
                      EvaluateCurve(sample, prefix + ".y", t), EvaluateCurve(sample, prefix + ".z", t));
        // The four components are interpolated separately, so the result need not be of unit
        // length. Missing curves give four zeros, which cannot be normalised and are read as no
        // rotation.
        return q.norm() < 1e-9 ? Quaterniond::Identity() : q.normalized();
    };
    const std::string goal = side == 0 ? "LeftFoot" : "RightFoot";
    const Quaterniond root = rotation("RootQ");
    // MotionT is taken out here because ExpectedRoot accounts for the character's travel; left in,
    // it would count twice when root motion is applied.
    const Vector3d body = Curve3(sample, "RootT", t) - Curve3(sample, "MotionT", t);
    const Vector3d placed =
        ExpectedRoot(sample, character, t) + (body + root * Curve3(sample, goal + "T", t)) * character.scale;
    return placed - (root * rotation(goal + "Q")) * Vector3d(character.footLength[size_t(side)], 0.0, 0.0);
}

// Motion counts from its value at time 0, so a clip that does not begin at the origin causes no
// jump. With start x 1, MotionT x going from 0.5 to 2.5 and scale 0.9, the root stands at x 1 + 2
// * 0.9 = 2.8.
Vector3d ExpectedRoot(const HumanoidSample& sample, const HumanoidBody& body, double t)
{
    if (!body.applyRootMotion)
        return body.start;
    return body.start + (Curve3(sample, "MotionT", t) - Curve3(sample, "MotionT", 0.0)) * body.scale;
}

std::string Text(const Vector3d& v)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.6g, %.6g, %.6g)", v.x(), v.y(), v.z());
    return text;
}

// Keeps a reference to the caller's report, which has to outlive it. Lines pushed to the report
// directly are not counted.
class Differences
{
public:
    explicit Differences(std::vector<std::string>& report) : m_Report(report) {}
    void Add(const std::string& line)
    {
        if (++m_Count <= kReportedDifferences)
            m_Report.push_back(line);
    }
    // To be called once, after the last Add. With 15 differences the report has 12 of them and
    // "... and 3 more differences".
    bool Finish()
    {
        if (m_Count > kReportedDifferences)
            m_Report.push_back("... and " + std::to_string(m_Count - kReportedDifferences) +
                               " more differences");
        return m_Count == 0;
    }

private:
    std::vector<std::string>& m_Report;
    int m_Count = 0;
};

} // namespace

// Returns true only when the whole log was compared without a difference; the report then gets one
// line saying so. Otherwise it holds the reason for stopping, after any differences found before
// it.
bool CheckHumanoidLog(const std::string& manifest, const std::string& logPath,
                      std::vector<std::string>& report)
{
    HumanoidSample sample;
    std::string error;
    HumanoidLog log;
    if (!ReadHumanoidSample(manifest, sample, error) || !ReadHumanoidLog(logPath, log, error))
    {
        report.push_back(error);
        return false;
    }
    // The comparison is between the sample's first two bodies, so the sample has to hold both.
    const HumanoidBody& first = sample.bodies[0];
    const HumanoidBody& second = sample.bodies[1];
    // Indexing adds an empty entry for an unknown name, so this catches absent characters and
    // makes the later rbegin calls valid.
    for (const HumanoidBody& body : sample.bodies)
        if (log[body.object].empty())
        {
            report.push_back(logPath + ": " + body.object + " logged no frame");
            return false;
        }
    // The first character's highest frame number, not its count of frames; the loop finds gaps by
    // looking up every number from 1.
    const int frames = log[first.object].rbegin()->first;
    Differences differences(report);
    double time[2] = {0.0, 0.0};
    for (int f = 1; f <= frames; ++f)
    {
        std::array<std::vector<BodyNode>, 2> locals;
        std::array<const LoggedFrame*, 2> logged{};
        for (size_t b = 0; b < 2; ++b)
        {
            const HumanoidBody& body = sample.bodies[b];
            const auto found = log[body.object].find(f);
            if (found == log[body.object].end())
            {
                report.push_back(logPath + ": frame " + std::to_string(f) + " of " + body.object +
                                 " is missing");
                return false;
            }
            logged[b] = &found->second;
            // Added before anything is evaluated, so frame 1 is already one step into the clip:
            // delta times 0.5 and 0.25 put frames 1 and 2 at 0.5 and 0.75.
            time[b] += found->second.dt;
            if (!FrameLocals(body, found->second, logPath, locals[b], error))
            {
                report.push_back(error);
                return false;
            }
        }
        const std::string at =
            logPath + ":" + std::to_string(logged[1]->line) + ": frame " + std::to_string(f) + ": ";
        // The legs are the feet's inverse kinematics': it bends them from each rig's own hips, placed by its
        // centre of mass, so they are checked by where the feet stand.
        for (int bone = kBoneSpine; bone < kHumanBoneCount; ++bone)
        {
            // Local rotations differ between rigs even in the same pose. Each is read through its
            // own rig's muscle frame, which makes the values comparable.
            const Vector3d a = RotationToMuscles(first.frames[size_t(bone)],
                                                 locals[0][size_t(first.boneNode[size_t(bone)])].rotation);
            const Vector3d b = RotationToMuscles(second.frames[size_t(bone)],
                                                 locals[1][size_t(second.boneNode[size_t(bone)])].rotation);
            // Axes without a muscle (-1) are skipped. The comparison is written as a negated <= so
            // that a NaN counts as a difference.
            for (int c = 0; c < 3; ++c)
                if (const int muscle = first.frames[size_t(bone)].muscle[size_t(c)];
                    muscle >= 0 && !(std::fabs(a[c] - b[c]) <= kTolerance))
                {
                    char values[96];
                    std::snprintf(values, sizeof values, " is %.6f on %s and %.6f on %s", a[c],
                                  first.object.c_str(), b[c], second.object.c_str());
                    differences.Add(at + "'" + BodyMuscleName(muscle) + "'" + values);
                }
        }
        for (size_t b = 0; b < 2; ++b)
        {
            const HumanoidBody& body = sample.bodies[b];
            const std::string where = logPath + ":" + std::to_string(logged[b]->line) + ": frame " +
                                      std::to_string(f) + ": " + body.object;
            const Vector3d root = ExpectedRoot(sample, body, time[b]);
            // The tolerance grows with the rig: at scale 0.9 the root may be off by 0.0018.
            if (!((logged[b]->position - root).norm() <= kTolerance * body.scale))
                differences.Add(where + " stands at " + Text(logged[b]->position) +
                                ", the clip's motion puts it at " + Text(root));
            const auto globals = BodyGlobals(body, locals[b]);
            for (int side = 0; side < 2; ++side)
            {
                const int foot = side == 0 ? kBoneLeftFoot : kBoneRightFoot;
                // The globals are relative to the game object, so its logged position is added. An
                // error in the root therefore shows up in the ankles too.
                const Vector3d ankle =
                    logged[b]->position + globals[size_t(body.boneNode[size_t(foot)])].translation();
                const Vector3d target = AnkleTarget(sample, body, side, time[b]);
                if (!((ankle - target).norm() <= kTolerance * body.legLength))
                    differences.Add(where + "'s " + HumanBoneName(foot) + " is at " + Text(ankle) +
                                    ", its goal at " + Text(target));
            }
        }
    }
    // The loop proved that the second character has frames 1 to the first one's last; this refuses
    // any beyond that.
    if (log[second.object].rbegin()->first != frames)
    {
        report.push_back(logPath + ": " + second.object + " logged another number of frames than " +
                         first.object);
        return false;
    }
    const bool close = differences.Finish();
    if (close)
        report.push_back("humanoid: " + std::to_string(frames) + " frames of " + first.object + " and " +
                         second.object + " agree in muscles, feet and root motion");
    return close;
}

// Writes lines that ReadHumanoidLog can read, with the pose source giving the muscles per bone for
// a body index and clip time.
std::vector<std::string> HumanoidLogLines(const HumanoidSample& sample, const std::vector<double>& deltaTimes,
                                          const HumanoidPoseSource& pose)
{
    std::vector<std::string> lines;
    double t = 0.0;
    char text[768];
    for (size_t f = 0; f < deltaTimes.size(); ++f)
    {
        // Advanced before the pose is taken, as the check does, so both evaluate the clip at the
        // same times.
        t += deltaTimes[f];
        for (size_t b = 0; b < sample.bodies.size(); ++b)
        {
            const HumanoidBody& body = sample.bodies[b];
            const auto muscles = pose(int(b), t);
            std::vector<BodyNode> locals = body.nodes;
            // Starts after the hips, which keep their rest rotation and are moved below.
            for (int bone = 1; bone < kHumanBoneCount; ++bone)
                locals[size_t(body.boneNode[size_t(bone)])].rotation =
                    MusclesToRotation(body.frames[size_t(bone)], muscles[size_t(bone)]);
            const Vector3d root = ExpectedRoot(sample, body, t);
            const auto globals = BodyGlobals(body, locals);
            const Vector3d ankle = globals[size_t(body.boneNode[kBoneLeftFoot])].translation();
            const Vector3d target = AnkleTarget(sample, body, 0, t);
            // Shifts the hips, and the body with them, to bring the left ankle to its goal. With
            // root (1, 0, 0), ankle (0.1, 0.2, 0) and target (1.15, 0, 0) the shift is (0.05,
            // -0.2, 0). The right foot follows from the pose alone.
            locals[size_t(body.boneNode[kBoneHips])].position += target - root - ankle;
            // Frames are numbered from 1, and the root line goes before its bones, because the
            // reader refuses anything else.
            std::snprintf(text, sizeof text, "humanoid root frame %zu %s dt %.9g %.9g %.9g %.9g", f + 1,
                          body.object.c_str(), deltaTimes[f], root.x(), root.y(), root.z());
            lines.emplace_back(text);
            for (const BodyNode& node : locals)
            {
                const Vector3d& p = node.position;
                const Quaterniond& q = node.rotation;
                std::snprintf(text, sizeof text,
                              "humanoid bone frame %zu %s %s %.9g %.9g %.9g %.9g %.9g %.9g %.9g", f + 1,
                              body.object.c_str(), node.path.c_str(), p.x(), p.y(), p.z(), q.x(), q.y(),
                              q.z(), q.w());
                lines.emplace_back(text);
            }
        }
    }
    return lines;
}
