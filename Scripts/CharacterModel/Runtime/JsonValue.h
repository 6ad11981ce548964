#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/OrderedMap.h"

#include <cstdint>

// One value of a JSON text as JsonParser reads it: exactly one of text,
// number (a double), boolean, list, map (an OrderedMap of JsonValues, keys in
// the text's order) or nothing (JSON null). The accessors never raise on the
// wrong kind: they return the caller's default, and At and Get return a null
// value (never a null reference), so chains of look-ups on a damaged file end
// in defaults. Values are immutable once read. Main thread only.
namespace Puppet
{
class JsonValue : public calvex::MObject
{
    CALVEX_CLASS(JsonValue, calvex::MObject);

    enum Kind : int32_t
    {
        kNull = 0,
        kText = 1,
        kNumber = 2,
        kBoolean = 3,
        kList = 4,
        kMap = 5,
    };
    using Values = calvex::List<calvex::Ref<JsonValue>>;

    static calvex::Ref<JsonValue> NewNull();
    static calvex::Ref<JsonValue> NewText(calvex::Ref<calvex::String> text);
    static calvex::Ref<JsonValue> NewNumber(double number);
    static calvex::Ref<JsonValue> NewBoolean(bool value);
    static calvex::Ref<JsonValue> NewList(calvex::Ref<Values> values);
    static calvex::Ref<JsonValue> NewMap(calvex::Ref<OrderedMap> members);

    Kind GetKind() const { return static_cast<Kind>(kind); }
    bool IsNull() const { return kind == kNull; }

    // A text returns itself; a list or map a multi-line form whose inner lines
    // start with the indent and deeper; a number, boolean or null its ordinary
    // text form ("1.5", "True", "").
    calvex::Ref<calvex::String> ToText();
    calvex::Ref<calvex::String> ToText(const calvex::Ref<calvex::String>& indent);
    // A number truncated toward zero and held to the int range (NaN gives 0);
    // anything else the default.
    int32_t ToInt(int32_t byDefault = 0) const;
    // A number as a float (beyond the float range: ±infinity); anything else the default.
    float ToFloat(float byDefault = 0.0f) const;
    // The list or map itself (shared, not copied); anything else the default.
    calvex::Ref<Values> ToList(const calvex::Ref<Values>& byDefault = {}) const;
    calvex::Ref<OrderedMap> ToMap(const calvex::Ref<OrderedMap>& byDefault = {}) const;
    // A list's element; outside the list raises IndexOutOfRangeException; a
    // null value when this is not a list.
    calvex::Ref<JsonValue> At(int32_t index) const;
    // A map's member; a null value when this is not a map or lacks the key.
    calvex::Ref<JsonValue> Get(std::u16string_view key) const;
    calvex::Ref<JsonValue> Get(const calvex::Ref<calvex::String>& key) const;
    // A new list of a map's keys in order; null when this is not a map.
    calvex::Ref<OrderedMap::Keys> Keys() const;

    int32_t kind;
    bool boolean;
    double number;
    calvex::Ref<calvex::String> text;
    calvex::Ref<Values> list;
    calvex::Ref<OrderedMap> map;
};
} // namespace Puppet
