/*
 * Connects the script camera to the native one: each property, conversion and ray query passes
 * through a file-local slot, with the camera itself as first argument when the call concerns one
 * camera. No setting is stored on this side, so getters ask the engine every time. Structs cross
 * as pointers to locals, and returned objects come back as raw base pointers that are cast and
 * wrapped. The stage callbacks run the other way: the engine calls a static Fire method, which
 * passes the camera to the script's delegate if one is set.
 */
#include "Scripts/EngineAPI/Rendering/Camera.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The C++ type lists the camera explicitly, but a property's key does not: get_fieldOfView() has
// empty brackets although the slot takes an MObject pointer. Keys with INTERNAL_CALL do name the
// camera as their first parameter.
InternalCall<float(MObject*)> s_GetFov{"OrvelEngine.Camera::get_fieldOfView()"};
InternalCall<float(MObject*)> s_GetNear{"OrvelEngine.Camera::get_nearClipPlane()"};
InternalCall<float(MObject*)> s_GetFar{"OrvelEngine.Camera::get_farClipPlane()"};
InternalCall<float(MObject*)> s_GetSize{"OrvelEngine.Camera::get_orthographicSize()"};
InternalCall<bool(MObject*)> s_GetOrthographic{"OrvelEngine.Camera::get_orthographic()"};
InternalCall<float(MObject*)> s_GetDepth{"OrvelEngine.Camera::get_depth()"};
InternalCall<int32_t(MObject*)> s_GetCullingMask{"OrvelEngine.Camera::get_cullingMask()"};
InternalCall<int32_t(MObject*)> s_GetEventMask{"OrvelEngine.Camera::get_eventMask()"};
// A struct result comes back through a pointer, written as Rect& in the key, so the slot itself
// returns void.
InternalCall<void(MObject*, Rect*)> s_GetRect{"OrvelEngine.Camera::INTERNAL_get_rect(OrvelEngine.Rect&)"};
InternalCall<MObject*(MObject*)> s_GetTargetTexture{"OrvelEngine.Camera::get_targetTexture()"};
InternalCall<int32_t(MObject*)> s_GetClearFlags{"OrvelEngine.Camera::get_clearFlags()"};
// Adjacent literals join with nothing between them: "OrvelEngine." followed by "Ray&)" reads
// "OrvelEngine.Ray&)". A space or comma added at a break would change the key.
InternalCall<void(MObject*, Vector3*, Ray*)> s_ScreenPointToRay{
    "OrvelEngine.Camera::INTERNAL_CALL_ScreenPointToRay(OrvelEngine.Camera,OrvelEngine.Vector3&,OrvelEngine."
    "Ray&)"};
// No object parameter, since this call and the camera count concern no particular camera.
InternalCall<MObject*()> s_GetMain{"OrvelEngine.Camera::get_main()"};
InternalCall<int32_t()> s_GetAllCamerasCount{"OrvelEngine.Camera::get_allCamerasCount()"};
InternalCall<int32_t(calvex::ArrayBase*)> s_GetAllCameras{
    "OrvelEngine.Camera::GetAllCameras(OrvelEngine.Camera[])"};
// The last int32_t carries the QueryTriggerInteraction value named in the key; the 2D slot below
// has no such parameter.
InternalCall<MObject*(MObject*, Ray*, float, int32_t, int32_t)> s_RaycastTry{
    "OrvelEngine.Camera::INTERNAL_CALL_RaycastTry(OrvelEngine.Camera,OrvelEngine.Ray&,System.Single,"
    "System.Int32,OrvelEngine.QueryTriggerInteraction)"};
InternalCall<MObject*(MObject*, Ray*, float, int32_t)> s_RaycastTry2D{
    "OrvelEngine.Camera::INTERNAL_CALL_RaycastTry2D(OrvelEngine.Camera,OrvelEngine.Ray&,System.Single,"
    "System.Int32)"};
InternalCall<void(MObject*, float)> s_SetFov{"OrvelEngine.Camera::set_fieldOfView(System.Single)"};
InternalCall<void(MObject*, float)> s_SetNear{"OrvelEngine.Camera::set_nearClipPlane(System.Single)"};
InternalCall<void(MObject*, float)> s_SetFar{"OrvelEngine.Camera::set_farClipPlane(System.Single)"};
InternalCall<void(MObject*, float)> s_SetSize{"OrvelEngine.Camera::set_orthographicSize(System.Single)"};
InternalCall<void(MObject*, bool)> s_SetOrthographic{"OrvelEngine.Camera::set_orthographic(System.Boolean)"};
InternalCall<void(MObject*, Color*)> s_SetBackground{
    "OrvelEngine.Camera::INTERNAL_set_backgroundColor(OrvelEngine.Color&)"};
