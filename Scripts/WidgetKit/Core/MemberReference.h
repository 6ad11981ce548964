#pragma once

#include "Scripts/EngineAPI/Core/Component.h"

#include <cstdint>

namespace WidgetKit
{
// Names one public field or property of a component and reads or writes it by
// reflection, converting on the way: anything to text, text and floats (halves
// to even) to ints, text to floats; any other pair must be assignable. A
// property wins over a field of the same name. The members are looked up on
// first use and forgotten when the component or the name is assigned. Every
// reference shares one hash code; two are equal for the same component and name.
class MemberReference : public calvex::MObject
{
    CALVEX_CLASS(MemberReference, calvex::MObject);

    template <class T> using Ref = calvex::Ref<T>;

    Ref<OrvelEngine::Component> component;
    Ref<calvex::String> memberName;
    const calvex::FieldInfo* cachedField;
    const calvex::PropertyInfo* cachedProperty;

    void Ctor();
    static Ref<MemberReference> New();
    static Ref<MemberReference> New(const Ref<OrvelEngine::Component>& component,
                                    const Ref<calvex::String>& name);

    Ref<OrvelEngine::Component> GetComponent() { return component; }
    void SetComponent(Ref<OrvelEngine::Component> value);
    Ref<calvex::String> GetMemberName() { return memberName; }
    void SetMemberName(Ref<calvex::String> value);
    // Stores both without forgetting the cached members.
    void Set(Ref<OrvelEngine::Component> value, Ref<calvex::String> name);
    void Clear();
    void ForgetCache();

    bool IsValid();
    bool IsEnabled();
    // Looks the public field and property up; whether either exists.
    bool Cache();
    // The property's type, else the field's, else void.
    const calvex::ClassInfo* GetMemberType();
    Ref<calvex::MObject> GetValue();
    // Whether the value was written; one that does not convert is logged while playing.
    bool SetValue(Ref<calvex::MObject> value);

    bool Equals(Ref<calvex::MObject> other);
    int32_t GetHashCode();
    Ref<calvex::String> ToString();
    static Ref<calvex::String> Describe(const Ref<OrvelEngine::Component>& component,
                                        const Ref<calvex::String>& name);

    // Converts value in place to the member's type; false without a component
    // or when no conversion is defined.
    bool Convert(Ref<calvex::MObject>& value);
    // Whether a missing value could be passed from one type to the other.
    static bool Convert(const calvex::ClassInfo* from, const calvex::ClassInfo* to);
    // Whether the value converts to the type (the converted value is dropped).
    static bool Convert(const Ref<calvex::MObject>& value, const calvex::ClassInfo* to);

private:
    bool HasCache() const { return cachedField != nullptr || cachedProperty != nullptr; }
    void CacheIfNeeded();
};
} // namespace WidgetKit
