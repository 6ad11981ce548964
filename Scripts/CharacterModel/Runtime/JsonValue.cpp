/*
 * Makes JSON values, answers typed look-ups on them and renders them as readable text. Each
 * factory sets the kind and fills the one field that belongs to it, and the accessors check the
 * kind before touching that field. Rendering recurses: AppendText writes simple values itself and
 * hands lists and maps to their own functions, which call it back for each element with a deeper
 * indent. The output is for reading, not for parsing again, since texts are not quoted and no
 * commas are written.
 */
#include "Scripts/CharacterModel/Runtime/JsonValue.h"

#include "Scripts/CharacterModel/Runtime/PuppetMath.h"

#include <cmath>
#include <limits>
#include <string>

namespace Puppet
{
namespace
{
constexpr std::u16string_view kIndentStep = u"  ";
constexpr std::u16string_view kLineBreak = u"\n";
constexpr std::u16string_view kKeySeparator = u" : ";

// Sets only the kind. The factory that calls this must fill the matching field, because the
// accessors rely on the kind alone.
calvex::Ref<JsonValue> NewOfKind(JsonValue::Kind kind)
{
    calvex::Ref<JsonValue> value = calvex::New<JsonValue>();
    value->kind = kind;
    return value;
}

// A map's member as a value: anything else stored there by a script reads as null.
calvex::Ref<JsonValue> AsValue(calvex::MObject* member)
{
    // The exact class is tested first because the static cast checks nothing itself.
    if (member && calvex::IsInstanceOf(member, calvex::ClassOf<JsonValue>()))
        return calvex::Ref<JsonValue>(static_cast<JsonValue*>(member));
    return {};
}

// Declared ahead because lists and maps render their elements through it, while it calls them in
// turn.
void AppendText(std::u16string& out, const calvex::Ref<JsonValue>& value, const std::u16string& indent);

// The opening bracket gets no indent, as the caller has already placed the line's start. With an
// empty indent, a list of 1.5 and true becomes the lines "[", "  1.5", "  True" and "]".
void AppendList(std::u16string& out, const JsonValue& value, const std::u16string& indent)
{
    const std::u16string inner = indent + std::u16string(kIndentStep);
    out += u"[";
    out += kLineBreak;
    for (int32_t i = 0; i < value.list->Count(); ++i)
    {
        out += inner;
        AppendText(out, value.list->At(i), inner);
        out += kLineBreak;
    }
    out += indent;
    out += u"]";
}

// Laid out like a list, with each line holding key, separator and value: a member a of 1.5 gives "
// a : 1.5" under an empty indent.
void AppendMap(std::u16string& out, const JsonValue& value, const std::u16string& indent)
{
    const std::u16string inner = indent + std::u16string(kIndentStep);
    out += u"{";
    out += kLineBreak;
    for (int32_t i = 0; i < value.map->Count(); ++i)
    {
        out += inner;
        out += value.map->KeyAt(i)->View();
        out += kKeySeparator;
        AppendText(out, AsValue(value.map->ValueAt(i).Get()), inner);
        out += kLineBreak;
    }
    out += indent;
    out += u"}";
}

void AppendText(std::u16string& out, const calvex::Ref<JsonValue>& value, const std::u16string& indent)
{
    // A null reference adds nothing, just like a JSON null, so such an element leaves a line
    // holding only its indent, or its key and separator in a map.
    if (value.IsNull())
        return;
    switch (value->GetKind())
    {
    case JsonValue::kText:
        out += value->text->View();
        return;
    case JsonValue::kNumber:
        out += calvex::ObjectText(calvex::Boxed<double>::New(value->number).Get());
        return;
    case JsonValue::kBoolean:
        out += calvex::ObjectText(calvex::Boxed<bool>::New(value->boolean).Get());
        return;
    case JsonValue::kList:
        AppendList(out, *value, indent);
        return;
    case JsonValue::kMap:
        AppendMap(out, *value, indent);
        return;
    case JsonValue::kNull:
        return;
    }
}
} // namespace

void JsonValue::Reflect(calvex::ClassBuilder<JsonValue>& r)
{
    using Plain = calvex::Ref<calvex::String> (JsonValue::*)();
    using Indented = calvex::Ref<calvex::String> (JsonValue::*)(const calvex::Ref<calvex::String>&);
    using ByKey = calvex::Ref<JsonValue> (JsonValue::*)(const calvex::Ref<calvex::String>&) const;
    r.Field("kind", &JsonValue::kind, calvex::FA::Private);
    r.Field("boolean", &JsonValue::boolean, calvex::FA::Private);
    r.Field("number", &JsonValue::number, calvex::FA::Private);
    r.Field("text", &JsonValue::text, calvex::FA::Private);
    r.Field("list", &JsonValue::list, calvex::FA::Private);
    r.Field("map", &JsonValue::map, calvex::FA::Private);
    // The same function is registered under both names, so ToString and ToText give the same
    // result.
    r.Method("ToString", static_cast<Plain>(&JsonValue::ToText), calvex::MA::Public | calvex::MA::Virtual);
    r.Method("ToText", static_cast<Plain>(&JsonValue::ToText));
    r.Method("ToText", static_cast<Indented>(&JsonValue::ToText));
    r.Method("ToInt", &JsonValue::ToInt);
    r.Method("ToFloat", &JsonValue::ToFloat);
    r.Method("ToList", &JsonValue::ToList);
    r.Method("ToMap", &JsonValue::ToMap);
    r.Method("At", &JsonValue::At);
    r.Method("Get", static_cast<ByKey>(&JsonValue::Get));
    r.Method("Keys", &JsonValue::Keys);
}

calvex::Ref<JsonValue> JsonValue::NewNull()
{
    return NewOfKind(kNull);
}

calvex::Ref<JsonValue> JsonValue::NewText(calvex::Ref<calvex::String> value)
{
    calvex::Ref<JsonValue> made = NewOfKind(kText);
    made->text = std::move(value);
    return made;
}

calvex::Ref<JsonValue> JsonValue::NewNumber(double value)
{
    calvex::Ref<JsonValue> made = NewOfKind(kNumber);
    made->number = value;
    return made;
}

calvex::Ref<JsonValue> JsonValue::NewBoolean(bool value)
{
    calvex::Ref<JsonValue> made = NewOfKind(kBoolean);
    made->boolean = value;
    return made;
}

// Keeps a reference to the caller's list rather than a copy, so a later change to that list would
// show through this value.
calvex::Ref<JsonValue> JsonValue::NewList(calvex::Ref<Values> values)
{
    calvex::Ref<JsonValue> made = NewOfKind(kList);
    made->list = std::move(values);
    return made;
}

calvex::Ref<JsonValue> JsonValue::NewMap(calvex::Ref<OrderedMap> members)
{
    calvex::Ref<JsonValue> made = NewOfKind(kMap);
    made->map = std::move(members);
    return made;
}

calvex::Ref<calvex::String> JsonValue::ToText()
{
    if (kind == kText)
        return text;
    std::u16string out;
    AppendText(out, calvex::Ref<JsonValue>(this), std::u16string());
    return calvex::NewString(std::u16string_view(out));
}

// The indent applies from the second line on; the first begins at once with the bracket. With an
// indent of four spaces, elements stand at six and the closing bracket at four.
calvex::Ref<calvex::String> JsonValue::ToText(const calvex::Ref<calvex::String>& indent)
{
    if (kind == kText)
        return text;
    std::u16string out;
    AppendText(out, calvex::Ref<JsonValue>(this),
               indent.IsNull() ? std::u16string() : std::u16string(indent->View()));
    return calvex::NewString(std::u16string_view(out));
}

int32_t JsonValue::ToInt(int32_t byDefault) const
{
    return kind == kNumber ? PuppetMath::SaturateToInt(number) : byDefault;
}

float JsonValue::ToFloat(float byDefault) const
{
    if (kind != kNumber)
        return byDefault;
    // Outside the float range the conversion is undefined; the nearest float is the infinity.
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Checked before the cast, so 1e39 becomes infinity. NaN fails the comparison and passes
    // through the cast as NaN.
    if (std::fabs(number) > kLargest)
        return number > 0.0 ? std::numeric_limits<float>::infinity()
                            : -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

calvex::Ref<JsonValue::Values> JsonValue::ToList(const calvex::Ref<Values>& byDefault) const
{
    return kind == kList ? list : byDefault;
}

calvex::Ref<OrderedMap> JsonValue::ToMap(const calvex::Ref<OrderedMap>& byDefault) const
{
    return kind == kMap ? map : byDefault;
}

// The kind is tested before the index, so only a real list can raise: index 3 of a list of three
// does, while any index on a number gives a null value.
calvex::Ref<JsonValue> JsonValue::At(int32_t index) const
{
    if (kind != kList)
        return NewNull();
    if (index < 0 || index >= list->Count())
        calvex::RaiseIndexOutOfRange();
    return list->At(index);
}

calvex::Ref<JsonValue> JsonValue::Get(std::u16string_view key) const
{
    if (kind != kMap)
        return NewNull();
    // A missing key and a member that is not a JsonValue both come back as a null reference, which
    // is replaced by a null value so that look-ups can be chained.
    calvex::Ref<JsonValue> found = AsValue(map->Find(key));
    return found.IsNull() ? NewNull() : found;
}

calvex::Ref<JsonValue> JsonValue::Get(const calvex::Ref<calvex::String>& key) const
{
    // A null key counts as an absent one, even on a map.
    return key.IsNull() ? NewNull() : Get(key->View());
}

// Unlike Get, this gives a null reference on the wrong kind, so callers must test the result
// before walking it.
calvex::Ref<OrderedMap::Keys> JsonValue::Keys() const
{
    return kind == kMap ? map->GetKeys() : calvex::Ref<OrderedMap::Keys>();
}
} // namespace Puppet
