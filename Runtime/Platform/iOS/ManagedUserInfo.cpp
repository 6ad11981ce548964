/*
 * Converts property lists into managed hashtables and back. Each direction is a pair of functions
 * that call each other for nested containers and carry a depth that bounds the recursion. Values
 * map by kind one way and by exact managed class the other, with number type codes kept so that a
 * number returns as the class it had. Some values without a counterpart are left out of their
 * container, while wrong keys, excessive depth and unsupported classes raise a managed exception.
 */
#include "Runtime/Platform/iOS/ManagedUserInfo.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/List.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/String.h"
#include "Runtime/Mono/ScriptingExceptions.h"

#include <cmath>
#include <optional>

using appkit::PropertyList;
using calvex::MObject;
using calvex::Ref;

namespace
{
// Ticks of 2001-01-01 00:00, the property lists' reference date.
constexpr int64_t kReferenceDateTicks = 631139040000000000;
constexpr double kTicksPerSecond = 10000000.0;

// Never returning lets the converters end in this call without a return value.
[[noreturn]] void RaiseInvalidKind()
{
    RaiseOrvelException("Invalid key/value type.");
}

// The outermost dictionary has depth 1 and each nested dictionary or array adds one; the limit
// itself is still accepted. This also stops a managed table that contains itself, which would
// otherwise recurse without end.
void CheckDepth(int depth)
{
    if (depth > appkit::kPropertyListMaxDepth)
        RaiseInvalidKind();
}

// T alone decides the managed class of the box, so callers must pass exactly the type that scripts
// are to see.
template <class T> Ref<MObject> BoxOf(const T& value)
{
    return Ref<MObject>(calvex::Box(calvex::ClassOf<T>(), &value));
}

Ref<calvex::Hashtable> ToManagedDictionary(const PropertyList* dictionary, int depth);

// Fractions of a tick are cut toward zero: 1.5 seconds become 15000000 ticks, giving
// 631139040015000000 in all. The range test is written as a negation so that NaN, for which both
// comparisons are false, is refused as well.
Ref<MObject> ToManagedDate(double secondsSinceReference)
{
    const double sinceReference = std::trunc(secondsSinceReference * kTicksPerSecond);
    // Compared as doubles first: out-of-range values must never reach the integer conversion.
    if (!(sinceReference >= -double(kReferenceDateTicks) &&
          sinceReference < double(calvex::DateTime::kMaxTicks - kReferenceDateTicks)))
        RaiseInvalidKind();
    // The reference is added as an integer, since a double of this size can no longer tell
    // neighbouring ticks apart.
    return BoxOf(calvex::DateTime{static_cast<int64_t>(sinceReference) + kReferenceDateTicks});
}

// Null means that the number has no managed form; the containers then leave the entry out instead
// of raising.
Ref<MObject> ToManagedNumber(const PropertyList& number)
{
    const std::string& code = number.TypeCode();
    if (code.size() != 1)
        return nullptr;
    switch (code[0])
    {
    case 'c':
        return BoxOf(number.BoolValue());
    case 'd':
        return BoxOf(number.DoubleValue());
    case 'f':
        // Without the cast the box would be a double, and converting back would yield type code
        // 'd' instead of 'f'.
        return BoxOf(static_cast<float>(number.DoubleValue()));
    case 'i':
        return BoxOf(number.IntValue());
    case 'q':
        return BoxOf(number.Int64Value());
    default:
        return nullptr;
    }
}

// The depth passed in is that of the container holding the value, so only nested containers add
// one to it.
Ref<MObject> ToManagedObject(const PropertyList& value, int depth)
{
    switch (value.GetKind())
    {
    case PropertyList::Kind::kDictionary:
        return ToManagedDictionary(&value, depth + 1);
    case PropertyList::Kind::kArray:
    {
        CheckDepth(depth + 1);
        auto list = calvex::ArrayList::New();
        // Elements that convert to null are skipped and later ones move up: three elements with an
        // unsupported number in the middle give a list of two.
        for (const PropertyList& element : value.Elements())
            if (Ref<MObject> converted = ToManagedObject(element, depth + 1); !converted.IsNull())
                list->Add(std::move(converted));
        return list;
    }
    case PropertyList::Kind::kString:
        return calvex::String::FromUtf8(value.Text());
    case PropertyList::Kind::kData:
    {
        // Data becomes a list of boxed bytes, the form that ToPropertyListFromList recognises by
        // its first element.
        auto list = calvex::ArrayList::New();
        for (uint8_t byte : value.Bytes())
            list->Add(BoxOf(byte));
        return list;
    }
    case PropertyList::Kind::kDate:
        return ToManagedDate(value.DateValue());
    case PropertyList::Kind::kNumber:
        return ToManagedNumber(value);
    }
    RaiseInvalidKind();
}

// A null dictionary gives an empty table, not null. Values receive this dictionary's own depth,
// because ToManagedObject adds the level for whatever is nested in it.
Ref<calvex::Hashtable> ToManagedDictionary(const PropertyList* dictionary, int depth)
{
    CheckDepth(depth);
    auto table = calvex::Hashtable::New();
    if (dictionary == nullptr)
        return table;
    if (!dictionary->IsDictionary())
        RaiseInvalidKind();
    for (const auto& [key, value] : dictionary->Pairs())
    {
        if (!key.IsString())
            RaiseInvalidKind();
        // A value without a managed form takes its key with it, so the key is absent rather than
        // mapped to null.
        if (Ref<MObject> converted = ToManagedObject(value, depth); !converted.IsNull())
            table->Add(calvex::String::FromUtf8(key.Text()), std::move(converted));
    }
    return table;
}

std::optional<PropertyList> ToPropertyList(MObject* object, int depth);

// The elements of an ArrayList or a List`1 (value elements boxed), in order.
std::vector<Ref<MObject>> ListElements(MObject* object)
{
    std::vector<Ref<MObject>> elements;
    if (object->GetClass() == calvex::ClassOf<calvex::ArrayList>())
    {
        auto* list = static_cast<calvex::ArrayList*>(object);
        for (int32_t i = 0; i < list->get_Count(); ++i)
            elements.push_back(list->get_Item(i));
        return elements;
    }
    auto* list = static_cast<calvex::ListBase*>(object);
    // The array's class is read only when there are elements; for an empty list it stays null and
    // the loop below never uses it.
    const calvex::ClassInfo* arrayClass = list->Count() > 0 ? list->Items()->GetClass() : nullptr;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        // Elements lie side by side, elementSize bytes each: with 4-byte elements, index 3 starts
        // at byte 12.
        uint8_t* slot = list->Items()->Data() + size_t(i) * size_t(arrayClass->elementSize);
        // A reference slot already holds an object pointer, while a plain value has to be boxed
        // first so that later steps can ask it for its class.
        if (arrayClass->elementsAreReferences)
            elements.emplace_back(*reinterpret_cast<MObject**>(slot));
        else
            elements.emplace_back(calvex::Box(arrayClass->elementClass, slot));
    }
    return elements;
}

