#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

#include <cstdint>

// One field of a stored layout. The same 24 bytes in memory and in the blob encoding.
struct TypeTreeNode
{
    int16_t m_Version;
    uint8_t m_Level;
    uint8_t m_IsArray;
    uint32_t m_TypeStrOffset;
    uint32_t m_NameStrOffset;
    int32_t m_ByteSize; // -1 when variable
    int32_t m_Index;
    uint32_t m_MetaFlag;
};
static_assert(sizeof(TypeTreeNode) == 24, "type tree nodes are stored as 24 bytes");

constexpr uint32_t kCommonStringBit = 0x80000000u;
constexpr uint32_t kNoByteOffset = 0xFFFFFFFFu;

class TypeTree;

// A node position in a tree; an empty iterator has no tree.
class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, uint32_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTreeNode& GetNode() const;
    const TypeTree* GetTree() const { return m_Tree; }
    uint32_t GetIndex() const { return m_Index; }
    TypeTreeIterator FirstChild() const;
    TypeTreeIterator NextSibling() const;
    TypeTreeIterator Parent() const;
    TypeTreeIterator LastChild() const;
    const char* Name() const;
    const char* TypeName() const;
    uint32_t GetByteOffset() const;

private:
    const TypeTree* m_Tree = nullptr;
    uint32_t m_Index = 0;
};

// The layout of one class: nodes in pre-order (a node, its descendants, then
// its next sibling), a buffer of NUL-terminated names and the byte offsets
// of fields within the object. Built once, then only read.
class TypeTree
{
public:
    explicit TypeTree(int32_t label = kMemTypeTree);

    // Back to one root node: version 1, level 0, byte size -1, index -1.
    void Reset();
    TypeTreeIterator Root() const { return m_Nodes.empty() ? TypeTreeIterator() : TypeTreeIterator(this, 0); }
    TypeTreeIterator AddChild(TypeTreeIterator parent);
    TypeTreeNode& GetNode(TypeTreeIterator it) { return m_Nodes[it.GetIndex()]; }
    void SetTypeName(TypeTreeIterator it, const char* text);
    void SetFieldName(TypeTreeIterator it, const char* text);
    void SetByteOffset(TypeTreeIterator it, uint32_t offset);

    // Reads a stored tree: the blob encoding for file versions 10 and 12 on,
    // the legacy recursive one otherwise. swap: the data is of the other byte
    // order. Advances cursor past the tree; false on malformed data.
    static bool Read(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int32_t fileVersion,
                     bool swap);
    static bool Equals(TypeTreeIterator lhs, TypeTreeIterator rhs);
    // The descendant at a dotted path of field names; empty when a component is missing.
    static TypeTreeIterator FindChildByPath(TypeTreeIterator it, const char* path);

    const dynamic_array<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    const dynamic_array<uint32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    // The text of a stored string offset; "" for an offset that leads nowhere.
    const char* GetString(uint32_t offset) const
    {
        if (offset & kCommonStringBit)
            return GetCommonString(offset);
        return offset < m_StringBuffer.size() ? m_StringBuffer.data() + offset : "";
    }

private:
    friend class TypeTreeReader;
    static const char* GetCommonString(uint32_t offset);
    uint32_t Intern(const char* text);

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<uint32_t> m_ByteOffsets;
};

inline const TypeTreeNode& TypeTreeIterator::GetNode() const
{
    return m_Tree->GetNodes()[m_Index];
}

inline TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    const auto& nodes = m_Tree->GetNodes();
    if (m_Index + 1 < nodes.size() && nodes[m_Index + 1].m_Level == nodes[m_Index].m_Level + 1)
        return TypeTreeIterator(m_Tree, m_Index + 1);
    return TypeTreeIterator();
}

inline TypeTreeIterator TypeTreeIterator::NextSibling() const
{
    const auto& nodes = m_Tree->GetNodes();
    uint8_t level = nodes[m_Index].m_Level;
    for (uint32_t i = m_Index + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Level == level)
            return TypeTreeIterator(m_Tree, i);
        if (nodes[i].m_Level < level)
            break;
    }
    return TypeTreeIterator();
}

inline const char* TypeTreeIterator::Name() const
{
    return m_Tree->GetString(GetNode().m_NameStrOffset);
}

inline const char* TypeTreeIterator::TypeName() const
{
    return m_Tree->GetString(GetNode().m_TypeStrOffset);
}
