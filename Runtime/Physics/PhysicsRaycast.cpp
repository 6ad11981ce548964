/*
 * Answers ray queries against the main physics scene: the closest hit, all hits, or the nearest
 * hit for each segment of a batch. The first two let the kit walk the scene while a filter object
 * judges each shape. The batch query instead does one box overlap to collect nearby shapes, then
 * tests every segment against that short list itself. Both ways share the same acceptance rules,
 * except that height fields enter the batch list unconditionally. Without a scene, queries find
 * nothing.
 */
#include "Runtime/Physics/PhysicsRaycast.h"

#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/SceneQuery.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/PhysicsGeometry.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr uint32_t kAllHitFlags = pkit::kHitPosition | pkit::kHitNormal | pkit::kHitDistance | pkit::kHitUV;
// The two filter flags make the kit call preFilter and postFilter; without them the filter object
// would be ignored.
constexpr uint32_t kAllQueryFlags =
    pkit::kQueryStatic | pkit::kQueryDynamic | pkit::kQueryPreFilter | pkit::kQueryPostFilter;

// Rebuilds a pointer from two 32-bit halves: word3 0x7F12 and word1 0x34567890 give
// 0x7F1234567890. Two zero words give null, meaning no collider.
const Collider* ColliderOfFilter(const pkit::FilterData& data)
{
    return reinterpret_cast<const Collider*>(uintptr_t(uint64_t(data.word3) << 32 | data.word1));
}

// Which shapes a cast may hit, and as what.
class CastFilter : public pkit::QueryFilterCallback
{
public:
    // The trigger rule is resolved once here, so one query applies the same answer to every shape.
    // The hit type decides the outcome: block for the closest hit, touch for collecting them all.
    CastFilter(pkit::QueryHitType type, uint32_t layerMask, int32_t triggerMode)
        : m_HitType(type), m_LayerMask(layerMask), m_HitTriggers(QueriesHitTriggers(triggerMode))
    {
    }
    pkit::QueryHitType preFilter(const pkit::FilterData& queryData, const pkit::Shape& shape,
                                 const pkit::RigidActor& actor, uint32_t&) override
    {
        return Accepts(queryData, shape, actor) ? m_HitType : pkit::kQueryHitNone;
    }
    // Runs after the exact intersection, when the distance is first known. A hit at distance 0, as
    // from a ray that starts inside a shape, is dropped.
    pkit::QueryHitType postFilter(const pkit::FilterData&, const pkit::RaycastHit& hit) override
    {
        return hit.distance > 0 ? m_HitType : pkit::kQueryHitNone;
    }

protected:
    bool Accepts(const pkit::FilterData& queryData, const pkit::Shape& shape,
                 const pkit::RigidActor& actor) const
    {
        if (&actor == m_IgnoredActor)
            return false;
        if ((shape.getFlags() & pkit::kShapeTrigger) != 0 && !m_HitTriggers)
            return false;
        // An actor without userData has no Rigidbody to ask and passes this test.
        if (const auto* body = static_cast<const Rigidbody*>(actor.userData);
            body != nullptr && !body->GetDetectCollisions())
            return false;
        const pkit::FilterData& shapeData = shape.getQueryFilterData();
        const Collider* queryCollider = ColliderOfFilter(queryData);
        const Collider* shapeCollider = ColliderOfFilter(shapeData);
        // The ignore test needs a collider on both sides; a query that names none skips it.
        if (queryCollider != nullptr && shapeCollider != nullptr && queryCollider->IsIgnoring(shapeCollider))
            return false;
        // Masking with 31 keeps the shift in range for a 32-bit value. Layer 8 tests bit 0x100, so
        // mask 0x104 accepts it and mask 0x004 does not.
        return (m_LayerMask & (1u << (shapeData.word0 & 31))) != 0;
    }

    pkit::QueryHitType m_HitType;
    const pkit::RigidActor* m_IgnoredActor = nullptr;
    uint32_t m_LayerMask;
    bool m_HitTriggers;
};

