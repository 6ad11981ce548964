/*
 * Finds the graphics of one canvas under the pointer and appends a hit entry for each that
 * survives. The record's position is first checked against the view, then the nearest blocking
 * collider is measured, then the static Raycast gathers and sorts the candidates, and finally each
 * is tested for facing, distance and blocking. CanvasOf must succeed before NormalisedPosition or
 * BlockingDistance runs, because both read m_Canvas without a check. The hit list and the shared
 * sort buffer are scratch storage and are left empty after a cast.
 */
#include "Scripts/EngineUI/EventSystem/GraphicRaycaster.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineAPI/Physics/Physics.h"
#include "Scripts/EngineAPI/Physics/Physics2D.h"
#include "Scripts/EngineAPI/Platform/Display.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/EngineUI/Core/GraphicRegistry.h"
#include "Scripts/EngineUI/EventSystem/EventRecords.h"

#include <algorithm>
#include <cfloat>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// Shared by every graphic raycaster; empty between calls.
GraphicRaycaster::Graphics& SortBuffer()
{
    static GraphicRaycaster::Graphics buffer;
    return buffer;
}

Vector3 Forward(const Ref<Transform>& transform)
{
    // Turns the local +Z axis by the world rotation, which gives a unit vector for a unit
    // quaternion.
    return Quaternion::RotateVector(transform->get_rotation(), Vector3{0.0f, 0.0f, 1.0f});
}
} // namespace

void GraphicRaycaster::Reflect(calvex::ClassBuilder<GraphicRaycaster>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    RequireComponent<Canvas>(r);
    r.Field("m_IgnoreReversedGraphics", &GraphicRaycaster::m_IgnoreReversedGraphics, Private)
        .Attr<SerializeField>();
    calvex::FormerName(r, "ignoreReversedGraphics");
    r.Field("m_BlockingObjects", &GraphicRaycaster::m_BlockingObjects, Private).Attr<SerializeField>();
    calvex::FormerName(r, "blockingObjects");
    r.Field("m_BlockingMask", &GraphicRaycaster::m_BlockingMask, calvex::FA::Family).Attr<SerializeField>();
    // The canvas is only a cache that CanvasOf can fill again, so it is not stored.
    r.Field("m_Canvas", &GraphicRaycaster::m_Canvas, Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &GraphicRaycaster::Ctor);
    r.Property("ignoreReversedGraphics", &GraphicRaycaster::get_ignoreReversedGraphics,
               &GraphicRaycaster::set_ignoreReversedGraphics);
    r.Property("blockingObjects", &GraphicRaycaster::get_blockingObjects,
               &GraphicRaycaster::set_blockingObjects);
    r.Method("get_sortOrderPriority", &GraphicRaycaster::get_sortOrderPriority, kVirtual);
    r.Method("get_renderOrderPriority", &GraphicRaycaster::get_renderOrderPriority, kVirtual);
    r.Method("get_eventCamera", &GraphicRaycaster::get_eventCamera, kVirtual);
    // Raycast is overloaded, so the cast is needed to pick the member function; the static
    // overload is not registered.
    r.Method("Raycast",
             static_cast<void (GraphicRaycaster::*)(Ref<PointerEventRecord>, Ref<Results>)>(
                 &GraphicRaycaster::Raycast),
             kVirtual);
}

void GraphicRaycaster::Ctor()
{
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockingObjects::None;
    // As a bit mask, -1 has all 32 bits set, so no layer is left out until a narrower mask is set.
    m_BlockingMask = -1;
    RaycasterBase::Ctor();
}

Ref<Canvas> GraphicRaycaster::CanvasOf()
{
    // The lookup is repeated for as long as no canvas is found, so a canvas added later is still
    // picked up.
    if (m_Canvas == nullptr)
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    const Ref<Canvas> canvas = CanvasOf();
    // Only an overlay canvas ranks by its own order. The others report the lowest int32 value, so
    // an overlay canvas with sorting order -5 still has the greater number.
    return canvas != nullptr && canvas->get_renderMode() == kOverlay ? canvas->get_sortingOrder() : INT32_MIN;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    const Ref<Canvas> canvas = CanvasOf();
    return canvas != nullptr && canvas->get_renderMode() == kOverlay ? canvas->get_renderOrder() : INT32_MIN;
}

