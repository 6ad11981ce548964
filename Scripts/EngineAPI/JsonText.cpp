/*
 * Turns class library values into JSON text and back, with one path for each direction. Write
 * walks a value recursively through ToJson, which picks a form from the object's class, collects
 * an ordered_json tree and then prints it. Parse builds no such tree: the reader sends its events
 * to Builder, which keeps a stack of open containers. A container joins its parent when it closes,
 * so Put handles scalars and finished containers alike. Both directions are bounded by kMaxDepth,
 * since each nested level costs a recursion when a value is walked.
 */
#include "Scripts/EngineAPI/JsonText.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Decimal.h"
#include "Platform/Calvex/Runtime.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <vector>

using calvex::Boxed;
using calvex::ClassInfo;
using calvex::MObject;
using calvex::Ref;

namespace OrvelEngine
{
namespace
{
using Json = nlohmann::ordered_json;

bool IsGeneric(const ClassInfo* klass, const char* definition)
{
    // Compares the open definition, so Dictionary<String, Object> and Dictionary<Int32, Single>
    // both match "Dictionary`2"; the number after the backquote counts the type parameters.
    return klass->genericDefinitionClass != nullptr && klass->genericDefinitionClass->name == definition &&
           klass->genericDefinitionClass->nameSpace == "System.Collections.Generic";
}

Json ToJson(MObject* value, int depth);

// An element stored in place (a value type) is boxed to be written like a field.
Json Element(const ClassInfo* elementClass, const uint8_t* at, int depth)
{
    // A reference element's slot holds a Ref, read in place. A value element is bare bytes without
    // a class of its own, so it needs the box before ToJson can ask for its class.
    if (!elementClass->valueType)
        return ToJson(reinterpret_cast<const Ref<MObject>*>(at)->Get(), depth);
    Ref<MObject> box(calvex::Box(elementClass, at));
    return ToJson(box.Get(), depth);
}

Json Elements(const calvex::ArrayBase* items, int32_t count, int depth)
{
    // The count comes from the caller because a list's backing array may be longer than the list;
    // slots past the count must not be written. A null backing array gives [].
    Json array = Json::array();
    if (items == nullptr)
        return array;
    const ClassInfo* elementClass = items->ElementClass();
    const size_t size = size_t(calvex::ValueSizeOf(elementClass));
    for (int32_t i = 0; i < count; ++i)
        array.push_back(Element(elementClass, items->Data() + size * size_t(i), depth + 1));
    return array;
}

Json Primitive(MObject* value, const ClassInfo* klass)
{
    // The value must be a box, as Value() points at its payload and primitiveKind decides how
    // those bytes are read. A value type without a case here becomes null.
    const void* v = static_cast<calvex::BoxBase*>(value)->Value();
    switch (klass->primitiveKind)
    {
    case calvex::kTypeBoolean:
        return *static_cast<const bool*>(v);
    case calvex::kTypeChar:
    {
        // Goes out as a text of one UTF-16 unit: 'A' is written as "A". Returned directly,
        // char16_t would count as an integer and be written as 65.
        const char16_t unit = *static_cast<const char16_t*>(v);
        return calvex::String::FromUtf16(std::u16string_view(&unit, 1))->ToUtf8();
    }
    case calvex::kTypeI1:
        return *static_cast<const int8_t*>(v);
    case calvex::kTypeU1:
        return *static_cast<const uint8_t*>(v);
    case calvex::kTypeI2:
        return *static_cast<const int16_t*>(v);
    case calvex::kTypeU2:
        return *static_cast<const uint16_t*>(v);
    case calvex::kTypeI4:
        return *static_cast<const int32_t*>(v);
    case calvex::kTypeU4:
        return *static_cast<const uint32_t*>(v);
    case calvex::kTypeI8:
        return *static_cast<const int64_t*>(v);
    case calvex::kTypeU8:
        return *static_cast<const uint64_t*>(v);
    case calvex::kTypeR4:
        // Widened to double, so the digits are those of the double: 0.1f is written as
        // 0.10000000149011612.
        return *static_cast<const float*>(v);
    case calvex::kTypeR8:
        return *static_cast<const double*>(v);
    default:
        return nullptr;
    }
}

// JSON numbers have no scale: a whole decimal goes as an integer when it fits, any other as the
// double nearest its text.
Json DecimalNumber(const calvex::Decimal& value)
{
    const std::string text = value.ToString();
    char* end = nullptr;
    if (value.Scale() == 0)
    {
        // strtoll reports overflow through errno and leaves it alone on success, so an old error
        // must be cleared first. 9223372036854775807 still fits; 9223372036854775808 sets ERANGE
        // and falls through to strtod.
        errno = 0;
        const long long whole = std::strtoll(text.c_str(), &end, 10);
        if (errno == 0 && *end == '\0')
            return int64_t(whole);
    }
    return std::strtod(text.c_str(), &end);
}

Json ToJson(MObject* value, int depth)
{
    // The root is depth 0 and each element one deeper, so depth 256 is still written and 257
    // becomes null. This also ends the walk of a list that contains itself.
    if (value == nullptr || depth > JsonText::kMaxDepth)
        return nullptr;
    const ClassInfo* klass = value->GetClass();
    if (klass == calvex::ClassOf<calvex::String>())
        return static_cast<calvex::String*>(value)->ToUtf8();
    // Must come before the valueType test, which would send the boxed decimal to Primitive.
    if (klass == calvex::ClassOf<calvex::Decimal>())
        return DecimalNumber(
            *static_cast<const calvex::Decimal*>(static_cast<calvex::BoxBase*>(value)->Value()));
    if (klass->valueType)
        return Primitive(value, klass);
    if (IsGeneric(klass, "Dictionary`2"))
    {
        auto* dictionary = static_cast<calvex::DictionaryBase*>(value);
        Json object = Json::object();
        if (dictionary->_keys.IsNull())
            return object;
        // _keys and _values run in parallel: entry i of one belongs to entry i of the other. Both
        // are converted up to the same count.
        Json keys = Elements(dictionary->_keys->Items(), dictionary->Count(), depth);
        Json values = Elements(dictionary->_values->Items(), dictionary->Count(), depth);
        // JSON member names are texts, so another key uses its own JSON form: 7 becomes "7" and
        // true becomes "true". Keys that end up with the same text share one member, which holds
        // the later value.
        for (size_t i = 0; i < keys.size(); ++i)
            object[keys[i].is_string() ? keys[i].get<std::string>() : keys[i].dump()] = std::move(values[i]);
        return object;
    }
    if (IsGeneric(klass, "List`1"))
    {
        auto* list = static_cast<calvex::ListBase*>(value);
        return Elements(list->Items(), list->Count(), depth);
    }
    if (klass->rank == 1)
    {
        auto* array = static_cast<calvex::ArrayBase*>(value);
        return Elements(array, int32_t(array->Length()), depth);
    }
    return nullptr;
}

// Builds the class library's values as the reader goes, so no tree is made twice.
class Builder : public nlohmann::json_sax<Json>
{
public:
    // Set when a value is finished with no container open, that is, once the root is complete.
    Ref<MObject> result;

