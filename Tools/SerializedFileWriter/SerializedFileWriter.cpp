/*
 * Collects types, objects and external references, then lays them out in memory as one serialized
 * file of the version the settings name. Write sorts the objects by ID and puts the metadata
 * before the object data from kVersionHeaderByteOrder on, after it in earlier versions. The
 * header's space is set aside first and filled last, once the sizes are known. Objects are held in
 * the machine's byte order with their alignment padding; their type trees then guide the swap to
 * big-endian and the removal of padding for version 3.
 */
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Appends values in one byte order; aligns relative to the output's size when the sink was made.
class ByteSink
{
public:
    ByteSink(dynamic_array<uint8_t>& output, bool bigEndian)
        : m_Output(output), m_Base(output.size()), m_BigEndian(bigEndian)
    {
    }

    // Writes sizeof(T) bytes, so the argument's type sets the field's width in the file; that is
    // why callers cast. The swap takes the machine to be little-endian.
    template <typename T> void Put(T value)
    {
        if (m_BigEndian)
            value = ByteSwapped(value);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Output.insert(m_Output.end(), bytes, bytes + sizeof(T));
    }
    // A null pointer gives four zero words, so the field keeps its 16 bytes.
    void PutWords(const uint32_t* words)
    {
        for (int i = 0; i < 4; ++i)
            Put(words != nullptr ? words[i] : 0u);
    }
    // The terminating zero is stored too, so an empty string takes one byte.
    void PutCString(const char* text) { m_Output.insert(m_Output.end(), text, text + std::strlen(text) + 1); }
    void PutBytes(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Output.insert(m_Output.end(), bytes, bytes + size);
    }
    // With a base of 20 and a size of 27, 7 bytes have been written, so one zero is added.
    void Align4()
    {
        while ((m_Output.size() - m_Base) & 3)
            m_Output.push_back(0);
    }

private:
    dynamic_array<uint8_t>& m_Output;
    size_t m_Base;
    bool m_BigEndian;
};

// Header words are big-endian whatever byte order the settings choose. The shifts make this
// independent of the machine: 0x11223344 gives 11 22 33 44.
void PutBigEndianWord(uint8_t* destination, uint32_t value)
{
    destination[0] = static_cast<uint8_t>(value >> 24);
    destination[1] = static_cast<uint8_t>(value >> 16);
    destination[2] = static_cast<uint8_t>(value >> 8);
    destination[3] = static_cast<uint8_t>(value);
}

// Stands in for a type given without a tree: one root node with empty names.
TypeTree LoneRoot()
{
    TypeTree tree(kMemTypeTree);
    tree.SetTypeName(tree.Root(), "");
    tree.SetFieldName(tree.Root(), "");
    return tree;
}

// Writes a node and then its subtree, depth first. Names are stored inline and a child count
// stands in front of the children, since no level is stored to show the nesting. Version 2 has an
// extra zero word, and version 3 leaves out the index and the meta flags.
void EncodeLegacyNode(TypeTreeIterator it, uint32_t version, ByteSink& sink)
{
    const TypeTreeNode& node = it.GetNode();
    sink.PutCString(it.TypeName());
    sink.PutCString(it.Name());
    sink.Put(node.m_ByteSize);
    if (version == 2)
        sink.Put(int32_t(0));
    if (version != 3)
        sink.Put(node.m_Index);
    sink.Put(int32_t(node.m_IsArray));
    sink.Put(int32_t(node.m_Version));
    if (version != 3)
        sink.Put(node.m_MetaFlag);
    // The count precedes the children in the file, so they are walked once to count and again to
    // write.
    int32_t children = 0;
    for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.NextSibling())
        ++children;
    sink.Put(children);
    for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.NextSibling())
        EncodeLegacyNode(child, version, sink);
}
} // namespace

