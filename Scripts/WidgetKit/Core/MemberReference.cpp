/*
 * Reads and writes one public member of a component by name, through reflection. GetMemberType,
 * GetValue and SetValue first call CacheIfNeeded, which has Cache look the name up, and then use
 * cachedProperty before cachedField. SetValue passes the new value through Convert, which finds
 * the member's type and leaves the work to ConvertValue, the one place where the conversion rules
 * live. The static Convert overloads ask the same rules about a throwaway value. The cached
 * members belong to the class they were found on, so SetComponent and SetMemberName drop them.
 */
#include "Scripts/WidgetKit/Core/MemberReference.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/CompositeFormat.h"
#include "Platform/Calvex/Reflection.h"
#include "Platform/Calvex/Runtime.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

using calvex::ClassInfo;
using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace WidgetKit
{
namespace
{
const ClassInfo* Kind(uint8_t kind)
{
    return calvex::CorlibClass(kind);
}

bool IsNullOrEmpty(const Ref<String>& text)
{
    return text.IsNull() || text->Length() == 0;
}

bool IsPublic(uint16_t flags)
{
    return (flags & calvex::FA::AccessMask) == calvex::FA::Public;
}

// One public accessor is enough, so a property with a public getter and a non-public setter is
// accepted.
bool IsPublicProperty(const calvex::PropertyInfo* property)
{
    return (property->getter != nullptr && IsPublic(property->getter->flags)) ||
           (property->setter != nullptr && IsPublic(property->setter->flags));
}

// A whole decimal number, all of the text (an optional sign, digits).
bool ParseInt(const std::string& text, int32_t& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars takes a minus sign but not a plus, so a leading plus is skipped by hand.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [rest, error] = std::from_chars(begin, end, out);
    // All three tests are needed: "12a" stops before the end, an empty text has begin equal to
    // end, and a number beyond int32_t, such as "3000000000", comes back as an error.
    return error == std::errc() && rest == end && begin != end;
}

bool ParseFloat(const std::string& text, float& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [rest, error] = std::from_chars(begin, end, out);
    return error == std::errc() && rest == end && begin != end;
}

// The conversion of value (null for none) from one type to another, in place.
bool ConvertValue(Ref<MObject>* value, const ClassInfo* from, const ClassInfo* to)
{
    if (from == nullptr || to == nullptr)
        return false;
    // An assignable value passes unchanged. This comes before the null checks, so a null that the
    // caller describes as being of the target type is accepted as null.
    if (calvex::IsAssignableFrom(to, from))
        return true;
    if (to == calvex::ClassOf<String>())
    {
        // Null turns into the fixed text kNullText here rather than staying null. This step stands
        // ahead of the null check below because text can be made even from a missing value.
        if (value != nullptr)
            *value = value->IsNull()
                         ? Ref<MObject>(String::FromUtf8(kNullText).Get())
                         : Ref<MObject>(calvex::NewString(calvex::ObjectText(value->Get())).Get());
        return true;
    }
    // The conversions below have to read the value. The overload that takes only two types passes
    // a null, so it answers false for text to int.
    if (value == nullptr || value->IsNull())
        return false;
    if (to == Kind(calvex::kTypeI4))
    {
        int32_t result = 0;
        if (from == calvex::ClassOf<String>())
        {
            if (!ParseInt(static_cast<String*>(value->Get())->ToUtf8(), result))
                return false;
        }
        else if (from == Kind(calvex::kTypeR4))
        {
            // nearbyint rounds halves to even in the default rounding mode.
            const float rounded = std::nearbyint(*static_cast<float*>(calvex::Unbox(value->Get())));
            // Written as a negated comparison so that NaN, for which it is false, is refused too.
            // The bound is 2 to the 31st, because casting a float outside the int range is
            // undefined: 2.5 becomes 2, 3.5 becomes 4, and 3e9 is refused.
            if (!(std::fabs(rounded) < 2147483648.0f))
                return false;
            result = static_cast<int32_t>(rounded);
        }
        else
            return false;
        *value = Ref<MObject>(calvex::Boxed<int32_t>::New(result).Get());
        return true;
    }
    if (to == Kind(calvex::kTypeR4) && from == calvex::ClassOf<String>())
    {
        float result = 0.0f;
        if (!ParseFloat(static_cast<String*>(value->Get())->ToUtf8(), result))
            return false;
        *value = Ref<MObject>(calvex::Boxed<float>::New(result).Get());
        return true;
    }
    return false;
}

void LogNotConverted(const Ref<MObject>& value, const ClassInfo* to)
{
    const std::string from = value.IsNull() ? kNullText : calvex::FullNameOf(value->GetClass());
    OrvelEngine::Debug::LogError(Ref<MObject>(
        String::FromUtf8(kCannotConvertBefore + from + kCannotConvertAfter + calvex::FullNameOf(to)).Get()));
}
} // namespace

void MemberReference::Reflect(calvex::ClassBuilder<MemberReference>& r)
{
    r.Field("component", &MemberReference::component, calvex::FA::Public);
    r.Field("memberName", &MemberReference::memberName, calvex::FA::Public);
    r.Native(&MemberReference::cachedField);
    r.Native(&MemberReference::cachedProperty);
    r.Method(".ctor", &MemberReference::Ctor);
    r.Method("Cache", &MemberReference::Cache);
    r.Method("GetValue", &MemberReference::GetValue);
    r.Method("SetValue", &MemberReference::SetValue);
    r.Method("Equals", &MemberReference::Equals);
    r.Method("GetHashCode", &MemberReference::GetHashCode);
    r.Method("ToString", &MemberReference::ToString);
}

void MemberReference::Ctor()
{
}

Ref<MemberReference> MemberReference::New()
{
    return calvex::New<MemberReference>();
}

Ref<MemberReference> MemberReference::New(const Ref<OrvelEngine::Component>& component,
                                          const Ref<String>& name)
{
    // Plain Set is enough for a new reference, which has not looked anything up yet.
    Ref<MemberReference> reference = New();
    reference->Set(component, name);
    return reference;
}

// The cached members were found on the old component's class and must not be used on a component
// of another class, so the next access looks them up again.
void MemberReference::SetComponent(Ref<OrvelEngine::Component> value)
{
    component = std::move(value);
    ForgetCache();
}

void MemberReference::SetMemberName(Ref<String> value)
{
    memberName = std::move(value);
    ForgetCache();
}

void MemberReference::Set(Ref<OrvelEngine::Component> value, Ref<String> name)
{
    component = std::move(value);
    memberName = std::move(name);
}

void MemberReference::Clear()
{
    component = Ref<OrvelEngine::Component>();
    memberName = Ref<String>();
}

void MemberReference::ForgetCache()
{
    cachedField = nullptr;
    cachedProperty = nullptr;
}

// Tests only that the component exists and the name is not empty. Whether the class really has
// such a member is known only after Cache.
bool MemberReference::IsValid()
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(component.Get())) &&
           !IsNullOrEmpty(memberName);
}

