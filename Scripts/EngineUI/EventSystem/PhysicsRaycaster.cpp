/*
 * Casts the pointer's ray into the scene and appends one RaycastEntry per hit to a result list
 * that may already hold entries. Both Raycast methods first ask PointerRay for a ray and a length,
 * and append nothing when it fails. They then query 3D or 2D physics with the combined layer mask.
 * Camera reads start from get_eventCamera, which keeps a camera found on the object but looks up
 * the main camera again on each call.
 */
#include "Scripts/EngineUI/EventSystem/PhysicsRaycaster.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Physics/Physics.h"
#include "Scripts/EngineAPI/Physics/Physics2D.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Scripts/EngineUI/EventSystem/EventRecords.h"

#include <algorithm>
#include <cmath>
#include <vector>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// Converting a NaN or an out-of-range float to an integer is undefined in C++, so each such value
// is answered before the cast.
int32_t SaturatingInt(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float this constant rounds up to 2147483648, the first value too large for the result;
    // the next float below it, 2147483520, still fits.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
} // namespace

void PhysicsRaycaster::Reflect(calvex::ClassBuilder<PhysicsRaycaster>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    RequireComponent<Camera>(r);
    // The camera is a cache filled on demand, so it is not serialized; the mask below is private
    // too, but its attribute has it saved.
    r.Field("m_EventCamera", &PhysicsRaycaster::m_EventCamera, Private | calvex::FA::NotSerialized);
    r.Field("m_EventMask", &PhysicsRaycaster::m_EventMask, Private).Attr<SerializeField>();
    r.Method(".ctor", &PhysicsRaycaster::Ctor);
    r.Method("get_eventCamera", &PhysicsRaycaster::get_eventCamera, kVirtual);
    r.Method("get_depth", &PhysicsRaycaster::get_depth, kVirtual);
    r.Property("effectiveMask", &PhysicsRaycaster::get_effectiveMask);
    r.Property("eventMask", &PhysicsRaycaster::get_eventMask, &PhysicsRaycaster::set_eventMask);
    r.Method("Raycast", &PhysicsRaycaster::Raycast, kVirtual);
}

void PhysicsRaycaster::Ctor()
{
    // All 32 bits set: no layer is excluded here, and the camera's culling mask alone decides
    // until the mask is changed.
    m_EventMask = -1;
    RaycasterBase::Ctor();
}

Ref<Camera> PhysicsRaycaster::get_eventCamera()
{
    if (m_EventCamera == nullptr)
        m_EventCamera = GetComponent<Camera>();
    // The main camera is returned without being stored, so a later call still looks for a camera
    // on the object first.
    return m_EventCamera.IsNull() ? Camera::get_main() : m_EventCamera;
}

int32_t PhysicsRaycaster::get_depth()
{
    const Ref<Camera> camera = get_eventCamera();
    return camera != nullptr ? SaturatingInt(camera->get_depth()) : kNoCameraDepth;
}

int32_t PhysicsRaycaster::get_effectiveMask()
{
    const Ref<Camera> camera = get_eventCamera();
    // A layer needs its bit in both masks: culling mask 0111 and event mask 0101 give 0101.
    return camera != nullptr ? (camera->get_cullingMask() & m_EventMask) : -1;
}

bool PhysicsRaycaster::PointerRay(const Ref<PointerEventRecord>& record, Ray& ray, float& length)
{
    const Ref<Camera> camera = get_eventCamera();
    if (camera == nullptr)
        return false;
    ray = camera->ScreenPointToRay(Vector3{record->position.x, record->position.y, 0.0f});
    // A near plane at 0.5 and a far plane at 100 give a length of 99.5.
    length = camera->get_farClipPlane() - camera->get_nearClipPlane();
    return std::isfinite(length) && length > 0.0f;
}

