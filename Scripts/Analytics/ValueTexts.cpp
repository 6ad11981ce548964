/*
 * Examines boxed values whose type is known only at run time, and makes the boxes that events and
 * the store hold. TextForm, IsPrimitiveValue and SameValue each look at the value's class first,
 * and only then read the payload as the matching C++ type. Text and Decimal are tested by class
 * ahead of the primitive kinds. Nothing here keeps state between calls.
 */
#include "Scripts/Analytics/ValueTexts.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Decimal.h"
#include "Platform/Calvex/Runtime.h"

#include <charconv>
#include <cmath>
#include <cstring>

using calvex::ClassInfo;
using calvex::MObject;
using calvex::Ref;

namespace OrvelEngine::Analytics
{
namespace
{
// Valid only for boxed value types; callers must have ruled out null, texts and other reference
// objects, which have no box payload.
const void* Payload(MObject* value)
{
    return static_cast<calvex::BoxBase*>(value)->Value();
}

// std::to_chars ignores the locale and writes 8-bit integers as numbers, not characters. For
// floating-point values it gives the shortest text that reads back to the same value, such as 1.5.
// The 64 characters are ample for every type used here; an error would give an empty text.
template <class T> std::string Number(T value)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

template <class T> std::string FloatNumber(T value)
{
    // std::to_chars would write "nan" and "inf", so these values get the class library's spelling
    // before it is reached.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return Number(value);
}
} // namespace

std::string TextForm(MObject* value)
{
    // Null gives an empty text, so by text form null and an empty string are equal.
    if (value == nullptr)
        return {};
    const ClassInfo* klass = value->GetClass();
    if (klass == calvex::ClassOf<calvex::String>())
        return static_cast<calvex::String*>(value)->ToUtf8();
    if (klass == calvex::ClassOf<calvex::Decimal>())
        return static_cast<const calvex::Decimal*>(Payload(value))->ToString();
    // Other reference objects have no payload to read, so they are described by their full class
    // name. This has to come before the Payload call below.
    if (!klass->valueType)
        return klass->nameSpace.empty() ? klass->name : klass->nameSpace + "." + klass->name;
    const void* v = Payload(value);
    switch (klass->primitiveKind)
    {
    case calvex::kTypeBoolean:
        return *static_cast<const bool*>(v) ? "True" : "False";
    case calvex::kTypeChar:
        // A char is a single UTF-16 unit, so it is wrapped as a text of length one and converted
        // to UTF-8.
        return calvex::String::FromUtf16(std::u16string_view(static_cast<const char16_t*>(v), 1))->ToUtf8();
    case calvex::kTypeI1:
        return Number(*static_cast<const int8_t*>(v));
    case calvex::kTypeU1:
        return Number(*static_cast<const uint8_t*>(v));
    case calvex::kTypeI2:
        return Number(*static_cast<const int16_t*>(v));
    case calvex::kTypeU2:
        return Number(*static_cast<const uint16_t*>(v));
    case calvex::kTypeI4:
        return Number(*static_cast<const int32_t*>(v));
    case calvex::kTypeU4:
        return Number(*static_cast<const uint32_t*>(v));
    case calvex::kTypeI8:
        return Number(*static_cast<const int64_t*>(v));
    case calvex::kTypeU8:
        return Number(*static_cast<const uint64_t*>(v));
    case calvex::kTypeR4:
        return FloatNumber(*static_cast<const float*>(v));
    case calvex::kTypeR8:
        return FloatNumber(*static_cast<const double*>(v));
    default:
        return klass->nameSpace.empty() ? klass->name : klass->nameSpace + "." + klass->name;
    }
}

bool IsPrimitiveValue(MObject* value)
{
    if (value == nullptr)
        return false;
    const ClassInfo* klass = value->GetClass();
    if (klass == calvex::ClassOf<calvex::String>() || klass == calvex::ClassOf<calvex::Decimal>())
        return true;
    // Enums are refused before the switch, so an enum is never accepted on account of its
    // primitiveKind.
    if (!klass->valueType || klass->isEnum)
        return false;
    switch (klass->primitiveKind)
    {
    case calvex::kTypeBoolean:
    case calvex::kTypeChar:
    case calvex::kTypeI1:
    case calvex::kTypeU1:
    case calvex::kTypeI2:
    case calvex::kTypeU2:
    case calvex::kTypeI4:
    case calvex::kTypeU4:
    case calvex::kTypeI8:
    case calvex::kTypeU8:
    case calvex::kTypeR4:
    case calvex::kTypeR8:
        return true;
    default:
        return false;
    }
}

// Tests identity first, then null, then exact class, so the casts below are valid for both sides.
// Equal numbers of different width are therefore different: a 32-bit 5 does not match a 64-bit 5,
// although their text forms agree.
bool SameValue(MObject* a, MObject* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    const ClassInfo* klass = a->GetClass();
    if (klass != b->GetClass())
        return false;
    // Texts are compared by content, so two separate string objects with the same characters are
    // equal.
    if (klass == calvex::ClassOf<calvex::String>())
        return static_cast<calvex::String*>(a)->View() == static_cast<calvex::String*>(b)->View();
    if (klass == calvex::ClassOf<calvex::Decimal>())
        return static_cast<const calvex::Decimal*>(Payload(a))
            ->Equals(*static_cast<const calvex::Decimal*>(Payload(b)));
    // Both sides have the same class here, so one size serves both payloads. Structs without a
    // primitive kind, and reference objects such as nested lists, reach the end and are equal only
    // when they are the same object.
    if (klass->valueType && klass->primitiveKind != 0)
        return std::memcmp(Payload(a), Payload(b), size_t(calvex::ValueSizeOf(klass))) == 0;
    return false;
}

Ref<MObject> BoxText(const char* text)
{
    return Ref<MObject>(calvex::String::FromUtf8(text).Get());
}

Ref<MObject> BoxBool(bool value)
{
    return Ref<MObject>(calvex::Boxed<bool>::New(value).Get());
}

Ref<MObject> BoxInt(int32_t value)
{
    return Ref<MObject>(calvex::Boxed<int32_t>::New(value).Get());
}

Ref<MObject> BoxLong(int64_t value)
{
    return Ref<MObject>(calvex::Boxed<int64_t>::New(value).Get());
}

// Unlike BoxText, this keeps the string type, for callers that need a key or an argument and not
// an untyped value.
Ref<calvex::String> Text(const char* text)
{
    return calvex::String::FromUtf8(text);
}
} // namespace OrvelEngine::Analytics
