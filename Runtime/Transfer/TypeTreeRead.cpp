/*
 * Decodes a stored type tree from a bounded byte range into a TypeTree. TypeTree::Read picks the
 * encoding by file version: a blob is copied whole, swapped if needed and then validated, while
 * the legacy form is read node by node with recursion. The reader holds the caller's cursor by
 * reference, so each successful read moves it directly. On failure the tree is reset to its single
 * fresh root, but the cursor stays wherever reading stopped.
 */
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Strings/CommonStrings.h"
#include "Runtime/Transfer/SerializeTraits.h"
#include "Runtime/Transfer/TypeTree.h"

#include <cstring>

// Reading of stored type trees. Blob trees are checked before use: offsets
// inside the string buffer or at an entry of the common table, exactly one root
// (a tree without nodes describes nothing and is refused, so every tree read has
// a root), levels that rise by at most one, byte sizes of -1 or more.
class TypeTreeReader
{
public:
    TypeTreeReader(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int32_t version, bool swap)
        : m_Tree(tree), m_Cursor(cursor), m_End(end), m_Version(version), m_Swap(swap)
    {
    }

    bool ReadBlob();
    bool ReadLegacy() { return ReadLegacyNode(0, 0); }

private:
    // Limits for the legacy form, whose counts and nesting come straight from the data. Depth
    // counts from 0 at the root, so nodes down to depth 49 are accepted.
    static constexpr uint32_t kMaxLegacyChildren = 5000;
    static constexpr int kMaxLegacyDepth = 50;

    template <typename T> bool ReadInt(T& value)
    {
        // Comparing the bytes left, instead of advancing the cursor first, keeps the pointer
        // within the range. A failed read leaves the cursor in place.
        if (static_cast<size_t>(m_End - m_Cursor) < sizeof(T))
            return false;
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        if (m_Swap)
            value = ByteSwapped(value);
        return true;
    }
    const char* ReadName();
    bool ReadLegacyNode(uint32_t index, int depth);
    bool IsValidBlob() const;
    bool IsValidOffset(uint32_t offset) const;
    static void SwapNode(TypeTreeNode& node);

    TypeTree& m_Tree;
    const uint8_t*& m_Cursor;
    const uint8_t* m_End;
    int32_t m_Version;
    bool m_Swap;
};

// The level and the array mark are single bytes and have no byte order.
void TypeTreeReader::SwapNode(TypeTreeNode& node)
{
    node.m_Version = ByteSwapped(node.m_Version);
    node.m_TypeStrOffset = ByteSwapped(node.m_TypeStrOffset);
    node.m_NameStrOffset = ByteSwapped(node.m_NameStrOffset);
    node.m_ByteSize = ByteSwapped(node.m_ByteSize);
    node.m_Index = ByteSwapped(node.m_Index);
    node.m_MetaFlag = ByteSwapped(node.m_MetaFlag);
}

// The layout is node count, string buffer size, the nodes, then the string bytes.
bool TypeTreeReader::ReadBlob()
{
    uint32_t nodeCount;
    uint32_t stringSize;
    if (!ReadInt(nodeCount) || !ReadInt(stringSize) || nodeCount == 0)
        return false;
    // Computed in 64 bits because a 32-bit product could wrap: 178956971 nodes times 24 would come
    // out as 8 and pass the size check.
    uint64_t nodeBytes = uint64_t(nodeCount) * sizeof(TypeTreeNode);
    if (nodeBytes + stringSize > static_cast<uint64_t>(m_End - m_Cursor))
        return false;
    m_Tree.m_Nodes.resize_uninitialized(nodeCount);
    if (nodeBytes > 0)
        std::memcpy(m_Tree.m_Nodes.data(), m_Cursor, nodeBytes);
    m_Tree.m_StringBuffer.resize_uninitialized(stringSize);
    if (stringSize > 0)
        std::memcpy(m_Tree.m_StringBuffer.data(), m_Cursor + nodeBytes, stringSize);
    // The blob carries no byte offsets, and those of an earlier tree would belong to other nodes.
    m_Tree.m_ByteOffsets.clear();
    m_Cursor += nodeBytes + stringSize;
    if (m_Swap)
        for (TypeTreeNode& node : m_Tree.m_Nodes)
            SwapNode(node);
    // Validation has to come after the swap, as it checks sizes and string offsets in native byte
    // order.
    return IsValidBlob();
}

bool TypeTreeReader::IsValidOffset(uint32_t offset) const
{
    if (offset & kCommonStringBit)
        return GetCommonStringAtOffset(offset & ~kCommonStringBit) != nullptr;
    const auto& buffer = m_Tree.m_StringBuffer;
    // With a terminator as the last byte, a string starting anywhere in the buffer ends inside it.
    return offset < buffer.size() && buffer[buffer.size() - 1] == '\0';
}

