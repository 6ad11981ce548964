#pragma once

#include <cstdint>

// The value types and flag words of our physics kit: plain records the engine
// fills and reads, with no Bullet type in sight.
namespace pkit
{
struct Vec3
{
    float x = 0, y = 0, z = 0;
};

// A rotation as a unit quaternion; the identity by default.
struct Quat
{
    float x = 0, y = 0, z = 0, w = 1;
};

// A rigid pose: rotation q, then translation p.
struct Transform
{
    Vec3 p;
    Quat q;
};

struct Bounds3
{
    Vec3 minimum, maximum;
};

// Four words a shape carries for the filter shader and for queries.
struct FilterData
{
    uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
};

inline bool operator==(const FilterData& a, const FilterData& b)
{
    return a.word0 == b.word0 && a.word1 == b.word1 && a.word2 == b.word2 && a.word3 == b.word3;
}

enum ShapeFlag : uint32_t
{
    kShapeSimulation = 1,
    kShapeSceneQuery = 2,
    kShapeTrigger = 4,
    kShapeVisualization = 8,
};

// Actor kinds, also the bits of a count or listing by type.
enum ActorType : uint32_t
{
    kActorRigidStatic = 1,
    kActorRigidDynamic = 2,
    kActorCloth = 32,
};

enum RigidBodyFlag : uint32_t
{
    kRigidBodyKinematic = 1,
    kRigidBodyCCD = 4,
};

enum ActorFlag : uint32_t
{
    kActorDisableGravity = 2,
};

// What the filter shader answers for a pair, and the attributes it is given.
enum FilterFlag : uint32_t
{
    kFilterDefault = 0,
    kFilterKill = 1,
    kFilterSuppress = 2,
};

enum FilterObjectFlag : uint32_t
{
    kFilterObjectTrigger = 32,
};

enum PairFlag : uint32_t
{
    kPairSolveContact = 1,
    kPairTouchFound = 4,
    kPairTouchPersists = 8,
    kPairTouchLost = 16,
    kPairContactPoints = 512,
    kPairDetectDiscrete = 1024,
    kPairDetectCCD = 2048,
};

enum ErrorCode : int32_t
{
    kErrorNone = 0,
    kErrorDebugInfo = 1,
    kErrorDebugWarning = 2,
    kErrorInvalidParameter = 4,
    kErrorInvalidOperation = 8,
    kErrorOutOfMemory = 16,
    kErrorInternal = 32,
    kErrorAbort = 64,
    kErrorPerfWarning = 128,
    kErrorAll = -1,
};

enum GeometryType : uint32_t
{
    kGeometryBox,
    kGeometryCapsule,
    kGeometryConvexMesh = 4,
    kGeometryTriangleMesh = 5,
    kGeometryHeightField = 6,
};

class ConvexMesh;
class HeightField;
class TriangleMesh;

// A box by its half extents, a capsule along x by radius and half height, a
// height field whose sample (r, c) of height h lies at (r × rowScale,
// h × heightScale, c × columnScale), or a convex or triangle mesh stretched by
// meshScale along its own axes. Height fields and triangle meshes belong on
// static or kinematic actors.
struct Geometry
{
    GeometryType type = kGeometryBox;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
    float radius = 0.5f;
    float halfHeight = 0.5f;
    HeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    ConvexMesh* convexMesh = nullptr;
    TriangleMesh* triangleMesh = nullptr;
    Vec3 meshScale{1.0f, 1.0f, 1.0f};
};

// The filter shader, called once per new shape pair: answers a FilterFlag and
// may set the pair's flags. A suppressed pair makes no contacts.
using FilterShader = uint32_t (*)(uint32_t attributes0, FilterData data0, uint32_t attributes1,
                                  FilterData data1, uint32_t& pairFlags);
} // namespace pkit
