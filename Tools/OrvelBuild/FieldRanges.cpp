#include "Tools/OrvelBuild/FieldRanges.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tools/OrvelBuild/Manifest.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace
{
// The player's own bounds, so the two cannot drift apart.
constexpr FieldRange kFieldRanges[] = {
    {"Physics2DSettings", "m_VelocityIterations", 1, Physics2DSettings::kMaxIterations},
    {"Physics2DSettings", "m_PositionIterations", 1, Physics2DSettings::kMaxIterations},
    {"PhysicsManager", "m_SolverIterationCount", 1, PhysicsManager::kMaxSolverIterations},
    {"Rigidbody2D", "m_Mass", Rigidbody2D::kMinMass, Rigidbody2D::kMaxMass},
    {"Rigidbody2D", "m_LinearDrag", 0, Rigidbody2D::kMaxDrag},
    {"Rigidbody2D", "m_AngularDrag", 0, Rigidbody2D::kMaxDrag},
    {"Rigidbody2D", "m_GravityScale", -Rigidbody2D::kMaxGravityScale, Rigidbody2D::kMaxGravityScale},
    {"AudioManager", "m_VirtualVoiceCount", 1, AudioManager::kMaxVirtualVoices},
    {"AudioManager", "m_RealVoiceCount", 1, AudioManager::kMaxRealVoices},
};

// Whole numbers in full ("1000000"), others in six digits ("0.0001", a float bound's own digits).
std::string NumberText(double number)
{
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return std::to_string(int64_t(number));
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", number);
    return text;
}
} // namespace

std::span<const FieldRange> FieldRanges()
{
    return kFieldRanges;
}

std::string RangeText(const FieldRange& range)
{
    return NumberText(range.low) + " to " + NumberText(range.high);
}

void CheckFieldRanges(const toml::table& fields, const std::string& className, const std::string& key)
{
    for (const FieldRange& range : kFieldRanges)
    {
        if (className != range.className)
            continue;
        const toml::node* value = fields.get(range.field);
        const std::optional<double> number = value != nullptr ? value->value<double>() : std::nullopt;
        // Absent, of the wrong kind or not finite: the field encoder refuses what needs refusing.
        if (!number || !std::isfinite(*number))
            continue;
        if (*number < range.low || *number > range.high)
            FailAt(*value, Joined(key, range.field),
                   "expected " + RangeText(range) + ", found " + NumberText(*number));
    }
}