void PhysicsRaycaster::Raycast(Ref<PointerEventRecord> record, Ref<Results> results)
{
    Ray ray;
    float length = 0.0f;
    if (!PointerRay(record, ray, length))
        return;
    const Physics::HitArray hits = Physics::RaycastAll(ray, length, get_effectiveMask());
    if (hits.IsNull())
        return;
    std::vector<RaycastHit> ordered(hits->Elements(), hits->Elements() + hits->Length());
    // The sort works on a copy of the hits, and being stable it keeps hits at equal distance in
    // the order physics gave them.
    if (ordered.size() > 1)
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const RaycastHit& a, const RaycastHit& b)
                         { return a.get_distance() < b.get_distance(); });
    for (const RaycastHit& hit : ordered)
    {
        // The braces zero the members not set below, so depth, sorting layer and sorting order are
        // 0 for a 3D hit.
        RaycastEntry entry{};
        entry.m_HitObject = hit.get_collider()->get_gameObject();
        entry.raycaster = Ref<RaycasterBase>(this);
        entry.distance = hit.get_distance();
        // Taken before the entry is added: with three entries already in the list, the first hit
        // here gets 3 and the next 4.
        entry.index = static_cast<float>(results->Count());
        entry.worldPosition = hit.get_point();
        entry.worldNormal = hit.get_normal();
        entry.screenPosition = record->position;
        results->Add(entry);
    }
}

void Physics2DRaycaster::Reflect(calvex::ClassBuilder<Physics2DRaycaster>& r)
{
    RequireComponent<Camera>(r);
    r.Method(".ctor", &Physics2DRaycaster::Ctor);
    r.Method("Raycast", &Physics2DRaycaster::Raycast, calvex::MA::Public | calvex::MA::Virtual);
}

void Physics2DRaycaster::Ctor()
{
    PhysicsRaycaster::Ctor();
    m_EventMask = -1;
}

void Physics2DRaycaster::Raycast(Ref<PointerEventRecord> record, Ref<Results> results)
{
    Ray ray;
    float length = 0.0f;
    if (!PointerRay(record, ray, length))
        return;
    const Physics2D::HitArray hits =
        Physics2D::RaycastAll(Vector2{ray.origin.x, ray.origin.y}, Vector2{ray.direction.x, ray.direction.y},
                              length, get_effectiveMask());
    if (hits.IsNull())
        return;
    // PointerRay succeeds only with a camera, so the camera is used here without another test.
    const Vector3 cameraPosition = get_eventCamera()->get_transform()->get_position();
    for (uint32_t i = 0; i < hits->Length(); ++i)
    {
        const RaycastHit2D& hit = (*hits)[i];
        const Ref<Collider2D> collider = hit.get_collider();
        // A hit without a collider has no object to report; skipping it leaves no gap in the
        // indexes, which come from the list's count.
        if (collider == nullptr)
            continue;
        RaycastEntry entry{};
        entry.m_HitObject = collider->get_gameObject();
        entry.raycaster = Ref<RaycasterBase>(this);
        const Ref<Transform> body = hit.get_transform();
        // Measured to the body's position, not to the point hit: a camera at (0, 0, -10) and a
        // body at the origin give 10 wherever its collider was struck.
        entry.distance = body != nullptr ? Vector3::Distance(cameraPosition, body->get_position()) : 0.0f;
        entry.index = static_cast<float>(results->Count());
        // Without a renderer on the object, the sorting layer and order keep their initial 0.
        if (const Ref<Renderer> renderer = entry.m_HitObject->GetComponent<Renderer>(); renderer != nullptr)
        {
            entry.sortingLayer = renderer->get_sortingLayerID();
            entry.sortingOrder = renderer->get_sortingOrder();
        }
        entry.worldPosition = Vector3{hit.get_point().x, hit.get_point().y, 0.0f};
        entry.worldNormal = Vector3{hit.get_normal().x, hit.get_normal().y, 0.0f};
        entry.screenPosition = record->position;
        results->Add(entry);
    }
}
} // namespace OrvelEngine::UI