// A shape's pose is relative to its actor, so both are kept for WorldPose.
struct ShapeRecord
{
    pkit::RigidActor* actor;
    pkit::Shape* shape;
    int32_t faceIndex;
};

// Collects the shapes near a segment batch and reports none: height fields
// whatever the mask, the others while the caller's room lasts and the cast
// filter takes them.
class CollectBroadphaseTerrain : public CastFilter
{
public:
    CollectBroadphaseTerrain(uint32_t layerMask, int32_t triggerMode, ShapeRecord* candidates,
                             int32_t capacity)
        : CastFilter(pkit::kQueryHitTouch, layerMask, triggerMode), m_Candidates(candidates),
          m_Capacity(capacity)
    {
    }
    // Does its work as a side effect of filtering. Once the candidate array is full, further
    // shapes are dropped in the order the kit visits them, not by distance. Height fields go to a
    // growing vector, so the capacity can't push them out at this stage.
    pkit::QueryHitType preFilter(const pkit::FilterData& queryData, const pkit::Shape& shape,
                                 const pkit::RigidActor& actor, uint32_t&) override
    {
        ShapeRecord record{const_cast<pkit::RigidActor*>(&actor), const_cast<pkit::Shape*>(&shape), -1};
        if (shape.getGeometry().type == pkit::kGeometryHeightField)
            heightFields.push_back(record);
        else if (candidateCount < m_Capacity && Accepts(queryData, shape, actor))
            m_Candidates[candidateCount++] = record;
        // Rejecting each shape keeps the overlap from recording hits, so it never fills its
        // one-slot buffer and stops early.
        return pkit::kQueryHitNone;
    }
    std::vector<ShapeRecord> heightFields;
    int32_t candidateCount = 0;

private:
    // Borrowed from the caller: it must have room for m_Capacity records and outlive the query.
    ShapeRecord* m_Candidates;
    int32_t m_Capacity;
};

// Hands the kit's touches, a buffer at a time, over to the result vector.
class AllHits : public pkit::RaycastCallback
{
public:
    explicit AllHits(dynamic_array<RaycastHit>& results)
        : pkit::RaycastCallback(m_Buffer, kBufferSize), m_Results(results)
    {
    }
    bool processTouches(const pkit::RaycastHit* hits, uint32_t count) override;

private:
    static constexpr uint32_t kBufferSize = 128;
    pkit::RaycastHit m_Buffer[kBufferSize];
    dynamic_array<RaycastHit>& m_Results;
};

void ConvertRaycastHit(const pkit::RaycastHit& from, RaycastHit& to)
{
    // The shape's userData is its Collider, stored untyped here and cast back in GetHitGameObject.
    to.collider = from.shape != nullptr ? from.shape->userData : nullptr;
    to.point = Vector3f(from.position.x, from.position.y, from.position.z);
    to.normal = Vector3f(from.normal.x, from.normal.y, from.normal.z);
    // The kit names the source triangle of a triangle-mesh hit, and no face otherwise.
    to.faceIndex = from.faceIndex;
    to.distance = from.distance;
    to.textureCoord = Vector2f(from.u, from.v);
}

bool AllHits::processTouches(const pkit::RaycastHit* hits, uint32_t count)
{
    // Room is made for the whole batch at once. Hits are appended in the kit's order and not
    // sorted by distance.
    m_Results.reserve(m_Results.size() + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        RaycastHit hit;
        ConvertRaycastHit(hits[i], hit);
        m_Results.push_back(hit);
    }
    // True tells the kit to go on; false would end the cast after this batch.
    return true;
}

// Bullet cannot take an infinite ray: the largest finite one reaches as far.
float FiniteDistance(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? FLT_MAX : distance;
}

pkit::Vec3 ToKit(const Vector3f& v)
{
    return pkit::Vec3{v.x, v.y, v.z};
}

