#pragma once

#include <cstdint>

class Object;

// One value an animation clip animates: the transform path's hash (0 for
// none), the attribute (a number only its binding reads; for Transform, 1
// position, 2 rotation, 3 scale; for Animator, the value's identifier), the
// script's instance ID, the animated class, a custom type and whether the
// curve holds object references.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    int32_t script = 0;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
};

// What an animation curve is bound to: the object whose value it animates and
// the binding's attribute number for it (from BindValueType).
struct BoundCurve
{
    Object* targetObject = nullptr;
    uint32_t targetAttribute = 0;
};

// Turns curve values into a property of a bound object and back, for the
// attributes of one class that it claims; registered with the animation module.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    // Claims an attribute name, filling the generic binding's number.
    virtual bool GenerateBinding(const char* attribute, bool pptrCurve, GenericBinding& binding) const = 0;
    // The class ID (or message parameter code) of the bound value's type.
    virtual int32_t GetBindingClassID() const = 0;
    // Fills the bound curve's attribute from a generic binding and answers
    // the value type; by default the number is kept as it is.
    virtual int32_t BindValueType(const GenericBinding& binding, BoundCurve& bound) const
    {
        bound.targetAttribute = binding.attribute;
        return GetBindingClassID();
    }
    virtual const char* GetSerializedPropertyPath() const { return ""; }
    virtual const char* GetAttributeName() const { return ""; }
};
