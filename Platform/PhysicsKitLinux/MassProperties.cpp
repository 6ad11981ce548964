/*
 * Computes volume, centre of mass and inertia of solids at density 1, in double precision. Box,
 * capsule and hull each have their own routine, and GeometryMassProperties picks one by geometry
 * type. A caller places each result with Transformed, merges them with Combined, scales to a real
 * mass with InertiaAbout and gets the axes from PrincipalAxes. Between these steps a tensor is
 * always about the solid's own centre of mass, so offsets enter only through the parallel-axis
 * term. A volume of 0 marks a solid without mass.
 */
#include "Platform/PhysicsKitLinux/MassProperties.h"

#include "Platform/PhysicsKitLinux/CollisionMesh.h"

#include <LinearMath/btConvexHullComputer.h>
#include <LinearMath/btMatrix3x3.h>

#include <cmath>
#include <initializer_list>

namespace pkit
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// The inertia tensor of second moments c (the integrals of x_i x_j).
Tensor InertiaOfMoments(const double c[3][3])
{
    Tensor t;
    // The diagonal becomes the sum of the other two moments: c = diag(1, 2, 3) has trace 6 and
    // gives diag(5, 4, 3). Off the diagonal only the sign changes.
    const double trace = c[0][0] + c[1][1] + c[2][2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.m[i][j] = (i == j ? trace : 0.0) - c[i][j];
    return t;
}

// Adds the parallel-axis term of volume v at offset d to t.
void AddOffset(Tensor& t, double v, const double d[3])
{
    // The term is v (|d|^2 I - d d^T). For v = 3 and d = (2, 0, 0) it adds nothing about x and 12
    // about y and z. The sign of d does not matter, since it enters squared.
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.m[i][j] += v * ((i == j ? dd : 0.0) - d[i] * d[j]);
}
} // namespace

MassProperties BoxMassProperties(const Vec3& halfExtents)
{
    const double x = halfExtents.x, y = halfExtents.y, z = halfExtents.z;
    MassProperties box;
    // Half extents make the familiar m/12 (height^2 + depth^2) into m/3 (y^2 + z^2). A box of half
    // extents 1 has volume 8 and 16/3 on each diagonal entry; the products stay 0 by symmetry.
    box.volume = 8 * x * y * z;
    box.inertia.m[0][0] = box.volume * (y * y + z * z) / 3;
    box.inertia.m[1][1] = box.volume * (x * x + z * z) / 3;
    box.inertia.m[2][2] = box.volume * (x * x + y * y) / 3;
    return box;
}

MassProperties CapsuleMassProperties(float radius, float halfHeight)
{
    // The capsule lies along x, so the first diagonal entry is the spin about its axis and the
    // other two are equal. The two hemispheres together count as one sphere in caps.
    const double r = radius, length = 2.0 * double(halfHeight);
    const double cylinder = kPi * r * r * length, caps = 4.0 / 3.0 * kPi * r * r * r;
    MassProperties capsule;
    capsule.volume = cylinder + caps;
    capsule.inertia.m[0][0] = cylinder * r * r / 2 + caps * 2 * r * r / 5;
    // Each hemisphere about its flat face's diameter is 2/5 m r^2 as a half
    // sphere; its centroid lies 3r/8 beyond the face, which sits length/2 out.
    const double cross = cylinder * (length * length / 12 + r * r / 4) +
                         caps * (2 * r * r / 5 + length * length / 4 + 3 * length * r / 8);
    // With halfHeight 0 this falls to 2/5 m r^2, the same as the x entry, as a sphere needs.
    capsule.inertia.m[1][1] = cross;
    capsule.inertia.m[2][2] = cross;
    return capsule;
}

