/*
 * Recomputes, from the description's numbers and the logged clock and source values, how one
 * hair's pendulum and one pose's cross-fade should run, and compares the results with a log's
 * "pose:" lines. CheckCharacterModelPose reads both inputs and turns away those the checks cannot
 * work on; CheckPendulum and CheckPose rely on that and walk the frames in log order, since each
 * step builds on the one before. The first disagreement ends the run with its reason in the report
 * string, which on success holds a summary instead.
 */
#include "Samples/Check/CharacterModelPose.h"

#include "Tools/CharacterModelWriter/ModelDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace
{
// One "pose:" line: the clock in milliseconds, the hair's input and output values, then three part
// opacities.
struct LoggedFrame
{
    int frame = 0;
    long long clock = 0;
    double source = 0, target = 0, first = 0, second = 0, linked = 0;
};

// Position and velocity, each with its value from the last step, so that Step can work by
// differences.
struct Point
{
    double x = 0, y = 0, vx = 0, vy = 0, lastX = 0, lastY = 0, lastVx = 0, lastVy = 0;
};

// The two-point pendulum of one hair, in double precision.
class Pendulum
{
public:
    // The weight starts straight below a suspension at the origin, y growing downwards. Setting
    // lastY as well keeps the first step from seeing a jump. The hair is held by reference and
    // must outlive the pendulum.
    Pendulum(const PuppetWriter::Hair& hair) : m_Hair(hair) { m_Weight.y = m_Weight.lastY = hair.length; }

    // The target's value before the parameter's clamp and blend.
    double Update(double sourceValue, long long clock)
    {
        // The first call only sets the clock and the rod's length; NaN tells the caller that there
        // is no value yet.
        if (!m_Started)
        {
            m_Started = true;
            m_Last = clock;
            m_Rod = std::hypot(m_Suspension.x - m_Weight.x, m_Suspension.y - m_Weight.y);
            return std::nan("");
        }
        const double dt = double(clock - m_Last) / 1000.0;
        // A repeated clock leaves the state alone and gives the last angle or velocity again, as
        // Step divides by dt.
        if (dt != 0)
        {
            // Last source first, so where two drive the same quantity the one listed first has the
            // final say. Each closes its weight's share of the gap: from 0 towards 10 at weight
            // 0.5 gives 5.
            for (auto it = m_Hair.sources.rbegin(); it != m_Hair.sources.rend(); ++it)
            {
                double& driven = it->kind == "y"       ? m_Suspension.y
                                 : it->kind == "angle" ? m_Offset
                                                       : m_Suspension.x;
                driven += (it->scale * sourceValue - driven) * it->weight;
            }
            Step(dt);
            // Degrees from hanging straight down, positive towards +x: a weight at (1, 1) under a
            // suspension at (0, 0) gives 45.
            m_Angle = std::atan2(m_Suspension.x - m_Weight.x, -(m_Suspension.y - m_Weight.y)) * -180.0 / M_PI;
            m_Velocity = (m_Angle - m_PreviousAngle) / dt;
            m_PreviousAngle = m_Angle;
        }
        m_Last = clock;
        const PuppetWriter::PendulumInput& target = m_Hair.targets.front();
        return target.scale * (target.kind == "angle" ? m_Angle : m_Velocity);
    }

private:
    void Step(double dt)
    {
        const double k = 1.0 / dt, mass = m_Hair.mass;
        Point& s = m_Suspension;
        Point& w = m_Weight;
        s.vx = (s.x - s.lastX) * k;
        s.vy = (s.y - s.lastY) * k;
        // The suspension's change of velocity acts on the weight as an inertial force, so it must
        // be taken before the last values are overwritten.
        const double sfx = (s.vx - s.lastVx) * k * mass, sfy = (s.vy - s.lastVy) * k * mass;
        s.lastX = s.x, s.lastY = s.y, s.lastVx = s.vx, s.lastVy = s.vy;
        const double theta = std::atan2(s.y - w.y, s.x - w.x);
        const double sine = std::sin(-theta), cosine = std::cos(-theta);
        // Gravity's part across the rod: zero when the weight hangs straight down and the offset,
        // in degrees, is 0. An offset tilts the direction of rest.
        const double g = 9.8 * mass * std::cos(-theta - m_Offset * 0.017453292);
        const double fx = sine * g - sine * sine * sfx - m_Hair.resistance * w.vx;
        const double fy = cosine * g - cosine * sine * sfy - m_Hair.resistance * w.vy;
        w.x += (w.vx + fx / mass * dt) * dt;
        w.y += (w.vy + fy / mass * dt) * dt;
        // The free move stretches the rod, so the weight is pulled back to its length, or put
        // straight below if it landed on the suspension. Velocity is then taken from the corrected
        // position.
        const double d = std::hypot(w.x - s.x, w.y - s.y);
        w.x = d == 0 ? s.x : s.x + (w.x - s.x) * m_Rod / d;
        w.y = d == 0 ? s.y + m_Rod : s.y + (w.y - s.y) * m_Rod / d;
        w.vx = (w.x - w.lastX) * k;
        w.vy = (w.y - w.lastY) * k;
        w.lastX = w.x, w.lastY = w.y, w.lastVx = w.vx, w.lastVy = w.vy;
    }

    const PuppetWriter::Hair& m_Hair;
    Point m_Suspension, m_Weight;
    double m_Rod = 0, m_Offset = 0, m_Angle = 0, m_PreviousAngle = 0, m_Velocity = 0;
    long long m_Last = 0;
    bool m_Started = false;
};

// The largest opacity a part behind the visible one keeps, as the pose fades.
double BehindLimit(double shown)
{
    // Both branches come to 1 - shown. What shines through both parts, (1 - a) * (1 - shown), is
    // then capped at 0.15: at shown 0.5, a goes from 0.5 to 1 - 0.15 / 0.5 = 0.7. At shown 1 the
    // product is 0, so the division is not reached.
    double a = shown < 0.5 ? shown * (0.5 - 1) / 0.5 + 1 : (1 - shown) * 0.5 / (1 - 0.5);
    if ((1 - a) * (1 - shown) > 0.15)
        a = 1 - 0.15 / (1 - shown);
    return a;
}

// Lines that do not yield all seven values are skipped. A file that cannot be opened never reaches
// its end, so the result is false.
bool ReadLog(const std::string& path, std::vector<LoggedFrame>& frames)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        LoggedFrame f;
        if (std::sscanf(line.c_str(), "pose: frame %d clock %lld source %lf hair %lf parts %lf %lf %lf",
                        &f.frame, &f.clock, &f.source, &f.target, &f.first, &f.second, &f.linked) == 7)
            frames.push_back(f);
    }
    return bool(in.eof());
}

