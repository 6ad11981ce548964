#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace appkit
{
// One property-list value: what notification payloads, user info and the
// provisioning profile are made of. A dictionary keeps its pairs in the order
// they were added; its keys are values too (a payload's keys are strings, but
// a dictionary built by hand may hold any key, which readers must refuse).
// A number keeps the one-character type code of the kind it was made as:
// "q" 64-bit integer, "i" 32-bit integer, "d" double, "f" float, "c" boolean,
// "Q" unsigned 64-bit integer.
class PropertyList
{
public:
    enum class Kind : uint8_t
    {
        kDictionary,
        kArray,
        kString,
        kData,
        kDate,
        kNumber,
    };
    using Pair = std::pair<PropertyList, PropertyList>;

    PropertyList() : PropertyList(Kind::kDictionary) {}
    static PropertyList Dictionary() { return PropertyList(Kind::kDictionary); }
    static PropertyList Array() { return PropertyList(Kind::kArray); }
    static PropertyList String(std::string text);
    static PropertyList Data(std::vector<uint8_t> bytes);
    // Seconds since 2001-01-01 00:00 UTC.
    static PropertyList Date(double secondsSinceReference);
    static PropertyList Integer(int64_t value, char typeCode = 'q');
    static PropertyList Real(double value, char typeCode = 'd');
    static PropertyList Boolean(bool value);
    static PropertyList UnsignedInteger(uint64_t value);

    Kind GetKind() const { return m_Kind; }
    bool IsString() const { return m_Kind == Kind::kString; }
    bool IsDictionary() const { return m_Kind == Kind::kDictionary; }

    // Text of a string (empty for other kinds); bytes of data.
    const std::string& Text() const { return m_Text; }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    double DateValue() const { return m_Real; }
    // A number's type code: one character, or longer for kinds no reader
    // knows (such a number is dropped by the conversions).
    const std::string& TypeCode() const { return m_Text; }
    // A number read as each kind, converted as the platform's number does.
    bool BoolValue() const;
    int32_t IntValue() const { return static_cast<int32_t>(Int64Value()); }
    int64_t Int64Value() const;
    double DoubleValue() const;
    uint64_t UnsignedValue() const { return m_Unsigned; }

    // Arrays: elements; dictionaries: pairs in insertion order.
    const std::vector<PropertyList>& Elements() const { return m_Elements; }
    const std::vector<Pair>& Pairs() const { return m_Pairs; }
    void Append(PropertyList value) { m_Elements.push_back(std::move(value)); }
    // Replaces the value of an equal key, else adds the pair at the end.
    void Set(PropertyList key, PropertyList value);
    void Set(std::string_view key, PropertyList value) { Set(String(std::string(key)), std::move(value)); }
    // The value under a string key, or null.
    const PropertyList* Find(std::string_view key) const;

    // Same kind and same contents (numbers: type code and value).
    bool operator==(const PropertyList& other) const;

private:
    explicit PropertyList(Kind kind) : m_Kind(kind) {}
    bool IsIntegral() const;

    Kind m_Kind;
    std::string m_Text;
    std::vector<uint8_t> m_Bytes;
    double m_Real = 0;
    int64_t m_Integer = 0;
    uint64_t m_Unsigned = 0;
    std::vector<PropertyList> m_Elements;
    std::vector<Pair> m_Pairs;
};

// Containers nest at most this deep in what the readers accept and what the
// conversions walk (a value inside 64 containers is refused).
inline constexpr int kPropertyListMaxDepth = 64;

// Reads a JSON text into a property list: objects become dictionaries, arrays
// arrays, strings strings, integers numbers "q" (unsigned ones beyond the
// signed range "Q"), other numbers "d", booleans "c"; null is dropped (from
// an object, the pair; from an array, the element). False with a reason for
// malformed JSON or nesting past the limit; out is left alone then.
bool ReadJsonPropertyList(std::string_view json, PropertyList& out, std::string& error);

// Reads an XML property list ("<plist version=...><dict>...</dict></plist>",
// with or without the XML declaration and doctype): dict, array, key,
// string, integer ("q"), real ("d"), true and false ("c"), date (ISO 8601 in
// UTC) and data (base64). The five predefined entities and numeric character
// references are decoded in text. False with a reason naming the byte offset
// for anything else, for nesting past the limit and for a missing end; out
// is left alone then.
bool ReadXmlPropertyList(std::string_view xml, PropertyList& out, std::string& error);
} // namespace appkit
