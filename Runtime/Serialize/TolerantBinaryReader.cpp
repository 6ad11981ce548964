/*
 * Reads stored data whose layout may differ from the one the caller asks for, by walking the
 * stored type tree and the byte positions side by side. BeginTransfer looks up the requested name
 * among the stored children of the field on top of a stack, pushes the match and tells the caller
 * how to read it; EndTransfer pops it and moves the parent's search on. Open arrays have a second
 * stack that tracks which element comes next. Init must run first, and a begin call that finds its
 * field needs a matching end call, while one that answers kNotStored pushes nothing.
 */
#include "Runtime/Serialize/TolerantBinaryReader.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Serialize/FieldRenames.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kAlignmentFlags = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;
// Larger than any index reached in practice, so the first lookup in an array starts from its first
// element rather than from the cache.
constexpr int64_t kNoCachedElement = 0x7FFFFFFF;

// A negative byte size marks a node whose length depends on its data, so its end is known only by
// walking it.
bool HasFixedSize(const TypeTreeNode& node, uint32_t forbiddenFlags)
{
    return node.m_ByteSize >= 0 && (node.m_MetaFlag & forbiddenFlags) == 0;
}

} // namespace

TolerantBinaryReader::TolerantBinaryReader() : m_Fields(kMemSerialization), m_Arrays(kMemSerialization)
{
    m_Fields.reserve(64);
    m_Arrays.reserve(64);
}

// Clearing both stacks lets one reader serve several objects: the next BeginTransfer finds no open
// field and binds to the new root.
CachedReader& TolerantBinaryReader::Init(TypeTreeIterator storedRoot, int64_t basePosition, int64_t size,
                                         uint32_t options, int32_t label)
{
    m_StoredRoot = storedRoot;
    m_BasePosition = basePosition;
    m_Size = size;
    m_Options = options;
    m_Label = label;
    m_Fields.clear();
    m_Arrays.clear();
    return m_Cache;
}

// The position goes in twice, as the field's own start and as the place where the search for its
// children begins. The version stays 1 unless SetVersion changes it.
void TolerantBinaryReader::PushField(TypeTreeIterator node, const char* requestedType, int64_t position)
{
    m_Fields.push_back({node.GetIndex(), kFirstChild, requestedType, position, position, 1});
}

// One- and two-byte counts are unsigned and cannot come out negative; a four-byte count can, so
// SkipStored and BeginArrayTransfer test for it.
int32_t TolerantBinaryReader::ReadStoredCount(int64_t position, int32_t width)
{
    // Counts are stored as "int" unless an older layout gave "size" a narrower type.
    uint64_t at = static_cast<uint64_t>(position);
    bool swap = (m_Options & kSwapEndianess) != 0;
    if (width == 1)
    {
        uint8_t count;
        m_Cache.ReadAt(count, at);
        return count;
    }
    if (width == 2)
    {
        uint16_t count;
        m_Cache.ReadAt(count, at);
        return swap ? ByteSwapped(count) : count;
    }
    int32_t count;
    m_Cache.ReadAt(count, at);
    return swap ? ByteSwapped(count) : count;
}

// Returns the position just after a stored node, reading nothing but array counts on the way.
// Nodes without a fixed size are walked recursively, child by child or element by element.
int64_t TolerantBinaryReader::SkipStored(TypeTreeIterator it, int64_t position)
{
    const TypeTreeNode& node = it.GetNode();
    // An aligned descendant adds padding that depends on where the node starts, so such a node is
    // walked instead of added as one size.
    if (HasFixedSize(node, kAnyChildUsesAlignBytesFlag))
        position += node.m_ByteSize;
    else if (node.m_IsArray)
    {
        TypeTreeIterator size = it.FirstChild();
        int32_t width = size.IsNull() || (size.GetNode().m_ByteSize != 1 && size.GetNode().m_ByteSize != 2)
                            ? 4
                            : size.GetNode().m_ByteSize;
        int32_t count = ReadStoredCount(position, width);
        position += width;
        TypeTreeIterator element = size.IsNull() ? size : size.NextSibling();
        if (element.IsNull())
            return position;
        const TypeTreeNode& elementNode = element.GetNode();
        bool fixed = HasFixedSize(elementNode, kAlignmentFlags);
        // Elements of varying size are taken to need at least one byte each. With 12-byte
        // elements, a count of 100 needs 1200 bytes left; this bounds the loop below by the data's
        // size whatever count was stored.
        uint64_t minimum = fixed ? std::max<int64_t>(elementNode.m_ByteSize, 1) : 1;
        if (count < 0 || uint64_t(count) * minimum > m_Cache.GetRemainingBytesFrom(position))
        {
            m_Cache.MarkCorrupted();
            return position;
        }
        if (fixed)
            position += int64_t(count) * elementNode.m_ByteSize;
        else
            for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
                position = SkipStored(element, position);
    }
    else
    {
        for (TypeTreeIterator child = it.FirstChild(); !child.IsNull() && !m_Cache.IsOutOfBounds();
             child = child.NextSibling())
            position = SkipStored(child, position);
    }
    // Rounds up to a multiple of 4 in absolute position, not relative to the node: 13 becomes 16,
    // and 16 stays.
    if (node.m_MetaFlag & kAlignBytesFlag)
        position = (position + 3) & ~int64_t(3);
    return position;
}

