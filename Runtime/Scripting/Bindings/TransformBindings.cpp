/*
 * Exposes the scene hierarchy to scripts: poses, space conversions, parenting, child access and
 * change flags. Self turns the handle into a native transform or raises, and WrapperOf turns a
 * native transform back into a script object, with null staying null. Vectors, rotations and
 * matrices cross by address and are converted on the way in and out. Calls where a missing
 * transform is a legal argument, such as a new parent or an entry of a batch, use the cached
 * pointer instead of Self and do not raise for it.
 */
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scene/HierarchyPaths.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/ValueConversions.h"

namespace
{
// Raises for a handle without a native transform, so callers can use the reference without a null
// test.
Transform& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<Transform>(self);
}

// Results such as the parent of a root may be null, and scripts then receive null and no
// exception.
ScriptingObjectPtr WrapperOf(Transform* transform)
{
    return transform != nullptr ? GetOrCreateScriptingObject(transform) : nullptr;
}

void GetLocalPosition(ScriptingObjectPtr self, OrvelEngine::Vector3* out)
{
    // Self and the getter run before the write, so when the handle raises, the caller's value is
    // unchanged. The other getters here work the same way.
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

void GetPosition(ScriptingObjectPtr self, OrvelEngine::Vector3* out)
{
    WriteValue(out, Self(self).GetPosition());
}

void SetPosition(ScriptingObjectPtr self, OrvelEngine::Vector3* value)
{
    Self(self).SetPosition(ToNative(*value));
}

void GetRotation(ScriptingObjectPtr self, OrvelEngine::Quaternion* out)
{
    WriteValue(out, Self(self).GetRotation());
}

void SetRotation(ScriptingObjectPtr self, OrvelEngine::Quaternion* value)
{
    Self(self).SetRotation(ToNative(*value));
}

void GetLocalScale(ScriptingObjectPtr self, OrvelEngine::Vector3* out)
{
    WriteValue(out, Self(self).GetLocalScale());
}

void SetLocalScale(ScriptingObjectPtr self, OrvelEngine::Vector3* value)
{
    Self(self).SetLocalScale(ToNative(*value));
}

// Read only: unlike the local scale, the world scale has no setter among the bindings.
void GetLossyScale(ScriptingObjectPtr self, OrvelEngine::Vector3* out)
{
    WriteValue(out, Self(self).GetWorldScaleLossy());
}

void GetWorldToLocalMatrix(ScriptingObjectPtr self, OrvelEngine::Matrix4x4* out)
{
    WriteValue(out, Self(self).GetWorldToLocalMatrix());
}

void GetLocalToWorldMatrix(ScriptingObjectPtr self, OrvelEngine::Matrix4x4* out)
{
    // This matrix is filled in through a reference, hence the local; the inverse above is returned
    // by value.
    Matrix4x4f matrix;
    Self(self).CalculateTransformMatrix(matrix);
    WriteValue(out, matrix);
}

// One body for the four space conversions. The Transform member is a template argument, so each
// instantiation is a plain function whose address can be registered; a member fits only if it is
// const and maps one Vector3f to another.
template <Vector3f (Transform::*kConvert)(const Vector3f&) const>
void Convert(ScriptingObjectPtr self, OrvelEngine::Vector3* value, OrvelEngine::Vector3* out)
{
    // The input is copied to a native vector before out is written, so value and out may be the
    // same address.
    WriteValue(out, (Self(self).*kConvert)(ToNative(*value)));
}

void SetAsFirstSibling(ScriptingObjectPtr self)
{
    Transform& transform = Self(self);
    // A root has no parent to be ordered under; the call then does nothing and does not raise.
    if (transform.GetParent() != nullptr)
        transform.SetSiblingIndex(0, true);
}

ScriptingObjectPtr Find(ScriptingObjectPtr self, ScriptingStringPtr path)
{
    Transform& transform = Self(self);
    // A path that leads to no transform comes back as null through WrapperOf.
    return WrapperOf(FindRelativePath(transform, ScriptingStringArg(path).ToUtf8().c_str(), false));
}

bool IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    // Self is resolved first, so its exception wins when both handles are bad. A null parent
    // raises here too and does not answer false.
    Transform& transform = Self(self);
    return transform.IsDescendantOf(Self(parent));
}

bool GetHasChanged(ScriptingObjectPtr self)
{
    return Self(self).GetHasChanged();
}

void SetHasChanged(ScriptingObjectPtr self, bool changed)
{
    Self(self).SetHasChanged(changed);
}

// The single form of TakeChanges. It raises for a destroyed transform, where the batch answers 0.
int32_t TakeChange(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(Self(self).TakeChange());
}

