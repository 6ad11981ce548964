#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/TypeTree.h"

#include <toml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

// A manifest error: where it is (file and line of the value) and which key.
struct ManifestError : std::runtime_error
{
    ManifestError(std::string file, size_t line, std::string key, const std::string& message)
        : std::runtime_error(message), file(std::move(file)), line(line), key(std::move(key))
    {
    }
    // "file:line: key: message"
    std::string Describe() const;

    std::string file;
    size_t line;
    std::string key;
};

// Throws the error for a manifest value.
[[noreturn]] void FailAt(const toml::value& value, const std::string& key, const std::string& message);

// Lays out an object's stored bytes from manifest values, guided by the
// object's type tree: each field is taken from the table under its stored
// name when present and from the defaults (the bytes the write pass gave the
// default object) otherwise. Unknown keys and values of the wrong kind are
// manifest errors. References are written as instance IDs (the in-memory
// form the read pass takes): integers the builder itself puts in, or names
// a resolver turns into IDs where the builder sets one (script fields).
class FieldEncoder
{
public:
    // The instance ID a reference value stands for in a field of a reference type ("PPtr<$GameObject>");
    // where one is set it sees every reference value, integers included.
    using ReferenceResolver = std::function<int32_t(const toml::value& name, const std::string& referenceType,
                                                    const std::string& key)>;
    // Names are refused without a resolver; an empty one removes it.
    void SetReferenceResolver(ReferenceResolver resolver) { m_Resolver = std::move(resolver); }

    // Element defaults for arrays of a composite type, by type name.
    void SetElementDefaults(const char* typeName, dynamic_array<uint8_t> bytes);

    // table may be null: then only the defaults. allowReferences lets integers stand for references.
    dynamic_array<uint8_t> Encode(const TypeTree& tree, const dynamic_array<uint8_t>& defaults,
                                  const toml::value* table, const std::string& keyPrefix,
                                  bool allowReferences);

private:
    struct Cursor
    {
        const dynamic_array<uint8_t>* bytes;
        uint64_t position;
    };

    void EncodeNode(TypeTreeIterator node, const toml::value* value, Cursor* defaults,
                    const std::string& key);
    void EncodeChildren(TypeTreeIterator node, const toml::value* table, Cursor* defaults,
                        const std::string& key);
    void EncodeLeaf(TypeTreeIterator node, const toml::value& value, const std::string& key);
    void EncodeArray(TypeTreeIterator arrayNode, const toml::value& value, const std::string& key);
    void CopyDefault(TypeTreeIterator node, Cursor* defaults);
    void Align();

    dynamic_array<uint8_t> m_Out = dynamic_array<uint8_t>(kMemTempAlloc);
    std::map<std::string, dynamic_array<uint8_t>> m_ElementDefaults;
    bool m_AllowReferences = false;
    ReferenceResolver m_Resolver;
};

// The position after a node's stored bytes starting at position (past size when they run out).
uint64_t SkipStoredNode(TypeTreeIterator node, const dynamic_array<uint8_t>& bytes, uint64_t position);
// The dotted field path of the leaf that holds byte offset, or "" when none does.
std::string FieldAtOffset(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, uint64_t offset);