// Appends the tree in one of two layouts. Version 12 and later, and kVersionBlobTypeTrees below
// it, store a flat node list and a string buffer; the others store nested nodes.
void EncodeTypeTree(const TypeTree& tree, uint32_t fileVersion, bool bigEndian,
                    dynamic_array<uint8_t>& output)
{
    ByteSink sink(output, bigEndian);
    if (fileVersion != kVersionBlobTypeTrees && fileVersion < 12)
    {
        EncodeLegacyNode(tree.Root(), fileVersion, sink);
        return;
    }
    const auto& nodes = tree.GetNodes();
    const auto& strings = tree.GetStringBuffer();
    sink.Put(static_cast<uint32_t>(nodes.size()));
    sink.Put(static_cast<uint32_t>(strings.size()));
    // Nodes go out field by field, so each value is swapped on its own and no struct padding gets
    // in. Their order must be kept, because m_Level alone shows the nesting, and the string
    // offsets are stored unchanged, so the buffer after them must be written whole.
    for (const TypeTreeNode& node : nodes)
    {
        sink.Put(node.m_Version);
        sink.Put(node.m_Level);
        sink.Put(node.m_IsArray);
        sink.Put(node.m_TypeStrOffset);
        sink.Put(node.m_NameStrOffset);
        sink.Put(node.m_ByteSize);
        sink.Put(node.m_Index);
        sink.Put(node.m_MetaFlag);
    }
    sink.PutBytes(strings.data(), strings.size());
}

namespace
{
// The word of a 32-bit colour holds its four bytes in the order r, g, b, a,
// which files of either byte order store alike.
bool IsColourWord(TypeTreeIterator it)
{
    if (std::strcmp(it.Name(), "rgba") != 0)
        return false;
    TypeTreeIterator parent = it.Parent();
    return !parent.IsNull() && std::strcmp(parent.TypeName(), "ColorRGBA") == 0;
}
} // namespace

// Walks the tree alongside the bytes, reversing values in place, and answers the position after
// the node. A result past size means the bytes ran out; what was swapped before that stays
// swapped. The input must be in the machine's byte order, because array counts are read before
// they are reversed, so a second run does not undo the first. Positions, and with them the
// alignment, count from the start of the bytes.
uint64_t ReverseStoredBytes(TypeTreeIterator it, uint8_t* bytes, uint64_t size, uint64_t position)
{
    const TypeTreeNode& node = it.GetNode();
    TypeTreeIterator child = it.FirstChild();
    if (child.IsNull())
    {
        uint64_t width = node.m_ByteSize > 0 ? static_cast<uint64_t>(node.m_ByteSize) : 0;
        if (position + width > size)
            return size + 1;
        // Leaves of other widths, such as single bytes, are stepped over unchanged.
        if ((width == 2 || width == 4 || width == 8) && !IsColourWord(it))
            std::reverse(bytes + position, bytes + position + width);
        position += width;
    }
    else if (node.m_IsArray)
    {
        if (position + 4 > size)
            return size + 1;
        // The loop needs the count as the machine reads it: 03 00 00 00 means three elements and
        // is then stored as 00 00 00 03.
        int32_t count;
        std::memcpy(&count, bytes + position, 4);
        std::reverse(bytes + position, bytes + position + 4);
        position += 4;
        // An array's first child stands for the count, already handled above, and the second
        // describes an element, so that one node is walked once per element. A negative count
        // walks none.
        TypeTreeIterator element = child.NextSibling();
        for (int32_t i = 0; i < count && !element.IsNull() && position <= size; ++i)
            position = ReverseStoredBytes(element, bytes, size, position);
    }
    else
        for (; !child.IsNull() && position <= size; child = child.NextSibling())
            position = ReverseStoredBytes(child, bytes, size, position);
    // A node ending at 9 moves the position to 12. Rounding only goes up, so a position past size
    // stays past it.
    if (node.m_MetaFlag & kAlignBytesFlag)
        position = (position + 3) & ~uint64_t(3);
    return position;
}