// The first element decides the result. If it is a byte, the list becomes data and every other
// element must be a byte too. Otherwise it becomes an array without its null elements, and a byte
// further on raises, since ToPropertyList takes no single bytes. An empty list has no first
// element and becomes an empty array.
PropertyList ToPropertyListFromList(MObject* object, int depth)
{
    CheckDepth(depth + 1);
    const std::vector<Ref<MObject>> elements = ListElements(object);
    const calvex::ClassInfo* byteClass = calvex::ClassOf<uint8_t>();
    if (!elements.empty() && !elements[0].IsNull() && elements[0]->GetClass() == byteClass)
    {
        std::vector<uint8_t> bytes;
        for (const Ref<MObject>& element : elements)
        {
            if (element.IsNull() || element->GetClass() != byteClass)
                RaiseInvalidKind();
            bytes.push_back(*static_cast<uint8_t*>(calvex::Unbox(element.Get())));
        }
        return PropertyList::Data(std::move(bytes));
    }
    PropertyList array = PropertyList::Array();
    for (const Ref<MObject>& element : elements)
        if (std::optional<PropertyList> converted = ToPropertyList(element.Get(), depth + 1))
            array.Append(std::move(*converted));
    return array;
}

// A null table gives an empty dictionary. Keys must be strings and anything else raises, but a
// null value only drops its entry.
PropertyList ToDictionary(calvex::Hashtable* table, int depth)
{
    CheckDepth(depth);
    PropertyList dictionary = PropertyList::Dictionary();
    if (table == nullptr)
        return dictionary;
    for (int32_t i = 0; i < table->get_Count(); ++i)
    {
        MObject* key = table->KeyAt(i);
        if (key == nullptr || key->GetClass() != calvex::ClassOf<calvex::String>())
            RaiseInvalidKind();
        if (std::optional<PropertyList> value = ToPropertyList(table->ValueAt(i), depth))
            dictionary.Set(static_cast<calvex::String*>(key)->ToUtf8(), std::move(*value));
    }
    return dictionary;
}

