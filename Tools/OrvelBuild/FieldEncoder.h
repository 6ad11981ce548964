#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/TypeTree.h"

#include "Tools/OrvelBuild/Manifest.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The values laid over an object's stored fields, each under the stored
// field name it fills and the manifest key it is reported by. Values are the
// manifest's own nodes (kept where they are, so errors name their line) or
// nodes the builder makes (owned here; errors about them name the line of
// where, the manifest table the object comes from).
class FieldValues
{
public:
    explicit FieldValues(const toml::node& where) : m_Where(&where) {}
    FieldValues(FieldValues&&) = default;
    FieldValues& operator=(FieldValues&&) = default;

    // A manifest value, in place of an earlier one of that field; it must outlive these values.
    void Add(std::string field, const toml::node& value, std::string key);
    // A value the builder makes, reported by key.
    template <typename T> void Make(std::string field, T&& value, std::string key)
    {
        auto at = m_Made.insert_or_assign(field, std::forward<T>(value)).first;
        Add(std::move(field), at->second, std::move(key));
    }
    // Every value of a manifest table, under the table's own keys.
    void AddTable(const toml::table& table, const std::string& key);
    bool Has(std::string_view field) const { return Get(field) != nullptr; }

    struct Value
    {
        std::string field;
        const toml::node* value;
        std::string key;
    };
    const Value* Get(std::string_view field) const;
    const std::vector<Value>& All() const { return m_Values; }
    const toml::node& Where() const { return *m_Where; }

private:
    const toml::node* m_Where;
    std::vector<Value> m_Values;
    toml::table m_Made;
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
    using ReferenceResolver = std::function<int32_t(const toml::node& name, const std::string& referenceType,
                                                    const std::string& key)>;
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

    void EncodeNode(TypeTreeIterator node, const toml::node* value, Cursor* defaults, const std::string& key);
    void EncodeChildren(TypeTreeIterator node, const toml::table* table, Cursor* defaults,
                        const std::string& key);
    void EncodeLeaf(TypeTreeIterator node, const toml::node& value, const std::string& key);
    void EncodeArray(TypeTreeIterator arrayNode, const toml::node& value, const std::string& key);
    [[noreturn]] void Fail(const toml::node& value, const std::string& key, const std::string& message) const;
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
