#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/TypeTree.h"

#include <cstdint>
#include <span>

class Object;

// How a file is laid out: any format version the engine reads (0, 2 to 15),
// either byte order, with or without stored type trees.
struct SerializedFileWriteSettings
{
    uint32_t version = 15;
    bool bigEndian = false;
    bool typeTrees = true;
    const char* engineVersion = "5.3.1f1";
    int32_t buildTarget = 9;
};

// Lays out a serialized file the engine's reader opens. Object bytes are
// little-endian as the engine's write pass produces them; for a big-endian
// file every primitive is reversed by walking the type's tree, so each
// object's type needs a tree (stored in the file or not). Objects are written
// in ascending local-ID order whatever order they were added in.
class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(const SerializedFileWriteSettings& settings);
    ~SerializedFileWriter();
    SerializedFileWriter(const SerializedFileWriter&) = delete;
    SerializedFileWriter& operator=(const SerializedFileWriter&) = delete;

    // A type of the type list. tree is copied; without one a file with type trees stores a lone
    // root node. scriptID only for negative type IDs.
    void AddType(int32_t typeID, const TypeTree* tree, const uint32_t* typeHash = nullptr,
                 const uint32_t* scriptID = nullptr);
    bool HasType(int32_t typeID) const { return FindType(typeID) != nullptr; }
    // An object's stored bytes, little-endian; the writer keeps a copy.
    void AddObject(int64_t localID, int32_t typeID, int16_t classID, const uint8_t* bytes, size_t size,
                   int16_t scriptTypeIndex = -1);
    // The same without a copy: the caller keeps the bytes alive and unchanged until the last Write.
    void AddObjectView(int64_t localID, int32_t typeID, int16_t classID, std::span<const uint8_t> bytes,
                       int16_t scriptTypeIndex = -1);
    // An engine object: its bytes from the write pass; its class's type from the type-tree pass (added once).
    void AddObject(int64_t localID, Object& object, int16_t scriptTypeIndex = -1);
    void AddScriptType(int32_t fileID, int64_t localID);
    void AddExternal(const char* pathName, const uint32_t* guid = nullptr, int32_t type = 0);

    // The whole file, laid out in output; false (output empty) when a big-endian object's type has
    // no tree to swap it by, or an object's bytes run out before its tree does.
    bool Write(dynamic_array<uint8_t>& output) const;
    bool WriteToPath(const char* path) const;

private:
    struct Type
    {
        int32_t typeID;
        TypeTree* tree;
        uint32_t typeHash[4];
        uint32_t scriptID[4];
    };
    // An object's bytes lie in the caller's memory (view) or, copied, at ownedAt in m_OwnedBytes.
    struct StoredObject
    {
        int64_t localID;
        int32_t typeID;
        int16_t classID;
        int16_t scriptTypeIndex;
        const uint8_t* view;
        size_t ownedAt;
        size_t size;
    };
    struct External
    {
        String pathName;
        uint32_t guid[4];
        int32_t type;
    };
    struct ScriptType
    {
        int32_t fileID;
        int64_t localID;
    };

    const Type* FindType(int32_t typeID) const;
    std::span<const uint8_t> BytesOf(const StoredObject& object) const;
    bool AppendObjectData(dynamic_array<uint8_t>& output, size_t dataStart, uint64_t dataBase,
                          const dynamic_array<const StoredObject*>& order, dynamic_array<uint32_t>& starts,
                          dynamic_array<uint32_t>& sizes) const;
    size_t MetadataSizeHint(size_t objects) const;
    void WriteMetadata(dynamic_array<uint8_t>& output, const dynamic_array<uint32_t>& starts,
                       const dynamic_array<uint32_t>& sizes,
                       const dynamic_array<const StoredObject*>& order) const;

    SerializedFileWriteSettings m_Settings;
    dynamic_array<Type> m_Types;
    dynamic_array<StoredObject> m_Objects;
    dynamic_array<uint8_t> m_OwnedBytes; // copied objects' bytes, one after another
    dynamic_array<External*> m_Externals;
    dynamic_array<ScriptType> m_ScriptTypes;
};

// Reverses, in place, every 2-, 4- and 8-byte primitive of the bytes a tree
// node describes, starting at position, except the "rgba" word of a colour,
// whose four bytes keep their order; answers the position after the node, or
// a position past size when the bytes run out first.
uint64_t ReverseStoredBytes(TypeTreeIterator node, uint8_t* bytes, uint64_t size, uint64_t position);

// Appends a type tree in the encoding the given file version stores, in
// either byte order (node array for 10 and from 12 on, recursive otherwise).
void EncodeTypeTree(const TypeTree& tree, uint32_t fileVersion, bool bigEndian,
                    dynamic_array<uint8_t>& output);
