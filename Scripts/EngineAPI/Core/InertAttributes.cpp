/*
 * Gives one attribute class its text comparison and hash, and tells the runtime what reflection
 * can find on it and on its neighbours. RegisterInertAttributeClasses hands each class to the
 * assembly under a name, and each Reflect binds names to member pointers in that class's builder.
 * Those names are string literals, so renaming a C++ member leaves the reflected name as it was.
 * Values arrive through Ctor methods, not C++ constructors, so an object holds its in-class
 * initial values until a Ctor has run.
 */
#include "Scripts/EngineAPI/Core/InertAttributes.h"

#include "Platform/Calvex/String.h"

#include <cstdint>

namespace OrvelEngine
{
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::FA::Private;

namespace
{
// The class library's string hash shape: stable for equal texts in one run.
int32_t TextHash(const String& text)
{
    // Unsigned arithmetic lets the sums and products wrap modulo 2^32; in signed integers the same
    // overflow would be undefined.
    uint32_t hash1 = 5381;
    uint32_t hash2 = hash1;
    const std::u16string_view units = text.View();
    // Two lanes share the text: even positions feed hash1 and odd positions feed hash2. For "0"
    // (unit 48), hash1 becomes 5381 * 33 ^ 48 = 177557 and hash2 stays 5381. An empty text skips
    // the loop and leaves both at 5381.
    for (size_t i = 0; i < units.size(); i += 2)
    {
        hash1 = ((hash1 << 5) + hash1) ^ units[i];
        // With an odd length the last step has no second unit, and this test keeps the read inside
        // the view.
        if (i + 1 < units.size())
            hash2 = ((hash2 << 5) + hash2) ^ units[i + 1];
    }
    return static_cast<int32_t>(hash1 + hash2 * 1566083941u);
}
} // namespace

bool ParameterDefaultAttribute::Equals(Ref<MObject> other)
{
    // The null test must come first, as the type test needs an object. The type test in turn makes
    // the cast below valid; another kind of object compares unequal.
    if (other.IsNull() || !calvex::IsInstanceOf(other.Get(), calvex::ClassOf<ParameterDefaultAttribute>()))
        return false;
    return static_cast<ParameterDefaultAttribute&>(*other.Get()).m_Value == m_Value;
}

int32_t ParameterDefaultAttribute::GetHashCode()
{
    if (m_Value.IsNull())
        return static_cast<int32_t>(reinterpret_cast<uintptr_t>(this) >> 3);
    return TextHash(*m_Value);
}

void ParameterDefaultAttribute::Reflect(calvex::ClassBuilder<ParameterDefaultAttribute>& r)
{
    r.Field("m_Value", &ParameterDefaultAttribute::m_Value, Private);
    r.Method(".ctor", &ParameterDefaultAttribute::Ctor);
    // With a getter alone, the property can be read but not set through reflection.
    r.Property("value", &ParameterDefaultAttribute::get_value);
    r.Method("Equals", &ParameterDefaultAttribute::Equals);
    r.Method("GetHashCode", &ParameterDefaultAttribute::GetHashCode);
}

void ComponentMenuAttribute::Reflect(calvex::ClassBuilder<ComponentMenuAttribute>& r)
{
    using Path = void (ComponentMenuAttribute::*)(Ref<String>);
    using PathAndOrder = void (ComponentMenuAttribute::*)(Ref<String>, int32_t);
    // The fields are public in C++ but are reported to reflection as private.
    r.Field("m_AddComponentMenu", &ComponentMenuAttribute::m_AddComponentMenu, Private);
    r.Field("m_Ordering", &ComponentMenuAttribute::m_Ordering, Private);
    // Both constructors share one name, so the cast has to say which Ctor is meant. The
    // one-argument form stores the order 0.
    r.Method(".ctor", static_cast<Path>(&ComponentMenuAttribute::Ctor));
    r.Method(".ctor", static_cast<PathAndOrder>(&ComponentMenuAttribute::Ctor));
}

void ResultTypeRuleAttribute::Reflect(calvex::ClassBuilder<ResultTypeRuleAttribute>& r)
{
    r.Field("m_Rule", &ResultTypeRuleAttribute::m_Rule, Private);
    r.Method(".ctor", &ResultTypeRuleAttribute::Ctor);
    // Returns the stored rule itself, so a null rule gives a null result.
    r.Method("ToString", &ResultTypeRuleAttribute::ToString);
}

void CommandLabelAttribute::Reflect(calvex::ClassBuilder<CommandLabelAttribute>& r)
{
    r.Field("m_Label", &CommandLabelAttribute::m_Label, Private);
    r.Method(".ctor", &CommandLabelAttribute::Ctor);
}

void DescriptionTextAttribute::Reflect(calvex::ClassBuilder<DescriptionTextAttribute>& r)
{
    r.Field("m_Text", &DescriptionTextAttribute::m_Text, Private);
    r.Method(".ctor", &DescriptionTextAttribute::Ctor);
}

void SpacingAttribute::Reflect(calvex::ClassBuilder<SpacingAttribute>& r)
{
    using Default = void (SpacingAttribute::*)();
    using Height = void (SpacingAttribute::*)(float);
    r.Field("m_Height", &SpacingAttribute::m_Height, Private);
    // This constructor is what sets the height to 8; the field's own initial value is 0.
    r.Method(".ctor", static_cast<Default>(&SpacingAttribute::Ctor));
    r.Method(".ctor", static_cast<Height>(&SpacingAttribute::Ctor));
}

void ValueRangeAttribute::Reflect(calvex::ClassBuilder<ValueRangeAttribute>& r)
{
    r.Field("m_Min", &ValueRangeAttribute::m_Min, Private);
    r.Field("m_Max", &ValueRangeAttribute::m_Max, Private);
    r.Method(".ctor", &ValueRangeAttribute::Ctor);
}

void LineCountAttribute::Reflect(calvex::ClassBuilder<LineCountAttribute>& r)
{
    r.Field("m_Lines", &LineCountAttribute::m_Lines, Private);
    r.Method(".ctor", &LineCountAttribute::Ctor);
}

void LineRangeAttribute::Reflect(calvex::ClassBuilder<LineRangeAttribute>& r)
{
    r.Field("m_MinLines", &LineRangeAttribute::m_MinLines, Private);
    r.Field("m_MaxLines", &LineRangeAttribute::m_MaxLines, Private);
    r.Method(".ctor", &LineRangeAttribute::Ctor);
}

void OrderedAttribute::Reflect(calvex::ClassBuilder<OrderedAttribute>& r)
{
    r.Field("m_Order", &OrderedAttribute::m_Order, Private);
    r.Method(".ctor", &OrderedAttribute::Ctor);
}

void FlagAttribute::Reflect(calvex::ClassBuilder<FlagAttribute>& r)
{
    r.Field("m_Flag", &FlagAttribute::m_Flag, Private);
    // The flag reads 0 on a fresh object and 1 once this constructor has run.
    r.Method(".ctor", &FlagAttribute::Ctor);
}

// Nothing is registered here, so the class carries no values and its presence is the whole
// message.
void MemberMarkerAttribute::Reflect(calvex::ClassBuilder<MemberMarkerAttribute>&)
{
}

// A new attribute class needs its own line here as well as a Reflect. The template argument and
// the quoted name are independent, so the compiler will not notice if they disagree.
void RegisterInertAttributeClasses(calvex::AssemblyBuilder& a)
{
    constexpr const char* kEngine = "OrvelEngine";
    a.Class<ParameterDefaultAttribute>(kEngine, "ParameterDefaultAttribute");
    a.Class<ComponentMenuAttribute>(kEngine, "ComponentMenuAttribute");
    a.Class<ResultTypeRuleAttribute>(kEngine, "ResultTypeRuleAttribute");
    a.Class<CommandLabelAttribute>(kEngine, "CommandLabelAttribute");
    a.Class<DescriptionTextAttribute>(kEngine, "DescriptionTextAttribute");
    a.Class<SpacingAttribute>(kEngine, "SpacingAttribute");
    a.Class<ValueRangeAttribute>(kEngine, "ValueRangeAttribute");
    a.Class<LineCountAttribute>(kEngine, "LineCountAttribute");
    a.Class<LineRangeAttribute>(kEngine, "LineRangeAttribute");
    a.Class<OrderedAttribute>(kEngine, "OrderedAttribute");
    a.Class<FlagAttribute>(kEngine, "FlagAttribute");
    a.Class<MemberMarkerAttribute>(kEngine, "MemberMarkerAttribute");
}
} // namespace OrvelEngine