// The enum type appears only in the key; on the C++ side it is an int32_t, as in the sort mode
// setter.
InternalCall<void(MObject*, int32_t)> s_SetClearFlags{
    "OrvelEngine.Camera::set_clearFlags(OrvelEngine.CameraClearFlags)"};
InternalCall<void(MObject*, int32_t)> s_SetCullingMask{"OrvelEngine.Camera::set_cullingMask(System.Int32)"};
InternalCall<void(MObject*, int32_t)> s_SetEventMask{"OrvelEngine.Camera::set_eventMask(System.Int32)"};
InternalCall<void(MObject*, float)> s_SetDepth{"OrvelEngine.Camera::set_depth(System.Single)"};
InternalCall<void(MObject*, Rect*)> s_SetRect{"OrvelEngine.Camera::INTERNAL_set_rect(OrvelEngine.Rect&)"};
InternalCall<void(MObject*, Rect*)> s_GetPixelRect{
    "OrvelEngine.Camera::INTERNAL_get_pixelRect(OrvelEngine.Rect&)"};
InternalCall<int32_t(MObject*)> s_GetSortMode{"OrvelEngine.Camera::get_transparencySortMode()"};
InternalCall<void(MObject*, int32_t)> s_SetSortMode{
    "OrvelEngine.Camera::set_transparencySortMode(OrvelEngine.TransparencySortMode)"};

using Conversion = InternalCall<void(MObject*, Vector3*, Vector3*)>;
// The six conversions share one type: camera, input point, output point. Swapping two of them
// still compiles, so each name must agree with its key.
Conversion s_WorldToScreen{"OrvelEngine.Camera::INTERNAL_CALL_WorldToScreenPoint"
                           "(OrvelEngine.Camera,OrvelEngine.Vector3&,OrvelEngine.Vector3&)"};
Conversion s_WorldToViewport{"OrvelEngine.Camera::INTERNAL_CALL_WorldToViewportPoint"
                             "(OrvelEngine.Camera,OrvelEngine.Vector3&,OrvelEngine.Vector3&)"};
Conversion s_ViewportToWorld{"OrvelEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint"
                             "(OrvelEngine.Camera,OrvelEngine.Vector3&,OrvelEngine.Vector3&)"};
Conversion s_ScreenToWorld{"OrvelEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint"
                           "(OrvelEngine.Camera,OrvelEngine.Vector3&,OrvelEngine.Vector3&)"};
Conversion s_ScreenToViewport{"OrvelEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint"
                              "(OrvelEngine.Camera,OrvelEngine.Vector3&,OrvelEngine.Vector3&)"};
Conversion s_ViewportToScreen{"OrvelEngine.Camera::INTERNAL_CALL_ViewportToScreenPoint"
                              "(OrvelEngine.Camera,OrvelEngine.Vector3&,OrvelEngine.Vector3&)"};

// Runs one conversion for the six public methods. The position is taken by value, so the engine
// gets the address of a local copy and the caller's vector cannot change. The result starts at (0,
// 0, 0) and keeps that value if the engine writes nothing.
Vector3 Convert(Conversion& call, Camera* camera, Vector3 position)
{
    Vector3 result{};
    call(camera, &position, &result);
    return result;
}

// Shared by the three stages. With no callback set it does nothing, so scripts need not register
// for every stage.
void Fire(const Camera::CameraEventCallback& callback, Ref<Camera> camera)
{
    if (!callback.IsEmpty())
        callback(std::move(camera));
}
} // namespace

