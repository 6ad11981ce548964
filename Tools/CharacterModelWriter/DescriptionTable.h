#pragma once

#include "Tools/CharacterModelWriter/ModelDescription.h"

#include <toml++/toml.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The description reader's access to one TOML table at a time, each value checked as it is taken and every
// failure a refusal naming the value's line and its key as the description writes it.
namespace PuppetWriter
{
// Thrown from deep in the reader to its entry, which returns the error as a value; nothing else sees it.
struct Refusal
{
    DescriptionError error;
};

[[noreturn]] void Refuse(const std::string& file, const toml::node& at, const std::string& key,
                         const std::string& message);
// "key[index]" and "where.key" (just "key" at the top).
std::string Indexed(const std::string& key, size_t index);
std::string Dotted(const std::string& where, std::string_view key);

// One table of the description: every key it holds must be one it allows (checked at construction), and
// each value is taken with its key's name for the refusals.
class TableReader
{
public:
    TableReader(const std::string& file, const toml::table& table, std::string where,
                std::initializer_list<std::string_view> allowed);

    const toml::table& Table() const { return table_; }
    std::string Key(std::string_view name) const { return Dotted(where_, name); }
    bool Has(std::string_view name) const { return table_.contains(name); }
    // The value under name; missing is a refusal.
    const toml::node& At(std::string_view name) const;
    [[noreturn]] void Fail(std::string_view name, const std::string& message) const;

    std::string Text(std::string_view name) const;
    std::string TextOr(std::string_view name, const std::string& fallback) const;
    int64_t Integer(std::string_view name, int64_t low, int64_t high) const;
    int64_t IntegerOr(std::string_view name, int64_t fallback, int64_t low, int64_t high) const;
    float Float(std::string_view name) const;
    float FloatOr(std::string_view name, float fallback) const;
    bool FlagOr(std::string_view name, bool fallback) const;
    const toml::array& Array(std::string_view name) const;
    // An array of exactly count numbers.
    std::vector<float> Floats(std::string_view name, size_t count) const;
    std::vector<float> FloatsOf(const toml::array& array, const std::string& key) const;
    // A whole number from low to high.
    int64_t IntegerOf(const toml::node& node, const std::string& key, int64_t low, int64_t high) const;
    // A number that is a finite float.
    float FloatOf(const toml::node& node, const std::string& key) const;
    const toml::table& TableAt(const toml::node& node, const std::string& key) const;

private:
    const std::string& file_;
    const toml::table& table_;
    std::string where_;
};
} // namespace PuppetWriter