Ref<Camera> GraphicRaycaster::get_eventCamera()
{
    // Three outcomes: an overlay canvas has no camera, a screen-space-camera canvas has its
    // assigned camera or none, and a canvas in another mode falls back to the main camera when
    // none is assigned. A null result makes Raycast work in plain screen coordinates.
    const Ref<Canvas> canvas = CanvasOf();
    if (canvas == nullptr)
        return nullptr;
    const int32_t mode = canvas->get_renderMode();
    if (mode == kOverlay)
        return nullptr;
    const Ref<Camera> world = canvas->get_worldCamera();
    if (mode == kScreenSpaceCamera && world == nullptr)
        return nullptr;
    return world != nullptr ? world : Camera::get_main();
}

bool GraphicRaycaster::NormalisedPosition(Vector2 position, const Ref<Camera>& camera)
{
    Vector2 normalised;
    if (camera == nullptr)
    {
        // Without a camera the position is divided by the pixel size of the target. On a 1920 x
        // 1080 screen, (960, 270) becomes (0.5, 0.25) and passes, while x = 2000 gives about 1.04
        // and fails.
        float width = static_cast<float>(Screen::get_width());
        float height = static_cast<float>(Screen::get_height());
        const int32_t display = m_Canvas->get_targetDisplay();
        const Display::Displays displays = Display::get_allDisplays();
        // Only an index of the list names a display; a negative one would read before it. A display that
        // does not know its size (0, as a headless one) would divide by zero: the screen's size stands.
        if (Screen::get_fullScreen() && !displays.IsNull() && display >= 0 &&
            static_cast<uint32_t>(display) < displays->Length())
        {
            const Ref<Display>& shown = (*displays)[display];
            if (shown->get_systemWidth() > 0 && shown->get_systemHeight() > 0)
            {
                width = static_cast<float>(shown->get_systemWidth());
                height = static_cast<float>(shown->get_systemHeight());
            }
        }
        normalised = Vector2{position.x / width, position.y / height};
    }
    else
    {
        const Vector3 viewport = camera->ScreenToViewportPoint(Vector3{position.x, position.y, 0.0f});
        normalised = Vector2{viewport.x, viewport.y};
    }
    // Written so that NaN fails too.
    return normalised.x >= 0.0f && normalised.x <= 1.0f && normalised.y >= 0.0f && normalised.y <= 1.0f;
}

float GraphicRaycaster::BlockingDistance(const Ref<Camera>& camera, const Ray& ray)
{
    // FLT_MAX stands for "nothing blocks", since every ordinary graphic distance is below it.
    float hitDistance = FLT_MAX;
    if (m_Canvas->get_renderMode() == kOverlay || m_BlockingObjects == BlockingObjects::None)
        return hitDistance;
    // The cast covers the depth the camera can see: clip planes at 0.5 and 1000 give a length of
    // 999.5. Without a camera the length is 100.
    const float length =
        camera != nullptr ? camera->get_farClipPlane() - camera->get_nearClipPlane() : 100.0f;
    if (m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All)
    {
        RaycastHit hit{};
        if (Physics::Raycast(ray, hit, length, m_BlockingMask))
            hitDistance = hit.get_distance();
    }
    if (m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All)
    {
        const RaycastHit2D hit =
            Physics2D::Raycast(Vector2{ray.origin.x, ray.origin.y}, Vector2{ray.direction.x, ray.direction.y},
                               length, m_BlockingMask);
        if (hit.get_collider() != nullptr)
            hitDistance = hit.get_fraction() * length;
    }
    return hitDistance;
}

