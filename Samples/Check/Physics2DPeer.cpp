// orvel-physics2d-peer MANIFEST < LOG: rebuilds the manifest's 2D physics
// with Box2D alone (this program links no engine code, so the library's own
// routines run) and checks the pose lines a run of the scene logged
// ("pose frame F NAME steps N x X y Y angle DEGREES", read from standard
// input): each pose equals the peer's after N steps within 1e-5; until a
// body first touches anything its y follows free fall,
// y0 + g dt^2 n(n+1)/2, within 1e-5; at frame 180 every body is asleep with
// its angle within 0.01 radians and its core gap to what lies below in
// (0, 0.02] (two polygon skins), and later frames log the same poses.
// Prints a summary on stdout; exits 1 on a failed check, 2 on bad usage.
#include "Samples/Check/Physics2DPeerScene.h"
#include "Samples/Check/Physics2DPeerWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double kTolerance = 1e-5;
constexpr int kSettledFrame = 180;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

struct LoggedPose
{
    int frame = 0;
    std::string name;
    int steps = 0;
    double x = 0.0, y = 0.0, angle = 0.0; // angle in radians
    std::string line;
};

template <class... Values> std::string Text(const char* format, Values... values)
{
    char text[160];
    std::snprintf(text, sizeof(text), format, values...);
    return text;
}

bool ParsePose(const std::string& line, LoggedPose& pose)
{
    std::istringstream in(line);
    std::string pose_, frame, steps, x, y, angle;
    double degrees = 0.0;
    if (!(in >> pose_ >> frame >> pose.frame >> pose.name >> steps >> pose.steps >> x >> pose.x >> y >>
          pose.y >> angle >> degrees) ||
        pose_ != "pose" || frame != "frame" || steps != "steps" || x != "x" || y != "y" || angle != "angle")
        return false;
    pose.angle = degrees * kRadiansPerDegree;
    pose.line = line;
    return true;
}

class Checker
{
public:
    explicit Checker(const PeerScene& scene) : m_Scene(scene), m_World(scene) {}

    void Check(const LoggedPose& logged);
    void CheckSettled(const std::vector<LoggedPose>& poses);
    int Finish(size_t lineCount);

private:
    void Fail(const LoggedPose& logged, const std::string& what)
    {
        std::fprintf(stderr, "orvel-physics2d-peer: \"%s\": %s\n", logged.line.c_str(), what.c_str());
        ++m_Failures;
    }
    const PeerObject* FindObject(const std::string& name) const;
    double CoreGapBelow(const LoggedPose& logged, const std::vector<LoggedPose>& poses) const;

    const PeerScene& m_Scene;
    PeerWorld m_World;
    std::map<std::string, LoggedPose> m_Settled;
    int m_Failures = 0;
    int m_FreeFallLines = 0;
    double m_LargestDifference = 0.0;
};

const PeerObject* Checker::FindObject(const std::string& name) const
{
    for (const PeerObject& object : m_Scene.objects)
        if (object.name == name)
            return &object;
    return nullptr;
}

void Checker::Check(const LoggedPose& logged)
{
    if (logged.steps < m_World.GetStepCount())
        return Fail(logged, "the step counts go backwards");
    while (m_World.GetStepCount() < logged.steps)
        m_World.Step();
    PeerWorld::Pose pose;
    const PeerObject* object = FindObject(logged.name);
    if (object == nullptr || !m_World.FindPose(logged.name, pose))
        return Fail(logged, "no body of that name in the manifest");
    const double difference = std::max(
        {std::fabs(pose.x - logged.x), std::fabs(pose.y - logged.y), std::fabs(pose.angle - logged.angle)});
    m_LargestDifference = std::max(m_LargestDifference, difference);
    if (difference > kTolerance)
        Fail(logged, Text("Box2D alone has x %.9g y %.9g angle %.9g", pose.x, pose.y,
                          pose.angle / kRadiansPerDegree));
    if (!pose.touchedYet)
    {
        const double n = logged.steps;
        const double dt = m_Scene.fixedTimestep;
        const double fall =
            object->y + m_Scene.gravityY * object->body.gravityScale * dt * dt * n * (n + 1) / 2;
        ++m_FreeFallLines;
        if (std::fabs(logged.y - fall) > kTolerance)
            Fail(logged, Text("free fall gives y %.9g", fall));
    }
    if (logged.frame == kSettledFrame && pose.awake)
        Fail(logged, "the body is still awake");
    if (logged.frame > kSettledFrame)
    {
        auto settled = m_Settled.find(logged.name);
        if (settled == m_Settled.end() || settled->second.x != logged.x || settled->second.y != logged.y ||
            settled->second.angle != logged.angle || pose.awake)
            Fail(logged, "the body moved or woke after frame " + std::to_string(kSettledFrame));
    }
}

