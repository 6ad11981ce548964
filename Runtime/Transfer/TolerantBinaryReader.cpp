/*
 * Finds each requested field in a stored type tree, works out its stream position by walking the
 * stored siblings, and keeps a stack of open nodes while the caller reads. BeginTransfer and
 * BeginArrayTransfer push records and EndTransfer and EndArrayTransfer pop them, so the calls must
 * nest, and Init must come before them. Field lookup in FindChild starts at the child where the
 * parent's last search rested, which makes reads in stored order cheap. Other orders go through
 * the Skip methods, which use a per-node table built on first need and remembered sibling
 * positions.
 */
#include "Runtime/Transfer/TolerantBinaryReader.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Transfer/FieldRenames.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kAlignmentFlags = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;
// Larger than any index an int32 count can give, so the first lookup in an array fails the
// cachedIndex test and starts at the first element.
constexpr int64_t kNoCachedElement = 0x7FFFFFFF;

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
    // An empty table makes ShapeOf rebuild for the new tree. m_Remembered needs no clearing here,
    // because the same rebuild resets it before SkipChild reads it.
    m_Shapes.clear();
    return m_Cache;
}

void TolerantBinaryReader::PushField(TypeTreeIterator node, const char* requestedType, int64_t position)
{
    // The first child starts where its parent starts, so both positions are equal. The version
    // counts as 1 until SetVersion changes it.
    m_Fields.push_back({node.GetIndex(), kFirstChild, requestedType, position, position, 1});
}

// One- and two-byte counts are read unsigned and cannot be negative. A four-byte count can be, and
// SkipArray refuses it.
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

int32_t TolerantBinaryReader::CountWidth(uint32_t sizeNode) const
{
    if (sizeNode == kNotFound)
        return 4;
    const int32_t bytes = m_StoredRoot.GetTree()->GetNodes()[sizeNode].m_ByteSize;
    // Any width other than 1 or 2 is read as 4 bytes, the same three cases that ReadStoredCount
    // tells apart.
    return bytes == 1 || bytes == 2 ? bytes : 4;
}

uint32_t TolerantBinaryReader::FirstChildOf(uint32_t node) const
{
    const dynamic_array<TypeTreeNode>& nodes = m_StoredRoot.GetTree()->GetNodes();
    // Nodes lie in pre-order, so a first child can only be the very next node, one level deeper.
    return node + 1 < nodes.size() && nodes[node + 1].m_Level == nodes[node].m_Level + 1 ? node + 1
                                                                                         : kNotFound;
}

