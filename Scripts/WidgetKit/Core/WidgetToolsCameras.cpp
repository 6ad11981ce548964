/*
 * Finds the camera for a layer, finds or builds the root, camera and panel a UI needs, and
 * computes the world points of a camera's view. CreateUI settles on a root first, then on a panel
 * below it, and only then moves the caller's hierarchy. A root it has to build gets its layer
 * before its camera, because the camera's mask is taken from that layer. The side and corner
 * queries all end in CameraPoints and share one static buffer, so a caller must copy the points it
 * wants to keep before the next query.
 */
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include "Scripts/EngineAPI/Audio/AudioListener.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include <algorithm>

using calvex::Ref;
using OrvelEngine::Camera;
using OrvelEngine::Object;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector3;

// The tools that find the camera drawing a layer, build a UI hierarchy and
// measure a camera's view.
namespace WidgetKit
{
namespace
{
// The one array every side and corner query fills and returns.
Vector3 s_CornerBuffer[4];

// The existence test comes first, so a null or destroyed camera answers false instead of being
// asked for its mask. The mask is compared as unsigned so that the bit of layer 31 works like the
// others.
bool Sees(const Ref<Camera>& camera, uint32_t bit)
{
    return Object::Exists(Ref<Object>(camera.Get())) &&
           (static_cast<uint32_t>(camera->get_cullingMask()) & bit) != 0;
}

// The offset is in the camera's own axes and is rotated before it is added, so x runs along the
// view's width, y along its height and depth along its forward direction, however the camera is
// turned.
Vector3 Offset(Vector3 position, Quaternion rotation, float x, float y, float depth)
{
    return Vector3::Add(position, Quaternion::RotateVector(rotation, Vector3{x, y, depth}));
}

int32_t LayerNamed(const char* name)
{
    return OrvelEngine::LayerMask::NameToLayer(calvex::NewString(std::string_view(name)));
}

// With several roots on the layer, the first in the registry's order wins. Null tells CreateUI to
// look for a panel without a root next.
Ref<UIRoot> RootOnLayer(int32_t layer)
{
    for (int32_t i = 0; i < UIRoot::RootCount(); ++i)
        if (UIRoot::RootAt(i)->get_gameObject()->get_layer() == layer)
            return UIRoot::RootAt(i);
    return Ref<UIRoot>();
}

// Panels whose object has any hide flag are passed over, so a UI is never attached to a hidden
// object.
Ref<UIPanel> PanelOnLayer(int32_t layer)
{
    for (int32_t i = 0; i < UIPanel::PanelCount(); ++i)
    {
        Ref<UIPanel> panel = UIPanel::PanelAt(i);
        Ref<OrvelEngine::GameObject> object = panel->get_gameObject();
        if (object->get_hideFlags() == OrvelEngine::HideFlags::None && object->get_layer() == layer)
            return panel;
    }
    return Ref<UIPanel>();
}

// The camera of the first event camera at or below the root, or null.
Ref<Camera> EventCameraBelow(const Ref<UIRoot>& root)
{
    Ref<OrvelEngine::Transform> top = root->get_transform();
    // The list itself may be null, and it may hold destroyed event cameras; both are skipped
    // before the transform is read.
    for (int32_t i = 0; !UICamera::eventCameras.IsNull() && i < UICamera::eventCameras->Size(); ++i)
    {
        Ref<UICamera> eventCamera = UICamera::eventCameras->Get(i);
        if (Object::Exists(Ref<Object>(eventCamera.Get())) &&
            WidgetTools::IsDescendant(top, eventCamera->get_transform()))
            return eventCamera->GetCachedCamera();
    }
    return Ref<Camera>();
}

Ref<UIRoot> NewRoot(bool advanced3D, int32_t layer)
{
    Ref<OrvelEngine::GameObject> object = WidgetTools::CreateChild(Ref<OrvelEngine::GameObject>());
    Ref<UIRoot> root = object->AddComponent<UIRoot>();
    // A layer of -1 asks for the default layer by name. NameToLayer also gives -1 for a name the
    // project does not define, so the fallback name is tried next. If that fails too, the object
    // keeps the layer it was created with.
    if (layer == -1)
        layer = LayerNamed(kDefaultUILayer);
    if (layer == -1)
        layer = LayerNamed(kFallbackUILayer);
    if (layer != -1)
        object->set_layer(layer);
    object->set_name(calvex::NewString(std::string_view(advanced3D ? kRoot3DName : kRoot2DName)));
    root->scalingStyle = advanced3D ? UIRoot::Scaling::DesignSize : UIRoot::Scaling::PixelPerfect;
    return root;
}

// The root's camera, taking the root's layer from every other camera and drawing after them.
void AddUICamera(const Ref<UIRoot>& root, bool advanced3D)
{
    Ref<OrvelEngine::GameObject> rootObject = root->get_gameObject();
    // One bit for the root's layer: layer 5 gives 1 << 5 = 32. The loop clears this bit in the
    // other cameras, so the layer is not drawn twice.
    const int32_t mask = static_cast<int32_t>(1u << rootObject->get_layer());
    bool clearsBehind = false;
    float depth = -1.0f;
    // The cameras are gathered before the new one exists; otherwise the loop would also clear the
    // new camera's mask and count its depth.
    OrvelEngine::ArrayOf<Camera> cameras = WidgetTools::FindAllOfType<Camera>();
    for (uint32_t i = 0; !cameras.IsNull() && i < cameras->Length(); ++i)
    {
        const Ref<Camera>& other = (*cameras)[i];
        const int32_t flags = other->get_clearFlags();
        clearsBehind = clearsBehind || flags == 1 || flags == 2;
        depth = std::max(depth, other->get_depth());
        other->set_cullingMask(other->get_cullingMask() & ~mask);
    }
    Ref<Camera> camera = WidgetTools::CreateChildWith<Camera>(rootObject);
    camera->get_gameObject()->AddComponent<UICamera>();
    camera->set_clearFlags(clearsBehind ? 3 : 2);
    camera->set_backgroundColor(OrvelEngine::Color{0.5f, 0.5f, 0.5f, 1.0f});
    camera->set_cullingMask(mask);
    // Depth starts from a floor of -1, so the camera gets 0 when there are no others, and 6 when
    // the others are at 0 and 5.
    camera->set_depth(depth + 1.0f);
    if (advanced3D)
    {
        camera->set_nearClipPlane(0.1f);
        camera->set_farClipPlane(4.0f);
        camera->get_transform()->set_localPosition(Vector3{0.0f, 0.0f, -700.0f});
    }
    else
    {
        camera->set_orthographic(true);
        camera->set_orthographicSize(1.0f);
        camera->set_nearClipPlane(-10.0f);
        camera->set_farClipPlane(10.0f);
    }
    // A listener is added only when the search finds none, so a scene that already has one does
    // not end up with two.
    if (Object::FindObjectOfType<OrvelEngine::AudioListener>().IsNull())
        camera->get_gameObject()->AddComponent<OrvelEngine::AudioListener>();
}
} // namespace

Ref<Camera> WidgetTools::CameraForLayer(int32_t layer)
{
    // The range check must precede the shift below, since shifting a 32-bit value by a negative
    // amount or by 32 or more is undefined.
    if (layer < 0 || layer > 31)
        return Ref<Camera>();
    // An event camera of the kit takes precedence, then the main camera, then the first enabled
    // camera whose mask holds the layer.
    Ref<UICamera> eventCamera = UICamera::FindCameraForLayer(layer);
    if (!eventCamera.IsNull())
        return eventCamera->GetCachedCamera();
    const uint32_t bit = 1u << layer;
    Ref<Camera> main = Camera::get_main();
    if (Sees(main, bit))
        return main;
    OrvelEngine::ArrayOf<Camera> all = calvex::Array<Ref<Camera>>::New(Camera::get_allCamerasCount());
    Camera::GetAllCameras(all);
    for (uint32_t i = 0; i < all->Length(); ++i)
        if (Sees((*all)[i], bit) && (*all)[i]->get_enabled())
            return (*all)[i];
    return Ref<Camera>();
}

Ref<UIPanel> WidgetTools::CreateUI(bool advanced3D, int32_t layer)
{
    return CreateUI(Ref<Transform>(), advanced3D, layer);
}

Ref<UIPanel> WidgetTools::CreateUI(const Ref<Transform>& given, bool advanced3D, int32_t layer)
{
    Ref<Transform> transform = given;
    // A root above the given transform wins over a root on the layer, even when its own layer
    // differs from the one asked for.
    Ref<UIRoot> root = transform.IsNull() ? Ref<UIRoot>() : FindUpward<UIRoot>(transform->get_gameObject());
    if (root.IsNull())
        root = RootOnLayer(layer);
    if (root.IsNull())
    {
        Ref<UIPanel> panel = PanelOnLayer(layer);
        if (!panel.IsNull())
        {
            // Without a transform there is nothing to place: the panel found is the answer.
            if (!transform.IsNull())
            {
                // This early return leaves the given transform's parents behind and resets only
                // its scale; the position reset and the layer change at the end are not reached.
                transform->set_parent(panel->get_transform());
                transform->set_localScale(Vector3{1.0f, 1.0f, 1.0f});
            }
            return panel;
        }
    }
    if (!root.IsNull())
    {
        // A root whose camera is of the other kind does not serve this one.
        Ref<Camera> camera = EventCameraBelow(root);
        // An orthographic camera belongs to a 2D UI, so equal values mean a mismatch: orthographic
        // true with advanced3D true, or both false. Dropping the root has a new one built below.
        // Dropping the transform as well leaves the caller's hierarchy where it is, and the new
        // panel is returned. A root without an event camera is kept.
        if (!camera.IsNull() && camera->get_orthographic() == advanced3D)
        {
            root = Ref<UIRoot>();
            transform = Ref<Transform>();
        }
    }
    if (root.IsNull())
        root = NewRoot(advanced3D, layer);
    Ref<UIPanel> panel = root->GetComponentInChildren<UIPanel>();
    if (panel.IsNull())
    {
        AddUICamera(root, advanced3D);
        panel = root->get_gameObject()->AddComponent<UIPanel>();
    }
    if (transform.IsNull())
        return panel;
    // The whole hierarchy moves, not just the given transform: for C in A/B/C, it is A that goes
    // under the panel.
    Ref<Transform> top = transform;
    for (Ref<Transform> up = top->get_parent(); !up.IsNull(); up = up->get_parent())
        top = up;
    if (IsDescendant(top, panel->get_transform()))
    {
        // The hierarchy holds the panel and cannot go under it: its top gets a panel of its own,
        // unless the top is the panel's own object, which has one already.
        if (panel->get_transform().Get() == top.Get())
            return panel;
        return top->get_gameObject()->AddComponent<UIPanel>();
    }
    // Scale and position are local values, so they are set after the parent changes. The panel's
    // layer is then spread below it, because cameras choose what to draw by layer.
    top->set_parent(panel->get_transform());
    top->set_localScale(Vector3{1.0f, 1.0f, 1.0f});
    top->set_localPosition(Vector3{0.0f, 0.0f, 0.0f});
    SetLayerBelow(panel->get_transform(), panel->get_gameObject()->get_layer());
    return panel;
}

Vector3* WidgetTools::CameraPoints(const Ref<Camera>& camera, float depth, const Ref<Transform>& relativeTo,
                                   bool corners)
{
    if (camera->get_orthographic())
    {
        const float size = camera->get_orthographicSize();
        const OrvelEngine::Vector2 screen = GetScreenSize();
        const OrvelEngine::Rect view = camera->get_rect();
        // The orthographic size is half the view's height, so half its width is the size times the
        // aspect. Size 1 on a 1920 x 1080 screen with a full view gives about 1.78; a view half as
        // wide gives about 0.89.
        const float wide = size * (screen.x / screen.y) * (view.width / view.height);
        Ref<Transform> transform = camera->get_transform();
        const Quaternion rotation = transform->get_rotation();
        Vector3 position = transform->get_position();
        if (corners)
        {
            s_CornerBuffer[0] = Offset(position, rotation, -wide, -size, depth);
            s_CornerBuffer[1] = Offset(position, rotation, -wide, size, depth);
            s_CornerBuffer[2] = Offset(position, rotation, wide, size, depth);
            s_CornerBuffer[3] = Offset(position, rotation, wide, -size, depth);
        }
        else
        {
            // An odd pixel count puts the view's middle between two pixels: the sides move by half of one.
            if (WidgetMath::RoundToInt(screen.x) % 2 != 0)
                position.x -= 1.0f / screen.x;
            // At orthographic size 1 the view is 2 units high, so a pixel is 2 / screen.y and half
            // a pixel is 1 / screen.y: 1/1081 on a screen 1081 pixels high.
            if (WidgetMath::RoundToInt(screen.y) % 2 != 0)
                position.y += 1.0f / screen.y;
            s_CornerBuffer[0] = Offset(position, rotation, -wide, 0.0f, depth);
            s_CornerBuffer[1] = Offset(position, rotation, 0.0f, size, depth);
            s_CornerBuffer[2] = Offset(position, rotation, wide, 0.0f, depth);
            s_CornerBuffer[3] = Offset(position, rotation, 0.0f, -size, depth);
        }
    }
    else
    {
        // Viewport coordinates run from 0,0 at the bottom left to 1,1 at the top right. Both
        // tables keep the index order of the orthographic branch, so callers can read a point by
        // index whatever the projection.
        static constexpr float kSides[4][2] = {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.0f}};
        static constexpr float kCorners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
        const auto& points = corners ? kCorners : kSides;
        for (int i = 0; i < 4; ++i)
            s_CornerBuffer[i] = camera->ViewportToWorldPoint(Vector3{points[i][0], points[i][1], depth});
    }
    // The points are converted in place, so the shared buffer then holds local positions, not
    // world ones.
    if (!relativeTo.IsNull())
        for (Vector3& point : s_CornerBuffer)
            point = relativeTo->InverseTransformPoint(point);
    return s_CornerBuffer;
}