bool MemberReference::IsEnabled()
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(component.Get())))
        return false;
    // Only a MonoBehaviour can be switched off here; another kind of component counts as enabled
    // as long as it exists.
    if (calvex::IsInstanceOf(component.Get(), calvex::ClassOf<OrvelEngine::MonoBehaviour>()))
        return static_cast<OrvelEngine::MonoBehaviour*>(component.Get())->get_enabled();
    return true;
}

bool MemberReference::Cache()
{
    // Clearing first means that a failed lookup leaves nothing behind from an earlier one.
    ForgetCache();
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(component.Get())) || IsNullOrEmpty(memberName))
        return false;
    const std::string name = memberName->ToUtf8();
    const calvex::FieldInfo* field = calvex::FindField(component->GetClass(), name);
    // Static fields are passed over. A match does not end the search: the property is looked up as
    // well, both may be cached, and the readers of the cache try the property first.
    if (field != nullptr && IsPublic(field->flags) && (field->flags & calvex::FA::Static) == 0)
        cachedField = field;
    const calvex::PropertyInfo* property = calvex::FindProperty(component->GetClass(), name);
    if (property != nullptr && IsPublicProperty(property))
        cachedProperty = property;
    return HasCache();
}

// A failed lookup is not remembered, so the next access to a valid reference whose member is
// missing searches again.
void MemberReference::CacheIfNeeded()
{
    if (!HasCache() && IsValid())
        Cache();
}

const ClassInfo* MemberReference::GetMemberType()
{
    CacheIfNeeded();
    // A property without a getter takes its type from the setter's first parameter.
    if (cachedProperty != nullptr)
        return cachedProperty->getter != nullptr ? cachedProperty->getter->returnType->klass
                                                 : cachedProperty->setter->parameters[0]->klass;
    if (cachedField != nullptr)
        return cachedField->type->klass;
    return Kind(calvex::kTypeVoid);
}

