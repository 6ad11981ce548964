#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/TypeTree.h"

#include "Tools/OrvelBuild/Manifest.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The values laid over an object's stored fields, each under the stored
// field name it fills and reported by a manifest key: the key of the table
// the object comes from, a literal suffix and a name (".fields." and the
// field's manifest key), made into text only for an error. Values are the
// manifest's own nodes (kept where they are, so errors name their line) or
// nodes the builder makes (owned here; errors about them name the line of
// where, the manifest table the object comes from). Field names and names
// are literals or the manifest's own keys, which must outlive these values.
class FieldValues
{
public:
    FieldValues(const toml::node& where, std::string key) : m_Where(&where), m_Key(std::move(key)) {}
    FieldValues(FieldValues&&) = default;
    FieldValues& operator=(FieldValues&&) = default;

    // A manifest value, in place of an earlier one of that field.
    void Add(std::string_view field, const toml::node& value, const char* suffix, std::string_view name = {});
    // A value the builder makes: a string, integer, boolean, array or table.
    template <typename T> void Make(std::string_view field, T&& value, const char* suffix = "")
    {
        m_Made.push_back(MadeNode(std::forward<T>(value)));
        Add(field, *m_Made.back(), suffix);
    }
    // Every value of a manifest table, under the table's own keys.
    void AddTable(const toml::table& table);
    bool Has(std::string_view field) const { return Get(field) != nullptr; }

    struct Value
    {
        std::string_view field;
        const toml::node* value;
        const char* suffix;
        std::string_view name;
    };
    const Value* Get(std::string_view field) const;
    const std::vector<Value>& All() const { return m_Values; }
    const toml::node& Where() const { return *m_Where; }
    std::string KeyOf(const Value& value) const;

private:
    template <typename T> static std::unique_ptr<toml::node> MadeNode(T&& value)
    {
        using Type = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<Type, toml::array> || std::is_same_v<Type, toml::table>)
            return std::make_unique<Type>(std::forward<T>(value));
        else if constexpr (std::is_same_v<Type, bool>)
            return std::make_unique<toml::value<bool>>(value);
        else if constexpr (std::is_integral_v<Type>)
            return std::make_unique<toml::value<int64_t>>(int64_t(value));
        else
            return std::make_unique<toml::value<std::string>>(std::string(std::forward<T>(value)));
    }

    const toml::node* m_Where;
    std::string m_Key;
    std::vector<Value> m_Values;
    std::vector<std::unique_ptr<toml::node>> m_Made;
};

// A manifest key made into text only when an error names it: a value of a
// FieldValues at the root (or a field name alone), then one ".name" or
// "[index]" step per level.
struct KeyPath
{
    const KeyPath* parent = nullptr;
    const FieldValues* values = nullptr;
    const FieldValues::Value* value = nullptr;
    std::string_view name = {};
    int64_t index = -1;

    std::string Text() const;
};

// Lays out an object's stored bytes from manifest values, guided by the
// object's type tree: each field is taken from the table under its stored
// name when present and from the defaults (the bytes the write pass gave the
// default object) otherwise. Unknown keys, values of the wrong kind,
// non-finite numbers and numbers out of their field's range are manifest
// errors; so are CR, LF and NUL in strings, except in script fields (free
// text). References are written as instance IDs (the in-memory
// form the read pass takes): integers the builder itself puts in, or names
// a resolver turns into IDs where the builder sets one (script fields).
class FieldEncoder
{
public:
    // The instance ID a reference value stands for in a field of a reference type ("PPtr<$GameObject>");
    // where one is set it sees every reference value, integers included.
    using ReferenceResolver =
        std::function<int32_t(const toml::node& name, const std::string& referenceType, const KeyPath& key)>;
    // Names are refused without a resolver; an empty one removes it.
    void SetReferenceResolver(ReferenceResolver resolver) { m_Resolver = std::move(resolver); }

    // Element defaults for arrays of a composite type, by type name.
    void SetElementDefaults(const char* typeName, dynamic_array<uint8_t> bytes);

    // values may be null: then only the defaults. allowReferences lets integers stand for
    // references; freeText lets strings hold any character.
    struct Options
    {
        bool allowReferences = false;
        bool freeText = false;
    };
    void Encode(const TypeTree& tree, const dynamic_array<uint8_t>& defaults, const FieldValues* values,
                Options options, dynamic_array<uint8_t>& out);

private:
    struct Cursor
    {
        const dynamic_array<uint8_t>* bytes;
        uint64_t position;
    };

    void EncodeNode(TypeTreeIterator node, const toml::node* value, Cursor* defaults, const KeyPath& key);
    void EncodeChildren(TypeTreeIterator node, const toml::table* table, Cursor* defaults,
                        const KeyPath& key);
    void EncodeLeaf(TypeTreeIterator node, const toml::node& value, const KeyPath& key);
    void EncodeArray(TypeTreeIterator arrayNode, const toml::node& value, const KeyPath& key);
    [[noreturn]] void Fail(const toml::node& value, const KeyPath& key, const std::string& message) const;
    void CopyDefault(TypeTreeIterator node, Cursor* defaults);
    void Append(const void* bytes, size_t size);
    void Align();

    dynamic_array<uint8_t>* m_Out = nullptr;
    std::map<std::string, dynamic_array<uint8_t>> m_ElementDefaults;
    Options m_Options;
    const toml::node* m_Where = nullptr;
    ReferenceResolver m_Resolver;
};

// The position after a node's stored bytes starting at position (past size when they run out).
uint64_t SkipStoredNode(TypeTreeIterator node, const dynamic_array<uint8_t>& bytes, uint64_t position);
// The dotted field path of the leaf that holds byte offset, or "" when none does.
std::string FieldAtOffset(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, uint64_t offset);
