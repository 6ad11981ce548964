/*
 * Gives managed camera code its native bodies: properties, point conversions, the camera list and
 * the picking raycasts. Instance bodies first turn the managed reference into a native Camera,
 * raising when there is none, then forward to it; structs travel through pointers, and native
 * objects go back as managed wrappers or null. Both raycasts share one step that tests the ray,
 * scales its direction to unit length and builds the layer mask. The registration function at the
 * end ties the bodies to their managed names.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/SceneQueries.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/ValueConversions.h"

#include <cfloat>
#include <vector>

namespace
{
// The dereference holds because a null or destroyed object has already raised. The cast to Camera
// is not checked, so a body using this may be registered only for methods of the camera class.
Camera& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<Camera>(self);
}

float GetFieldOfView(ScriptingObjectPtr self)
{
    return Self(self).GetFov();
}

float GetNearClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetNear();
}

float GetFarClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetFar();
}

float GetOrthographicSize(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographicSize();
}

bool GetOrthographic(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographic();
}

float GetDepth(ScriptingObjectPtr self)
{
    return Self(self).GetDepth();
}

// The mask is unsigned natively and signed in managed code; the bits carry over unchanged, so all
// 32 layers set reads as -1.
int32_t GetCullingMask(ScriptingObjectPtr self)
{
    return int32_t(Self(self).GetCullingMask());
}

int32_t GetEventMask(ScriptingObjectPtr self)
{
    return int32_t(Self(self).GetEventMask());
}

int32_t GetClearFlags(ScriptingObjectPtr self)
{
    return int32_t(Self(self).GetClearFlags());
}

void GetRect(ScriptingObjectPtr self, OrvelEngine::Rect* out)
{
    const Rectf& rect = Self(self).GetNormalizedViewportRect();
    *out = OrvelEngine::Rect{rect.x, rect.y, rect.width, rect.height};
}

ScriptingObjectPtr GetTargetTexture(ScriptingObjectPtr self)
{
    RenderTexture* texture = Self(self).GetTargetTexture();
    return texture != nullptr ? GetOrCreateScriptingObject(texture) : nullptr;
}

void SetFieldOfView(ScriptingObjectPtr self, float value)
{
    Self(self).SetFov(value);
}

void SetNearClipPlane(ScriptingObjectPtr self, float value)
{
    Self(self).SetNear(value);
}

void SetFarClipPlane(ScriptingObjectPtr self, float value)
{
    Self(self).SetFar(value);
}

void SetOrthographicSize(ScriptingObjectPtr self, float value)
{
    Self(self).SetOrthographicSize(value);
}

void SetOrthographic(ScriptingObjectPtr self, bool value)
{
    Self(self).SetOrthographic(value);
}

void SetBackgroundColor(ScriptingObjectPtr self, OrvelEngine::Color* color)
{
    Self(self).SetBackgroundColor(ColorRGBAf(color->r, color->g, color->b, color->a));
}

void SetClearFlags(ScriptingObjectPtr self, int32_t flags)
{
    Self(self).SetClearFlags(uint32_t(flags));
}

// Undoes the cast of the getter: -1 from managed code becomes 0xFFFFFFFF, every layer.
void SetCullingMask(ScriptingObjectPtr self, int32_t mask)
{
    Self(self).SetCullingMask(uint32_t(mask));
}

void SetEventMask(ScriptingObjectPtr self, int32_t mask)
{
    Self(self).SetEventMask(uint32_t(mask));
}

void SetDepth(ScriptingObjectPtr self, float depth)
{
    Self(self).SetDepth(depth);
}

void SetRect(ScriptingObjectPtr self, OrvelEngine::Rect* rect)
{
    Self(self).SetNormalizedViewportRect({rect->x, rect->y, rect->width, rect->height});
}

void GetPixelRect(ScriptingObjectPtr self, OrvelEngine::Rect* out)
{
    const Rectf rect = Self(self).GetScreenViewportRect();
    *out = OrvelEngine::Rect{rect.x, rect.y, rect.width, rect.height};
}

int32_t GetTransparencySortMode(ScriptingObjectPtr self)
{
    return Self(self).GetTransparencySortMode();
}

void SetTransparencySortMode(ScriptingObjectPtr self, int32_t mode)
{
    Self(self).SetTransparencySortMode(mode);
}

// The conversions answer the zero point where the camera cannot project.
void WorldToScreenPoint(ScriptingObjectPtr self, OrvelEngine::Vector3* position, OrvelEngine::Vector3* out)
{
    Vector3f result;
    Self(self).WorldToScreenPoint(ToNative(*position), result);
    WriteValue(out, result);
}

void WorldToViewportPoint(ScriptingObjectPtr self, OrvelEngine::Vector3* position, OrvelEngine::Vector3* out)
{
    Vector3f result;
    Self(self).WorldToViewportPoint(ToNative(*position), result);
    WriteValue(out, result);
}

void ViewportToWorldPoint(ScriptingObjectPtr self, OrvelEngine::Vector3* position, OrvelEngine::Vector3* out)
{
    Vector3f result;
    Self(self).ViewportToWorldPoint(ToNative(*position), result);
    WriteValue(out, result);
}

void ScreenToWorldPoint(ScriptingObjectPtr self, OrvelEngine::Vector3* position, OrvelEngine::Vector3* out)
{
    Vector3f result;
    Self(self).ScreenToWorldPoint(ToNative(*position), result);
    WriteValue(out, result);
}

void ScreenToViewportPoint(ScriptingObjectPtr self, OrvelEngine::Vector3* position, OrvelEngine::Vector3* out)
{
    WriteValue(out, Self(self).ScreenToViewportPoint(ToNative(*position)));
}

void ViewportToScreenPoint(ScriptingObjectPtr self, OrvelEngine::Vector3* position, OrvelEngine::Vector3* out)
{
    WriteValue(out, Self(self).ViewportToScreenPoint(ToNative(*position)));
}

// Only x and y are used; the z of the screen point has no effect on the ray. Origin and direction
// are computed together and then written to the two halves of the managed Ray.
void ScreenPointToRay(ScriptingObjectPtr self, OrvelEngine::Vector3* position, OrvelEngine::Ray* out)
{
    Vector3f origin;
    Vector3f direction;
    Self(self).ScreenPointToRay(position->x, position->y, origin, direction);
    WriteValue(&out->origin, origin);
    WriteValue(&out->direction, direction);
}

ScriptingObjectPtr GetMainCamera()
{
    Behaviour* camera = FindMainCamera();
    return camera != nullptr ? GetOrCreateScriptingObject(camera) : nullptr;
}

int32_t GetAllCamerasCount()
{
    return int32_t(GetRenderManager()->GetCameraCount());
}

// Fills a caller's array with the cameras and returns how many slots there were. With 3 cameras
// and an array of 5, elements 0 to 2 get the cameras, 3 and 4 become null, and the result is 3.
int32_t GetAllCameras(ScriptingArrayPtr cameras)
{
    if (cameras == nullptr)
        RaiseNullException("(null)");
    // A local copy, so the size checked below and the size looped over stay the same even if the
    // manager's list changes while wrappers are created.
    const std::vector<Camera*> slots = GetRenderManager()->GetCameraSlots();
    const uint32_t length = GetScriptingArrayLength(cameras);
    // Tested before the first write, so an array that is too short keeps its old contents.
    if (length < slots.size())
        RaiseArgumentException(
            "Passed in array to fill with cameras is to small to hold the number of cameras. "
            "Use Camera.allCamerasCount to get the needed size.");
    // Runs over the whole array, not just the cameras, so references left from an earlier, longer
    // fill are cleared. A null slot also gives a null element but still counts in the result.
    for (uint32_t i = 0; i < length; ++i)
    {
        Camera* camera = i < slots.size() ? slots[i] : nullptr;
        SetScriptingArrayElementRef(cameras, i,
                                    camera != nullptr ? GetOrCreateScriptingObject(camera) : nullptr);
    }
    return int32_t(slots.size());
}

// The ray the tries cast: null without a distance or a direction. Layer 2
// is the layer no camera ray picks; the camera's own masks decide the rest.
bool PrepareRayTry(const Camera& camera, const OrvelEngine::Ray& ray, float distance, Ray& cast,
                   uint32_t& mask)
{
    // Zero, negative and tiny distances cast nothing. An infinite distance passes.
    if (distance < FLT_EPSILON)
        return false;
    const Vector3f direction = ToNative(ray.direction);
    // The length is tested before it divides, so a zero direction can't yield a ray of NaNs. A
    // direction of (0, 0, 2) has length 2 and is cast as (0, 0, 1); the distance is not rescaled
    // to match, so it counts along the unit direction.
    const float length = Magnitude(direction);
    if (length <= 1e-5f)
        return false;
    cast = Ray{ToNative(ray.origin), direction / length};
    // A layer must be in both masks to be hit. With a culling mask of 0xFFFFFFFF and an event mask
    // of 0x25 (layers 0, 2 and 5), clearing bit 2 leaves 0x21, layers 0 and 5.
    mask = camera.GetCullingMask() & camera.GetEventMask() & ~(1u << 2);
    return true;
}

ScriptingObjectPtr ScriptObjectOf(Orvel::GameObject* gameObject)
{
    return gameObject != nullptr ? GetOrCreateScriptingObject(gameObject) : nullptr;
}

// Answers the game object a 3D ray hits, or null. The unnamed int32_t holds its place in the
// signature but is not read: the layers come from the camera's own masks.
ScriptingObjectPtr RaycastTry(ScriptingObjectPtr self, OrvelEngine::Ray* ray, float distance, int32_t,
                              int32_t triggerInteraction)
{
    // Resolved ahead of the other tests, so a destroyed camera raises even when there is no
    // physics module or the ray is unusable.
    const Camera& camera = Self(self);
    IRaycast* raycast = GetIRaycast();
    Ray cast;
    uint32_t mask = 0;
    // PrepareRayTry fills cast and mask only when it returns true, so neither may be used after a
    // failure.
    if (raycast == nullptr || !PrepareRayTry(camera, *ray, distance, cast, mask))
        return nullptr;
    RaycastHit hit;
    if (!raycast->Raycast(cast, mask, triggerInteraction, &hit, distance))
        return nullptr;
    return ScriptObjectOf(raycast->GetHitGameObject(hit));
}

// The 2D counterpart of RaycastTry, with the same ray and mask rules but no trigger setting to
// pass on.
ScriptingObjectPtr RaycastTry2D(ScriptingObjectPtr self, OrvelEngine::Ray* ray, float distance, int32_t)
{
    const Camera& camera = Self(self);
    IPhysics2D* physics = GetIPhysics2D();
    Ray cast;
    uint32_t mask = 0;
    if (physics == nullptr || !PrepareRayTry(camera, *ray, distance, cast, mask))
        return nullptr;
    RaycastHit2D hit;
    if (!physics->GetRayIntersection(cast, int32_t(mask), hit, distance))
        return nullptr;
    return ScriptObjectOf(physics->GetHitGameObject(hit));
}
} // namespace

// Also runs RegisterDisplayBindings, so one call brings in both sets. The strings are the lookup
// keys and must match the managed declarations exactly. Each registration adds to the name counts,
// so running this twice counts each name twice.
void RegisterCameraBindings()
{
    RegisterDisplayBindings();
    RegisterBinding("OrvelEngine.Camera::get_fieldOfView", &GetFieldOfView);
    RegisterBinding("OrvelEngine.Camera::get_nearClipPlane", &GetNearClipPlane);
    RegisterBinding("OrvelEngine.Camera::get_farClipPlane", &GetFarClipPlane);
    RegisterBinding("OrvelEngine.Camera::get_orthographicSize", &GetOrthographicSize);
    RegisterBinding("OrvelEngine.Camera::get_orthographic", &GetOrthographic);
    RegisterBinding("OrvelEngine.Camera::get_depth", &GetDepth);
    RegisterBinding("OrvelEngine.Camera::get_cullingMask", &GetCullingMask);
    RegisterBinding("OrvelEngine.Camera::get_eventMask", &GetEventMask);
    RegisterBinding("OrvelEngine.Camera::get_clearFlags", &GetClearFlags);
    // Names starting with INTERNAL_ go with bodies that pass structs by pointer; the others use
    // plain values and references.
    RegisterBinding("OrvelEngine.Camera::INTERNAL_get_rect", &GetRect);
    RegisterBinding("OrvelEngine.Camera::get_targetTexture", &GetTargetTexture);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_CALL_ScreenPointToRay", &ScreenPointToRay);
    RegisterBinding("OrvelEngine.Camera::get_main", &GetMainCamera);
    RegisterBinding("OrvelEngine.Camera::get_allCamerasCount", &GetAllCamerasCount);
    RegisterBinding("OrvelEngine.Camera::GetAllCameras", &GetAllCameras);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_CALL_RaycastTry", &RaycastTry);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_CALL_RaycastTry2D", &RaycastTry2D);
    RegisterBinding("OrvelEngine.Camera::set_fieldOfView", &SetFieldOfView);
    RegisterBinding("OrvelEngine.Camera::set_nearClipPlane", &SetNearClipPlane);
    RegisterBinding("OrvelEngine.Camera::set_farClipPlane", &SetFarClipPlane);
    RegisterBinding("OrvelEngine.Camera::set_orthographicSize", &SetOrthographicSize);
    RegisterBinding("OrvelEngine.Camera::set_orthographic", &SetOrthographic);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_set_backgroundColor", &SetBackgroundColor);
    RegisterBinding("OrvelEngine.Camera::set_clearFlags", &SetClearFlags);
    RegisterBinding("OrvelEngine.Camera::set_cullingMask", &SetCullingMask);
    RegisterBinding("OrvelEngine.Camera::set_eventMask", &SetEventMask);
    RegisterBinding("OrvelEngine.Camera::set_depth", &SetDepth);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_set_rect", &SetRect);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_get_pixelRect", &GetPixelRect);
    RegisterBinding("OrvelEngine.Camera::get_transparencySortMode", &GetTransparencySortMode);
    RegisterBinding("OrvelEngine.Camera::set_transparencySortMode", &SetTransparencySortMode);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_CALL_WorldToScreenPoint", &WorldToScreenPoint);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_CALL_WorldToViewportPoint", &WorldToViewportPoint);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint", &ViewportToWorldPoint);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", &ScreenToWorldPoint);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint", &ScreenToViewportPoint);
    RegisterBinding("OrvelEngine.Camera::INTERNAL_CALL_ViewportToScreenPoint", &ViewportToScreenPoint);
}