// The local offset is turned by the actor's rotation before the actor's position is added. With
// the actor at (10, 0, 0) turned 180 degrees about y, a shape at local (0, 0, 2) lands at (10, 0,
// -2). The rotation product keeps the same order, actor first, since quaternions don't commute.
pkit::Transform WorldPose(const ShapeRecord& record)
{
    const pkit::Transform actor = record.actor->getGlobalPose();
    const pkit::Transform local = record.shape->getLocalPose();
    const Quaternionf actorRotation(actor.q.x, actor.q.y, actor.q.z, actor.q.w);
    const Quaternionf localRotation(local.q.x, local.q.y, local.q.z, local.q.w);
    const Vector3f position = Vector3f(actor.p.x, actor.p.y, actor.p.z) +
                              RotateVectorByQuat(actorRotation, Vector3f(local.p.x, local.p.y, local.p.z));
    const Quaternionf rotation = actorRotation * localRotation;
    return pkit::Transform{ToKit(position), pkit::Quat{rotation.x, rotation.y, rotation.z, rotation.w}};
}

PhysicsRaycast* s_Raycast = nullptr;
} // namespace

// Mode 1 excludes triggers and mode 2 includes them, whatever the global setting. Any other value,
// such as 0, follows the manager, and without a manager triggers are hit.
bool QueriesHitTriggers(int32_t triggerMode)
{
    if (triggerMode == 1)
        return false;
    if (triggerMode == 2)
        return true;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager == nullptr || manager->GetQueriesHitTriggers();
}

bool PhysicsRaycast::Raycast(const Ray& ray, uint32_t layerMask, int32_t triggerMode, RaycastHit* hit,
                             float maxDistance)
{
    pkit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    // A blocking hit lets the kit keep just the nearest one, so the callback below needs no touch
    // buffer.
    CastFilter filter(pkit::kQueryHitBlock, layerMask, triggerMode);
    pkit::RaycastCallback closest(nullptr, 0);
    scene->raycast(ToKit(ray.origin), ToKit(ray.direction), FiniteDistance(maxDistance), closest,
                   kAllHitFlags, pkit::QueryFilterData{{}, kAllQueryFlags}, &filter);
    if (!closest.hasBlock || closest.block.shape == nullptr)
        return false;
    // A caller that only wants a yes or no may pass null. On a miss the record is left untouched.
    if (hit != nullptr)
        ConvertRaycastHit(closest.block, *hit);
    return true;
}

// The returned reference is to this object's own buffer, which the next RaycastAllShared or
// RaycastAll call overwrites; copy the hits to keep them longer.
const dynamic_array<RaycastHit>& PhysicsRaycast::RaycastAllShared(const Ray& ray, uint32_t layerMask,
                                                                  int32_t triggerMode, float maxDistance)
{
    // Cleared before the scene check, so a missing scene gives an empty list and not the previous
    // query's hits.
    m_Results.clear();
    pkit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return m_Results;
    // Touches don't stop the ray, so shapes behind the first one are reported too.
    CastFilter filter(pkit::kQueryHitTouch, layerMask, triggerMode);
    AllHits hits(m_Results);
    scene->raycast(ToKit(ray.origin), ToKit(ray.direction), FiniteDistance(maxDistance), hits, kAllHitFlags,
                   pkit::QueryFilterData{{}, kAllQueryFlags}, &filter);
    return m_Results;
}

// Appends to the caller's array without clearing it: 3 entries already there and 2 found give 5.
void PhysicsRaycast::RaycastAll(const Ray& ray, uint32_t layerMask, int32_t triggerMode,
                                dynamic_array<RaycastHit>& hits, float maxDistance)
{
    const dynamic_array<RaycastHit>& found = RaycastAllShared(ray, layerMask, triggerMode, maxDistance);
    hits.reserve(hits.size() + found.size());
    for (const RaycastHit& hit : found)
        hits.push_back(hit);
}

