/*
 * Turns the nested begin and end calls of a transfer routine into tree nodes, with m_Current as
 * the open node. Each begin adds a child and makes it current; each end folds the node's size and
 * alignment mark into its parent and steps back up. Calls must therefore be balanced, and a node's
 * own size must be set before it is closed.
 */
#include "Runtime/Transfer/TypeTreeBuilder.h"

TypeTreeBuilder::TypeTreeBuilder(TypeTree& tree, uint32_t options, void* userData)
    : m_Options(options), m_UserData(userData), m_Tree(tree)
{
}

void TypeTreeBuilder::BeginTransfer(const char* name, const char* typeName, const void* data,
                                    uint32_t metaFlags)
{
    TypeTreeIterator node;
    uint32_t flags = metaFlags;
    // With nothing open, the root that the tree already has is filled in instead of a new node
    // being added.
    if (m_Current.IsNull())
        node = m_Tree.Root();
    else
    {
        // A child takes its parent's flags but the alignment ones: those say where a field ends.
        flags = metaFlags | (m_Tree.GetNode(m_Current).m_MetaFlag &
                             ~uint32_t(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag));
        node = m_Tree.AddChild(m_Current);
    }
    m_Tree.SetTypeName(node, typeName);
    m_Tree.SetFieldName(node, name);
    TypeTreeNode& fields = m_Tree.GetNode(node);
    fields.m_MetaFlag = flags;
    // Compound nodes start at 0 and collect the sizes of their children as these close.
    fields.m_ByteSize = 0;
    bool exempt = (flags & kIndexExemptFlag) && (m_Options & kIgnoreIndexExemptFields);
    // An exempt field takes no number, so the fields after it keep the indices they would have
    // without it.
    fields.m_Index = exempt ? -1 : m_NextIndex++;

    const uint8_t* address = static_cast<const uint8_t*>(data);
    if (address != nullptr && m_ObjectBase != nullptr)
    {
        // A field 12 bytes into the object gets offset 12; one 16 bytes into the managed part gets
        // 0x80000010, the top bit telling the two apart. Addresses outside both ranges, such as
        // those of temporary array elements, get no offset.
        if (address >= m_ObjectBase && address < m_ObjectBase + m_ObjectSize)
            m_Tree.SetByteOffset(node, static_cast<uint32_t>(address - m_ObjectBase));
        else if (m_ManagedBase != nullptr && address >= m_ManagedBase &&
                 address < m_ManagedBase + m_ManagedSize)
            m_Tree.SetByteOffset(node, static_cast<uint32_t>(address - m_ManagedBase) | kCommonStringBit);
    }
    m_Current = node;
}

void TypeTreeBuilder::EndTransfer()
{
    TypeTreeNode closed = m_Tree.GetNode(m_Current);
    m_Current = m_Current.Parent();
    if (m_Current.IsNull())
        return;
    TypeTreeNode& parent = m_Tree.GetNode(m_Current);
    // Variable size is sticky: children of 4 and 4 bytes give 8, but one child of -1 makes the
    // parent, and in turn its ancestors, -1.
    parent.m_ByteSize =
        (parent.m_ByteSize == -1 || closed.m_ByteSize == -1) ? -1 : parent.m_ByteSize + closed.m_ByteSize;
    if (closed.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag))
        parent.m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

// Leaves the array node open after its size child, so that the caller can add the element node
// before EndArrayTransfer.
void TypeTreeBuilder::BeginArrayTransfer(const char* name, const char* typeName, const void* countAddress,
                                         uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.GetNode(m_Current).m_IsArray = 1;
    BeginTransfer("size", "int", countAddress, 0);
    SetByteSize(4);
    EndTransfer();
}

void TypeTreeBuilder::EndArrayTransfer()
{
    // Overrides the sum of the size and element nodes, since the element count varies.
    SetByteSize(-1);
    EndTransfer();
}

void TypeTreeBuilder::SetVersion(int16_t version)
{
    m_Tree.GetNode(m_Current).m_Version = version;
}

void TypeTreeBuilder::AddMetaFlag(uint32_t flags)
{
    if (!m_Current.IsNull())
        m_Tree.GetNode(m_Current).m_MetaFlag |= flags;
}

void TypeTreeBuilder::Align()
{
    if (m_Current.IsNull())
        return;
    TypeTreeIterator last = m_Current.LastChild();
    if (last.IsNull())
        return;
    // The last child is already closed and can't report its new flag upwards any more, so the open
    // node is marked here as well.
    m_Tree.GetNode(last).m_MetaFlag |= kAlignBytesFlag;
    m_Tree.GetNode(m_Current).m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuilder::TransferTypeless(uint32_t* byteCount, const char* name, uint32_t metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", byteCount, metaFlags);
    BeginTransfer("data", "UInt8", nullptr, 0);
    SetByteSize(1);
    EndTransfer();
    EndArrayTransfer();
    // Must follow the closing of the array: the enclosing node is then current and the array is
    // its last child, which gets the alignment flag.
    Align();
}