bool TypeTreeReader::IsValidBlob() const
{
    const auto& nodes = m_Tree.m_Nodes;
    int previousLevel = -1;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const TypeTreeNode& node = nodes[i];
        // Levels 0, 1, 2, 1 pass. Levels 0, 2 fail because a parent is missing, and a second 0
        // fails because it would be another root.
        bool levelOk = i == 0 ? node.m_Level == 0 : node.m_Level >= 1 && node.m_Level <= previousLevel + 1;
        if (!levelOk || node.m_ByteSize < -1 || !IsValidOffset(node.m_TypeStrOffset) ||
            !IsValidOffset(node.m_NameStrOffset))
            return false;
        previousLevel = node.m_Level;
    }
    return true;
}

// Returns a pointer into the input itself, with no copy, and moves past the terminator. Without a
// terminator before the end it returns null and the cursor stays.
const char* TypeTreeReader::ReadName()
{
    const void* nul = std::memchr(m_Cursor, 0, static_cast<size_t>(m_End - m_Cursor));
    if (nul == nullptr)
        return nullptr;
    const char* name = reinterpret_cast<const char*>(m_Cursor);
    m_Cursor = static_cast<const uint8_t*>(nul) + 1;
    return name;
}

// Old files spell two primitive types differently; field names keep their text.
static const char* CurrentTypeName(const char* name)
{
    if (std::strcmp(name, "SInt32") == 0)
        return "int";
    if (std::strcmp(name, "UInt32") == 0)
        return "unsigned int";
    return name;
}

// Fills the node already present at index, then appends and reads its children. The node is passed
// by index because adding children can move the node array.
bool TypeTreeReader::ReadLegacyNode(uint32_t index, int depth)
{
    const char* typeName = ReadName();
    const char* fieldName = typeName != nullptr ? ReadName() : nullptr;
    if (fieldName == nullptr)
        return false;
    TypeTreeIterator it(&m_Tree, index);
    m_Tree.SetTypeName(it, CurrentTypeName(typeName));
    m_Tree.SetFieldName(it, fieldName);

    int32_t byteSize, ignored, nodeIndex = -1, isArray, version, childCount;
    uint32_t metaFlags = 0;
    // The order of the operands is the order of the fields in the data. Version 2 has one extra
    // integer after the byte size; version 3 has neither node index nor meta flags, which keep
    // their defaults of -1 and 0.
    bool ok = ReadInt(byteSize) && (m_Version != 2 || ReadInt(ignored)) &&
              (m_Version == 3 || ReadInt(nodeIndex)) && ReadInt(isArray) && ReadInt(version) &&
              (m_Version == 3 || ReadInt(metaFlags)) && ReadInt(childCount);
    if (!ok)
        return false;
    TypeTreeNode& node = m_Tree.GetNode(it);
    node.m_ByteSize = byteSize;
    node.m_Index = nodeIndex;
    node.m_IsArray = static_cast<uint8_t>(isArray);
    node.m_Version = static_cast<int16_t>(version);
    node.m_MetaFlag = metaFlags;

    // The cast turns a negative count into a huge one, so -1 becomes 4294967295 and is refused by
    // the same test.
    if (static_cast<uint32_t>(childCount) > kMaxLegacyChildren || depth >= kMaxLegacyDepth)
    {
        ORVEL_LOG_ERROR("Fatal error while reading file. Header is invalid!");
        return false;
    }
    // Each child's whole subtree is read before the next child is appended, which yields the
    // pre-order the tree relies on.
    for (int32_t i = 0; i < childCount; ++i)
    {
        TypeTreeIterator child = m_Tree.AddChild(TypeTreeIterator(&m_Tree, index));
        if (!ReadLegacyNode(child.GetIndex(), depth + 1))
            return false;
    }
    return true;
}

bool TypeTree::Read(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int32_t fileVersion,
                    bool swap)
{
    TypeTreeReader reader(tree, cursor, end, fileVersion, swap);
    // Version 11 falls between the two conditions and is read as legacy, like those below 10.
    bool blob = fileVersion == 10 || fileVersion >= 12;
    // The legacy reader writes into node 0 and appends after it, so it needs a tree holding just
    // the root. The blob reader replaces the arrays itself.
    if (!blob)
        tree.Reset();
    bool ok = blob ? reader.ReadBlob() : reader.ReadLegacy();
    if (!ok)
        tree.Reset();
    return ok;
}