Orvel::GameObject* PhysicsRaycast::GetHitGameObject(const RaycastHit& hit)
{
    auto* collider = static_cast<Collider*>(hit.collider);
    if (collider == nullptr)
        return nullptr;
    // A collider that belongs to a body reports the body's object, which may differ from the one
    // carrying the collider.
    if (Rigidbody* body = collider->GetRigidbody())
        return body->GetGameObject();
    return collider->GetGameObject();
}

// Writes at most one hit per segment and returns how many were written, so results needs room for
// count entries. Segments that hit nothing leave no gap, and each result carries its segment's
// index.
int32_t PhysicsRaycast::RaycastSegments(const SegmentRaycast* segments, int32_t count,
                                        SegmentRaycastHit* results, uint32_t layerMask, bool includeDynamic,
                                        int32_t maxShapes, int32_t triggerMode, bool acceptStartHits)
{
    pkit::Scene* scene = GetPhysicsScene();
    if (maxShapes <= 0 || scene == nullptr)
        return 0;
    // A negative count is clamped first, since converting -1 to size_t would give a huge length.
    const MinMaxAABB batch = CalculateSegmentsBounds(segments, size_t(count > 0 ? count : 0));
    // Gives thickness to boxes that would be flat, such as the bounds of segments lying along one
    // axis.
    const Vector3f grow(1e-5f, 1e-5f, 1e-5f);
    const Vector3f minimum = batch.m_Min - grow;
    const Vector3f maximum = batch.m_Max + grow;

    // Sized in full up front because the collector writes by index through the raw pointer.
    std::vector<ShapeRecord> shapes(static_cast<size_t>(maxShapes));
    CollectBroadphaseTerrain collect(layerMask, triggerMode, shapes.data(), maxShapes);
    pkit::Geometry box;
    box.halfExtents = ToKit((maximum - minimum) * 0.5f);
    // No post-filter is requested, as an overlap has no hit distance to judge. Static shapes are
    // always searched, dynamic ones only on request.
    const uint32_t flags =
        pkit::kQueryStatic | pkit::kQueryPreFilter | (includeDynamic ? pkit::kQueryDynamic : 0u);
    pkit::OverlapHit one;
    pkit::OverlapCallback overlap(&one, 1);
    if (count > 0)
        scene->overlap(box, pkit::Transform{ToKit((minimum + maximum) * 0.5f), {}}, overlap,
                       pkit::QueryFilterData{{}, flags}, &collect);

    // Height fields take the last places, replacing the last candidates when there is no room.
    const int32_t terrains = int32_t(collect.heightFields.size());
    // With maxShapes 4, 3 candidates and 2 height fields, shapeCount is 4: the fields go to slots
    // 3 and 2, and the candidate in slot 2 is lost. With 6 height fields only the first 4 are
    // used.
    const int32_t shapeCount = std::min(collect.candidateCount + terrains, maxShapes);
    for (int32_t i = 0; i < std::min(terrains, maxShapes); ++i)
        shapes[size_t(shapeCount - 1 - i)] = collect.heightFields[size_t(i)];
    if (shapeCount == 0 || count <= 0)
        return 0;
    // Poses and bounds are worked out once per shape and reused by every segment.
    std::vector<AABB> bounds(static_cast<size_t>(shapeCount));
    std::vector<pkit::Transform> poses(static_cast<size_t>(shapeCount));
    for (int32_t i = 0; i < shapeCount; ++i)
    {
        poses[size_t(i)] = WorldPose(shapes[size_t(i)]);
        const pkit::Bounds3 world = pkit::GeometryQuery::getWorldBounds(
            shapes[size_t(i)].shape->getGeometry(), poses[size_t(i)], 1.0f);
        const Vector3f low(world.minimum.x, world.minimum.y, world.minimum.z);
        const Vector3f high(world.maximum.x, world.maximum.y, world.maximum.z);
        // Stored as centre and half size, with the small margin added so a flat shape still has
        // some depth.
        bounds[size_t(i)] = AABB{(low + high) * 0.5f, (high - low) * 0.5f + grow};
    }

    int32_t written = 0;
    for (int32_t s = 0; s < count; ++s)
    {
        const SegmentRaycast& segment = segments[s];
        // A cheap test that skips the segment when it meets none of the shape bounds.
        if (!SegmentOverlapsAnyBounds(&segment, bounds.data(), size_t(shapeCount)))
            continue;
        const Vector3f along = segment.end - segment.start;
        const float length = Magnitude(along);
        // Guards the division below; a segment this short yields no result.
        if (length <= 1e-6f)
            continue;
        const Vector3f direction = along / length;
        const Vector3f half = direction * (length * 0.5f);
        // The box needs positive half sizes whichever way the segment runs. From (0, 0, 0) to (4,
        // -2, 0), half is (2, -1, 0), so the centre is (2, -1, 0) and the half size (2, 1, 0) plus
        // the margin.
        const AABB segmentBox{segment.start + half,
                              Vector3f(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)) + grow};
        // Holds the smallest squared distance so far; infinity means no hit yet.
        float best = std::numeric_limits<float>::infinity();
        SegmentRaycastHit result{};
        for (int32_t i = 0; i < shapeCount; ++i)
        {
            const ShapeRecord& record = shapes[size_t(i)];
            if (record.shape == nullptr || !AABBOverlapInclusive(segmentBox, bounds[size_t(i)]))
                continue;
            pkit::RaycastHit hit;
            const uint32_t hitFlags =
                pkit::kHitPosition | pkit::kHitNormal | (acceptStartHits ? 0u : pkit::kHitDistance);
            if (pkit::GeometryQuery::raycast(ToKit(segment.start), ToKit(direction),
                                             record.shape->getGeometry(), poses[size_t(i)], length, hitFlags,
                                             1, &hit) == 0)
                continue;
            // With acceptStartHits a distance of 0 passes the limit of -1; otherwise it must be
            // above 0. The negated comparison also rejects a NaN distance.
            if (!(hit.distance > (acceptStartHits ? -1.0f : 0.0f)))
                continue;
            const Vector3f point(hit.position.x, hit.position.y, hit.position.z);
            const float squared = SqrMagnitude(point - segment.start);
            auto* collider = static_cast<Collider*>(record.shape->userData);
            // Triggers are never reported here, even if triggerMode let them into the list, and
            // since best is not updated they don't hide a shape behind them. Hits at distances 3
            // and then 2 lower best from 9 to 4; on a tie the earlier shape stays.
            if (!(squared < best) || collider == nullptr || collider->GetIsTrigger())
                continue;
            best = squared;
            const Rigidbody* body = collider->GetRigidbody();
            // Without a body, the collider's own ID fills the body field too.
            result = SegmentRaycastHit{s, point, Vector3f(hit.normal.x, hit.normal.y, hit.normal.z),
                                       collider->GetInstanceID(),
                                       body != nullptr ? body->GetInstanceID() : collider->GetInstanceID()};
        }
        // If segments 0 and 2 of three hit, their results sit at places 0 and 1 and the function
        // returns 2.
        if (best < std::numeric_limits<float>::infinity())
            results[written++] = result;
    }
    return written;
}

void CreatePhysicsRaycast()
{
    // A repeated call keeps the existing object and registers it again.
    if (s_Raycast == nullptr)
        s_Raycast = new PhysicsRaycast();
    SetIRaycast(s_Raycast);
}

void DestroyPhysicsRaycast()
{
    // Unregisters only if this object is still the registered one, so another implementation set
    // in the meantime stays in place.
    if (GetIRaycast() == s_Raycast)
        SetIRaycast(nullptr);
    delete s_Raycast;
    // Reset to null so a later CreatePhysicsRaycast makes a new object instead of registering the
    // deleted one.
    s_Raycast = nullptr;
}