// Each call hands out the next element's position, so elements can only be visited in order, one
// lookup per element.
int64_t TolerantBinaryReader::ElementPosition(TypeTreeIterator element, int64_t firstPosition)
{
    ArrayRecord& array = m_Arrays.back();
    int64_t index = array.nextIndex++;
    const TypeTreeNode& node = element.GetNode();
    // Multiplying works only without alignment: 3-byte elements padded to 4 would not sit 3 bytes
    // apart.
    if (HasFixedSize(node, kAlignmentFlags))
        return firstPosition + index * node.m_ByteSize;
    int64_t position = firstPosition;
    int64_t walked = 0;
    // Walking resumes at the element found last time, so a pass over the array skips one element
    // per call instead of starting over each time.
    if (index >= array.cachedIndex)
    {
        position = array.cachedPosition;
        walked = array.cachedIndex;
    }
    for (; walked < index && !m_Cache.IsOutOfBounds(); ++walked)
        position = SkipStored(element, position);
    array.cachedIndex = index;
    array.cachedPosition = position;
    return position;
}

// Searches twice: from the cached child onwards by exact name, then from the first child, also
// accepting renamed fields. Position adds up the skipped siblings on the way and is meaningful
// only when a child is found.
uint32_t TolerantBinaryReader::FindChild(const char* name, int64_t& position)
{
    FieldRecord& parent = m_Fields.back();
    TypeTreeIterator found;
    position = parent.cachedChildPosition;
    TypeTreeIterator start =
        parent.cachedChild == kFirstChild ? NodeAt(parent.node).FirstChild() : NodeAt(parent.cachedChild);
    for (TypeTreeIterator child = start; !child.IsNull(); child = child.NextSibling())
    {
        if (SameText(child.Name(), name))
        {
            found = child;
            break;
        }
        position = SkipStored(child, position);
    }
    if (found.IsNull())
    {
        position = parent.position;
        for (TypeTreeIterator child = NodeAt(parent.node).FirstChild(); !child.IsNull();
             child = child.NextSibling())
        {
            const char* storedName = child.Name();
            if (SameText(storedName, name) || IsRenamedField(parent.requestedType, name, storedName))
            {
                found = child;
                break;
            }
            position = SkipStored(child, position);
        }
        if (found.IsNull())
            return kNotFound;
    }
    parent.cachedChild = found.GetIndex();
    parent.cachedChildPosition = position;
    // The child right after the array's node is its count, which has a single position. For any
    // other child the cache keeps the first element's position, and the wanted element is worked
    // out from that.
    if (StoredNode(parent).m_IsArray && found.GetIndex() != parent.node + 1 && !m_Arrays.empty())
        position = ElementPosition(found, position);
    return found.GetIndex();
}

void TolerantBinaryReader::AdvancePast(uint32_t closedNode, int64_t closedPosition)
{
    // A field read in stored order moves the parent's search past itself, so
    // the next field in order is found by one comparison.
    FieldRecord& parent = m_Fields.back();
    const TypeTreeNode& node = m_StoredRoot.GetTree()->GetNodes()[closedNode];
    // Array parents keep their cache, since the same element node is asked for again. A field of
    // varying size is left to the next search, which has to walk it anyway.
    if (parent.cachedChild != closedNode || StoredNode(parent).m_IsArray ||
        !HasFixedSize(node, kAnyChildUsesAlignBytesFlag))
        return;
    TypeTreeIterator sibling = NodeAt(closedNode).NextSibling();
    if (sibling.IsNull())
        return;
    // A 1-byte field at 8 that asks for alignment ends at 9, so its sibling starts at 12.
    int64_t next = closedPosition + node.m_ByteSize;
    if (node.m_MetaFlag & kAlignBytesFlag)
        next = (next + 3) & ~int64_t(3);
    parent.cachedChild = sibling.GetIndex();
    parent.cachedChildPosition = next;
}

