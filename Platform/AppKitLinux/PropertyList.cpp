/*
 * Implements the property-list value and a JSON reader that builds one. The factories fill the
 * fields that belong to a kind, and the number getters choose between m_Integer and m_Real by the
 * type code kept in m_Text. ReadJsonPropertyList runs a SAX parse into PropertyListBuilder, which
 * keeps the open containers on a stack and puts each finished value into its parent. The caller's
 * output is written only after the whole text was accepted.
 */
#include "Platform/AppKitLinux/PropertyList.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace appkit
{
PropertyList PropertyList::String(std::string text)
{
    PropertyList p(Kind::kString);
    p.m_Text = std::move(text);
    return p;
}

PropertyList PropertyList::Data(std::vector<uint8_t> bytes)
{
    PropertyList p(Kind::kData);
    p.m_Bytes = std::move(bytes);
    return p;
}

PropertyList PropertyList::Date(double secondsSinceReference)
{
    PropertyList p(Kind::kDate);
    p.m_Real = secondsSinceReference;
    return p;
}

PropertyList PropertyList::Integer(int64_t value, char typeCode)
{
    PropertyList p(Kind::kNumber);
    p.m_Text.assign(1, typeCode);
    p.m_Integer = value;
    // Kept in both forms so DoubleValue needs no case. Beyond 2^53 the double may be rounded.
    p.m_Real = static_cast<double>(value);
    return p;
}

PropertyList PropertyList::Real(double value, char typeCode)
{
    PropertyList p(Kind::kNumber);
    p.m_Text.assign(1, typeCode);
    // m_Integer stays 0 here, so readers must go through IsIntegral before using it.
    p.m_Real = value;
    return p;
}

PropertyList PropertyList::Boolean(bool value)
{
    // Shares the integer form; only the code 'c' sets it apart, so true and the integer 1 compare
    // unequal.
    return Integer(value ? 1 : 0, 'c');
}

PropertyList PropertyList::UnsignedInteger(uint64_t value)
{
    PropertyList p(Kind::kNumber);
    p.m_Text = "Q";
    p.m_Unsigned = value;
    // Values above INT64_MAX wrap: 2^63 reads as INT64_MIN through Int64Value, while UnsignedValue
    // keeps the exact number.
    p.m_Integer = static_cast<int64_t>(value);
    p.m_Real = static_cast<double>(value);
    return p;
}

bool PropertyList::IsIntegral() const
{
    // A missing or longer code counts as not integral, so such a number is read from m_Real.
    return m_Text.size() == 1 && m_Text[0] != 'd' && m_Text[0] != 'f';
}

bool PropertyList::BoolValue() const
{
    // A real is tested as it is, without cutting: 0.5 is true although Int64Value gives 0.
    return IsIntegral() ? m_Integer != 0 : m_Real != 0;
}

int64_t PropertyList::Int64Value() const
{
    if (IsIntegral())
        return m_Integer;
    // Out-of-range reals clamp rather than overflow the conversion.
    if (!(m_Real == m_Real))
        return 0;
    // The constant is 2^63 as a double, the first value too large for int64_t. NaN was handled
    // above because it would fail both range tests and reach the cast.
    if (m_Real >= 9.2233720368547758e18)
        return INT64_MAX;
    if (m_Real <= -9.2233720368547758e18)
        return INT64_MIN;
    return static_cast<int64_t>(m_Real);
}

double PropertyList::DoubleValue() const
{
    return m_Real;
}

void PropertyList::Set(PropertyList key, PropertyList value)
{
    // Replacing keeps the pair's place: setting a, b, then a again leaves a first with the new
    // value. The search is linear, as keys can be of any kind.
    for (Pair& pair : m_Pairs)
        if (pair.first == key)
        {
            pair.second = std::move(value);
            return;
        }
    m_Pairs.emplace_back(std::move(key), std::move(value));
}

const PropertyList* PropertyList::Find(std::string_view key) const
{
    // The kind test matters because m_Text also holds a number's type code; without it, looking up
    // "q" could match an integer key.
    for (const Pair& pair : m_Pairs)
        if (pair.first.IsString() && pair.first.m_Text == key)
            return &pair.second;
    return nullptr;
}

bool PropertyList::operator==(const PropertyList& other) const
{
    // Comparing m_Text here settles strings completely and compares the type codes of numbers.
    if (m_Kind != other.m_Kind || m_Text != other.m_Text)
        return false;
    switch (m_Kind)
    {
    case Kind::kDictionary:
        // Pairs are compared in order, so dictionaries with the same pairs added in a different
        // order are unequal.
        return m_Pairs == other.m_Pairs;
    case Kind::kArray:
        return m_Elements == other.m_Elements;
    case Kind::kString:
        return true;
    case Kind::kData:
        return m_Bytes == other.m_Bytes;
    case Kind::kDate:
        return m_Real == other.m_Real;
    case Kind::kNumber:
        // Two NaNs count as equal here, so a number always equals its own copy.
        return m_Integer == other.m_Integer && m_Unsigned == other.m_Unsigned &&
               (m_Real == other.m_Real || (m_Real != m_Real && other.m_Real != other.m_Real));
    }
    return false;
}

namespace
{
// Builds the value as nlohmann's parser walks the text, so that no JSON tree
// is made first and nesting is refused as soon as it passes the limit.
class PropertyListBuilder : public nlohmann::json_sax<nlohmann::json>
{
public:
    bool null() override
    {
        // Forgetting the pending key drops the pair. In an array no key is pending and nothing is
        // appended. A null as the whole text leaves the result an empty dictionary.
        m_Key.reset();
        return true;
    }
    bool boolean(bool value) override { return Add(PropertyList::Boolean(value)); }
    bool number_integer(number_integer_t value) override { return Add(PropertyList::Integer(value)); }
    bool number_unsigned(number_unsigned_t value) override
    {
        // The parser reports non-negative integers here, so 5 must be turned into a signed "q" to
        // match the type of -5.
        if (value <= uint64_t(INT64_MAX))
            return Add(PropertyList::Integer(static_cast<int64_t>(value)));
        return Add(PropertyList::UnsignedInteger(value));
    }
    bool number_float(number_float_t value, const string_t&) override
    {
        return Add(PropertyList::Real(value));
    }
    bool string(string_t& value) override { return Add(PropertyList::String(std::move(value))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(PropertyList::Dictionary()); }
    bool key(string_t& value) override
    {
        m_Key = PropertyList::String(std::move(value));
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(PropertyList::Array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override
    {
        m_Error = "malformed JSON at byte " + std::to_string(position) + ": " + ex.what();
        return false;
    }

    const std::string& Error() const { return m_Error; }
    PropertyList& Result() { return m_Result; }

private:
    struct Open_
    {
        PropertyList value;
        std::optional<PropertyList> key; // under which it goes into its parent
    };

    bool Add(PropertyList value)
    {
        // With no container open, this is the outermost value and becomes the result.
        if (m_Stack.empty())
        {
            m_Result = std::move(value);
            return true;
        }
        PropertyList& top = m_Stack.back().value;
        if (top.IsDictionary())
        {
            // The parser reports a key before each object value, so m_Key is set here. A repeated
            // key takes the last value.
            top.Set(std::move(*m_Key), std::move(value));
            m_Key.reset();
        }
        else
            top.Append(std::move(value));
        return true;
    }
    bool Open(PropertyList container)
    {
        // With 64 containers open the next one is refused, which also stops the parse.
        if (m_Stack.size() >= size_t(kPropertyListMaxDepth))
        {
            m_Error = "JSON nests deeper than " + std::to_string(kPropertyListMaxDepth) + " levels";
            return false;
        }
        m_Stack.push_back({std::move(container), std::move(m_Key)});
        // A moved-from optional still counts as set, so it is cleared by hand; otherwise values in
        // an array would carry a stale key.
        m_Key.reset();
        return true;
    }
    bool Close()
    {
        Open_ done = std::move(m_Stack.back());
        m_Stack.pop_back();
        // The container's own key comes back, so Add files it in its parent like a plain value.
        m_Key = std::move(done.key);
        return Add(std::move(done.value));
    }

    std::vector<Open_> m_Stack;
    std::optional<PropertyList> m_Key;
    PropertyList m_Result;
    std::string m_Error;
};
} // namespace

bool ReadJsonPropertyList(std::string_view json, PropertyList& out, std::string& error)
{
    PropertyListBuilder builder;
    // The two flags refuse text after the value and skip comments as if they were white space.
    if (!nlohmann::json::sax_parse(json, &builder, nlohmann::json::input_format_t::json, true, true))
    {
        error = builder.Error().empty() ? "malformed JSON" : builder.Error();
        return false;
    }
    out = std::move(builder.Result());
    return true;
}
} // namespace appkit
