/*
 * Reads typed values out of a parsed TOML table and stops at the first one that does not fit.
 * Constructing a TableReader checks the table's keys against the allowed names; the getters then
 * fetch by name, going through At for presence and through the type and range checks after it.
 * Each failure ends in Refuse, which throws a Refusal carrying the file, line, dotted key and
 * message. The Or variants fall back only when the key is absent, so a present value of the wrong
 * type is still refused.
 */
#include "Tools/CharacterModelWriter/DescriptionTable.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace PuppetWriter
{
// Always throws. The getters rely on that: they dereference a pointer right after the null check
// that calls this or Fail.
void Refuse(const std::string& file, const toml::node& at, const std::string& key, const std::string& message)
{
    throw Refusal{{file, at.source().begin.line, key, message}};
}

std::string Indexed(const std::string& key, size_t index)
{
    return key + "[" + std::to_string(index) + "]";
}

namespace
{
bool IsBareKey(std::string_view key)
{
    if (key.empty())
        return false;
    // The cast matters because isalnum is undefined for negative values, which a plain char may
    // hold for non-ASCII bytes.
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return true;
}

// A key that is empty or holds a dot, a space or a control character is written quoted, as the
// description would write it, so a refusal names one key and never an empty or ambiguous one.
std::string Quoted(std::string_view key)
{
    std::string quoted = "\"";
    for (char c : key)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
        {
            // Room for the backslash, the u, four hex digits and the terminator, seven characters
            // in all.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            quoted += escape;
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}
} // namespace

// Joins a key to the path of its table: "pose" and "fade" give pose.fade, while "pose" and "a.b"
// give pose."a.b". At the top level, where the path is empty, the key stands alone.
std::string Dotted(const std::string& where, std::string_view key)
{
    const std::string written = IsBareKey(key) ? std::string(key) : Quoted(key);
    return where.empty() ? written : where + "." + written;
}

// Refuses a key outside the allowed names at the position of its value, before any getter runs, so
// a misspelt optional key is reported instead of silently yielding its default.
TableReader::TableReader(const std::string& file, const toml::table& table, std::string where,
                         std::initializer_list<std::string_view> allowed)
    : file_(file), table_(table), where_(std::move(where))
{
    for (const auto& [key, value] : table)
    {
        bool known = false;
        for (std::string_view name : allowed)
            known = known || key.str() == name;
        if (!known)
            Refuse(file_, value, Dotted(where_, key.str()), "unknown key");
    }
}

const toml::node& TableReader::At(std::string_view name) const
{
    const toml::node* node = table_.get(name);
    // A missing key has no node of its own, so the refusal points at the table that should hold
    // it.
    if (node == nullptr)
        Refuse(file_, table_, Key(name), "missing");
    return *node;
}

void TableReader::Fail(std::string_view name, const std::string& message) const
{
    const toml::node* node = table_.get(name);
    Refuse(file_, node != nullptr ? *node : static_cast<const toml::node&>(table_), Key(name), message);
}

std::string TableReader::Text(std::string_view name) const
{
    const auto* text = At(name).as_string();
    if (text == nullptr)
        Fail(name, "not a string");
    return text->get();
}

std::string TableReader::TextOr(std::string_view name, const std::string& fallback) const
{
    return Has(name) ? Text(name) : fallback;
}

int64_t TableReader::Integer(std::string_view name, int64_t low, int64_t high) const
{
    return IntegerOf(At(name), Key(name), low, high);
}

// The range applies only to a value that is present; the fallback is returned as given.
int64_t TableReader::IntegerOr(std::string_view name, int64_t fallback, int64_t low, int64_t high) const
{
    return Has(name) ? Integer(name, low, high) : fallback;
}

float TableReader::Float(std::string_view name) const
{
    return FloatOf(At(name), Key(name));
}

float TableReader::FloatOr(std::string_view name, float fallback) const
{
    return Has(name) ? Float(name) : fallback;
}

bool TableReader::FlagOr(std::string_view name, bool fallback) const
{
    if (!Has(name))
        return fallback;
    const auto* flag = At(name).as_boolean();
    if (flag == nullptr)
        Fail(name, "not true or false");
    return flag->get();
}

const toml::array& TableReader::Array(std::string_view name) const
{
    const auto* array = At(name).as_array();
    if (array == nullptr)
        Fail(name, "not an array");
    return *array;
}

// The count is exact, and it is checked before the elements, so a wrong length is reported ahead
// of a bad element.
std::vector<float> TableReader::Floats(std::string_view name, size_t count) const
{
    const toml::array& array = Array(name);
    if (array.size() != count)
        Fail(name, "holds " + std::to_string(array.size()) + " values, not " + std::to_string(count));
    return FloatsOf(array, Key(name));
}

std::vector<float> TableReader::FloatsOf(const toml::array& array, const std::string& key) const
{
    std::vector<float> values;
    for (size_t i = 0; i < array.size(); ++i)
        values.push_back(FloatOf(array[i], Indexed(key, i)));
    return values;
}

// Both bounds are inclusive. A floating-point value is refused even when it is whole, such as 5.0.
int64_t TableReader::IntegerOf(const toml::node& node, const std::string& key, int64_t low,
                               int64_t high) const
{
    const auto* integer = node.as_integer();
    if (integer == nullptr)
        Refuse(file_, node, key, "not a whole number");
    if (integer->get() < low || integer->get() > high)
        Refuse(file_, node, key,
               "outside " + std::to_string(low) + " to " + std::to_string(high) + ": " +
                   std::to_string(integer->get()));
    return integer->get();
}

float TableReader::FloatOf(const toml::node& node, const std::string& key) const
{
    // Held as a double so that the range is checked before narrowing: 1e39 is a finite double but
    // exceeds the largest float, and is refused. Whole numbers are accepted too, and those beyond
    // a float's precision are rounded, as 16777217 becomes 16777216.
    double value = 0;
    if (const auto* integer = node.as_integer())
        value = double(integer->get());
    else if (const auto* floating = node.as_floating_point())
        value = floating->get();
    else
        Refuse(file_, node, key, "not a number");
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        Refuse(file_, node, key, "not a finite float");
    return float(value);
}

const toml::table& TableReader::TableAt(const toml::node& node, const std::string& key) const
{
    const auto* table = node.as_table();
    if (table == nullptr)
        Refuse(file_, node, key, "not a table");
    return *table;
}
} // namespace PuppetWriter