// TakeChange for the first count transforms, one answer byte each. A panel asks for all its widgets at
// once: one call instead of one a widget. A null or destroyed transform has nothing to take: 0. Returns
// how many answers are not 0, so that a panel at rest reads none of them.
int32_t TakeChanges(ScriptingArrayPtr transforms, int32_t count, ScriptingArrayPtr changes)
{
    if (transforms == nullptr || changes == nullptr)
        RaiseNullException("(null)");
    // Negative counts are refused first, so the casts keep the value. With arrays of 5 and 2
    // entries a count of 3 raises, since it exceeds the second; with 5 and 3 it passes. Answers
    // beyond count are left untouched.
    if (count < 0 || static_cast<uint32_t>(count) > GetScriptingArrayLength(transforms) ||
        static_cast<uint32_t>(count) > GetScriptingArrayLength(changes))
        RaiseArgumentException("count %d is outside the arrays", count);
    // The bounds were checked above, so the loop can walk both arrays by plain pointers. The
    // answers array must have elements of one byte.
    ScriptingObjectPtr* wrappers = GetScriptingArrayRefElementPtr(transforms, 0);
    uint8_t* answers = static_cast<uint8_t*>(GetScriptingArrayElementPtr(changes, 0, 1));
    int32_t changed = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // The cached pointer is used in place of Self so that one destroyed widget does not end
        // the whole batch. The cast below is unchecked: the entries must be transforms.
        Object* native = GetCachedPtrFromScriptingObject(wrappers[i]);
        answers[i] =
            native == nullptr ? 0 : static_cast<uint8_t>(static_cast<Transform*>(native)->TakeChange());
        // Counts the byte as stored, so the total agrees with what the caller reads: answers 0, 3
        // and 1 give 2.
        changed += answers[i] != 0;
    }
    return changed;
}

ScriptingObjectPtr GetParent(ScriptingObjectPtr self)
{
    return WrapperOf(Self(self).GetParent());
}

// A null or destroyed parent makes the transform a root; refusals are logged by the hierarchy.
void SetParentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    // Self would raise for a null parent, which is a legal argument here. The cast is unchecked,
    // so parent must be a transform whenever it is not null.
    Self(self).SetParentWithFlags(static_cast<Transform*>(GetCachedPtrFromScriptingObject(parent)),
                                  kKeepWorldPose);
}

void SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, bool worldPositionStays)
{
    // The flag chooses what survives the move: true keeps the world pose, so the local values are
    // worked out anew; false keeps the local values, so the world pose may change with the parent.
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
    // The sign is tested before the cast to the unsigned type. With 3 children the indices 0 to 2
    // are valid, while -1 and 3 raise.
    if (index < 0 || static_cast<size_t>(index) >= transform.GetChildrenCount())
        RaiseOrvelException("Transform child out of bounds");
    return WrapperOf(&transform.GetChild(static_cast<size_t>(index)));
}
} // namespace

// A new space conversion needs no new body, only another instantiation of Convert registered under
// its own name.
void RegisterTransformBindings()
{
    RegisterBinding("OrvelEngine.Transform::INTERNAL_get_localPosition", &GetLocalPosition);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_set_localPosition", &SetLocalPosition);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_get_localRotation", &GetLocalRotation);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_set_localRotation", &SetLocalRotation);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_get_position", &GetPosition);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_set_position", &SetPosition);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_get_rotation", &GetRotation);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_set_rotation", &SetRotation);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_get_localScale", &GetLocalScale);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_set_localScale", &SetLocalScale);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_get_lossyScale", &GetLossyScale);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_get_worldToLocalMatrix", &GetWorldToLocalMatrix);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_get_localToWorldMatrix", &GetLocalToWorldMatrix);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_CALL_TransformPoint",
                    &Convert<&Transform::TransformPoint>);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
                    &Convert<&Transform::InverseTransformPoint>);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_CALL_TransformDirection",
                    &Convert<&Transform::TransformDirection>);
    RegisterBinding("OrvelEngine.Transform::INTERNAL_CALL_InverseTransformDirection",
                    &Convert<&Transform::InverseTransformDirection>);
    RegisterBinding("OrvelEngine.Transform::SetAsFirstSibling", &SetAsFirstSibling);
    RegisterBinding("OrvelEngine.Transform::Find", &Find);
    RegisterBinding("OrvelEngine.Transform::IsChildOf", &IsChildOf);
    RegisterBinding("OrvelEngine.Transform::get_hasChanged", &GetHasChanged);
    RegisterBinding("OrvelEngine.Transform::set_hasChanged", &SetHasChanged);
    RegisterBinding("OrvelEngine.Transform::Internal_TakeChange", &TakeChange);
    RegisterBinding("OrvelEngine.Transform::Internal_TakeChanges", &TakeChanges);
    RegisterBinding("OrvelEngine.Transform::get_parentInternal", &GetParent);
    RegisterBinding("OrvelEngine.Transform::set_parentInternal", &SetParentInternal);
    RegisterBinding("OrvelEngine.Transform::SetParent", &SetParent);
    RegisterBinding("OrvelEngine.Transform::get_childCount", &GetChildCount);
    RegisterBinding("OrvelEngine.Transform::GetChild", &GetChild);
}
