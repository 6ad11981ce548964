// orvel-physics2d-peer MANIFEST < LOG: rebuilds the manifest's 2D physics
// with Box2D alone (this program links no engine code, so the library's own
// routines run) and checks the pose lines a run of the scene logged
// ("pose frame F NAME steps N x X y Y angle DEGREES", read from standard
// input): each pose equals the peer's after N steps within 1e-5; until a
// body first touches anything its y follows free fall,
// y0 + g dt^2 n(n+1)/2, within 1e-5; at frame 180 every body is asleep with
// its angle within 0.01 radians and its core gap to what lies below in
// (0, 0.02] (two polygon skins), and later frames log the same poses.
// It also checks the 2D message lines ("contact2d KIND NAME steps N x X y Y
// other OTHER ox OX oy OY ...", "trigger2d KIND NAME steps N other OTHER"):
// testing each step's final poses with the library's own b2CollidePolygons
// (b2TestOverlap for a sensor), an Enter comes in the step whose poses first
// touch, with the logged core gap at most the two skins (0.02) and the
// logged positions the peer's; an Exit in the step whose poses first part;
// a collision Stay only while the pair touches with an awake side; and every
// pair that starts touching gets an Enter. Each "touch NAME hit HIT" line
// must name its own box.
// Prints a summary on stdout; exits 1 on a failed check, 2 on bad usage.
#include "Samples/Check/Physics2DPeerScene.h"
#include "Samples/Check/Physics2DPeerWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <set>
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

// A 2D collision or trigger message line.
struct LoggedMessage
{
    bool trigger = false;
    std::string kind, name, other;
    int steps = 0;
    double x = 0.0, y = 0.0, ox = 0.0, oy = 0.0;
    std::string line;
};

bool ParseMessage(const std::string& line, LoggedMessage& message)
{
    std::istringstream in(line);
    std::string head, steps, other;
    if (!(in >> head >> message.kind >> message.name >> steps >> message.steps) || steps != "steps" ||
        (head != "contact2d" && head != "trigger2d"))
        return false;
    message.trigger = head == "trigger2d";
    message.line = line;
    if (message.trigger)
        return static_cast<bool>(in >> other >> message.other) && other == "other";
    std::string x, y, ox, oy;
    return (in >> x >> message.x >> y >> message.y >> other >> message.other >> ox >> message.ox >> oy >>
            message.oy) &&
           x == "x" && y == "y" && other == "other" && ox == "ox" && oy == "oy";
}

class Checker
{
public:
    explicit Checker(const PeerScene& scene) : m_Scene(scene), m_World(scene)
    {
        // Two colliders without bodies never touch.
        for (size_t i = 0; i < scene.objects.size(); ++i)
            for (size_t j = i + 1; j < scene.objects.size(); ++j)
                if (scene.objects[i].hasBox && scene.objects[j].hasBox &&
                    (scene.objects[i].hasBody || scene.objects[j].hasBody))
                    m_Pairs.push_back({scene.objects[i].name, scene.objects[j].name});
    }

    void Check(const LoggedPose& logged);
    void CheckMessage(const LoggedMessage& logged);
    void CheckTouch(const std::string& line);
    void CheckSettled(const std::vector<LoggedPose>& poses);
    int Finish(size_t lineCount);

private:
    template <class Logged> void Fail(const Logged& logged, const std::string& what)
    {
        std::fprintf(stderr, "orvel-physics2d-peer: \"%s\": %s\n", logged.line.c_str(), what.c_str());
        ++m_Failures;
    }
    const PeerObject* FindObject(const std::string& name) const;
    // Steps the peer to the logged count, noting the steps at which pairs start and stop touching.
    bool StepTo(int steps);
    static std::string PairKey(const std::string& a, const std::string& b)
    {
        return a < b ? a + "|" + b : b + "|" + a;
    }
    struct PairState
    {
        std::string a, b;
        bool touching = false;
        int started = -1, ended = -1;
    };
    PairState* FindPair(const std::string& a, const std::string& b);
    double CoreGapBelow(const LoggedPose& logged, const std::vector<LoggedPose>& poses) const;

