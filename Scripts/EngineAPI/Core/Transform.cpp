/*
 * Carries script calls on a transform to the engine, which holds the poses, the hierarchy and the
 * change flags; the class adds no fields of its own. Each call goes through a file-local slot,
 * with the transform itself as first argument except in the batch call Internal_TakeChanges.
 * Vectors, quaternions and matrices travel through pointers, which Read and Converted turn into
 * plain return values, while object results are typed with As. The child enumerator is built on
 * get_childCount and GetChild and keeps only a transform and an index.
 */
#include "Scripts/EngineAPI/Core/Transform.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ManagedResults.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace OrvelEngine
{
namespace
{
// Struct values cross by pointer in both directions, so a getter and its setter have the same slot
// signature and only the name tells them apart. Pairing a getter with the setter's slot would
// compile without complaint.
InternalCall<void(ObjectPtr, Vector3*)> s_GetLocalPosition{
    "OrvelEngine.Transform::INTERNAL_get_localPosition(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*)> s_SetLocalPosition{
    "OrvelEngine.Transform::INTERNAL_set_localPosition(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Quaternion*)> s_GetLocalRotation{
    "OrvelEngine.Transform::INTERNAL_get_localRotation(OrvelEngine.Quaternion&)"};
InternalCall<void(ObjectPtr, Quaternion*)> s_SetLocalRotation{
    "OrvelEngine.Transform::INTERNAL_set_localRotation(OrvelEngine.Quaternion&)"};
InternalCall<ObjectPtr(ObjectPtr)> s_GetParent{"OrvelEngine.Transform::get_parentInternal()"};
// Two separate engine functions change the parent: this one serves the parent property, the next
// one takes the worldPositionStays choice and serves both SetParent overloads.
InternalCall<void(ObjectPtr, ObjectPtr)> s_SetParentInternal{
    "OrvelEngine.Transform::set_parentInternal(OrvelEngine.Transform)"};
InternalCall<void(ObjectPtr, ObjectPtr, bool)> s_SetParent{
    "OrvelEngine.Transform::SetParent(OrvelEngine.Transform,System.Boolean)"};
InternalCall<int32_t(ObjectPtr)> s_GetChildCount{"OrvelEngine.Transform::get_childCount()"};
InternalCall<ObjectPtr(ObjectPtr, int32_t)> s_GetChild{"OrvelEngine.Transform::GetChild(System.Int32)"};
InternalCall<void(ObjectPtr, Vector3*)> s_GetPosition{
    "OrvelEngine.Transform::INTERNAL_get_position(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*)> s_SetPosition{
    "OrvelEngine.Transform::INTERNAL_set_position(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Quaternion*)> s_GetRotation{
    "OrvelEngine.Transform::INTERNAL_get_rotation(OrvelEngine.Quaternion&)"};
InternalCall<void(ObjectPtr, Quaternion*)> s_SetRotation{
    "OrvelEngine.Transform::INTERNAL_set_rotation(OrvelEngine.Quaternion&)"};
InternalCall<void(ObjectPtr, Vector3*)> s_GetLocalScale{
    "OrvelEngine.Transform::INTERNAL_get_localScale(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*)> s_SetLocalScale{
    "OrvelEngine.Transform::INTERNAL_set_localScale(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*)> s_GetLossyScale{
    "OrvelEngine.Transform::INTERNAL_get_lossyScale(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Matrix4x4*)> s_GetWorldToLocalMatrix{
    "OrvelEngine.Transform::INTERNAL_get_worldToLocalMatrix(OrvelEngine.Matrix4x4&)"};
InternalCall<void(ObjectPtr, Matrix4x4*)> s_GetLocalToWorldMatrix{
    "OrvelEngine.Transform::INTERNAL_get_localToWorldMatrix(OrvelEngine.Matrix4x4&)"};
// The first vector is the input and the second receives the result, the order in which Converted
// passes them.
InternalCall<void(ObjectPtr, Vector3*, Vector3*)> s_TransformPoint{
    "OrvelEngine.Transform::INTERNAL_CALL_TransformPoint(OrvelEngine.Transform,OrvelEngine.Vector3&,"
    "OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*, Vector3*)> s_InverseTransformPoint{
    "OrvelEngine.Transform::INTERNAL_CALL_InverseTransformPoint(OrvelEngine.Transform,OrvelEngine.Vector3&,"
    "OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*, Vector3*)> s_TransformDirection{
    "OrvelEngine.Transform::INTERNAL_CALL_TransformDirection(OrvelEngine.Transform,OrvelEngine.Vector3&,"
    "OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*, Vector3*)> s_InverseTransformDirection{
    "OrvelEngine.Transform::INTERNAL_CALL_InverseTransformDirection(OrvelEngine.Transform,OrvelEngine."
    "Vector3&,"
    "OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr)> s_SetAsFirstSibling{"OrvelEngine.Transform::SetAsFirstSibling()"};
InternalCall<ObjectPtr(ObjectPtr, StringPtr)> s_FindTransform{"OrvelEngine.Transform::Find(System.String)"};
InternalCall<bool(ObjectPtr, ObjectPtr)> s_IsChildOf{
    "OrvelEngine.Transform::IsChildOf(OrvelEngine.Transform)"};
InternalCall<bool(ObjectPtr)> s_GetHasChanged{"OrvelEngine.Transform::get_hasChanged()"};
InternalCall<void(ObjectPtr, bool)> s_SetHasChanged{"OrvelEngine.Transform::set_hasChanged(System.Boolean)"};
InternalCall<int32_t(ObjectPtr)> s_TakeChange{"OrvelEngine.Transform::Internal_TakeChange()"};
// The only slot here without a transform as first argument, since it works on a whole array.
InternalCall<int32_t(calvex::ArrayBase*, int32_t, calvex::ArrayBase*)> s_TakeChanges{
    "OrvelEngine.Transform::Internal_TakeChanges(OrvelEngine.Transform[],System.Int32,System.Byte[])"};

// Used by set_parent alone; it points to the SetParent form that keeps local values.
constexpr const char* kRectTransformParentWarning =
    "A RectTransform was re-parented through the parent property, which keeps its world pose; "
    "SetParent with worldPositionStays false keeps its layout values instead.";

// Turns an engine getter that writes through a pointer into one that returns its value. V is
// deduced from the slot, so s_GetPosition gives a Vector3 and s_GetLocalToWorldMatrix a Matrix4x4.
// The value starts zeroed, so it is never read uninitialised.
template <class V> V Read(InternalCall<void(ObjectPtr, V*)>& call, MObject* self)
{
    V value{};
    call(self, &value);
    return value;
}

// The same idea for calls with an input vector. The input is taken by value because the engine
// wants a non-const pointer; whatever happens behind it, the caller's vector stays as it was.
Vector3 Converted(InternalCall<void(ObjectPtr, Vector3*, Vector3*)>& call, MObject* self, Vector3 value)
{
    Vector3 result{};
    call(self, &value, &result);
    return result;
}
} // namespace

// Scripts find members by these strings, so they must stay put even if the C++ methods are
// renamed. The overloaded SetParent and TransformPoint need a cast, as their bare address would be
// ambiguous.
void Transform::Reflect(calvex::ClassBuilder<Transform>& r)
{
    using PointFromVector = Vector3 (Transform::*)(Vector3);
    r.Property("position", &Transform::get_position, &Transform::set_position);
    r.Property("localPosition", &Transform::get_localPosition, &Transform::set_localPosition);
    r.Property("rotation", &Transform::get_rotation, &Transform::set_rotation);
    r.Property("localRotation", &Transform::get_localRotation, &Transform::set_localRotation);
    r.Property("localScale", &Transform::get_localScale, &Transform::set_localScale);
    r.Property("lossyScale", &Transform::get_lossyScale);
    r.Property("worldToLocalMatrix", &Transform::get_worldToLocalMatrix);
    r.Property("localToWorldMatrix", &Transform::get_localToWorldMatrix);
    // The script name differs from the C++ one here: reading forward runs GetWorldAxisZ. It has no
    // setter.
    r.Property("forward", &Transform::GetWorldAxisZ);
    r.Property("parent", &Transform::get_parent, &Transform::set_parent);
    r.Property("childCount", &Transform::get_childCount);
    r.Property("hasChanged", &Transform::get_hasChanged, &Transform::set_hasChanged);
    r.Method("SetParent", static_cast<void (Transform::*)(Ref<Transform>, bool)>(&Transform::SetParent));
    r.Method("SetParent", static_cast<void (Transform::*)(Ref<Transform>)>(&Transform::SetParent));
    r.Method("GetChild", &Transform::GetChild);
    r.Method("SetAsFirstSibling", &Transform::SetAsFirstSibling);
    r.Method("Find", &Transform::Find);
    r.Method("FindChildByName", &Transform::FindChildByName);
    r.Method("IsChildOf", &Transform::IsChildOf);
    r.Method("TransformPoint", static_cast<PointFromVector>(&Transform::TransformPoint));
    r.Method("TransformPoint",
             static_cast<Vector3 (Transform::*)(float, float, float)>(&Transform::TransformPoint));
    r.Method("InverseTransformPoint", &Transform::InverseTransformPoint);
    r.Method("TransformDirection", &Transform::TransformDirection);
    r.Method("InverseTransformDirection", &Transform::InverseTransformDirection);
    r.Method("GetEnumerator", &Transform::GetEnumerator);
}

Vector3 Transform::get_position()
{
    return Read(s_GetPosition, this);
}

// The engine gets the address of the parameter, which lives only until this method returns; the
// other struct setters do the same.
void Transform::set_position(Vector3 value)
{
    s_SetPosition(this, &value);
}

Vector3 Transform::get_localPosition()
{
    return Read(s_GetLocalPosition, this);
}

void Transform::set_localPosition(Vector3 value)
{
    s_SetLocalPosition(this, &value);
}

Quaternion Transform::get_rotation()
{
    return Read(s_GetRotation, this);
}

void Transform::set_rotation(Quaternion value)
{
    s_SetRotation(this, &value);
}

Quaternion Transform::get_localRotation()
{
    return Read(s_GetLocalRotation, this);
}

void Transform::set_localRotation(Quaternion value)
{
    s_SetLocalRotation(this, &value);
}

Vector3 Transform::get_localScale()
{
    return Read(s_GetLocalScale, this);
}

void Transform::set_localScale(Vector3 value)
{
    s_SetLocalScale(this, &value);
}

Vector3 Transform::get_lossyScale()
{
    return Read(s_GetLossyScale, this);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    return Read(s_GetWorldToLocalMatrix, this);
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    return Read(s_GetLocalToWorldMatrix, this);
}

// Rotates the unit z axis by the world rotation, so scale has no part in it and the length stays 1
// for a unit quaternion. With no rotation the result is (0, 0, 1); after a half turn about y it is
// (0, 0, -1).
Vector3 Transform::GetWorldAxisZ()
{
    return Quaternion::RotateVector(get_rotation(), Vector3{0.0f, 0.0f, 1.0f});
}

Ref<Transform> Transform::get_parent()
{
    return As<Transform>(s_GetParent(this));
}

// The warning does not stop the move: the parent is set either way. The test compares the exact
// class name, so a class derived from RectTransform would not warn, and a null parent warns like
// any other.
void Transform::set_parent(Ref<Transform> parent)
{
    // A rect transform's layout is relative to its parent's rectangle; moving it
    // by world pose is allowed but rarely what was meant.
    if (calvex::FullNameOf(GetClass()) == "OrvelEngine.RectTransform")
        Debug::LogWarning(Ref<MObject>(calvex::NewString(std::string_view(kRectTransformParentWarning))),
                          Ref<Object>(this));
    // Reached for every class of transform. A null parent is passed on as a null pointer, which
    // makes the transform a root.
    s_SetParentInternal(this, parent.Get());
}

void Transform::SetParent(Ref<Transform> parent, bool worldPositionStays)
{
    s_SetParent(this, parent.Get(), worldPositionStays);
}

// The short form means worldPositionStays true, so the transform stays where it is in the world
// and its local values change to fit the new parent.
void Transform::SetParent(Ref<Transform> parent)
{
    s_SetParent(this, parent.Get(), true);
}

int32_t Transform::get_childCount()
{
    return s_GetChildCount(this);
}

// The index is not checked here; the range error described in the header comes out of the engine
// call.
Ref<Transform> Transform::GetChild(int32_t index)
{
    return As<Transform>(s_GetChild(this, index));
}

void Transform::SetAsFirstSibling()
{
    s_SetAsFirstSibling(this);
}

Ref<Transform> Transform::Find(Ref<String> path)
{
    return As<Transform>(s_FindTransform(this, path.Get()));
}

// Another name for Find, so it takes a path with "/" as well as a single child name and returns
// null when nothing matches.
Ref<Transform> Transform::FindChildByName(Ref<String> path)
{
    return Find(path);
}

bool Transform::IsChildOf(Ref<Transform> parent)
{
    return s_IsChildOf(this, parent.Get());
}

bool Transform::get_hasChanged()
{
    return s_GetHasChanged(this);
}

void Transform::set_hasChanged(bool changed)
{
    s_SetHasChanged(this, changed);
}

// Reading has a side effect: the engine clears the record as it answers, so a second call right
// after the first gives None unless the transform moved in between. The cast relies on the
// engine's numbers matching the Change enum, so its values must not be renumbered.
Transform::Change Transform::Internal_TakeChange()
{
    return static_cast<Change>(s_TakeChange(this));
}

// The arrays are handed over whole and the count is checked on the engine side. If three
// transforms answer None, Own and Inherited, changes holds 0, 2, 1 and the result is 2.
int32_t Transform::Internal_TakeChanges(const Ref<TransformArray>& transforms, int32_t count,
                                        const Ref<ChangeArray>& changes)
{
    return s_TakeChanges(transforms.Get(), count, changes.Get());
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    return Converted(s_TransformPoint, this, position);
}

// Goes through the vector overload, so both forms give the same result for the same coordinates.
Vector3 Transform::TransformPoint(float x, float y, float z)
{
    return TransformPoint(Vector3{x, y, z});
}

Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    return Converted(s_InverseTransformPoint, this, position);
}

// Takes a direction, which only the rotation affects; a position put through here would lose the
// transform's offset and scale.
Vector3 Transform::TransformDirection(Vector3 direction)
{
    return Converted(s_TransformDirection, this, direction);
}

Vector3 Transform::InverseTransformDirection(Vector3 direction)
{
    return Converted(s_InverseTransformDirection, this, direction);
}

// Each call makes a new enumerator with its own index, so nested loops over the same transform do
// not disturb each other.
Ref<Transform::ChildEnumerator> Transform::GetEnumerator()
{
    return calvex::New<ChildEnumerator>(Ref<Transform>(this));
}

// The fields are published under names without the m_ prefix and as private. IEnumerator is
// declared here as well as in the C++ base list, so that the runtime knows of it too.
void Transform::ChildEnumerator::Reflect(calvex::ClassBuilder<ChildEnumerator>& r)
{
    r.Implements<calvex::IEnumerator>();
    r.Field("outer", &ChildEnumerator::m_Outer, calvex::FA::Private);
    r.Field("currentIndex", &ChildEnumerator::m_CurrentIndex, calvex::FA::Private);
    r.Method("MoveNext", &ChildEnumerator::MoveNext);
    r.Property("Current", &ChildEnumerator::get_Current);
    r.Method("Reset", &ChildEnumerator::Reset);
}

bool Transform::ChildEnumerator::MoveNext()
{
    // The count is read before the index moves, so a null transform raises with the index
    // unchanged.
    const int32_t count = m_Outer->get_childCount();
    // The index starts at -1, so it must be raised before the comparison. With two children the
    // steps give 0 and 1 with true, then 2 with false. Because the position is only an index,
    // taking child 0 out of its parent during the loop shifts the rest down, and the next step
    // passes over the child that moved into place 0.
    return ++m_CurrentIndex < count;
}

// Looks the child up at each read instead of storing it. Before the first MoveNext the index is -1
// and after the last it is at least the child count, so GetChild raises its out of bounds error in
// both cases.
Ref<MObject> Transform::ChildEnumerator::get_Current()
{
    return Ref<MObject>(m_Outer->GetChild(m_CurrentIndex).Get());
}
} // namespace OrvelEngine