void GraphicRaycaster::Raycast(Ref<PointerEventRecord> record, Ref<Results> results)
{
    const Ref<Canvas> canvas = CanvasOf();
    if (canvas == nullptr)
        return;
    const Ref<Camera> camera = get_eventCamera();
    const Vector2 position = record->position;
    if (!NormalisedPosition(position, camera))
        return;
    Ray ray{};
    if (camera != nullptr)
        ray = camera->ScreenPointToRay(Vector3{position.x, position.y, 0.0f});
    const float hitDistance = BlockingDistance(camera, ray);
    // The static overload appends to the list it is given, so the list must be empty here or old
    // hits would be reported again.
    m_HitGraphics.clear();
    Raycast(canvas, camera, position, m_HitGraphics);
    const bool overlay = canvas->get_renderMode() == kOverlay;
    // The direction a graphic is compared with: the camera's forward axis, or +Z when there is no
    // camera.
    const Vector3 reference =
        camera == nullptr ? Vector3{0.0f, 0.0f, 1.0f} : Forward(camera->get_transform());
    for (const Ref<Graphic>& graphic : m_HitGraphics)
    {
        const Ref<GameObject> object = graphic->get_gameObject();
        const Ref<Transform> transform = object->get_transform();
        // A graphic faces the viewer when its forward axis points the same way as the reference.
        // Turned by 180 degrees the product is -1 and it is skipped; edge-on it is 0 and skipped
        // too. The negated test also rejects NaN.
        if (m_IgnoreReversedGraphics && !(Vector3::Dot(reference, Forward(transform)) > 0.0f))
            continue;
        float distance = 0.0f;
        if (camera != nullptr && !overlay)
        {
            const Vector3 f = transform->GetWorldAxisZ();
            const Vector3 p = transform->get_position();
            const Vector3 toGraphic{p.x - ray.origin.x, p.y - ray.origin.y, p.z - ray.origin.z};
            // Distance along the ray to the plane of the graphic. With the ray starting at z = 0
            // along +Z and an unrotated graphic at z = 5, this is 5 / 1 = 5. A negative value
            // means the plane lies behind the ray's origin.
            distance = Vector3::Dot(f, toGraphic) / Vector3::Dot(f, ray.direction);
            if (distance < 0.0f)
                continue;
        }
        // A graphic at the same distance as the collider counts as hidden. A ray parallel to the
        // graphic's plane gives infinity or NaN above, and the negated comparison drops those as
        // well.
        if (!(distance < hitDistance))
            continue;
        RaycastEntry entry{};
        entry.m_HitObject = object;
        entry.raycaster = Ref<RaycasterBase>(this);
        entry.distance = distance;
        // The index is the entry's place in the shared result list, which may already hold hits of
        // other raycasters: with 3 entries present, the next one gets 3.
        entry.index = static_cast<float>(results->Count());
        entry.depth = graphic->get_depth();
        entry.sortingLayer = canvas->get_sortingLayerID();
        entry.sortingOrder = canvas->get_sortingOrder();
        entry.screenPosition = position;
        results->Add(entry);
    }
    // Drops the references, so the raycaster does not keep graphics alive between casts.
    m_HitGraphics.clear();
}

void GraphicRaycaster::Raycast(const Ref<Canvas>& canvas, const Ref<Camera>& eventCamera,
                               Vector2 pointerPosition, Graphics& results)
{
    const GraphicRegistry::Graphics& graphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    Graphics& buffer = SortBuffer();
    for (int32_t i = 0; i < graphics.Count(); ++i)
    {
        const Ref<Graphic>& graphic = graphics[i];
        // The cheap exclusions come first; the graphic's own Raycast is asked last, and only for
        // graphics whose rectangle contains the point.
        if (graphic->get_depth() == -1 || !graphic->get_raycastTarget())
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), pointerPosition,
                                                                eventCamera))
            continue;
        if (graphic->Raycast(pointerPosition, eventCamera))
            buffer.push_back(graphic);
    }
    // Greatest depth first, and graphics of equal depth keep their registry order: depths 2, 7, 1,
    // 7 become 7, 7, 2, 1.
    std::stable_sort(buffer.begin(), buffer.end(),
                     [](const Ref<Graphic>& a, const Ref<Graphic>& b)
                     { return a->get_depth() > b->get_depth(); });
    results.insert(results.end(), buffer.begin(), buffer.end());
    // The buffer is static, so anything left in it would show up in the next canvas's results.
    // Clearing a vector keeps its capacity for reuse.
    buffer.clear();
}
} // namespace OrvelEngine::UI