// Builds the hull anew from the scaled points, then integrates over its faces. Every early return
// hands back the zero-volume default, so callers can test the volume alone.
MassProperties HullMassProperties(const btAlignedObjectArray<btVector3>& points, const Vec3& scale)
{
    MassProperties hull;
    if (points.size() < 4)
        return hull;
    btAlignedObjectArray<btVector3> scaled;
    scaled.resize(points.size());
    // Scaling comes before the hull is computed, so the tensor needs no correction for uneven
    // scales.
    for (int i = 0; i < points.size(); ++i)
        scaled[i] = points[i] * btVector3(scale.x, scale.y, scale.z);
    btConvexHullComputer computer;
    computer.compute(&scaled[0].x(), int(sizeof(btVector3)), scaled.size(), 0.0f, 0.0f);
    if (computer.vertices.size() < 4)
        return hull;
    // Sum the tetrahedra from a point inside to each fan triangle of each
    // face: their volumes, first and second moments.
    double inside[3] = {};
    // The mean of the vertices lies inside a convex hull, so all tetrahedra get the same sign.
    // Measuring from it also keeps the numbers small when the hull lies far from its origin; it is
    // added back to the centre at the end.
    for (int i = 0; i < computer.vertices.size(); ++i)
        for (int k = 0; k < 3; ++k)
            inside[k] += double(computer.vertices[i][k]) / computer.vertices.size();
    const auto vertex = [&](int index, double p[3])
    {
        for (int k = 0; k < 3; ++k)
            p[k] = double(computer.vertices[index][k]) - inside[k];
    };
    double volume = 0, first[3] = {}, second[3][3] = {};
    for (int f = 0; f < computer.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* start = &computer.edges[computer.faces[f]];
        double p[3][3];
        vertex(start->getSourceVertex(), p[0]);
        // The fan keeps the start edge's source as p[0] and walks the face until an edge leads
        // back to it. A face 0-1-2-3 starting with edge 0-1 gives the triangles (0, 1, 2) and (0,
        // 2, 3).
        for (const btConvexHullComputer::Edge* edge = start->getNextEdgeOfFace();
             edge->getTargetVertex() != start->getSourceVertex(); edge = edge->getNextEdgeOfFace())
        {
            vertex(edge->getSourceVertex(), p[1]);
            vertex(edge->getTargetVertex(), p[2]);
            // The determinant is six times the signed volume of the tetrahedron spanned by the
            // three corners and the inner point.
            const double det = p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                               p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                               p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
            volume += det / 6;
            for (int i = 0; i < 3; ++i)
            {
                const double sumI = p[0][i] + p[1][i] + p[2][i];
                // This is the volume det/6 times the centroid sum/4; the fourth corner is the
                // origin and adds nothing to the sum.
                first[i] += det * sumI / 24;
                // The tetrahedron (0, a, b, c): det/120 (sum of p p^T + (sum p)(sum p)^T).
                for (int j = 0; j < 3; ++j)
                {
                    const double sumJ = p[0][j] + p[1][j] + p[2][j];
                    const double squares = p[0][i] * p[0][j] + p[1][i] * p[1][j] + p[2][i] * p[2][j];
                    second[i][j] += det * (squares + sumI * sumJ) / 120;
                }
            }
        }
    }
    // The hull's face winding decides the sign; every sum flips with it.
    const double sign = volume < 0 ? -1.0 : 1.0;
    volume *= sign;
    // Written as a negation so that a NaN volume is refused along with zero; the division below
    // needs a positive value.
    if (!(volume > 0))
        return hull;
    double centre[3];
    for (int i = 0; i < 3; ++i)
        centre[i] = sign * first[i] / volume;
    // The second moments about the centre of mass, then inertia from them.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            second[i][j] = sign * second[i][j] - volume * centre[i] * centre[j];
    hull.volume = volume;
    // Only the centre needs the shift back: the tensor is about the centre of mass and does not
    // depend on where the origin lies.
    for (int i = 0; i < 3; ++i)
        hull.centre[i] = centre[i] + inside[i];
    hull.inertia = InertiaOfMoments(second);
    return hull;
}