    bool null() override { return Put(Ref<MObject>()); }
    bool boolean(bool value) override { return Put(Box(value)); }
    bool number_integer(number_integer_t value) override { return Put(Box(int64_t(value))); }
    bool number_unsigned(number_unsigned_t value) override
    {
        // The reader reports integers without a minus sign as unsigned, so 42 arrives here and is
        // boxed as a 64-bit signed integer like -42. Above 9223372036854775807 the value becomes a
        // double and may lose its low digits.
        if (value <= uint64_t(std::numeric_limits<int64_t>::max()))
            return Put(Box(int64_t(value)));
        return Put(Box(double(value)));
    }
    bool number_float(number_float_t value, const string_t&) override { return Put(Box(double(value))); }
    bool string(string_t& value) override { return Put(Ref<MObject>(calvex::String::FromUtf8(value).Get())); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(Ref<MObject>(JsonText::Object::New().Get())); }
    bool key(string_t& value) override
    {
        // The key waits in its object's entry until the value arrives; a nested container gets an
        // entry of its own and leaves it untouched. The string is converted before the next line
        // moves its bytes away.
        m_Stack.back().key = calvex::String::FromUtf8(value);
        m_Stack.back().keyText = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Ref<MObject>(JsonText::Array::New().Get())); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        // Returning false makes sax_parse return false too, so bad text is reported without an
        // exception.
        return false;
    }

private:
    struct Open_
    {
        Ref<MObject> container;
        Ref<calvex::String> key;
        bool isObject;
        std::string keyText;
        // Each key's place, so a large object is built in linear time (the dictionary's own
        // lookup walks its keys).
        std::unordered_map<std::string, int32_t> places;
    };
    std::vector<Open_> m_Stack;