double Checker::CoreGapBelow(const LoggedPose& logged, const std::vector<LoggedPose>& poses) const
{
    // Half the vertical extent of a box turned by angle; its core, without the skin.
    auto extent = [](const PeerBox& box, double angle)
    { return 0.5 * (box.sizeX * std::fabs(std::sin(angle)) + box.sizeY * std::fabs(std::cos(angle))); };
    const PeerObject& self = *FindObject(logged.name);
    const double bottom = logged.y + self.box.offsetY - extent(self.box, logged.angle);
    double top = -std::numeric_limits<double>::infinity();
    for (const PeerObject& other : m_Scene.objects)
    {
        if (!other.hasBox || other.name == self.name)
            continue;
        double y = other.y, angle = other.angle;
        if (other.hasBody)
        {
            auto found = std::find_if(poses.begin(), poses.end(),
                                      [&](const LoggedPose& pose) { return pose.name == other.name; });
            if (found == poses.end())
                continue;
            y = found->y, angle = found->angle;
        }
        const double otherTop = y + other.box.offsetY + extent(other.box, angle);
        if (otherTop < logged.y)
            top = std::max(top, otherTop);
    }
    return bottom - top;
}

void Checker::CheckSettled(const std::vector<LoggedPose>& poses)
{
    for (const LoggedPose& logged : poses)
    {
        m_Settled[logged.name] = logged;
        if (std::fabs(logged.angle) > 0.01)
            Fail(logged, "the angle is not within 0.01 radians");
        const double gap = CoreGapBelow(logged, poses);
        if (!(gap > 0.0 && gap <= 0.02))
            Fail(logged, Text("the core gap to what lies below is %.9g, not in (0, 0.02]", gap));
    }
}

int Checker::Finish(size_t lineCount)
{
    size_t bodies = 0;
    for (const PeerObject& object : m_Scene.objects)
        bodies += object.hasBody ? 1 : 0;
    if (m_Settled.size() != bodies)
    {
        std::fprintf(stderr, "orvel-physics2d-peer: frame %d logged %zu of %zu bodies\n", kSettledFrame,
                     m_Settled.size(), bodies);
        ++m_Failures;
    }
    if (m_Failures > 0)
        return 1;
    std::printf(
        "orvel-physics2d-peer: %zu poses equal Box2D's within %g (largest difference %.3g), %d in free "
        "fall; at frame %d all %zu bodies asleep and resting, unchanged later\n",
        lineCount, kTolerance, m_LargestDifference, m_FreeFallLines, kSettledFrame, bodies);
    return 0;
}

int Usage(FILE* to, int code)
{
    std::fprintf(to,
                 "usage: orvel-physics2d-peer MANIFEST < LOG\n"
                 "Checks the pose lines of a run's LOG against the manifest's scene rebuilt with Box2D.\n");
    return code;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
        return Usage(stdout, 0);
    if (argc != 2)
        return Usage(stderr, 2);
    PeerScene scene;
    std::string error;
    if (!ReadPeerScene(argv[1], scene, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<LoggedPose> poses;
    for (std::string line; std::getline(std::cin, line);)
        if (LoggedPose pose; ParsePose(line, pose))
            poses.push_back(pose);
    if (poses.empty())
    {
        std::fprintf(stderr, "orvel-physics2d-peer: the log has no pose lines\n");
        return 1;
    }
    Checker checker(scene);
    std::vector<LoggedPose> settled;
    for (const LoggedPose& pose : poses)
    {
        if (pose.frame > kSettledFrame && !settled.empty())
        {
            checker.CheckSettled(settled);
            settled.clear();
        }
        if (pose.frame == kSettledFrame)
            settled.push_back(pose);
        checker.Check(pose);
    }
    if (!settled.empty())
        checker.CheckSettled(settled);
    return checker.Finish(poses.size());
}
