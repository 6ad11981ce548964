#pragma once

#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btTransform.h>

// The mass properties of a solid at density 1, from its geometry: volume,
// centre of mass and the inertia tensor about that centre, in the frame the
// solid was given in. Solids of one actor are moved into the actor's frame
// and summed by the parallel-axis theorem; the actor takes the sum's
// principal axes. Sums are in doubles; the results are exact for boxes,
// capsules and hulls (a hull's collision margin is no part of its mass).
namespace pkit
{
struct Tensor
{
    double m[3][3] = {};
};

struct MassProperties
{
    double volume = 0;
    double centre[3] = {};
    Tensor inertia; // about the centre
};

// A box of these half extents about its origin.
MassProperties BoxMassProperties(const Vec3& halfExtents);
// A capsule along x: a cylinder of length 2 halfHeight capped by hemispheres.
MassProperties CapsuleMassProperties(float radius, float halfHeight);
// The convex hull of the points, each scaled per axis; a volume of 0 when the
// points span no solid.
MassProperties HullMassProperties(const btAlignedObjectArray<btVector3>& points, const Vec3& scale);
// A box, capsule or convex mesh geometry (meshes at their scale); a volume of
// 0 for the other types, which have no mass.
MassProperties GeometryMassProperties(const Geometry& geometry);

// The same solid given in the frame in which pose places it.
MassProperties Transformed(const MassProperties& solid, const btTransform& pose);
// Both solids as one: volumes and centres summed, tensors moved to the
// common centre.
MassProperties Combined(const MassProperties& a, const MassProperties& b);
// The tensor about point instead of the centre, for the given mass spread
// over the solid's volume.
Tensor InertiaAbout(const MassProperties& solid, double mass, const btVector3& point);

// The principal moments and the rotation from the principal frame to the
// tensor's frame (tensor = R diag R^T). A tensor whose products are below
// 1e-4 of its trace is taken as diagonal already: that is the size of a
// hull's own rounding (Bullet's hull computer snaps points to a grid about a
// ten-thousandth of the hull's size), so a body with no preferred axes (a
// sphere's hull, a cube) keeps its own frame rather than one its rounding
// would pick, and the tensor changes by less than that part.
void PrincipalAxes(const Tensor& tensor, btVector3& moments, btQuaternion& rotation);
} // namespace pkit