Vector3* WidgetTools::CameraEdgeMidpoints(const Ref<Camera>& camera, const Ref<Transform>& relativeTo)
{
    // Halfway between the clip planes: -10 and 10, as AddUICamera sets for a 2D UI, give depth 0,
    // the camera's own plane; 0.1 and 4 give 2.05.
    const float depth = WidgetMath::Lerp(camera->get_nearClipPlane(), camera->get_farClipPlane(), 0.5f);
    return CameraPoints(camera, depth, relativeTo, false);
}

Vector3* WidgetTools::CameraEdgeMidpoints(const Ref<Camera>& camera, float depth,
                                          const Ref<Transform>& relativeTo)
{
    return CameraPoints(camera, depth, relativeTo, false);
}

Vector3* WidgetTools::CameraWorldCorners(const Ref<Camera>& camera, const Ref<Transform>& relativeTo)
{
    const float depth = WidgetMath::Lerp(camera->get_nearClipPlane(), camera->get_farClipPlane(), 0.5f);
    return CameraPoints(camera, depth, relativeTo, true);
}

Vector3* WidgetTools::CameraWorldCorners(const Ref<Camera>& camera, float depth,
                                         const Ref<Transform>& relativeTo)
{
    return CameraPoints(camera, depth, relativeTo, true);
}
} // namespace WidgetKit