// Always false, so that a check can return it directly; the format must take exactly two doubles.
bool Fail(std::string& report, const LoggedFrame& f, const char* format, double want, double got)
{
    char text[256];
    std::snprintf(text, sizeof text, format, want, got);
    report = "frame " + std::to_string(f.frame) + ": " + text;
    return false;
}

bool CheckPendulum(const PuppetWriter::ModelDescription& d, const std::vector<LoggedFrame>& frames,
                   std::string& report)
{
    const PuppetWriter::Hair& hair = d.character.physics->front();
    const PuppetWriter::PendulumInput& target = hair.targets.front();
    const auto declared = std::find_if(d.data.parameters.begin(), d.data.parameters.end(),
                                       [&](const auto& p) { return p.id == target.id; });
    if (declared == d.data.parameters.end())
        return (report = "the hair's target " + target.id + " is no parameter of the model"), false;
    Pendulum pendulum(hair);
    for (size_t i = 0; i < frames.size() && i < 30; ++i)
    {
        const double value = pendulum.Update(frames[i].source, frames[i].clock);
        // NaN, on the first frame, stands for the parameter's default. Later values are blended
        // with the default by the target's weight, then clamped to the parameter's range.
        const double want =
            std::isnan(value)
                ? declared->defaultValue
                : std::clamp(declared->defaultValue * (1 - target.weight) + value * target.weight,
                             double(declared->minimum), double(declared->maximum));
        if (std::fabs(want - frames[i].target) > 1e-3)
            return Fail(report, frames[i], "the pendulum gives %.6f, the log %.6f", want, frames[i].target);
    }
    return true;
}