    template <class T> static Ref<MObject> Box(T value) { return Ref<MObject>(Boxed<T>::New(value).Get()); }

    bool Put(Ref<MObject> value)
    {
        if (m_Stack.empty())
        {
            result = std::move(value);
            return true;
        }
        Open_& top = m_Stack.back();
        if (top.isObject)
            PutMember(top, std::move(value));
        else
            static_cast<JsonText::Array*>(top.container.Get())->Add(value);
        return true;
    }
    // A repeated key keeps its first place and takes the last value, as the dictionary's indexer does.
    static void PutMember(Open_& top, Ref<MObject> value)
    {
        auto* object = static_cast<JsonText::Object*>(top.container.Get());
        // Count() before the insertion is the index the new entry will get. For
        // {"a":1,"b":2,"a":3}, "a" gets 0 and "b" gets 1; the second "a" finds place 0 and
        // overwrites 1 with 3, leaving a=3, b=2.
        const auto [place, added] = top.places.try_emplace(std::move(top.keyText), object->Count());
        if (!added)
            static_cast<JsonText::Array*>(object->_values.Get())->At(place->second) = std::move(value);
        else if (object->Count() == 0)
            object->Add(top.key, value);
        else
        {
            // Appends directly to both lists, which the first member's Add has put in place, and
            // so avoids a key search per member. The places map has already ruled out a duplicate;
            // the two appends must stay paired.
            static_cast<calvex::List<Ref<calvex::String>>*>(object->_keys.Get())->Add(top.key);
            static_cast<JsonText::Array*>(object->_values.Get())->Add(value);
            // Add is bypassed here, so the version has to be advanced by hand.
            ++object->_version;
        }
    }
    bool Open(Ref<MObject> container)
    {
        // Checked before the push: 256 containers may be open at once, and the opening of a 257th
        // stops the parse.
        if (int(m_Stack.size()) >= JsonText::kMaxDepth)
            return false;
        // Read before the container is moved into its stack entry, after which this reference can
        // no longer be used.
        const bool isObject = container->GetClass() == calvex::ClassOf<JsonText::Object>();
        m_Stack.push_back({std::move(container), {}, isObject, {}, {}});
        return true;
    }
    bool Close()
    {
        // The container is taken out before pop_back destroys its entry, and the entry is popped
        // before Put so that the parent is on top. For [[1],2] the inner list is thus added to the
        // outer one, not to itself.
        Ref<MObject> done = std::move(m_Stack.back().container);
        m_Stack.pop_back();
        return Put(std::move(done));
    }
};
} // namespace

std::string JsonText::Write(MObject* value)
{
    // Indent -1 prints on one line, and false leaves non-ASCII characters unescaped. The replace
    // handler turns invalid UTF-8 into U+FFFD, where the default handler would throw.
    return ToJson(value, 0).dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool JsonText::Parse(std::string_view text, Ref<MObject>& value)
{
    Builder builder;
    // The last argument demands that the text ends after one value. With "1 2" the builder already
    // holds 1 when the parse fails, so the result is handed over after the test and the caller's
    // value stays unchanged.
    if (!Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true))
        return false;
    value = std::move(builder.result);
    return true;
}
} // namespace OrvelEngine
