#pragma once

#include <LinearMath/btConvexHullComputer.h>
#include <LinearMath/btTransform.h>

// The Physics sample's peer takes its bodies' mass frames from the geometry
// on its own, by other sums than the engine's kit, so that a fault in either
// shows as a difference: a box by its formula, a hull by the divergence
// theorem over its faces (surface integrals of x, x^2 and x y terms per
// triangle). Both give the centre of mass and principal frame (rotation and
// origin, relative to the shape) and the principal moments for a mass of 1.
// The kit's convention for the frame holds here too: a tensor whose products
// stay below 1e-4 of its trace keeps the shape's own axes.
void PeerBoxInertia(const btVector3& halfExtents, btTransform& principal, btVector3& moments);
void PeerHullInertia(const btConvexHullComputer& hull, btTransform& principal, btVector3& moments);