namespace
{
// Copies the bytes a tree node describes, leaving out the padding its
// alignment flags put in; answers the position after the node in the input,
// or a position past size when the bytes run out first.
uint64_t CopyWithoutAlignment(TypeTreeIterator it, const uint8_t* bytes, uint64_t size, uint64_t position,
                              dynamic_array<uint8_t>& output)
{
    const TypeTreeNode& node = it.GetNode();
    TypeTreeIterator child = it.FirstChild();
    if (child.IsNull())
    {
        const uint64_t width = node.m_ByteSize > 0 ? static_cast<uint64_t>(node.m_ByteSize) : 0;
        if (position + width > size)
            return size + 1;
        output.insert(output.end(), bytes + position, bytes + position + width);
        position += width;
    }
    else if (node.m_IsArray)
    {
        if (position + 4 > size)
            return size + 1;
        int32_t count;
        std::memcpy(&count, bytes + position, 4);
        // The count is copied as read; AppendObjectData does any swapping later, on the output.
        output.insert(output.end(), bytes + position, bytes + position + 4);
        position += 4;
        TypeTreeIterator element = child.NextSibling();
        for (int32_t i = 0; i < count && !element.IsNull() && position <= size; ++i)
            position = CopyWithoutAlignment(element, bytes, size, position, output);
    }
    else
        for (; !child.IsNull() && position <= size; child = child.NextSibling())
            position = CopyWithoutAlignment(child, bytes, size, position, output);
    // Only the input position moves, so the padding is skipped and not copied. An aligned array of
    // five characters starting at 0 reads 12 bytes and writes 9.
    if (node.m_MetaFlag & kAlignBytesFlag)
        position = (position + 3) & ~uint64_t(3);
    return position;
}

// Version 3 trees store no meta flags, so its readers know of no alignment.
bool StoresAlignment(uint32_t version)
{
    return version != 3;
}

// Once the padding has been dropped, ReverseStoredBytes must not step over it, or it would swap
// the wrong bytes. The flags are cleared on a copy, because CopyWithoutAlignment needs them for
// the next object of the type.
TypeTree WithoutMetaFlags(const TypeTree& tree)
{
    TypeTree copy = tree;
    for (uint32_t i = 0; i < copy.GetNodes().size(); ++i)
        copy.GetNode(TypeTreeIterator(&copy, i)).m_MetaFlag = 0;
    return copy;
}
} // namespace

SerializedFileWriter::SerializedFileWriter(const SerializedFileWriteSettings& settings)
    : m_Settings(settings), m_Types(kMemSerialization), m_Objects(kMemSerialization),
      m_OwnedBytes(kMemSerialization), m_Externals(kMemSerialization), m_ScriptTypes(kMemSerialization)
{
}

// The writer owns its copies of the trees and the externals. Bytes given as views are the caller's
// and are left alone.
SerializedFileWriter::~SerializedFileWriter()
{
    for (Type& type : m_Types)
        OrvelDelete(type.tree, kMemTypeTree);
    for (External* external : m_Externals)
        OrvelDelete(external, kMemSerialization);
}

// Copies the tree, so the caller's need not outlive the call. A missing hash or script ID is
// stored as zeros. Duplicates are not checked: a second type with the same ID is also written, but
// FindType answers the first.
void SerializedFileWriter::AddType(int32_t typeID, const TypeTree* tree, const uint32_t* typeHash,
                                   const uint32_t* scriptID)
{
    Type type = {typeID, nullptr, {}, {}};
    if (tree != nullptr)
        type.tree = OrvelNew<TypeTree>(kMemTypeTree, *tree);
    if (typeHash != nullptr)
        std::copy(typeHash, typeHash + 4, type.typeHash);
    if (scriptID != nullptr)
        std::copy(scriptID, scriptID + 4, type.scriptID);
    m_Types.push_back(type);
}

const SerializedFileWriter::Type* SerializedFileWriter::FindType(int32_t typeID) const
{
    for (const Type& type : m_Types)
        if (type.typeID == typeID)
            return &type;
    return nullptr;
}

void SerializedFileWriter::AddObject(int64_t localID, int32_t typeID, int16_t classID, const uint8_t* bytes,
                                     size_t size, int16_t scriptTypeIndex)
{
    // The place is kept as an offset, since m_OwnedBytes may move when it grows. The null view
    // marks the bytes as owned.
    m_Objects.push_back({localID, typeID, classID, scriptTypeIndex, nullptr, m_OwnedBytes.size(), size});
    m_OwnedBytes.insert(m_OwnedBytes.end(), bytes, bytes + size);
}