int TolerantBinaryReader::BeginTransfer(const char* name, const char* typeName,
                                        ConversionFunction* conversion, bool composite)
{
    m_DidReadLastField = false;
    if (conversion != nullptr)
        *conversion = nullptr;
    // The first call opens the root. A different name is only logged, and the root is read member
    // by member regardless.
    if (m_Fields.empty())
    {
        if (m_StoredRoot.IsNull())
            return kNotStored;
        if (std::strcmp(name, m_StoredRoot.Name()) != 0)
            ORVEL_LOG_ERROR("name != m_OldBaseType.Name ()");
        PushField(m_StoredRoot, typeName, m_BasePosition);
        return kReadMembers;
    }
    int64_t position;
    uint32_t index = FindChild(name, position);
    if (index == kNotFound)
        return kNotStored;
    TypeTreeIterator found = NodeAt(index);
    PushField(found, typeName, position);

    const TypeTreeNode& stored = found.GetNode();
    // A composite request skips the type name check. Reading directly needs a fixed size and no
    // padding inside; otherwise the members are looked up one at a time.
    if (composite || StoredTypeIs(index, typeName))
        return HasFixedSize(stored, kAlignmentFlags) ? kReadDirectly : kReadMembers;
    if (conversion != nullptr)
        *conversion = FindTypeConversion(found.TypeName(), typeName);
    // The field is open even if no conversion was found, so the caller still has to end it.
    return kConvert;
}

void TolerantBinaryReader::EndTransfer()
{
    m_DidReadLastField = true;
    if (m_Fields.empty())
        return;
    // Copied out before the pop, which discards the record they come from.
    uint32_t closedNode = m_Fields.back().node;
    int64_t closedPosition = m_Fields.back().position;
    m_Fields.pop_back();
    if (!m_Fields.empty())
        AdvancePast(closedNode, closedPosition);
}

bool TolerantBinaryReader::BeginArrayTransfer(const char* name, const char* typeName, int32_t& count)
{
    if (BeginTransfer(name, typeName, nullptr, false) == kNotStored)
        return false;
    // Copies rather than references, because opening "size" below pushes onto m_Fields and may
    // move its storage.
    TypeTreeIterator array = NodeAt(m_Fields.back().node);
    int64_t arrayPosition = m_Fields.back().position;

    ConversionFunction conversion;
    int32_t stored = 0;
    int result = BeginTransfer("size", "int", &conversion, false);
    if (result == kReadDirectly || result == kReadMembers)
        ReadStoredValue(stored);
    else if (result == kConvert && conversion != nullptr)
        conversion(&stored, *this);
    // A count that is not stored, or has no conversion, leaves 0 and so an empty array.
    if (result != kNotStored)
        EndTransfer();

    TypeTreeIterator size = array.FirstChild();
    TypeTreeIterator element = size.IsNull() ? size : size.NextSibling();
    int64_t elementSize = element.IsNull() ? 1 : std::max<int64_t>(element.GetNode().m_ByteSize, 1);
    // Refuses counts whose elements could not fit: 1000 elements of 16 bytes need 16000 bytes from
    // the array's start. The field is closed here, so after false the caller must not call
    // EndArrayTransfer.
    if (stored < 0 || uint64_t(stored) * uint64_t(elementSize) > m_Cache.GetRemainingBytesFrom(arrayPosition))
    {
        m_Cache.MarkCorrupted();
        EndTransfer();
        return false;
    }
    count = stored;
    m_Arrays.push_back({0, -1, kNoCachedElement});
    return true;
}

void TolerantBinaryReader::EndArrayTransfer()
{
    if (!m_Arrays.empty())
        m_Arrays.pop_back();
    EndTransfer();
}

void TolerantBinaryReader::SetVersion(int16_t version)
{
    if (!m_Fields.empty())
        m_Fields.back().version = version;
}

// This and the two checks below look at the innermost open field, so they need one to be open.
bool TolerantBinaryReader::IsStoredVersionCurrent() const
{
    return StoredNode(m_Fields.back()).m_Version == m_Fields.back().version;
}

bool TolerantBinaryReader::IsStoredVersion(int16_t version) const
{
    return StoredNode(m_Fields.back()).m_Version == version;
}

bool TolerantBinaryReader::IsStoredVersionAtMost(int16_t version) const
{
    return StoredNode(m_Fields.back()).m_Version <= version;
}

// Opens the array just to learn its count and closes it again; a missing array gives 0.
void TolerantBinaryReader::TransferTypeless(uint32_t* byteCount, const char* name, uint32_t)
{
    int32_t count = 0;
    if (BeginArrayTransfer(name, "TypelessData", count))
        EndArrayTransfer();
    *byteCount = static_cast<uint32_t>(count);
}

// Reads at the cache's current position, not at a field's, so it belongs right after
// TransferTypeless with no other read in between.
void TolerantBinaryReader::TransferTypelessData(uint32_t byteCount, void* data)
{
    if (byteCount != 0 && data != nullptr)
        m_Cache.ReadBytes(data, byteCount);
}