Ref<MObject> MemberReference::GetValue()
{
    CacheIfNeeded();
    // A property without a getter reads as null, even when a field of the same name is cached,
    // because the property hides the field.
    if (cachedProperty != nullptr)
        return cachedProperty->getter == nullptr ? Ref<MObject>()
                                                 : calvex::GetPropertyValue(cachedProperty, component.Get());
    if (cachedField != nullptr)
        return calvex::GetFieldValue(cachedField, component.Get());
    return Ref<MObject>();
}

bool MemberReference::SetValue(Ref<MObject> value)
{
    CacheIfNeeded();
    if (!HasCache())
        return false;
    const bool writable = cachedProperty != nullptr && cachedProperty->setter != nullptr;
    // A null skips conversion and goes straight to the field or setter. For a property without a
    // setter it falls through to the steps below, which end in false.
    if (value.IsNull() && (cachedProperty == nullptr || writable))
    {
        // If storing the null raises a managed exception, the caller gets false. The writes
        // further down have no such handler, so their exceptions reach the caller.
        try
        {
            calvex::InvocationScope invocation;
            if (cachedProperty != nullptr)
                calvex::SetPropertyValue(cachedProperty, component.Get(), nullptr);
            else
                calvex::SetFieldValue(cachedField, component.Get(), nullptr);
            return true;
        }
        catch (const calvex::ManagedThrow&)
        {
            return false;
        }
    }
    // Convert replaces the reference it is given, so it works on a copy and the error message can
    // still name the type of the original value.
    Ref<MObject> converted = value;
    if (!Convert(converted))
    {
        if (OrvelEngine::Application::get_isPlaying())
            LogNotConverted(value, GetMemberType());
        return false;
    }
    if (cachedProperty == nullptr)
    {
        calvex::SetFieldValue(cachedField, component.Get(), converted.Get());
        return true;
    }
    // Checked only after the conversion, so a value of the wrong type is logged even for a
    // property that cannot be written.
    if (!writable)
        return false;
    calvex::SetPropertyValue(cachedProperty, component.Get(), converted.Get());
    return true;
}

bool MemberReference::Convert(Ref<MObject>& value)
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(component.Get())))
        return false;
    const ClassInfo* to = GetMemberType();
    // A null for a reference type is treated as already having that type, so a text member
    // receives null and not kNullText. A null for a value type has no source type, and
    // ConvertValue refuses it.
    const ClassInfo* from = value.IsNull() ? (to->valueType ? nullptr : to) : value->GetClass();
    return ConvertValue(&value, from, to);
}

bool MemberReference::Convert(const ClassInfo* from, const ClassInfo* to)
{
    Ref<MObject> none;
    return ConvertValue(&none, from, to);
}

bool MemberReference::Convert(const Ref<MObject>& value, const ClassInfo* to)
{
    Ref<MObject> copy = value;
    // A null is taken to be of the target type itself and so counts as convertible, even to a
    // value type. The member overload refuses that case.
    return ConvertValue(&copy, value.IsNull() ? to : value->GetClass(), to);
}

bool MemberReference::Equals(Ref<MObject> other)
{
    // A reference without a live component or without a name counts as equal to null.
    if (other.IsNull())
        return !IsValid();
    if (!calvex::IsInstanceOf(other.Get(), calvex::ClassOf<MemberReference>()))
        return false;
    const auto* reference = static_cast<MemberReference*>(other.Get());
    return reference->component.Get() == component.Get() && reference->memberName == memberName;
}

// Equal references must have equal hashes, and a constant keeps that true even when the component
// or name is reassigned while the reference is a key. Hash tables then tell the references apart
// by Equals alone.
int32_t MemberReference::GetHashCode()
{
    static const int32_t s_Hash =
        static_cast<int32_t>(std::hash<std::string_view>{}(kMemberReferenceHashSeed));
    return s_Hash;
}

Ref<String> MemberReference::ToString()
{
    return Describe(component, memberName);
}

Ref<String> MemberReference::Describe(const Ref<OrvelEngine::Component>& component, const Ref<String>& name)
{
    if (component.IsNull())
        return Ref<String>();
    std::string type = calvex::FullNameOf(component->GetClass());
    // Keeps only what follows the last dot: class "Game.Hud.Label" with member "text" gives
    // "Label", the separator and "text". A name whose only dot comes first is kept whole.
    const size_t dot = type.rfind('.');
    if (dot != std::string::npos && dot > 0)
        type = type.substr(dot + 1);
    if (IsNullOrEmpty(name))
        return String::FromUtf8(type + kMemberNoNameSuffix);
    return String::FromUtf8(type + kPathSeparator + name->ToUtf8());
}
} // namespace WidgetKit