void TolerantBinaryReader::BuildSkipShapes()
{
    const dynamic_array<TypeTreeNode>& nodes = m_StoredRoot.GetTree()->GetNodes();
    const uint32_t count = static_cast<uint32_t>(nodes.size());
    // The entries may start uninitialised because the two loops below set every member: the first
    // nextSibling, the second all the others.
    m_Shapes.resize_uninitialized(count);
    m_Remembered.clear();
    // A parent position of -1 marks an entry as not remembered yet.
    m_Remembered.resize(count, RememberedPosition{-1, 0});
    // Pre-order: a node's next sibling is the next node on its level before any shallower one.
    dynamic_array<uint32_t> open(kMemTempAlloc);
    // With levels 0, 1, 2, 1, node 3 first pops node 2, which is deeper and has no further
    // sibling, then becomes the next sibling of node 1.
    for (uint32_t i = 0; i < count; ++i)
    {
        m_Shapes[i].nextSibling = kNotFound;
        while (!open.empty() && nodes[open.back()].m_Level > nodes[i].m_Level)
            open.pop_back();
        if (!open.empty() && nodes[open.back()].m_Level == nodes[i].m_Level)
        {
            m_Shapes[open.back()].nextSibling = i;
            open.pop_back();
        }
        open.push_back(i);
    }
    // Children before parents, so each node folds its finished children in stored order.
    for (uint32_t i = count; i-- > 0;)
    {
        const TypeTreeNode& node = nodes[i];
        SkipShape& shape = m_Shapes[i];
        // end[r] is where the node ends when it starts at remainder r. Starting from 0 to 3 rather
        // than from zero lets the folding below see the real alignment of every child.
        int64_t end[4] = {0, 1, 2, 3};
        shape.arrayFree = true;
        // The node's own alignment flag is allowed here, since its padding is added at the end of
        // the loop body. Only alignment further down makes m_ByteSize unusable.
        if (HasFixedSize(node, kAnyChildUsesAlignBytesFlag))
        {
            shape.leastBytes = node.m_ByteSize;
            for (int64_t& position : end)
                position += node.m_ByteSize;
        }
        else if (node.m_IsArray)
        {
            // An array may be empty, so only its count is certain. Its full length depends on the
            // data, which rules out the bytesFrom shortcut for it and for every node above it.
            shape.leastBytes = CountWidth(FirstChildOf(i));
            shape.arrayFree = false;
        }
        else
        {
            shape.leastBytes = 0;
            for (uint32_t child = FirstChildOf(i); child != kNotFound; child = m_Shapes[child].nextSibling)
            {
                const SkipShape& childShape = m_Shapes[child];
                // Padding is left out of this sum, so it stays a lower bound whatever the start
                // position.
                shape.leastBytes += childShape.leastBytes;
                shape.arrayFree = shape.arrayFree && childShape.arrayFree;
                // Each child is charged from the remainder where the previous one ended. Once an
                // array has been met the ends stop moving, as SkipStored then ignores bytesFrom.
                for (int64_t& position : end)
                    position += shape.arrayFree ? childShape.bytesFrom[position & 3] : 0;
            }
        }
        for (int r = 0; r < 4; ++r)
        {
            // A one-byte node with this flag ends at 1, 2, 3 or 4, which all round up to 4, so
            // bytesFrom becomes 4, 3, 2, 1.
            if (node.m_MetaFlag & kAlignBytesFlag)
                end[r] = (end[r] + 3) & ~int64_t(3);
            shape.bytesFrom[r] = end[r] - r;
        }
    }
}

const TolerantBinaryReader::SkipShape& TolerantBinaryReader::ShapeOf(uint32_t node)
{
    if (m_Shapes.empty())
        BuildSkipShapes();
    return m_Shapes[node];
}

uint32_t TolerantBinaryReader::NextSiblingOf(uint32_t node)
{
    return ShapeOf(node).nextSibling;
}

int64_t TolerantBinaryReader::SkipArray(TypeTreeIterator it, int64_t position)
{
    // An array node's first child is its count and the sibling after that describes the element.
    const uint32_t size = FirstChildOf(it.GetIndex());
    const int32_t width = CountWidth(size);
    const int32_t count = ReadStoredCount(position, width);
    position += width;
    const uint32_t element = size == kNotFound ? kNotFound : NextSiblingOf(size);
    if (element == kNotFound)
        return position;
    const SkipShape& shape = ShapeOf(element);
    // The floor of 1 keeps the division below from dividing by zero when elements may store
    // nothing.
    const uint64_t least = static_cast<uint64_t>(std::max<int64_t>(shape.leastBytes, 1));
    // Dividing avoids the overflow that count times least could cause. With 39 bytes left and 4
    // per element at least, 9 elements pass and 10 are refused. The sign is tested first because
    // the cast would turn a negative count into a huge one.
    if (count < 0 || uint64_t(count) > m_Cache.GetRemainingBytesFrom(position) / least)
    {
        m_Cache.MarkCorrupted();
        return position;
    }
    if (count == 0)
        return position;
    // An element that stores no bytes moves the position only by its alignment, the first time.
    if (shape.leastBytes == 0)
        return SkipStored(NodeAt(element), position);
    const TypeTreeNode& elementNode = NodeAt(element).GetNode();
    // Without any alignment all elements are equally long, so one multiplication replaces the
    // walk. Padding would depend on where each element starts.
    if (HasFixedSize(elementNode, kAlignmentFlags))
        return position + int64_t(count) * elementNode.m_ByteSize;
    for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
        position = SkipStored(NodeAt(element), position);
    return position;
}