// Names given here are what scripts look up, so renaming a C++ method must leave its text
// unchanged. Methods without a this pointer carry the Static flag and must keep it.
void Camera::Reflect(calvex::ClassBuilder<Camera>& r)
{
    r.Method("get_fieldOfView", &Camera::get_fieldOfView, Public);
    r.Method("get_nearClipPlane", &Camera::get_nearClipPlane, Public);
    r.Method("get_farClipPlane", &Camera::get_farClipPlane, Public);
    r.Method("get_orthographicSize", &Camera::get_orthographicSize, Public);
    r.Method("get_orthographic", &Camera::get_orthographic, Public);
    r.Method("get_clearFlags", &Camera::get_clearFlags, Public);
    r.Method("get_cullingMask", &Camera::get_cullingMask, Public);
    r.Method("get_eventMask", &Camera::get_eventMask, Public);
    r.Method("get_depth", &Camera::get_depth, Public);
    r.Method("get_rect", &Camera::get_rect, Public);
    r.Method("get_targetTexture", &Camera::get_targetTexture, Public);
    r.Method("ScreenPointToRay", &Camera::ScreenPointToRay, Public);
    r.Method("get_main", &Camera::get_main, Public | Static);
    r.Method("get_allCamerasCount", &Camera::get_allCamerasCount, Public | Static);
    r.Method("GetAllCameras", &Camera::GetAllCameras, Public | Static);
    // The two ray tries are the only entries registered without the Public flag.
    r.Method("RaycastTry", &Camera::RaycastTry);
    r.Method("RaycastTry2D", &Camera::RaycastTry2D);
    r.Method("set_fieldOfView", &Camera::set_fieldOfView, Public);
    r.Method("set_nearClipPlane", &Camera::set_nearClipPlane, Public);
    r.Method("set_farClipPlane", &Camera::set_farClipPlane, Public);
    r.Method("set_orthographicSize", &Camera::set_orthographicSize, Public);
    r.Method("set_orthographic", &Camera::set_orthographic, Public);
    r.Method("set_backgroundColor", &Camera::set_backgroundColor, Public);
    r.Method("set_clearFlags", &Camera::set_clearFlags, Public);
    r.Method("set_cullingMask", &Camera::set_cullingMask, Public);
    r.Method("set_eventMask", &Camera::set_eventMask, Public);
    r.Method("set_depth", &Camera::set_depth, Public);
    r.Method("set_rect", &Camera::set_rect, Public);
    r.Method("get_pixelRect", &Camera::get_pixelRect, Public);
    r.Method("get_transparencySortMode", &Camera::get_transparencySortMode, Public);
    r.Method("set_transparencySortMode", &Camera::set_transparencySortMode, Public);
    r.Method("WorldToScreenPoint", &Camera::WorldToScreenPoint, Public);
    r.Method("WorldToViewportPoint", &Camera::WorldToViewportPoint, Public);
    r.Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint, Public);
    r.Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint, Public);
    r.Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint, Public);
    r.Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint, Public);
    r.Method("FireOnPreCull", &Camera::FireOnPreCull, Public | Static);
    r.Method("FireOnPreRender", &Camera::FireOnPreRender, Public | Static);
    r.Method("FireOnPostRender", &Camera::FireOnPostRender, Public | Static);
}

// Hands the value over unchanged, as the other setters do; no range is checked on this side.
void Camera::set_fieldOfView(float degrees)
{
    s_SetFov(this, degrees);
}

void Camera::set_nearClipPlane(float value)
{
    s_SetNear(this, value);
}

void Camera::set_farClipPlane(float value)
{
    s_SetFar(this, value);
}

void Camera::set_orthographicSize(float size)
{
    s_SetSize(this, size);
}

void Camera::set_orthographic(bool orthographic)
{
    s_SetOrthographic(this, orthographic);
}

// The engine receives the address of the parameter, which lives only until this method returns, so
// it has to read the colour during the call. The same holds for set_rect.
void Camera::set_backgroundColor(Color color)
{
    s_SetBackground(this, &color);
}

// The flags are one number and not a set of bits: 1 | 2 gives 3, which selects depth only and not
// sky box plus solid colour.
void Camera::set_clearFlags(int32_t flags)
{
    s_SetClearFlags(this, flags);
}

// One bit per layer: 256, which is 1 << 8, selects layer 8 alone, and -1 selects all 32.
void Camera::set_cullingMask(int32_t mask)
{
    s_SetCullingMask(this, mask);
}

// Also decides what RaycastTry and RaycastTry2D can hit, so narrowing this mask narrows their
// results.
void Camera::set_eventMask(int32_t mask)
{
    s_SetEventMask(this, mask);
}

void Camera::set_depth(float depth)
{
    s_SetDepth(this, depth);
}

void Camera::set_rect(Rect rect)
{
    s_SetRect(this, &rect);
}