// Keeps only a pointer, so the caller's bytes must stay alive and unchanged until the last Write.
void SerializedFileWriter::AddObjectView(int64_t localID, int32_t typeID, int16_t classID,
                                         std::span<const uint8_t> bytes, int16_t scriptTypeIndex)
{
    m_Objects.push_back({localID, typeID, classID, scriptTypeIndex, bytes.data(), 0, bytes.size()});
}

std::span<const uint8_t> SerializedFileWriter::BytesOf(const StoredObject& object) const
{
    if (object.view != nullptr)
        return {object.view, object.size};
    // An empty view with a null pointer also lands here and gives an empty span. The span goes
    // stale when more owned bytes are added.
    return {m_OwnedBytes.data() + object.ownedAt, object.size};
}

// Stores the object's current state; later changes to it do not reach the file. The type tree is
// generated only when its class has no type yet, so a type added earlier under that ID is used as
// it stands.
void SerializedFileWriter::AddObject(int64_t localID, Object& object, int16_t scriptTypeIndex)
{
    const int32_t classID = object.GetClassID();
    if (!HasType(classID))
    {
        TypeTree tree(kMemTypeTree);
        GenerateObjectTypeTree(object, tree, 0);
        AddType(classID, &tree);
    }
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(kReadWriteFromSerializedFile);
    writer.GetCachedWriter().Start(&sink);
    object.VirtualTransferWrite(writer);
    // The cached writer must be ended before the bytes are used, so that all it holds has reached
    // the sink.
    writer.GetCachedWriter().End();
    AddObject(localID, classID, static_cast<int16_t>(classID), bytes.data(), bytes.size(), scriptTypeIndex);
}

void SerializedFileWriter::AddScriptType(int32_t fileID, int64_t localID)
{
    m_ScriptTypes.push_back({fileID, localID});
}

void SerializedFileWriter::AddExternal(const char* pathName, const uint32_t* guid, int32_t type)
{
    External* external = OrvelNew<External>(kMemSerialization);
    external->pathName = String(pathName);
    for (int i = 0; i < 4; ++i)
        external->guid[i] = guid != nullptr ? guid[i] : 0;
    external->type = type;
    m_Externals.push_back(external);
}