MassProperties GeometryMassProperties(const Geometry& geometry)
{
    if (geometry.type == kGeometryBox)
        return BoxMassProperties(geometry.halfExtents);
    if (geometry.type == kGeometryCapsule)
        return CapsuleMassProperties(geometry.radius, geometry.halfHeight);
    if (geometry.type == kGeometryConvexMesh && geometry.convexMesh != nullptr)
        return HullMassProperties(geometry.convexMesh->getBulletPoints(), geometry.meshScale);
    // A convex mesh geometry without a mesh also ends here, with volume 0.
    return MassProperties{};
}

MassProperties Transformed(const MassProperties& solid, const btTransform& pose)
{
    // The volume is copied unchanged, which holds because the pose is a rotation and a
    // translation. The centre is rotated and shifted, while the tensor is only rotated, being
    // about the centre already.
    MassProperties moved = solid;
    const btMatrix3x3& r = pose.getBasis();
    for (int i = 0; i < 3; ++i)
    {
        moved.centre[i] = double(pose.getOrigin()[i]);
        for (int k = 0; k < 3; ++k)
            moved.centre[i] += double(r[i][k]) * solid.centre[k];
    }
    // R I R^T
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l)
                    sum += double(r[i][k]) * solid.inertia.m[k][l] * double(r[j][l]);
            moved.inertia.m[i][j] = sum;
        }
    return moved;
}

MassProperties Combined(const MassProperties& a, const MassProperties& b)
{
    MassProperties sum;
    sum.volume = a.volume + b.volume;
    // Two empty solids give an empty one, and the division below is avoided. With just one empty,
    // the other comes through unchanged, so an empty value can start a running sum.
    if (!(sum.volume > 0))
        return sum;
    for (int i = 0; i < 3; ++i)
        sum.centre[i] = (a.volume * a.centre[i] + b.volume * b.centre[i]) / sum.volume;
    // Each part's tensor is moved from its own centre to the common one before adding. Two parts
    // of volume 1 at x = 0 and x = 2 meet at x = 1, and each adds 1 about y and z.
    for (const MassProperties* part : {&a, &b})
    {
        double d[3];
        for (int i = 0; i < 3; ++i)
            d[i] = part->centre[i] - sum.centre[i];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                sum.inertia.m[i][j] += part->inertia.m[i][j];
        AddOffset(sum.inertia, part->volume, d);
    }
    return sum;
}

Tensor InertiaAbout(const MassProperties& solid, double mass, const btVector3& point)
{
    Tensor t;
    // Without volume the density is 0 and the solid's own tensor drops out, but the offset term
    // below still counts the mass as a point at the centre.
    const double density = solid.volume > 0 ? mass / solid.volume : 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.m[i][j] = density * solid.inertia.m[i][j];
    double d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = solid.centre[i] - double(point[i]);
    AddOffset(t, mass, d);
    return t;
}

void PrincipalAxes(const Tensor& tensor, btVector3& moments, btQuaternion& rotation)
{
    const double trace = tensor.m[0][0] + tensor.m[1][1] + tensor.m[2][2];
    const double products =
        std::fmax(std::fabs(tensor.m[0][1]), std::fmax(std::fabs(tensor.m[0][2]), std::fabs(tensor.m[1][2])));
    // The diagonal and identity are set first, as the answer for a tensor that is near enough
    // diagonal. With a trace of 300, products up to 0.03 are ignored.
    moments = btVector3(btScalar(tensor.m[0][0]), btScalar(tensor.m[1][1]), btScalar(tensor.m[2][2]));
    rotation = btQuaternion::getIdentity();
    if (products <= 1e-4 * std::fabs(trace))
        return;
    btMatrix3x3 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = btScalar(tensor.m[i][j]);
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    // Jacobi rotations turn m itself into the diagonal matrix and gather the rotation in axes, so
    // the moments are read from m afterwards. Moments and rotation must come from the same call to
    // stay matched.
    m.diagonalize(axes, btScalar(1e-7), 32);
    moments = btVector3(m[0][0], m[1][1], m[2][2]);
    axes.getRotation(rotation);
}
} // namespace pkit