// The reference points into the box, so it is valid only while the box lives, and the caller must
// have matched the class to T beforehand.
template <class T> const T& ValueOf(MObject* box)
{
    return *static_cast<const T*>(calvex::Unbox(box));
}

// Only a null object gives no value; anything else is converted or raises. Classes are compared
// exactly, so a boxed type not listed here, such as a 16-bit integer, raises instead of being
// widened.
std::optional<PropertyList> ToPropertyList(MObject* object, int depth)
{
    if (object == nullptr)
        return std::nullopt;
    const calvex::ClassInfo* klass = object->GetClass();
    if (klass == calvex::ClassOf<calvex::Hashtable>())
        return ToDictionary(static_cast<calvex::Hashtable*>(object), depth + 1);
    if (klass == calvex::ClassOf<calvex::ArrayList>() || klass->genericDefinitionClass != nullptr)
        return ToPropertyListFromList(object, depth);
    if (klass == calvex::ClassOf<calvex::String>())
        return PropertyList::String(static_cast<calvex::String*>(object)->ToUtf8());
    // Converting to universal time first makes a local time denote the same instant. The ticks are
    // subtracted as integers before the division, so 631139040015000000 gives exactly 1.5 seconds.
    if (klass == calvex::ClassOf<calvex::DateTime>())
        return PropertyList::Date(
            double(ValueOf<calvex::DateTime>(object).ToUniversalTime().get_Ticks() - kReferenceDateTicks) /
            kTicksPerSecond);
    // The type code records the width, which lets ToManagedNumber box the same class again: 'i'
    // for 32 bits and 'q' for 64.
    if (klass == calvex::ClassOf<int32_t>())
        return PropertyList::Integer(ValueOf<int32_t>(object), 'i');
    if (klass == calvex::ClassOf<int64_t>())
        return PropertyList::Integer(ValueOf<int64_t>(object), 'q');
    if (klass == calvex::ClassOf<float>())
        return PropertyList::Real(ValueOf<float>(object), 'f');
    if (klass == calvex::ClassOf<double>())
        return PropertyList::Real(ValueOf<double>(object), 'd');
    if (klass == calvex::ClassOf<bool>())
        return PropertyList::Boolean(ValueOf<bool>(object));
    RaiseInvalidKind();
}
} // namespace

Ref<calvex::Hashtable> ManagedDictionaryFromNSDictionary(const PropertyList* dictionary)
{
    // Starts at depth 1, as the opposite direction does, so both accept the same nesting.
    return ToManagedDictionary(dictionary, 1);
}

PropertyList NSDictionaryFromManagedDictionary(calvex::Hashtable* table)
{
    return ToDictionary(table, 1);
}
