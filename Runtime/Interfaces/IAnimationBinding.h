#pragma once

#include <cstdint>

class Object;

// What an animation curve is bound to: the object whose value it animates.
struct BoundCurve
{
    Object* targetObject = nullptr;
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
    virtual bool GenerateBinding(const char* attribute, bool pptrCurve) const = 0;
    // The class ID (or message parameter code) of the bound value's type.
    virtual int32_t GetBindingClassID() const = 0;
    virtual const char* GetSerializedPropertyPath() const { return ""; }
    virtual const char* GetAttributeName() const { return ""; }
};