// Appends the metadata to what the output already holds. The starts and sizes run parallel to
// order, not to m_Objects, so all three must come from the same sort. The sequence of fields is
// the format itself, and the version checks decide which of them exist.
void SerializedFileWriter::WriteMetadata(dynamic_array<uint8_t>& metadata,
                                         const dynamic_array<uint32_t>& starts,
                                         const dynamic_array<uint32_t>& sizes,
                                         const dynamic_array<const StoredObject*>& order) const
{
    const uint32_t version = m_Settings.version;
    const bool trees = m_Settings.typeTrees;
    ByteSink sink(metadata, m_Settings.bigEndian);
    if (version >= kVersionEngineVersionString)
        sink.PutCString(m_Settings.engineVersion);
    if (version >= kVersionBuildTarget)
        sink.Put(m_Settings.buildTarget);

    if (version >= kVersionTypeTreesFlag)
    {
        sink.Put(uint8_t(trees ? 1 : 0));
        sink.Put(static_cast<int32_t>(m_Types.size()));
        for (const Type& type : m_Types)
        {
            sink.Put(type.typeID);
            // Only negative type IDs carry a script ID, so a record's length depends on the sign.
            if (type.typeID < 0)
                sink.PutWords(type.scriptID);
            sink.PutWords(type.typeHash);
            // With trees stored, a reader expects one after every type, so a type without one gets
            // the lone root.
            if (trees)
                EncodeTypeTree(type.tree != nullptr ? *type.tree : LoneRoot(), version, m_Settings.bigEndian,
                               metadata);
        }
    }
    else
    {
        // These versions have no flag for trees. Leaving them out is written as a count of 0, and
        // the types are then not listed at all.
        sink.Put(static_cast<int32_t>(trees ? m_Types.size() : 0));
        for (size_t i = 0; trees && i < m_Types.size(); ++i)
        {
            sink.Put(m_Types[i].typeID);
            EncodeTypeTree(m_Types[i].tree != nullptr ? *m_Types[i].tree : LoneRoot(), version,
                           m_Settings.bigEndian, metadata);
        }
    }
    if (version >= kVersionEngineVersionString && version < kVersionLargeLocalIDs)
        sink.Put(int32_t(0));

    sink.Put(static_cast<int32_t>(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
    {
        const StoredObject& object = *order[i];
        // A record with a 64-bit ID takes 8 + 4 + 4 + 4 + 2 + 2 = 24 bytes, or 25 with the extra
        // byte, so three zeros then precede the next ID. Older versions store the low 32 bits of
        // the ID without aligning.
        if (version >= kVersionLargeLocalIDs)
        {
            sink.Align4();
            sink.Put(object.localID);
        }
        else
            sink.Put(static_cast<int32_t>(object.localID));
        sink.Put(starts[i]);
        sink.Put(sizes[i]);
        sink.Put(object.typeID);
        sink.Put(object.classID);
        // Versions without the index still have its two bytes, as zero.
        sink.Put(version >= kVersionScriptTypeIndex ? object.scriptTypeIndex : int16_t(0));
        if (version >= kVersionExtraObjectByte)
            sink.Put(uint8_t(0));
    }

    if (version >= kVersionScriptTypeIndex)
    {
        sink.Put(static_cast<int32_t>(m_ScriptTypes.size()));
        for (const ScriptType& script : m_ScriptTypes)
        {
            sink.Put(script.fileID);
            if (version >= kVersionLargeLocalIDs)
            {
                sink.Align4();
                sink.Put(script.localID);
            }
            else
                sink.Put(static_cast<int32_t>(script.localID));
        }
    }

    sink.Put(static_cast<int32_t>(m_Externals.size()));
    for (const External* external : m_Externals)
    {
        if (version >= kVersionExternalExtraString)
            sink.PutCString("");
        if (version >= kVersionExternalGUID)
        {
            sink.PutWords(external->guid);
            sink.Put(external->type);
        }
        sink.PutCString(external->pathName.c_str());
    }
    if (version >= kVersionExternalGUID)
        sink.PutCString("");
}

size_t SerializedFileWriter::MetadataSizeHint(size_t objects) const
{
    // Only a hint for reserving: a little over what a file of these objects and types stores.
    size_t bytes = 256 + 32 * objects + 16 * m_ScriptTypes.size();
    for (const Type& type : m_Types)
        bytes += 64 + (type.tree != nullptr
                           ? 48 * type.tree->GetNodes().size() + 2 * type.tree->GetStringBuffer().size()
                           : 0);
    for (const External* external : m_Externals)
        bytes += 48 + external->pathName.size();
    return bytes;
}

// Appends every object's bytes, each 8-aligned relative to dataStart, recording where each starts
// (dataBase plus its place in the data area) and how many bytes it stores.
bool SerializedFileWriter::AppendObjectData(dynamic_array<uint8_t>& output, size_t dataStart,
                                            uint64_t dataBase,
                                            const dynamic_array<const StoredObject*>& order,
                                            dynamic_array<uint32_t>& starts,
                                            dynamic_array<uint32_t>& sizes) const
{
    const uint32_t version = m_Settings.version;
    starts.clear();
    sizes.clear();
    for (const StoredObject* object : order)
    {
        // The padding goes in front of an object, so none follows the last one and it never counts
        // in a size. With dataBase 0, objects of 5 and 3 bytes start at 0 and 8.
        while ((output.size() - dataStart) & 7)
            output.push_back(0);
        starts.push_back(static_cast<uint32_t>(dataBase + (output.size() - dataStart)));
        const size_t at = output.size();
        const std::span<const uint8_t> bytes = BytesOf(*object);
        const Type* type = FindType(object->typeID);
        // Without a tree nothing tells where the padding lies, so the bytes are then stored as
        // they came.
        const bool unaligned = !StoresAlignment(version) && type != nullptr && type->tree != nullptr;
        if (unaligned)
        {
            if (CopyWithoutAlignment(type->tree->Root(), bytes.data(), bytes.size(), 0, output) >
                bytes.size())
                return false;
        }
        else
            output.insert(output.end(), bytes.data(), bytes.data() + bytes.size());
        // Measured from the output, since dropping padding can make an object smaller than its
        // input.
        const uint64_t stored = output.size() - at;
        sizes.push_back(static_cast<uint32_t>(stored));
        if (m_Settings.bigEndian)
        {
            // Only the tree tells how wide each value is, so a big-endian write fails for an
            // object without one.
            if (type == nullptr || type->tree == nullptr)
                return false;
            const TypeTree tree = unaligned ? WithoutMetaFlags(*type->tree) : *type->tree;
            if (ReverseStoredBytes(tree.Root(), output.data() + at, stored, 0) > stored)
                return false;
        }
    }
    return true;
}

// Builds the whole file in output, replacing what it held, and leaves it empty on failure. The
// writer itself is not changed, so it can write again.
bool SerializedFileWriter::Write(dynamic_array<uint8_t>& output) const
{
    const uint32_t version = m_Settings.version;
    const bool headerOrder = version >= kVersionHeaderByteOrder;
    dynamic_array<const StoredObject*> order(kMemTempAlloc);
    order.reserve(m_Objects.size());
    for (const StoredObject& object : m_Objects)
        order.push_back(&object);
    // Pointers are sorted, so the objects stay where they are. The stable sort keeps objects with
    // equal IDs in the order they were added.
    std::stable_sort(order.begin(), order.end(),
                     [](const StoredObject* a, const StoredObject* b) { return a->localID < b->localID; });
    size_t dataBytes = 0; // at most, with each object's alignment
    for (const StoredObject* object : order)
        dataBytes += object->size + 7;

    // The file is laid out in place: header, then object data and metadata in the version's order.
    dynamic_array<uint32_t> starts(kMemTempAlloc);
    dynamic_array<uint32_t> sizes(kMemTempAlloc);
    const uint8_t header[kSerializedFileHeaderSize] = {};
    output.clear();
    output.reserve(sizeof(header) + MetadataSizeHint(order.size()) + 16 + dataBytes);
    output.insert(output.end(), header, header + sizeof(header));
    size_t metadataSize = 0;
    uint64_t dataOffset = 0;
    if (headerOrder)
    {
        // Every object stores its bytes as they are, so where each lies is known before the metadata.
        uint64_t offset = 0;
        for (const StoredObject* object : order)
        {
            // This must round as AppendObjectData does. The metadata is written from these values
            // before that call fills both arrays again, so a difference would leave it pointing at
            // the wrong bytes.
            offset = (offset + 7) & ~uint64_t(7);
            starts.push_back(static_cast<uint32_t>(offset));
            sizes.push_back(static_cast<uint32_t>(object->size));
            offset += object->size;
        }
        WriteMetadata(output, starts, sizes, order);
        metadataSize = output.size() - sizeof(header);
        // The data area starts at a multiple of 16 from the file's start: 1001 becomes 1008. The
        // starts count from there.
        while (output.size() & 15)
            output.push_back(0);
        dataOffset = output.size();
        if (!AppendObjectData(output, dataOffset, 0, order, starts, sizes))
        {
            output.clear();
            return false;
        }
    }
    else
    {
        // Older headers store no data offset, so the starts count from the file's beginning and
        // include the header's size.
        if (!AppendObjectData(output, sizeof(header), sizeof(header), order, starts, sizes))
        {
            output.clear();
            return false;
        }
        const size_t metadataStart = output.size();
        // In these versions the byte order leads the metadata instead of sitting in the header,
        // and it counts in the metadata's size.
        output.push_back(m_Settings.bigEndian ? 1 : 0);
        WriteMetadata(output, starts, sizes, order);
        metadataSize = output.size() - metadataStart;
    }
    PutBigEndianWord(output.data(), static_cast<uint32_t>(metadataSize));
    PutBigEndianWord(output.data() + 4, static_cast<uint32_t>(output.size()));
    PutBigEndianWord(output.data() + 8, version);
    // Older versions leave the rest of the header's space zero.
    if (headerOrder)
    {
        PutBigEndianWord(output.data() + 12, static_cast<uint32_t>(dataOffset));
        output[16] = m_Settings.bigEndian ? 1 : 0;
    }
    return true;
}

bool SerializedFileWriter::WriteToPath(const char* path) const
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    // The file is built before the path is opened, so a failed build leaves an existing file
    // untouched.
    if (!Write(bytes))
        return false;
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closes the file even after a short write. The close counts as well, because buffered bytes
    // may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}
