#include "Tools/OrvelBuild/FieldRanges.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tools/OrvelBuild/Manifest.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
constexpr double kNoBound = std::numeric_limits<double>::infinity();
// Lengths in the 3D world, bounded as the 2D body's limits are: a box 1e30 long
// posed its body at NaN from the first step.
constexpr double kMaxLength = 1e6;

// The player's own bounds, so the two cannot drift apart; where the player
// has none, the bounds of what the kit can run with.
constexpr FieldRange kFieldRanges[] = {
    {"Physics2DSettings", "m_VelocityIterations", 1, Physics2DSettings::kMaxIterations},
    {"Physics2DSettings", "m_PositionIterations", 1, Physics2DSettings::kMaxIterations},
    {"PhysicsManager", "m_SolverIterationCount", 1, PhysicsManager::kMaxSolverIterations},
    // The player keeps its former offset for one not above 0.
    {"PhysicsManager", "m_DefaultContactOffset", 0, kMaxLength, true},
    {"Rigidbody2D", "m_Mass", Rigidbody2D::kMinMass, Rigidbody2D::kMaxMass},
    {"Rigidbody2D", "m_LinearDrag", 0, Rigidbody2D::kMaxDrag},
    {"Rigidbody2D", "m_AngularDrag", 0, Rigidbody2D::kMaxDrag},
    {"Rigidbody2D", "m_GravityScale", -Rigidbody2D::kMaxGravityScale, Rigidbody2D::kMaxGravityScale},
    {"Rigidbody", "m_Mass", Rigidbody::kMinimumMass, Rigidbody::kMaximumMass},
    // Dampings: the kit takes one below 0 as none.
    {"Rigidbody", "m_Drag", 0, kNoBound},
    {"Rigidbody", "m_AngularDrag", 0, kNoBound},
    // A negative size is a box of its absolute size.
    {"BoxCollider", "m_Size.x", -kMaxLength, kMaxLength},
    {"BoxCollider", "m_Size.y", -kMaxLength, kMaxLength},
    {"BoxCollider", "m_Size.z", -kMaxLength, kMaxLength},
    {"AudioManager", "m_SampleRate", 0, AudioManager::kMaxSampleRate},
    {"AudioManager", "m_DSPBufferSize", 0, AudioManager::kMaxDSPBufferSize},
    {"AudioManager", "m_VirtualVoiceCount", 1, AudioManager::kMaxVirtualVoices},
    {"AudioManager", "m_RealVoiceCount", 1, AudioManager::kMaxRealVoices},
    {"AudioSource", "MinDistance", 0, kNoBound},
};

// The number as the field stores it (fields are floats or 32-bit integers, exact as floats in the
// ranges), so a manifest's 1e-7 meets a bound of 1e-7f.
double Stored(double number)
{
    return std::fabs(number) <= FLT_MAX ? double(float(number)) : number;
}
} // namespace

std::span<const FieldRange> FieldRanges()
{
    return kFieldRanges;
}

std::string RangeText(const FieldRange& range)
{
    const std::string low = NumberText(range.low);
    if (range.high == kNoBound)
        return (range.aboveLow ? "above " : "at least ") + low;
    if (range.aboveLow)
        return "above " + low + ", at most " + NumberText(range.high);
    return low + " to " + NumberText(range.high);
}

void CheckFieldRanges(const toml::table& fields, const std::string& className, const std::string& key)
{
    for (const FieldRange& range : kFieldRanges)
    {
        if (className != range.className)
            continue;
        const toml::node* value = AtPath(fields, range.field);
        const std::optional<double> number = value != nullptr ? value->value<double>() : std::nullopt;
        // Absent, of the wrong kind or not finite: the field encoder refuses what needs refusing.
        if (!number || !std::isfinite(*number))
            continue;
        const double stored = Stored(*number);
        if ((range.aboveLow ? stored <= range.low : stored < range.low) || stored > range.high)
            FailAt(*value, Joined(key, range.field),
                   "expected " + RangeText(range) + ", found " + NumberText(*number));
    }
}
