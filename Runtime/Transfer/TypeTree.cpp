/*
 * Builds, navigates and compares type trees held as one flat array of nodes. Nesting is expressed
 * only by node order and level, so parents, children and subtree ends are found by scanning
 * levels. Names are stored as offsets, either into the shared common strings (top bit set) or into
 * the tree's own buffer. Byte offsets sit in a side array that may be shorter than the node array.
 */
#include "Runtime/Transfer/TypeTree.h"

#include "Runtime/Core/Strings/CommonStrings.h"
#include "Runtime/Core/Strings/InternedTextTable.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <cstring>

namespace
{
constexpr TypeTreeNode kFreshNode = {1, 0, 0, 0, 0, -1, -1, 0};

// The common string equal to text; before the start-up index exists the table is scanned.
const char* FindCommonString(const char* text)
{
    if (const InternedTextTable* index = GetInternedTextTable())
        return LookupInternedText(index, text);
    for (const char* entry = kCommonStringsBegin; entry < kCommonStringsEnd; entry += std::strlen(entry) + 1)
        if (std::strcmp(entry, text) == 0)
            return entry;
    return nullptr;
}
} // namespace

// Walks back to the nearest node one level up, which in pre-order is the parent. With levels 0, 1,
// 2, 2, 1, node 3 skips node 2 and finds node 1. The root has level 0 and gives an empty iterator.
TypeTreeIterator TypeTreeIterator::Parent() const
{
    const auto& nodes = m_Tree->GetNodes();
    uint8_t level = nodes[m_Index].m_Level;
    for (uint32_t i = m_Index; level > 0 && i-- > 0;)
        if (nodes[i].m_Level == level - 1)
            return TypeTreeIterator(m_Tree, i);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::LastChild() const
{
    TypeTreeIterator child = FirstChild();
    if (child.IsNull())
        return child;
    for (TypeTreeIterator next = child.NextSibling(); !next.IsNull(); next = next.NextSibling())
        child = next;
    return child;
}

uint32_t TypeTreeIterator::GetByteOffset() const
{
    const auto& offsets = m_Tree->GetByteOffsets();
    // The side array reaches only as far as the highest node given an offset, so a later index
    // means no offset.
    return m_Index < offsets.size() ? offsets[m_Index] : kNoByteOffset;
}

TypeTree::TypeTree(int32_t label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    m_Nodes.push_back(kFreshNode);
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_Nodes.push_back(kFreshNode);
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
}

// The node goes to the end of the array, so it lands under parent only while parent's subtree is
// the last thing in the tree. The append can move the array: node references taken earlier must
// not be used afterwards, while iterators hold an index and stay usable.
TypeTreeIterator TypeTree::AddChild(TypeTreeIterator parent)
{
    TypeTreeNode node = kFreshNode;
    node.m_Level = static_cast<uint8_t>(parent.GetNode().m_Level + 1);
    m_Nodes.push_back(node);
    return TypeTreeIterator(this, static_cast<uint32_t>(m_Nodes.size() - 1));
}

const char* TypeTree::GetCommonString(uint32_t offset)
{
    const char* common = GetCommonStringAtOffset(offset & ~kCommonStringBit);
    return common != nullptr ? common : "";
}

// Gives equal texts the same offset within one tree. If neither text is a common string, "abc" and
// then "de" in an empty buffer get offsets 0 and 4, since the terminator is stored too.
uint32_t TypeTree::Intern(const char* text)
{
    if (const char* common = FindCommonString(text))
        return kCommonStringBit | GetCommonStringOffset(common);
    size_t length = std::strlen(text);
    for (size_t offset = 0; offset < m_StringBuffer.size();
         offset += std::strlen(m_StringBuffer.data() + offset) + 1)
        if (std::strcmp(m_StringBuffer.data() + offset, text) == 0)
            return static_cast<uint32_t>(offset);
    uint32_t offset = static_cast<uint32_t>(m_StringBuffer.size());
    m_StringBuffer.insert(m_StringBuffer.end(), text, text + length + 1);
    return offset;
}

void TypeTree::SetTypeName(TypeTreeIterator it, const char* text)
{
    GetNode(it).m_TypeStrOffset = Intern(text);
}

void TypeTree::SetFieldName(TypeTreeIterator it, const char* text)
{
    GetNode(it).m_NameStrOffset = Intern(text);
}

void TypeTree::SetByteOffset(TypeTreeIterator it, uint32_t offset)
{
    // Nodes skipped by the growth are marked as having no offset.
    if (m_ByteOffsets.size() <= it.GetIndex())
        m_ByteOffsets.resize(it.GetIndex() + 1, kNoByteOffset);
    m_ByteOffsets[it.GetIndex()] = offset;
}

// Compares two subtrees, which may sit in different trees and at different depths. Node index, the
// array mark and meta flags other than alignment don't count. Strings are compared by text because
// offsets into separate buffers say nothing about equality.
bool TypeTree::Equals(TypeTreeIterator lhs, TypeTreeIterator rhs)
{
    if (lhs.IsNull() || rhs.IsNull())
        return lhs.IsNull() && rhs.IsNull();
    // Pre-order sequences with equal relative levels describe equal shapes.
    const auto& a = lhs.GetTree()->GetNodes();
    const auto& b = rhs.GetTree()->GetNodes();
    uint32_t i = lhs.GetIndex();
    uint32_t j = rhs.GetIndex();
    const int baseA = a[i].m_Level;
    const int baseB = b[j].m_Level;
    for (;;)
    {
        const TypeTreeNode& x = a[i];
        const TypeTreeNode& y = b[j];
        if (x.m_ByteSize != y.m_ByteSize || x.m_Version != y.m_Version ||
            (x.m_MetaFlag & kAlignBytesFlag) != (y.m_MetaFlag & kAlignBytesFlag) ||
            std::strcmp(lhs.GetTree()->GetString(x.m_NameStrOffset),
                        rhs.GetTree()->GetString(y.m_NameStrOffset)) != 0 ||
            std::strcmp(lhs.GetTree()->GetString(x.m_TypeStrOffset),
                        rhs.GetTree()->GetString(y.m_TypeStrOffset)) != 0)
            return false;
        ++i;
        ++j;
        // A subtree ends at the first node whose level is not deeper than its start. Both must end
        // at the same step, or one has extra nodes.
        bool endA = i >= a.size() || a[i].m_Level <= baseA;
        bool endB = j >= b.size() || b[j].m_Level <= baseB;
        if (endA || endB)
            return endA == endB;
        if (a[i].m_Level - baseA != b[j].m_Level - baseB)
            return false;
    }
}

TypeTreeIterator TypeTree::FindChildByPath(TypeTreeIterator it, const char* path)
{
    while (!it.IsNull() && *path != '\0')
    {
        const char* dot = std::strchr(path, '.');
        size_t length = dot != nullptr ? static_cast<size_t>(dot - path) : std::strlen(path);
        TypeTreeIterator child = it.FirstChild();
        // The terminator check rejects names that merely begin with the component: "ab" must not
        // match a child called "abc".
        while (!child.IsNull() &&
               !(std::strncmp(child.Name(), path, length) == 0 && child.Name()[length] == '\0'))
            child = child.NextSibling();
        // A missing component leaves an empty iterator, which ends the loop and becomes the
        // result. An empty path returns the starting node.
        it = child;
        path += length;
        if (*path == '.')
            ++path;
    }
    return it;
}