int64_t TolerantBinaryReader::SkipStored(TypeTreeIterator it, int64_t position)
{
    const SkipShape& shape = ShapeOf(it.GetIndex());
    // bytesFrom already includes this node's own trailing alignment, so the rounding at the end
    // must not be applied again.
    if (shape.arrayFree)
        return position + shape.bytesFrom[position & 3];
    const TypeTreeNode& node = it.GetNode();
    if (node.m_IsArray)
        position = SkipArray(it, position);
    else
        for (uint32_t child = FirstChildOf(it.GetIndex()); child != kNotFound && !m_Cache.IsOutOfBounds();
             child = NextSiblingOf(child))
            position = SkipStored(NodeAt(child), position);
    // Alignment comes after the content: a node whose content ends at 13 is followed by position
    // 16.
    if (node.m_MetaFlag & kAlignBytesFlag)
        position = (position + 3) & ~int64_t(3);
    return position;
}

int64_t TolerantBinaryReader::SkipChild(uint32_t child, int64_t position, int64_t parentPosition)
{
    // This call must come before m_Remembered is read, as it builds the tables when they are
    // empty.
    const uint32_t next = NextSiblingOf(child);
    // The parent's position is part of the match because the same tree node recurs in every
    // element of an array, each time at another place.
    if (next != kNotFound && m_Remembered[next].parentPosition == parentPosition)
        return m_Remembered[next].position;
    const int64_t after = SkipStored(NodeAt(child), position);
    // After running out of bounds the walk may have stopped halfway, so its position is not kept.
    if (next != kNotFound && !m_Cache.IsOutOfBounds())
        m_Remembered[next] = {parentPosition, after};
    return after;
}

