#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/ValueConversions.h"

namespace
{
Camera& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<Camera>(self);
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
} // namespace

void RegisterCameraBindings()
{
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