// The local is zeroed first and then filled through its address, so the returned rectangle is
// never indeterminate. There is no setter for it here; the writable rectangle is the one behind
// set_rect.
Rect Camera::get_pixelRect()
{
    Rect rect{};
    s_GetPixelRect(this, &rect);
    return rect;
}

int32_t Camera::get_transparencySortMode()
{
    return s_GetSortMode(this);
}

void Camera::set_transparencySortMode(int32_t mode)
{
    s_SetSortMode(this, mode);
}

// This and the next five methods differ only in the slot they pass to Convert, so a new conversion
// needs a slot, a method of this form and a Reflect entry.
Vector3 Camera::WorldToScreenPoint(Vector3 position)
{
    return Convert(s_WorldToScreen, this, position);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position)
{
    return Convert(s_WorldToViewport, this, position);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position)
{
    return Convert(s_ViewportToWorld, this, position);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    return Convert(s_ScreenToWorld, this, position);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    return Convert(s_ScreenToViewport, this, position);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 position)
{
    return Convert(s_ViewportToScreen, this, position);
}

float Camera::get_fieldOfView()
{
    return s_GetFov(this);
}

float Camera::get_nearClipPlane()
{
    return s_GetNear(this);
}

float Camera::get_farClipPlane()
{
    return s_GetFar(this);
}

float Camera::get_orthographicSize()
{
    return s_GetSize(this);
}

bool Camera::get_orthographic()
{
    return s_GetOrthographic(this);
}

int32_t Camera::get_clearFlags()
{
    return s_GetClearFlags(this);
}

int32_t Camera::get_cullingMask()
{
    return s_GetCullingMask(this);
}

int32_t Camera::get_eventMask()
{
    return s_GetEventMask(this);
}

float Camera::get_depth()
{
    return s_GetDepth(this);
}

Rect Camera::get_rect()
{
    Rect rect{};
    s_GetRect(this, &rect);
    return rect;
}

// The slot returns a base pointer and static_cast does not check the type, so the key must name a
// call that yields a RenderTexture. A null pointer stays null through the cast.
Ref<RenderTexture> Camera::get_targetTexture()
{
    return Ref<RenderTexture>(static_cast<RenderTexture*>(s_GetTargetTexture(this)));
}

// Follows the pattern of Convert but fills a Ray, so it has its own slot type and its own zeroed
// local.
Ray Camera::ScreenPointToRay(Vector3 position)
{
    Ray ray{};
    s_ScreenPointToRay(this, &position, &ray);
    return ray;
}

// Asks the engine on each call, so two calls may give different cameras; keep the result for
// repeated use and check it for null.
Ref<Camera> Camera::get_main()
{
    return Ref<Camera>(static_cast<Camera*>(s_GetMain()));
}

int32_t Camera::get_allCamerasCount()
{
    return s_GetAllCamerasCount();
}

// Size the array with get_allCamerasCount first. With 3 cameras, an array of 5 gets them at 0 to
// 2, null at 3 and 4, and the answer is 3; an array of 2 raises the exception. The count can
// change later, so loop up to the returned number.
int32_t Camera::GetAllCameras(ArrayOf<Camera> cameras)
{
    return s_GetAllCameras(cameras.Get());
}

// The layer mask is passed on only to fill its place in the engine's signature. To change what the
// ray can hit, set the camera's culling or event mask.
Ref<GameObject> Camera::RaycastTry(Ray ray, float distance, int32_t layerMask)
{
    // The trigger argument is fixed at 0, so callers have no say in it.
    return Ref<GameObject>(static_cast<GameObject*>(s_RaycastTry(this, &ray, distance, layerMask, 0)));
}

Ref<GameObject> Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask)
{
    return Ref<GameObject>(static_cast<GameObject*>(s_RaycastTry2D(this, &ray, distance, layerMask)));
}

// One static callback serves all cameras, so a script that cares about a single camera must
// compare the argument it receives.
void Camera::FireOnPreCull(Ref<Camera> camera)
{
    Fire(preCullCallback, std::move(camera));
}

void Camera::FireOnPreRender(Ref<Camera> camera)
{
    Fire(preRenderCallback, std::move(camera));
}

// Each stage reads its own callback when it fires, so one set during an earlier stage already
// takes effect here.
void Camera::FireOnPostRender(Ref<Camera> camera)
{
    Fire(postRenderCallback, std::move(camera));
}
} // namespace OrvelEngine
