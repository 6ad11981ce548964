#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/ValueConversions.h"

namespace
{
Transform& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<Transform>(self);
}

ScriptingObjectPtr WrapperOf(Transform* transform)
{
    return transform != nullptr ? GetOrCreateScriptingObject(transform) : nullptr;
}

void GetLocalPosition(ScriptingObjectPtr self, OrvelEngine::Vector3* out)
{
    WriteValue(out, Self(self).GetLocalPosition());
}

void SetLocalPosition(ScriptingObjectPtr self, OrvelEngine::Vector3* value)
{
    Self(self).SetLocalPosition(ToNative(*value));
}

void GetLocalRotation(ScriptingObjectPtr self, OrvelEngine::Quaternion* out)
{
    WriteValue(out, Self(self).GetLocalRotation());
}

void SetLocalRotation(ScriptingObjectPtr self, OrvelEngine::Quaternion* value)
{
    Self(self).SetLocalRotation(ToNative(*value));
}

ScriptingObjectPtr GetParent(ScriptingObjectPtr self)
{
    return WrapperOf(Self(self).GetParent());
}

// A null or destroyed parent makes the transform a root; refusals are logged by the hierarchy.
void SetParentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Self(self).SetParentWithFlags(static_cast<Transform*>(GetCachedPtrFromScriptingObject(parent)),
                                  kKeepWorldPose);
}

void SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, bool worldPositionStays)
{
    Self(self).SetParentWithFlags(static_cast<Transform*>(GetCachedPtrFromScriptingObject(parent)),
                                  worldPositionStays ? kKeepWorldPose : kKeepLocalValues);
}

int32_t GetChildCount(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(Self(self).GetChildrenCount());
}

ScriptingObjectPtr GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = Self(self);
    if (index < 0 || static_cast<size_t>(index) >= transform.GetChildrenCount())
        RaiseOrvelException("Transform child out of bounds");
    return WrapperOf(&transform.GetChild(static_cast<size_t>(index)));
}
} // namespace

void RegisterTransformBindings()
{
    RegisterBinding("OrvelEngine.Transform::INTERNAL_get_localPosition", &GetLocalPosition);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_set_localPosition", &SetLocalPosition);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_get_localRotation", &GetLocalRotation);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_set_localRotation", &SetLocalRotation);
    RegisterBinding("OrvelEngine.Transform::get_parentInternal", &GetParent);
    RegisterBinding("OrvelEngine.Transform::set_parentInternal", &SetParentInternal);
    RegisterBinding("OrvelEngine.Transform::SetParent", &SetParent);
    RegisterBinding("OrvelEngine.Transform::get_childCount", &GetChildCount);
    RegisterBinding("OrvelEngine.Transform::GetChild", &GetChild);
}
