/*
 * Computes the centre of mass, principal axes and moments of inertia per unit mass of a box or a
 * convex hull. A box has a closed formula. A hull is cut into surface triangles, whose
 * contributions add up to integrals over the solid; these give a tensor about the centre of mass,
 * which is then turned into axes and moments. Callers scale the moments by the mass.
 */
#include "Samples/Check/PhysicsPeerInertia.h"

#include <cmath>

namespace
{
// Sums of w0, w1, w2 a triangle's integrals need (per axis).
struct Sums
{
    double f1, f2, f3, g0, g1, g2;
};

// Builds f1, f2 and f3 as the sums of all products of one, two and three of the values, repeats
// allowed, each from the one before. For 1, 2, 3 they are 6, 25 and 90, and g0 is 25 + 1 * (6 + 1)
// = 32.
Sums SumsOf(double w0, double w1, double w2)
{
    Sums s;
    const double t0 = w0 + w1, t1 = w0 * w0, t2 = t1 + w1 * t0;
    s.f1 = t0 + w2;
    s.f2 = t2 + w2 * s.f1;
    s.f3 = w0 * t1 + w1 * t2 + w2 * s.f2;
    s.g0 = s.f2 + w0 * (s.f1 + w0);
    s.g1 = s.f2 + w1 * (s.f1 + w1);
    s.g2 = s.f2 + w2 * (s.f1 + w2);
    return s;
}

// Products of inertia up to 1e-4 of the trace count as rounding noise and the axes stay unrotated.
// Without this, a nearly round hull, whose moments are almost equal, could get arbitrary axes. A
// solid sphere of radius 0.5 has 0.1 per axis, so its limit is 3e-5.
void Principal(const btMatrix3x3& tensor, const btVector3& centre, btTransform& principal, btVector3& moments)
{
    const btScalar products =
        std::fmax(std::fabs(tensor[0][1]), std::fmax(std::fabs(tensor[0][2]), std::fabs(tensor[1][2])));
    btMatrix3x3 diagonal = tensor;
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    if (products > 1e-4f * (tensor[0][0] + tensor[1][1] + tensor[2][2]))
        diagonal.diagonalize(axes, btScalar(1e-7), 32);
    moments = btVector3(diagonal[0][0], diagonal[1][1], diagonal[2][2]);
    principal = btTransform(axes, centre);
}
} // namespace

// Half extents of 0.5 give (0.25 + 0.25) / 3 = 1/6 on each axis.
void PeerBoxInertia(const btVector3& halfExtents, btTransform& principal, btVector3& moments)
{
    const btVector3 h2 = halfExtents * halfExtents;
    moments = btVector3(h2.y() + h2.z(), h2.x() + h2.z(), h2.x() + h2.y()) / btScalar(3);
    principal = btTransform::getIdentity();
}

void PeerHullInertia(const btConvexHullComputer& hull, btTransform& principal, btVector3& moments)
{
    // 1, x, y, z, x^2, y^2, z^2, xy, yz, zx over the solid.
    double integral[10] = {};
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
        const btVector3& p0 = hull.vertices[start->getSourceVertex()];
        // Fans the face out from p0: a face A, B, C, D yields A, B, C and A, C, D, and the walk
        // ends at the edge that leads back to A.
        for (const btConvexHullComputer::Edge* edge = start->getNextEdgeOfFace();
             edge->getTargetVertex() != start->getSourceVertex(); edge = edge->getNextEdgeOfFace())
        {
            const btVector3& p1 = hull.vertices[edge->getSourceVertex()];
            const btVector3& p2 = hull.vertices[edge->getTargetVertex()];
            double x[3], y[3], z[3];
            for (int k = 0; k < 3; ++k)
            {
                const btVector3& p = k == 0 ? p0 : k == 1 ? p1 : p2;
                x[k] = p.x();
                y[k] = p.y();
                z[k] = p.z();
            }
            const double a1 = x[1] - x[0], b1 = y[1] - y[0], c1 = z[1] - z[0];
            const double a2 = x[2] - x[0], b2 = y[2] - y[0], c2 = z[2] - z[0];
            // The cross product of two edges: its length is twice the triangle's area, so larger
            // triangles weigh more and a degenerate one adds nothing.
            const double d0 = b1 * c2 - b2 * c1, d1 = a2 * c1 - a1 * c2, d2 = a1 * b2 - a2 * b1;
            const Sums sx = SumsOf(x[0], x[1], x[2]), sy = SumsOf(y[0], y[1], y[2]),
                       sz = SumsOf(z[0], z[1], z[2]);
            // The divergence theorem turns each volume integral into a sum over the surface. The
            // triangle (1, 0, 0), (0, 1, 0), (0, 0, 1) has d0 = 1 and f1 = 1, and after scaling
            // gives 1/6, the volume of the tetrahedron it closes with the origin.
            integral[0] += d0 * sx.f1;
            integral[1] += d0 * sx.f2;
            integral[2] += d1 * sy.f2;
            integral[3] += d2 * sz.f2;
            integral[4] += d0 * sx.f3;
            integral[5] += d1 * sy.f3;
            integral[6] += d2 * sz.f3;
            integral[7] += d0 * (y[0] * sx.g0 + y[1] * sx.g1 + y[2] * sx.g2);
            integral[8] += d1 * (z[0] * sy.g0 + z[1] * sy.g1 + z[2] * sy.g2);
            integral[9] += d2 * (x[0] * sz.g0 + x[1] * sz.g1 + x[2] * sz.g2);
        }
    }
    const double scale[10] = {1.0 / 6,  1.0 / 24, 1.0 / 24,  1.0 / 24,  1.0 / 60,
                              1.0 / 60, 1.0 / 60, 1.0 / 120, 1.0 / 120, 1.0 / 120};
    // Faces wound the other way flip every integral; per unit volume they agree.
    for (int i = 0; i < 10; ++i)
        integral[i] *= scale[i];
    // The hull must enclose a volume, because everything below is divided by it.
    const double volume = integral[0];
    const double cx = integral[1] / volume, cy = integral[2] / volume, cz = integral[3] / volume;
    // Subtracting the centre's own products moves the second moments from the origin to the centre
    // of mass.
    const double xx = integral[4] / volume - cx * cx, yy = integral[5] / volume - cy * cy,
                 zz = integral[6] / volume - cz * cz;
    const double xy = integral[7] / volume - cx * cy, yz = integral[8] / volume - cy * cz,
                 zx = integral[9] / volume - cz * cx;
    const btMatrix3x3 tensor(btScalar(yy + zz), btScalar(-xy), btScalar(-zx), btScalar(-xy),
                             btScalar(xx + zz), btScalar(-yz), btScalar(-zx), btScalar(-yz),
                             btScalar(xx + yy));
    Principal(tensor, btVector3(btScalar(cx), btScalar(cy), btScalar(cz)), principal, moments);
}
