/*
 * Rays with a normalized direction, and planes held as a normal and a distance such that
 * Dot(normal, p) + distance is 0 for points p on the plane.
 */
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Math/ScriptString.h"

namespace OrvelEngine
{
namespace
{
constexpr const char* kRayFormat = "Origin: {0}, Dir: {1}";
} // namespace

Ray::Ray(Vector3 from, Vector3 towards) : origin(from), direction(Vector3::NormalizedOf(towards))
{
}

Vector3 Ray::GetPoint(float distance) const
{
    return Vector3::Add(origin, Vector3::Multiply(direction, distance));
}
calvex::Ref<calvex::String> Ray::ToString() const
{
    return ScriptString::Format(kRayFormat, {origin.ToString(), direction.ToString()});
}

// distance is computed from the stored, normalized normal, so normal has to be initialized first.
// Normal (0, 2, 0) through (0, 3, 0) gives (0, 1, 0) and distance -3.
Plane::Plane(Vector3 n, Vector3 point)
    : normal(Vector3::NormalizedOf(n)), distance(-Vector3::Dot(normal, point))
{
}

Plane::Plane(Vector3 n, float d) : normal(Vector3::NormalizedOf(n)), distance(d)
{
}

Plane::Plane(Vector3 a, Vector3 b, Vector3 c)
    : normal(Vector3::NormalizedOf(Vector3::Cross(Vector3::Subtract(b, a), Vector3::Subtract(c, a)))),
      distance(-Vector3::Dot(normal, a))
{
}

bool Plane::Raycast(Ray ray, float& enter) const
{
    const float vdot = Vector3::Dot(ray.direction, normal);
    // From (0, 5, 0) straight down onto the plane y = 3, vdot is -1 and ndot is -5 + 3 = -2, so
    // enter is 2. A plane behind the origin gives a negative enter and false.
    const float ndot = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(vdot, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = ndot / vdot;
    return enter > 0.0f;
}
} // namespace OrvelEngine