int64_t TolerantBinaryReader::ElementPosition(TypeTreeIterator element, int64_t firstPosition)
{
    ArrayRecord& array = m_Arrays.back();
    // Every lookup of the element node counts as a request for the next element, so asking for
    // "data" repeatedly steps through the array.
    int64_t index = array.nextIndex++;
    const TypeTreeNode& node = element.GetNode();
    // Element 5 of 12-byte elements starting at 100 is at 100 + 5 * 12 = 160, with nothing walked.
    if (HasFixedSize(node, kAlignmentFlags))
        return firstPosition + index * node.m_ByteSize;
    int64_t position = firstPosition;
    int64_t walked = 0;
    // Going forward resumes at the last element found, so a sequential read skips one element per
    // step instead of starting over. A lower index walks again from the first element.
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

// Siblings are walked by the tree's own scan, so finding fields read in stored
// order never needs the skip shapes.
uint32_t TolerantBinaryReader::FindChild(const char* name, int64_t& position)
{
    FieldRecord& parent = m_Fields.back();
    TypeTreeIterator found;
    position = parent.cachedChildPosition;
    const TypeTreeIterator start =
        parent.cachedChild == kFirstChild ? NodeAt(parent.node).FirstChild() : NodeAt(parent.cachedChild);
    // This pass accepts the exact name only. Old names are tried in the second pass, so a current
    // name further on wins over an old name earlier in the tree.
    for (TypeTreeIterator child = start; !child.IsNull(); child = child.NextSibling())
    {
        if (SameText(child.Name(), name))
        {
            found = child;
            break;
        }
        position = SkipChild(child.GetIndex(), position, parent.position);
    }
    if (found.IsNull())
    {
        // Earlier siblings and old names; the places of siblings already passed are remembered.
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
            position = SkipChild(child.GetIndex(), position, parent.position);
        }
        // A failed search leaves cachedChild alone, so a field that is not stored does not disturb
        // the next lookup.
        if (found.IsNull())
            return kNotFound;
    }
    // The search rests on the found child, not after it, so the same name can be found again at
    // once. For an array this keeps the first element's position, from which ElementPosition
    // counts.
    parent.cachedChild = found.GetIndex();
    parent.cachedChildPosition = position;
    // The child right after the array node is its count, which must not be taken for an element.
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
    // An array's search must stay on its element node for the next element. After a child of
    // variable size it also stays put, and the next FindChild skips over that child.
    if (parent.cachedChild != closedNode || StoredNode(parent).m_IsArray ||
        !HasFixedSize(node, kAnyChildUsesAlignBytesFlag))
        return;
    TypeTreeIterator sibling = NodeAt(closedNode).NextSibling();
    if (sibling.IsNull())
        return;
    // A one-byte field at 20 with the alignment flag ends at 21, so the next sibling is looked for
    // at 24.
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
    if (m_Fields.empty())
    {
        if (m_StoredRoot.IsNull())
            return kNotStored;
        // A different root name is only logged. The stored root is used all the same.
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
    // From here on a record is open whatever the result, so the caller owes an EndTransfer even
    // for kConvert without a conversion.
    PushField(found, typeName, position);

    const TypeTreeNode& stored = found.GetNode();
    // Composite fields are matched by name alone, without comparing type names, so their members
    // are still looked up when the type was stored under another name.
    if (composite || StoredTypeIs(index, typeName))
        return HasFixedSize(stored, kAlignmentFlags) ? kReadDirectly : kReadMembers;
    if (conversion != nullptr)
        *conversion = FindTypeConversion(found.TypeName(), typeName);
    return kConvert;
}

void TolerantBinaryReader::EndTransfer()
{
    m_DidReadLastField = true;
    if (m_Fields.empty())
        return;
    // Both values are copied first because popping removes the record they come from.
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
    // Taken now, while the array's record is on top, since the count opens a record of its own.
    TypeTreeIterator array = NodeAt(m_Fields.back().node);
    int64_t arrayPosition = m_Fields.back().position;

    ConversionFunction conversion;
    int32_t stored = 0;
    // The count is read like any other field, so one stored with another type goes through the
    // conversion table. It stays 0 when there is no count or no conversion.
    int result = BeginTransfer("size", "int", &conversion, false);
    if (result == kReadDirectly || result == kReadMembers)
        ReadStoredValue(stored);
    else if (result == kConvert && conversion != nullptr)
        conversion(&stored, *this);
    if (result != kNotStored)
        EndTransfer();

    // Bounded by the least bytes a stored element takes, so a forged count cannot
    // make the caller allocate more elements than the data could hold.
    const uint32_t size = FirstChildOf(array.GetIndex());
    const uint32_t element = size == kNotFound ? kNotFound : NextSiblingOf(size);
    const int64_t least = element == kNotFound ? 1 : std::max<int64_t>(ShapeOf(element).leastBytes, 1);
    if (stored < 0 || uint64_t(stored) > m_Cache.GetRemainingBytesFrom(arrayPosition) / uint64_t(least))
    {
        m_Cache.MarkCorrupted();
        // The array's field is closed here, so a caller calls EndArrayTransfer only after a true
        // result. The count argument is left untouched.
        EndTransfer();
        return false;
    }
    count = stored;
    // Pushed only after the count has been read, so that numbering starts with the first element.
    // The -1 is never used as a position, because kNoCachedElement keeps it from being chosen.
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

bool TolerantBinaryReader::IsStoredVersionCurrent() const
{
    // An exact match is needed, so data with a higher version is not current either. A field must
    // be open, as in the two checks below.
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

void TolerantBinaryReader::TransferTypeless(uint32_t* byteCount, const char* name, uint32_t)
{
    // Stays 0 when the field is not stored or its count is refused, so byteCount is set in every
    // case.
    int32_t count = 0;
    if (BeginArrayTransfer(name, "TypelessData", count))
        EndArrayTransfer();
    *byteCount = static_cast<uint32_t>(count);
}

void TolerantBinaryReader::TransferTypelessData(uint32_t byteCount, void* data)
{
    // The bytes come from wherever the cached reader stands, not from a field record's position.
    if (byteCount != 0 && data != nullptr)
        m_Cache.ReadBytes(data, byteCount);
}
