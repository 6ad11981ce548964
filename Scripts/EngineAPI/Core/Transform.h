#pragma once

#include "Scripts/EngineAPI/Core/Component.h"

namespace OrvelEngine
{
// A game object's place in the hierarchy and in space.
class Transform : public Component
{
    CALVEX_CLASS(Transform, Component);
    class ChildEnumerator;

    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    // The world scale as far as a scale vector can hold it under rotated parents.
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();
    // The world direction of the local z axis.
    Vector3 GetWorldAxisZ();
    // The parent transform, null for a root. Setting it keeps the world position and rotation.
    calvex::Ref<Transform> get_parent();
    void set_parent(calvex::Ref<Transform> parent);
    // With worldPositionStays false the local values are kept instead.
    void SetParent(calvex::Ref<Transform> parent, bool worldPositionStays);
    void SetParent(calvex::Ref<Transform> parent);
    int32_t get_childCount();
    // OrvelException "Transform child out of bounds" outside 0 .. childCount - 1.
    calvex::Ref<Transform> GetChild(int32_t index);
    // Nothing for a root or a transform already first.
    void SetAsFirstSibling();
    // A descendant by a "/"-separated path of child names, inactive ones
    // included; "" is the transform itself; null when nothing matches.
    calvex::Ref<Transform> Find(calvex::Ref<calvex::String> path);
    calvex::Ref<Transform> FindChildByName(calvex::Ref<calvex::String> path);
    // True for the transform itself and its descendants; a null or destroyed
    // parent raises NullReferenceException.
    bool IsChildOf(calvex::Ref<Transform> parent);
    // Set by the engine when the transform moves; only scripts clear it.
    bool get_hasChanged();
    void set_hasChanged(bool changed);
    // What set hasChanged since it was last taken: only a move above the transform, which leaves its
    // place relative to its parent as it was, or a change of its own values or parent. Taking it clears
    // hasChanged as the setter does; the transform's own changes count until taken here, whoever clears
    // hasChanged in between.
    enum class Change : int32_t
    {
        None = 0,
        Inherited = 1,
        Own = 2,
    };
    Change Internal_TakeChange();
    using TransformArray = calvex::Array<calvex::Ref<Transform>>;
    using ChangeArray = calvex::Array<uint8_t>;
    // Internal_TakeChange of the first count transforms in one call, each answer a Change in a byte of
    // changes; a null or destroyed transform answers None. Returns how many answered other than None. A
    // count outside either array raises ArgumentException and takes nothing.
    static int32_t Internal_TakeChanges(const calvex::Ref<TransformArray>& transforms, int32_t count,
                                        const calvex::Ref<ChangeArray>& changes);

    // Points carry position, rotation and scale; directions only rotation.
    Vector3 TransformPoint(Vector3 position);
    Vector3 TransformPoint(float x, float y, float z);
    Vector3 InverseTransformPoint(Vector3 position);
    Vector3 TransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(Vector3 direction);

    // The children in order; the count is read at every step.
    calvex::Ref<ChildEnumerator> GetEnumerator();
};

class Transform::ChildEnumerator : public calvex::MObject, public calvex::IEnumerator
{
    CALVEX_CLASS(ChildEnumerator, calvex::MObject);
    // A null transform raises NullReferenceException at the first step.
    void Ctor(calvex::Ref<Transform> outer)
    {
        m_Outer = outer;
        m_CurrentIndex = -1;
    }
    bool MoveNext() override;
    calvex::Ref<calvex::MObject> get_Current() override;
    void Reset() override { m_CurrentIndex = -1; }

    calvex::Ref<Transform> m_Outer;
    int32_t m_CurrentIndex;
};
} // namespace OrvelEngine