bool CheckPose(const PuppetWriter::ModelDescription& d, const std::vector<LoggedFrame>& frames,
               std::string& report)
{
    const double fade = d.character.pose->fade.value_or(500) / 1000.0;
    const auto shown =
        std::find_if(frames.begin(), frames.end(), [](const LoggedFrame& f) { return f.second > 0; });
    // The fade needs a frame before it, because the code below reads the frame before shown.
    if (shown == frames.begin() || shown == frames.end())
        return (report = "the second part never starts to show after the first frame"), false;
    long long full = -1;
    for (auto f = frames.begin(); f != frames.end(); ++f)
    {
        if (std::fabs(f->linked - f->first) > 1e-6)
            return Fail(report, *f, "the linked part is at %.6f where the first is at %.6f", f->first,
                        f->linked);
        if (f < shown)
        {
            if (f->first != 1 || f->second != 0)
                return Fail(report, *f, "before the fade the parts are at 1 and 0, not %.6f and %.6f",
                            f->first, f->second);
            continue;
        }
        const LoggedFrame& last = *(f - 1);
        const double dt = double(f->clock - last.clock) / 1000.0;
        // Steps from the logged opacity, not the computed one, so rounding does not build up over
        // the frames.
        const double second = std::min(1.0, last.second + dt / fade);
        if (std::fabs(second - f->second) > 1e-5)
            return Fail(report, *f, "the second part should be at %.6f, not %.6f", second, f->second);
        // The minimum keeps the first part from rising again during the fade.
        const double first = std::min(last.first, BehindLimit(f->second));
        if (std::fabs(first - f->first) > 1e-5)
            return Fail(report, *f, "the first part should be at %.6f, not %.6f", first, f->first);
        if (f->second >= 1 && full < 0)
            full = f->clock - (shown - 1)->clock;
        if (f->second >= 1 && f->first != 0)
            return Fail(report, *f, "with the second part full the first is at %.6f, not %.6f", 0, f->first);
    }
    // Whole frames may overrun the fade by up to one interval: at 500 ms and 16 ms frames, 32
    // steps take 512 ms, within 516.
    const long long frameMillis = shown->clock - (shown - 1)->clock;
    if (full < 0 || double(full) > fade * 1000 + double(frameMillis))
        return (report = "the second part is not full within the fade time"), false;
    return true;
}
} // namespace

bool CheckCharacterModelPose(const std::string& description, const std::string& log, std::string& report)
{
    const PuppetWriter::DescriptionRead read = PuppetWriter::ReadDescription(description);
    if (read.error)
        return (report = read.error->Describe()), false;
    const PuppetWriter::ModelDescription& d = read.description;
    // The order matters: each test guards the next, and the checks use front() and the pose
    // without testing again.
    if (!d.character.physics || d.character.physics->empty() ||
        d.character.physics->front().targets.empty() || !d.character.pose)
        return (report = description + ": the description has no hair with a target, or no pose"), false;
    std::vector<LoggedFrame> frames;
    if (!ReadLog(log, frames) || frames.size() < 30)
        return (report = log + ": fewer than 30 pose lines"), false;
    if (!CheckPendulum(d, frames, report) || !CheckPose(d, frames, report))
        return false;
    report = std::to_string(frames.size()) +
             " pose lines: the pendulum agrees over the first 30 frames and the "
             "parts cross-fade as the pose fades them";
    return true;
}