    const PeerScene& m_Scene;
    PeerWorld m_World;
    std::map<std::string, LoggedPose> m_Settled;
    int m_Failures = 0;
    int m_FreeFallLines = 0;
    double m_LargestDifference = 0.0;
    std::vector<PairState> m_Pairs;
    std::vector<std::pair<std::string, int>> m_Starts; // pair key, step
    std::set<std::pair<std::string, int>> m_Entered;
    int m_MessageLines = 0;
    int m_TouchLines = 0;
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
    if (!StepTo(logged.steps))
        return Fail(logged, "the step counts go backwards");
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

bool Checker::StepTo(int steps)
{
    if (steps < m_World.GetStepCount())
        return false;
    while (m_World.GetStepCount() < steps)
    {
        m_World.Step();
        const int step = m_World.GetStepCount();
        for (PairState& pair : m_Pairs)
        {
            const bool touching = m_World.Touching(pair.a, pair.b);
            if (touching && !pair.touching)
            {
                pair.started = step;
                m_Starts.emplace_back(PairKey(pair.a, pair.b), step);
            }
            if (!touching && pair.touching)
                pair.ended = step;
            pair.touching = touching;
        }
    }
    return true;
}

Checker::PairState* Checker::FindPair(const std::string& a, const std::string& b)
{
    for (PairState& pair : m_Pairs)
        if ((pair.a == a && pair.b == b) || (pair.a == b && pair.b == a))
            return &pair;
    return nullptr;
}

void Checker::CheckMessage(const LoggedMessage& logged)
{
    ++m_MessageLines;
    if (!StepTo(logged.steps))
        return Fail(logged, "the step counts go backwards");
    PairState* pair = FindPair(logged.name, logged.other);
    if (pair == nullptr)
        return Fail(logged, "no pair of boxes of those names that may touch");
    if (logged.kind == "Enter")
    {
        m_Entered.emplace(PairKey(logged.name, logged.other), logged.steps);
        if (!pair->touching || pair->started != logged.steps)
            return Fail(logged, Text("Box2D alone's poses first touch at step %d", pair->started));
    }
    else if (logged.kind == "Exit")
    {
        if (pair->touching || pair->ended != logged.steps)
            return Fail(logged, Text("Box2D alone's poses part at step %d", pair->ended));
    }
    else if (logged.kind == "Stay")
    {
        if (!pair->touching)
            return Fail(logged, "Box2D alone's poses do not touch");
        PeerWorld::Pose a{}, b{};
        const bool awakeA = m_World.FindPose(logged.name, a) && a.awake;
        const bool awakeB = m_World.FindPose(logged.other, b) && b.awake;
        if (!logged.trigger && !awakeA && !awakeB)
            return Fail(logged, "both sides sleep");
    }
    else
        return Fail(logged, "an unknown message kind");
    if (logged.trigger)
        return;
    // The logged positions are the step's poses, and an Enter's core gap is within the two skins.
    const PeerObject& self = *FindObject(logged.name);
    const PeerObject& other = *FindObject(logged.other);
    double angle[2] = {self.angle, other.angle};
    PeerWorld::Pose pose{};
    const std::pair<const PeerObject*, std::pair<double, double>> sides[2] = {
        {&self, {logged.x, logged.y}}, {&other, {logged.ox, logged.oy}}};
    for (int i = 0; i < 2; ++i)
        if (m_World.FindPose(sides[i].first->name, pose))
        {
            angle[i] = pose.angle;
            if (std::max(std::fabs(pose.x - sides[i].second.first),
                         std::fabs(pose.y - sides[i].second.second)) > kTolerance)
                Fail(logged, Text("Box2D alone has %s at x %.9g y %.9g", sides[i].first->name.c_str(), pose.x,
                                  pose.y));
        }
    if (logged.kind != "Enter")
        return;
    auto extent = [](const PeerBox& box, double turn, bool vertical)
    {
        const double c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
        return 0.5 * (vertical ? box.sizeX * s + box.sizeY * c : box.sizeX * c + box.sizeY * s);
    };
    const double gapX = std::fabs(logged.x + self.box.offsetX - logged.ox - other.box.offsetX) -
                        extent(self.box, angle[0], false) - extent(other.box, angle[1], false);
    const double gapY = std::fabs(logged.y + self.box.offsetY - logged.oy - other.box.offsetY) -
                        extent(self.box, angle[0], true) - extent(other.box, angle[1], true);
    if (std::max(gapX, gapY) > 0.02 + kTolerance)
        Fail(logged, Text("the logged core gap %.9g is wider than the two skins", std::max(gapX, gapY)));
}

void Checker::CheckTouch(const std::string& line)
{
    ++m_TouchLines;
    std::istringstream in(line);
    std::string touch, name, hit, found;
    if (!(in >> touch >> name >> hit >> found) || hit != "hit" || found != name)
    {
        std::fprintf(stderr, "orvel-physics2d-peer: \"%s\": the point query did not find the box itself\n",
                     line.c_str());
        ++m_Failures;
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
    for (const auto& start : m_Starts)
        if (m_Entered.count(start) == 0)
        {
            std::fprintf(stderr,
                         "orvel-physics2d-peer: the pair %s starts touching at step %d without an Enter\n",
                         start.first.c_str(), start.second);
            ++m_Failures;
        }
    if (m_TouchLines != static_cast<int>(bodies))
    {
        std::fprintf(stderr, "orvel-physics2d-peer: %d touch lines for %zu bodies\n", m_TouchLines, bodies);
        ++m_Failures;
    }
    if (m_Failures > 0)
        return 1;
    std::printf(
        "orvel-physics2d-peer: %zu poses equal Box2D's within %g (largest difference %.3g), %d in free "
        "fall; at frame %d all %zu bodies asleep and resting, unchanged later; %d message lines in Box2D's "
        "steps (%zu pairs entered), %d touch lines on their own boxes\n",
        lineCount, kTolerance, m_LargestDifference, m_FreeFallLines, kSettledFrame, bodies, m_MessageLines,
        m_Starts.size(), m_TouchLines);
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
    // The log in its order: poses, messages and touches interleave by step.
    std::vector<std::string> lines;
    size_t poseCount = 0;
    for (std::string line; std::getline(std::cin, line);)
    {
        LoggedPose pose;
        poseCount += ParsePose(line, pose) ? 1 : 0;
        lines.push_back(line);
    }
    if (poseCount == 0)
    {
        std::fprintf(stderr, "orvel-physics2d-peer: the log has no pose lines\n");
        return 1;
    }
    Checker checker(scene);
    std::vector<LoggedPose> settled;
    for (const std::string& line : lines)
    {
        LoggedMessage message;
        if (ParseMessage(line, message))
        {
            checker.CheckMessage(message);
            continue;
        }
        if (line.rfind("touch ", 0) == 0)
        {
            checker.CheckTouch(line);
            continue;
        }
        LoggedPose pose;
        if (!ParsePose(line, pose))
            continue;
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
    return checker.Finish(poseCount);
}
