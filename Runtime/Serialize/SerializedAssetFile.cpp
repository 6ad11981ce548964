/*
 * Opens a serialized asset file, turns its metadata into tables of types, objects, script
 * references and external files, and then reads single objects on request. Both InitializeRead
 * overloads end in OpenFromReader, which must succeed before the lookups and ReadObject are of
 * use, since these work from the tables it fills. For an object, ReadObject finds the table entry
 * and its type, then picks the fast native pass when the stored layout equals the current one, or
 * the tolerant pass otherwise. The outcome of that layout comparison is cached in the type entry,
 * so objects of the same type share it.
 */
#include "Runtime/Serialize/SerializedAssetFile.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptComponentLoading.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Serialize/ClassInfoCache.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFileMetadataCursor.h"
#include "Runtime/Transfer/CacheReaderBase.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace
{
constexpr int32_t kScriptComponentClassID = 114;
constexpr int32_t kNativeScriptComponentClassID = 218;
constexpr int64_t kDefaultResourcesScriptLocalID = 12000;
constexpr const char* kDefaultResourcesPath = "library/orvel default resources";
constexpr uint32_t kDefaultResourcesGUID[4] = {0, 0, 14, 0};
// Object positions are kept in 32 bits in the object table, so an object whose end lies above this
// value is refused while the table is read.
constexpr uint32_t kMaximumObjectEnd = 0xFFFFFFFFu;

// The format attribute makes the compiler check the arguments against the format string, as it
// does for printf.
void LogErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogErrorf(const char* format, ...)
{
    // vsnprintf cuts the text to fit and terminates it, so a message longer than 2047 characters
    // loses its tail instead of overrunning the buffer.
    char message[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    ORVEL_LOG_ERROR(message);
}

// Runs one native read over the window that starts at position and is size bytes long. Returns the
// number of bytes consumed, which the caller compares with the stored size, and sets *overrun when
// the reader left the window.
template <typename Transfer>
uint64_t ReadNativePass(Transfer& reader, CacheReaderBase& source, uint64_t position, uint64_t size,
                        Object& object, bool* overrun)
{
    // The choice between plain and swapped reading is made at compile time from the reader type,
    // so each instantiation contains just one of the two virtual calls.
    reader.GetCachedReader().Start(&source, position, size);
    if constexpr (std::is_same_v<Transfer, BinaryStreamReader>)
        object.VirtualTransferRead(reader);
    else
        object.VirtualTransferSwappedRead(reader);
    *overrun = reader.GetCachedReader().IsOutOfBounds();
    // End() gives a position in the source, not a length: an object starting at 1000 whose reading
    // ends at 1040 consumed 40 bytes.
    return reader.GetCachedReader().End() - position;
}
} // namespace

SerializedAssetFile::SerializedAssetFile()
    : m_Types(kMemSerialization), m_Objects(kMemSerialization), m_ObjectLabel(kMemBaseObject),
      m_ScriptTypes(kMemDynamicArray), m_ExternalChunks(kMemDynamicArray)
{
}

// Frees what the object owns: the reader if it was created here, the resource images, the external
// entries and the type trees. Tree pointers handed out by ReadObject and GetStoredTypeTree die
// with it.
SerializedAssetFile::~SerializedAssetFile()
{
    // A reader passed in by the caller is not deleted here and stays the caller's to release.
    if (m_OwnsReader)
    {
        // The read manager keeps files open, buffered, between requests; a file rewritten
        // after this one is released must not be read from the old buffer. Reads run in
        // request order, so the close need not be waited for.
        String path(m_Reader->GetSourceName());
        // The path was copied into a local string first, because the reader that supplied it is
        // gone by the time the close is queued.
        OrvelDelete(static_cast<FileCacherRead*>(m_Reader), kMemFile);
        AsyncReadCloseFileLater(path.c_str());
    }
    // InitializeRead took over these images from its resources argument, so they must come from
    // kMemFile and the caller must not free them as well.
    for (uint8_t* image : m_Resources.images)
        ORVEL_FREE(kMemFile, image);
    for (ExternalFileEntry* chunk : m_ExternalChunks)
    {
        // ResizeExternals constructs every slot of a chunk at once, so the whole chunk is
        // destroyed here, including slots beyond m_ExternalCount.
        for (size_t i = 0; i < kExternalChunkSize; ++i)
            chunk[i].~ExternalFileEntry();
        ORVEL_FREE(kMemSerialization, chunk);
    }
    for (auto& type : m_Types)
        OrvelDelete(type.second.tree, kMemTypeTree);
}

// Drops one reference and deletes the object with the last one, so a caller must not touch it
// afterwards.
void SerializedAssetFile::Release()
{
    // fetch_sub returns the count before the subtraction, hence the comparison with 1. The
    // acquire-release order makes writes done by other holders before their release visible to the
    // thread that runs the destructor.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        OrvelDelete(this, kMemSerialization);
}

// Opens a file by path with a reader that this object creates and owns. On failure the returned
// code is the result and m_OpenError holds the reason and offset.
int32_t SerializedAssetFile::InitializeRead(const char* absolutePath,
                                            const SerializedFileResources& resources, uint64_t blockSize,
                                            int32_t blockCount, uint32_t options, int64_t baseOffset,
                                            int64_t size)
{
    m_Path = String(absolutePath);
    // Stored before the first check that can fail, so the destructor frees the images even when
    // the open does not succeed.
    m_Resources = resources;
    // The block cacher keeps two blocks, whatever count the caller asks for.
    (void)blockCount;
    if (!FileSystemEntry(absolutePath).Exists())
        return Invalid("the file cannot be opened", 0);
    FileCacherRead* reader = OrvelNew<FileCacherRead>(kMemFile, absolutePath, blockSize);
    if (reader == nullptr)
        return Invalid("out of memory for the file reader", 0);
    // Ownership is recorded only once the reader exists; after an earlier failure the destructor
    // finds nothing to delete or close.
    m_Reader = reader;
    m_OwnsReader = true;
    return OpenFromReader(options, baseOffset, size);
}

// Has an effect only on a reader created by the path overload, because the cast to FileCacherRead
// is valid just for that one. EndCompleteRead is its counterpart and follows the same rule.
void SerializedAssetFile::BeginCompleteRead()
{
    if (m_OwnsReader)
        static_cast<FileCacherRead*>(m_Reader)->ReadWholeFile();
}

void SerializedAssetFile::EndCompleteRead()
{
    if (m_OwnsReader)
        static_cast<FileCacherRead*>(m_Reader)->ReleaseWholeFile();
}

// Opens from a reader the caller owns. Only the pointer is kept and later object reads go through
// it, so the source must stay alive as long as objects are read from here.
int32_t SerializedAssetFile::InitializeRead(CacheReaderBase& source, uint32_t options, int64_t baseOffset,
                                            int64_t size)
{
    m_Path = String(source.GetSourceName());
    m_Reader = &source;
    return OpenFromReader(options, baseOffset, size);
}

// Records the reason and offset and returns the failure code, so functions with an integer result
// can return it directly. The bool functions call it for the record and return false themselves.
int32_t SerializedAssetFile::Invalid(const char* reason, uint64_t offset)
{
    m_OpenError.reason = reason;
    m_OpenError.offset = offset;
    return kSerializedFileInvalid;
}

// Reads bytes straight from the source after checking the range against its length. It returns
// false, with the destination untouched, when the range does not fit.
bool SerializedAssetFile::ReadStored(uint64_t position, void* destination, uint64_t size) const
{
    uint64_t length = m_Reader->GetLength();
    // Compared by subtraction because position + size could wrap around. With a length of 100,
    // position 90 and size 20, the test is 20 > 10 and the read is refused.
    if (position > length || size > length - position)
        return false;
    // An empty read succeeds without reaching the reader, even at position == length.
    if (size > 0)
        m_Reader->DirectRead(destination, position, size);
    return true;
}

// Performs the whole open in dependent steps: the header gives the layout, the layout locates the
// byte-order flag and the metadata, and the parsed tables are checked before the last two steps
// index into them.
int32_t SerializedAssetFile::OpenFromReader(uint32_t options, int64_t baseOffset, int64_t size)
{
    m_BaseOffset = baseOffset;
    // A negative size means the whole source. The count runs from the start of the source rather
    // than from baseOffset, which is why the header check below compares base with it.
    m_BytesAvailable = size < 0 ? m_Reader->GetLength() : static_cast<uint64_t>(size);
    m_Options = options | kSerializedFileReadOptions;
    m_ByteSwapped = (options & kSwapEndianess) != 0;
    if (baseOffset < 0)
        return Invalid("negative base offset", 0);
    const uint64_t base = static_cast<uint64_t>(baseOffset);
    // The first comparison also protects the second: with fewer bytes than a header, the unsigned
    // subtraction would wrap to a huge number and let any base through.
    if (m_BytesAvailable < kSerializedFileHeaderSize || base > m_BytesAvailable - kSerializedFileHeaderSize)
        return Invalid("fewer than 20 bytes for the header", 0);

    uint8_t headerBytes[kSerializedFileHeaderSize];
    if (!ReadStored(base, headerBytes, sizeof(headerBytes)))
        return Invalid("the header cannot be read", 0);
    SerializedFileHeader header = DecodeSerializedFileHeader(headerBytes);
    SerializedFileOpenResult result =
        CheckSerializedFileHeader(header, base, m_BytesAvailable, m_Layout, m_OpenError);
    // The header check fills m_OpenError itself, so its result is passed on unchanged.
    if (result != kSerializedFileOpened)
        return result;

    // From kVersionHeaderByteOrder on, the flag is part of the header; for earlier versions it is
    // a single byte at the offset the layout gives.
    uint8_t byteOrder = header.byteOrder;
    if (m_Layout.version < kVersionHeaderByteOrder &&
        !ReadStored(base + m_Layout.byteOrderOffset, &byteOrder, 1))
        return Invalid("the byte-order flag cannot be read", m_Layout.byteOrderOffset);
    if (byteOrder > 1)
        return Invalid("byte-order flag is neither 0 nor 1", m_Layout.byteOrderOffset);
    // The file's own flag replaces the value taken from the options. The swap bit is cleared from
    // m_Options so that m_ByteSwapped alone decides, and ReadObject adds the bit back when it is
    // needed.
    m_ByteSwapped = byteOrder == 1;
    m_Options &= ~uint32_t(kSwapEndianess);

    // The metadata is read in one block into a temporary buffer, which lives until this function
    // returns; the cursor walks over that buffer.
    dynamic_array<uint8_t> metadata(kMemSerialization);
    if (!metadata.resize_uninitialized(m_Layout.metadataSize) ||
        !ReadStored(base + m_Layout.metadataStart, metadata.data(), m_Layout.metadataSize))
        return Invalid("the metadata block cannot be read", m_Layout.metadataStart);
    SerializedFileMetadataCursor cursor(metadata.data(), metadata.size(), m_ByteSwapped,
                                        m_Layout.metadataStart);
    if (!ParseMetadata(cursor))
        return Invalid(cursor.GetFailReason() != nullptr ? cursor.GetFailReason() : "invalid metadata",
                       cursor.GetFailReason() != nullptr ? cursor.GetFailOffset() : cursor.GetFileOffset());
    // Must come before the steps below: it proves that stored script-type indices lie inside
    // m_ScriptTypes, which PatchClassIDs indexes without a check of its own.
    if (!CheckObjectTypes())
        return kSerializedFileInvalid;
    // For these versions the script reference is taken from the data of each script component.
    // PatchClassIDs runs last because it needs the resulting indices.
    if (m_Layout.version <= kVersionBlobTypeTrees && !ExtractScriptReferences())
        return kSerializedFileInvalid;
    PatchClassIDs();
    return kSerializedFileOpened;
}

// Reads the metadata sections in stored order. Each section starts where the previous one ended,
// so none can be left out or moved, and the version decides which ones are present.
bool SerializedAssetFile::ParseMetadata(SerializedFileMetadataCursor& cursor)
{
    const uint32_t version = m_Layout.version;
    if (version >= kVersionEngineVersionString)
    {
        size_t length;
        const char* text = cursor.ReadCString(length);
        m_EngineVersion = String(text, length);
    }
    if (version >= kVersionBuildTarget)
    {
        if (!cursor.Read(m_BuildTarget, "build target passes the metadata end"))
            return false;
        // A file built for another target is refused here, before any of its types or objects are
        // read.
        if (m_BuildTarget != kSerializedFileBuildTarget)
        {
            LogErrorf(
                "The file can not be loaded because it was created for another build target that is not "
                "compatible with this platform.\nPlease make sure to build AssetBundles using the build "
                "target platform that it is used by.\nFile's Build target is: %d\n",
                m_BuildTarget);
            return cursor.Fail("build target is not this platform's");
        }
    }
    if (!ReadTypes(cursor))
        return false;
    // Versions in this range have four bytes between the types and the object table; they must be
    // stepped over or the object count would be read from the wrong place.
    if (version >= kVersionEngineVersionString && version < kVersionLargeLocalIDs &&
        !cursor.Skip(4, "field after the types passes the metadata end"))
        return false;
    // The engine version is checked only now because the check depends on whether there are
    // objects and whether type trees are present.
    if (!ReadObjectTable(cursor) || !CheckEngineVersion())
        return false;
    if (version >= kVersionScriptTypeIndex && !ReadScriptTypes(cursor))
        return false;
    if (!ReadExternals(cursor))
        return false;
    // The string that ends the metadata is read past and its value dropped.
    if (version >= kVersionExternalGUID)
    {
        size_t length;
        cursor.ReadCString(length);
    }
    return true;
}

// Fills m_Types, one entry per type ID, with script ID, hash and tree as far as the version stores
// them. Without type trees the entries keep a null tree, and their objects are later read
// natively.
bool SerializedAssetFile::ReadTypes(SerializedFileMetadataCursor& cursor)
{
    const uint32_t version = m_Layout.version;
    int32_t count;
    if (version >= kVersionTypeTreesFlag)
    {
        // The 20 passed to CheckCount is the least one type can take: a 4-byte type ID and a
        // 16-byte hash. The script ID and the tree come on top for types that have them.
        uint8_t present;
        if (!cursor.Read(present, "type-trees flag passes the metadata end") ||
            !cursor.Read(count, "type count passes the metadata end") ||
            !cursor.CheckCount(count, 20, "type count exceeds the metadata"))
            return false;
        m_TypeTreesPresent = present != 0;
    }
    else
    {
        if (!cursor.Read(count, "type count passes the metadata end") ||
            !cursor.CheckCount(count, 12, "type count exceeds the metadata"))
            return false;
        // Files of these versions have no flag; listing any type at all means that the trees are
        // there.
        m_TypeTreesPresent = count > 0;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t typeID;
        if (!cursor.Read(typeID, "type ID passes the metadata end"))
            return false;
        // The pointer is good only until the next insertion into m_Types, so it is fetched anew in
        // each round and not kept.
        SerializedTypeEntry* type = FindOrCreateType(typeID);
        if (type == nullptr)
            return cursor.Fail("out of memory for the type list");
        if (version >= kVersionTypeTreesFlag)
        {
            // Only negative type IDs, those of script types, have a script ID in front of the
            // hash. Reading it for others would shift everything after it.
            if (typeID < 0 && !cursor.ReadWords(type->scriptID, "script ID passes the metadata end"))
                return false;
            if (!cursor.ReadWords(type->typeHash, "type hash passes the metadata end"))
                return false;
        }
        if (!m_TypeTreesPresent)
            continue;
        TypeTree* tree = OrvelNew<TypeTree>(kMemTypeTree, kMemTypeTree);
        if (tree == nullptr ||
            !cursor.ReadTypeTree(*tree, static_cast<int32_t>(version), "malformed type tree"))
        {
            OrvelDelete(tree, kMemTypeTree);
            return cursor.Fail("out of memory for a type tree");
        }
        OrvelDelete(type->tree, kMemTypeTree); // a repeated type ID keeps its last tree
        type->tree = tree;
    }
    return true;
}

// Appends one entry per object in file order. FindObject searches the table by halving, so it
// depends on the local IDs being in ascending order.
bool SerializedAssetFile::ReadObjectTable(SerializedFileMetadataCursor& cursor)
{
    const uint32_t version = m_Layout.version;
    const bool largeIDs = version >= kVersionLargeLocalIDs;
    // The least size of one stored entry: 24 bytes with an 8-byte local ID, 20 with a 4-byte one,
    // and one more where the extra byte exists. Alignment padding is not counted, since an entry
    // may need none.
    const size_t minimumEntry = largeIDs ? (version >= kVersionExtraObjectByte ? 25 : 24) : 20;
    int32_t count;
    if (!cursor.Read(count, "object count passes the metadata end") ||
        !cursor.CheckCount(count, minimumEntry, "object count exceeds the metadata"))
        return false;
    if (!m_Objects.reserve(static_cast<size_t>(count)))
        return cursor.Fail("out of memory for the object table");
    for (int32_t i = 0; i < count; ++i)
    {
        int64_t localID;
        if (largeIDs)
        {
            // Entries with 8-byte IDs start aligned, so padding left by the entry before, for
            // example after its extra byte, is skipped first.
            if (!cursor.Align("object entry passes the metadata end") ||
                !cursor.Read(localID, "object entry passes the metadata end"))
                return false;
        }
        else
        {
            int32_t shortID;
            if (!cursor.Read(shortID, "object entry passes the metadata end"))
                return false;
            localID = shortID;
        }
        uint32_t byteStart;
        ObjectTableEntry entry;
        // Defaults for versions that store neither field; -1 stands for no script type.
        entry.scriptTypeIndex = -1;
        entry.extraByte = 0;
        if (!cursor.Read(byteStart, "object entry passes the metadata end") ||
            !cursor.Read(entry.byteSize, "object entry passes the metadata end") ||
            !cursor.Read(entry.typeID, "object entry passes the metadata end") ||
            !cursor.Read(entry.classID, "object entry passes the metadata end"))
            return false;
        // Older versions have two bytes in this place that are not used, but they must still be
        // skipped to reach the next entry.
        bool tail = version >= kVersionScriptTypeIndex
                        ? cursor.Read(entry.scriptTypeIndex, "object entry passes the metadata end")
                        : cursor.Skip(2, "object entry passes the metadata end");
        if (!tail || (version >= kVersionExtraObjectByte &&
                      !cursor.Read(entry.extraByte, "object entry passes the metadata end")))
            return false;
        // Stored starts are relative to the data area. With dataOffset 4096, byteStart 256 and
        // byteSize 100, the object covers 4352 up to 4452. The base offset is not included; the
        // read functions add it.
        const uint64_t start = m_Layout.dataOffset + byteStart;
        const uint64_t end = start + entry.byteSize;
        // Keeping the end within 32 bits also keeps the start within them, so the cast below loses
        // nothing.
        if (end > kMaximumObjectEnd)
            return cursor.Fail("object passes 4 GB");
        if (end > m_Layout.objectLimit)
        {
            cursor.Fail(m_Layout.version >= kVersionHeaderByteOrder ? "object passes the file size"
                                                                    : "object runs into the metadata block");
            return false;
        }
        entry.start = static_cast<uint32_t>(start);
        m_Objects.push_back({localID, entry});
    }
    return true;
}

// Fills the list that the scriptTypeIndex of the object entries points into. The count is checked
// against 12 or 8 bytes per entry: a 4-byte file ID plus a local ID of 8 or 4 bytes.
bool SerializedAssetFile::ReadScriptTypes(SerializedFileMetadataCursor& cursor)
{
    const bool largeIDs = m_Layout.version >= kVersionLargeLocalIDs;
    int32_t count;
    if (!cursor.Read(count, "script-type count passes the metadata end") ||
        !cursor.CheckCount(count, largeIDs ? 12 : 8, "script-type count exceeds the metadata") ||
        !m_ScriptTypes.resize_uninitialized(static_cast<size_t>(count)))
        return false;
    for (ScriptTypeReference& script : m_ScriptTypes)
    {
        if (!cursor.Read(script.fileID, "script type passes the metadata end"))
            return false;
        if (largeIDs)
        {
            if (!cursor.Align("script type passes the metadata end") ||
                !cursor.Read(script.localID, "script type passes the metadata end"))
                return false;
        }
        else
        {
            int32_t shortID;
            if (!cursor.Read(shortID, "script type passes the metadata end"))
                return false;
            script.localID = shortID;
        }
    }
    return true;
}

// Reads the external files in order. The position matters, because a script's fileID of 1 means
// the first of them.
bool SerializedAssetFile::ReadExternals(SerializedFileMetadataCursor& cursor)
{
    const uint32_t version = m_Layout.version;
    int32_t count;
    // With a GUID an entry takes at least 21 bytes: 16 for the GUID, 4 for the type and 1 for the
    // terminator of an empty path. Older entries may be a lone terminator.
    if (!cursor.Read(count, "external count passes the metadata end") ||
        !cursor.CheckCount(count, version >= kVersionExternalGUID ? 21 : 1,
                           "external count exceeds the metadata"))
        return false;
    if (!ResizeExternals(static_cast<size_t>(count)))
        return cursor.Fail("out of memory for the external references");
    for (int32_t i = 0; i < count; ++i)
    {
        ExternalFileEntry& external = External(static_cast<size_t>(i));
        size_t length;
        // The additional string is stored before the GUID; it is read only to get past it.
        if (version >= kVersionExternalExtraString)
            cursor.ReadCString(length);
        if (version >= kVersionExternalGUID &&
            (!cursor.ReadWords(external.guid, "external reference passes the metadata end") ||
             !cursor.Read(external.type, "external reference passes the metadata end")))
            return false;
        const char* path = cursor.ReadCString(length);
        external.pathName = String(path, length);
    }
    return true;
}

// Checks the links from objects to types and script types, so that later code can follow them.
bool SerializedAssetFile::CheckObjectTypes()
{
    for (const auto& [localID, entry] : m_Objects)
    {
        // An empty type list is accepted with any type ID; ReadObject then creates the missing
        // entry, which has no tree.
        if (!m_Types.empty() && FindType(entry.typeID) == nullptr)
        {
            Invalid("an object names a type that the type list lacks", 0);
            return false;
        }
        if (entry.scriptTypeIndex < -1 || entry.scriptTypeIndex >= static_cast<int32_t>(m_ScriptTypes.size()))
        {
            Invalid("an object's script-type index is outside the script-type list", 0);
            return false;
        }
    }
    return true;
}

// Decides whether objects may be read by layout alone. Without type trees there is nothing to
// compare the stored layout with, so the file must come from this very engine version. Files with
// trees, files without objects and opens with the any-version option skip the test.
bool SerializedAssetFile::CheckEngineVersion()
{
    if (m_Objects.empty() || m_TypeTreesPresent || (m_Options & kSerializedFileAnyVersionHidden))
        return true;
    const char* version = m_EngineVersion.c_str();
    const char* lineBreak = std::strchr(version, '\n');
    // Where the version text contains a line break, only the part after it counts and must equal
    // the engine revision. Otherwise the whole text must equal the engine version.
    bool accepted = lineBreak != nullptr ? std::strcmp(lineBreak + 1, kSerializedFileEngineRevision) == 0
                                         : std::strcmp(version, kSerializedFileEngineVersion) == 0;
    if (accepted)
        return true;
    LogErrorf("Invalid serialized file version. File: \"%s\". Expected version: 5.3.1f1. Actual version: %s.",
              m_Path.c_str(), version);
    Invalid("engine version of a file without type trees is not this engine's", kSerializedFileHeaderSize);
    return false;
}

// Finds the script reference inside the data of each script component, collects the distinct ones
// in m_ScriptTypes and stores the index in the object entry, as newer files do in their metadata.
// One component that cannot be resolved fails the open.
bool SerializedAssetFile::ExtractScriptReferences()
{
    for (auto& [localID, entry] : m_Objects)
    {
        if (entry.classID != kScriptComponentClassID)
            continue;
        const SerializedTypeEntry* type = FindType(entry.typeID);
        uint64_t offset = 0;
        bool found = false;
        if (type != nullptr && type->tree != nullptr)
        {
            // Adds up the sizes of the fields in front of m_Script to get its offset in the
            // object. A field of variable size (-1) ends the search, since nothing behind it has a
            // fixed offset.
            TypeTreeIterator child = type->tree->Root().FirstChild();
            for (; !child.IsNull(); child = child.NextSibling())
            {
                const TypeTreeNode& node = child.GetNode();
                if (node.m_ByteSize == -1)
                    break;
                if (std::strcmp(child.Name(), "m_Script") == 0)
                {
                    found = true;
                    break;
                }
                offset += static_cast<uint32_t>(node.m_ByteSize);
                // Rounds up to a multiple of four after a field that asks for it. A 12-byte field
                // followed by an aligned 1-byte field gives 12, then 13, then 16.
                if (node.m_MetaFlag & kAlignBytesFlag)
                    offset = (offset + 3) & ~uint64_t(3);
            }
        }
        // The 8 bytes of the reference must lie inside the object, not merely inside the file. The
        // limit of 0x7FFF entries keeps each index within the int16_t it is cast to below.
        int32_t reference[2];
        if (!found || offset + sizeof(reference) > entry.byteSize ||
            !ReadStored(m_BaseOffset + entry.start + offset, reference, sizeof(reference)) ||
            m_ScriptTypes.size() >= 0x7FFF)
        {
            ORVEL_LOG_ERROR("Script extraction failure");
            Invalid("script extraction failure", entry.start);
            return false;
        }
        // ReadStored delivers the bytes as they are in the file, so both halves are swapped here
        // when the file's byte order differs.
        ScriptTypeReference script = {m_ByteSwapped ? ByteSwapped(reference[0]) : reference[0],
                                      m_ByteSwapped ? ByteSwapped(reference[1]) : reference[1]};
        // A linear search lets components with the same script share one entry; only an unseen
        // reference is appended.
        size_t index = 0;
        while (index < m_ScriptTypes.size() && (m_ScriptTypes[index].fileID != script.fileID ||
                                                m_ScriptTypes[index].localID != script.localID))
            ++index;
        if (index == m_ScriptTypes.size() && m_ScriptTypes.push_back(script) == nullptr)
        {
            Invalid("out of memory for the script types", 0);
            return false;
        }
        entry.scriptTypeIndex = static_cast<int16_t>(index);
    }
    return true;
}

// Replaces certain stored class IDs with the ones used from here on. The type ID is left alone, so
// the stored type tree is still found under it.
void SerializedAssetFile::PatchClassIDs()
{
    for (auto& [localID, entry] : m_Objects)
    {
        switch (entry.classID)
        {
        case kScriptComponentClassID:
        {
            if (entry.scriptTypeIndex < 0)
                break;
            // fileID counts from 1 and indexes the externals after subtracting 1. Values of 0 or
            // below and values above m_ExternalCount name no external, so they leave the object
            // unchanged.
            const ScriptTypeReference& script = m_ScriptTypes[entry.scriptTypeIndex];
            if (script.fileID <= 0 || static_cast<size_t>(script.fileID) > m_ExternalCount ||
                script.localID != kDefaultResourcesScriptLocalID)
                break;
            const ExternalFileEntry& external = External(static_cast<size_t>(script.fileID - 1));
            // Either the path or the GUID is enough to recognise the default resources file.
            if (std::strcmp(external.pathName.c_str(), kDefaultResourcesPath) == 0 ||
                std::equal(external.guid, external.guid + 4, kDefaultResourcesGUID))
            {
                // The object no longer counts as a script component, so its script index goes too;
                // GetProduceInfo then reports no script for it.
                entry.classID = kNativeScriptComponentClassID;
                entry.scriptTypeIndex = -1;
            }
            break;
        }
        case 241:
            entry.classID = 240;
            break;
        case 243:
            entry.classID = 273;
            break;
        case 245:
            entry.classID = 272;
            break;
        case 1012:
            entry.classID = 1011;
            break;
        default:
            break;
        }
    }
}

// Returns the entry for a type ID, inserting an empty one if there is none, or null when memory
// runs out. Inserting at the lower bound keeps m_Types sorted, on which both searches depend. An
// insertion can move the entries, so older pointers must not be used after it.
SerializedTypeEntry* SerializedAssetFile::FindOrCreateType(int32_t typeID)
{
    auto it = std::lower_bound(m_Types.begin(), m_Types.end(), typeID,
                               [](const auto& type, int32_t id) { return type.first < id; });
    if (it != m_Types.end() && it->first == typeID)
        return &it->second;
    auto* inserted = m_Types.insert(it, {typeID, SerializedTypeEntry()});
    return inserted != nullptr ? &inserted->second : nullptr;
}

const SerializedTypeEntry* SerializedAssetFile::FindType(int32_t typeID) const
{
    auto it = std::lower_bound(m_Types.begin(), m_Types.end(), typeID,
                               [](const auto& type, int32_t id) { return type.first < id; });
    return it != m_Types.end() && it->first == typeID ? &it->second : nullptr;
}

// Returns null for an unknown ID. Although const, it updates m_LastFoundObject, so that a run of
// lookups in table order needs no search.
const ObjectTableEntry* SerializedAssetFile::FindObject(int64_t localID) const
{
    // Objects are mostly asked for in table order: try the one after the last found first.
    size_t next = m_LastFoundObject + 1;
    if (next < m_Objects.size() && m_Objects[next].first == localID)
    {
        m_LastFoundObject = next;
        return &m_Objects[next].second;
    }
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                               [](const auto& object, int64_t id) { return object.first < id; });
    // A miss leaves the remembered position alone, so the next lookup in sequence can still take
    // the short way.
    if (it == m_Objects.end() || it->first != localID)
        return nullptr;
    m_LastFoundObject = static_cast<size_t>(it - m_Objects.begin());
    return &it->second;
}

// Grows the storage in chunks of constructed entries and sets the count. Existing entries never
// move, so references to them stay valid while the list grows. On failure the count is unchanged,
// and chunks added before the failure remain owned by m_ExternalChunks.
bool SerializedAssetFile::ResizeExternals(size_t count)
{
    while (m_ExternalChunks.size() * kExternalChunkSize < count)
    {
        void* memory =
            ORVEL_MALLOC_ALIGNED(kMemSerialization, sizeof(ExternalFileEntry) * kExternalChunkSize, 16);
        if (memory == nullptr)
            return false;
        ExternalFileEntry* chunk = static_cast<ExternalFileEntry*>(memory);
        for (size_t i = 0; i < kExternalChunkSize; ++i)
            new (chunk + i) ExternalFileEntry();
        if (m_ExternalChunks.push_back(chunk) == nullptr)
        {
            // The chunk is not in the list yet, so the destructor would not find it; it has to be
            // taken apart here.
            for (size_t i = 0; i < kExternalChunkSize; ++i)
                chunk[i].~ExternalFileEntry();
            ORVEL_FREE(kMemSerialization, chunk);
            return false;
        }
    }
    m_ExternalCount = count;
    return true;
}

// Splits the index into chunk and slot; with 16 entries to a chunk, index 35 would be slot 3 of
// chunk 2. There is no range check, so index must be below the external count.
ExternalFileEntry& SerializedAssetFile::External(size_t index) const
{
    return m_ExternalChunks[index / kExternalChunkSize][index % kExternalChunkSize];
}

const ExternalFileEntry& SerializedAssetFile::GetExternalReference(size_t index) const
{
    return External(index);
}

// Appends a copy without looking for an equal entry. The new external is the one a fileID equal to
// the new count refers to. If the storage cannot grow, the list stays as it was.
void SerializedAssetFile::AddExternalReference(const ExternalFileEntry& entry)
{
    size_t index = m_ExternalCount;
    if (!ResizeExternals(index + 1))
        return;
    ExternalFileEntry& added = External(index);
    added.pathName = entry.pathName;
    added.type = entry.type;
    std::copy(entry.guid, entry.guid + 4, added.guid);
}

// Gives what is needed to create the object before it is read. For an unknown ID it returns false
// and leaves the outputs untouched; an object without a script type gets the reference {-1, 0}.
bool SerializedAssetFile::GetProduceInfo(int64_t localID, int32_t* classID, ScriptTypeReference* script,
                                         int32_t* label) const
{
    const ObjectTableEntry* entry = FindObject(localID);
    if (entry == nullptr)
        return false;
    *classID = entry->classID;
    *script =
        entry->scriptTypeIndex >= 0 ? m_ScriptTypes[entry->scriptTypeIndex] : ScriptTypeReference{-1, 0};
    *label = m_ObjectLabel;
    return true;
}

// Appends to the outputs without clearing them. Objects whose class is unknown or has no factory
// are left out, so there may be fewer IDs than table entries.
void SerializedAssetFile::GetAllFileIDs(dynamic_array<int64_t>& output,
                                        dynamic_array<int32_t>* classIDs) const
{
    output.reserve(output.size() + m_Objects.size());
    if (classIDs != nullptr)
        classIDs->reserve(classIDs->size() + m_Objects.size());
    ClassInfoCache classes;
    for (const auto& [localID, entry] : m_Objects)
    {
        const ClassInfo* info = classes.Find(entry.classID);
        if (info == nullptr || info->factory == nullptr)
            continue;
        // Both arrays grow together, so the added IDs and class IDs correspond one to one.
        output.push_back(localID);
        if (classIDs != nullptr)
            classIDs->push_back(entry.classID);
    }
}

// Returns null when the object, its type entry or its tree does not exist. The tree still belongs
// to this object.
const TypeTree* SerializedAssetFile::GetStoredTypeTree(int64_t localID) const
{
    const ObjectTableEntry* entry = FindObject(localID);
    const SerializedTypeEntry* type = entry != nullptr ? FindType(entry->typeID) : nullptr;
    return type != nullptr ? type->tree : nullptr;
}

// Delivers the stored bytes unchanged, in the file's byte order. When it returns false after the
// resize, the content of bytes is not meaningful.
bool SerializedAssetFile::ReadObjectBytes(int64_t localID, dynamic_array<uint8_t>& bytes) const
{
    const ObjectTableEntry* entry = FindObject(localID);
    return entry != nullptr && bytes.resize_uninitialized(entry->byteSize) &&
           ReadStored(static_cast<uint64_t>(m_BaseOffset) + entry->start, bytes.data(), entry->byteSize);
}

// Fills an already created object from its stored data. If the object or its type entry cannot be
// had, it returns early with *didTolerantRead false and *storedTree not written. A layout mismatch
// is logged and noted as damage, but the object keeps what was read.
void SerializedAssetFile::ReadObject(int64_t localID, int32_t mode, bool persistent,
                                     const TypeTree** storedTree, bool* didTolerantRead, Object& object)
{
    *didTolerantRead = false;
    const ObjectTableEntry* entry = FindObject(localID);
    if (entry == nullptr)
        return;
    // Creates the entry if the file listed no types; its tree is null, which leads to the native
    // pass.
    SerializedTypeEntry* type = FindOrCreateType(entry->typeID);
    if (type == nullptr)
        return;
    // The swap bit was removed from m_Options at open time, so it is added here from
    // m_ByteSwapped. Mode 1 marks loading on the preload thread.
    uint32_t options = m_Options | kReadWriteFromSerializedFile | (m_ByteSwapped ? kSwapEndianess : 0u) |
                       (mode == 1 ? kLoadingOnPreloadThread : 0u);
    object.SetIsPersistent(persistent);
    const uint64_t position = static_cast<uint64_t>(m_BaseOffset) + entry->start;
    const uint64_t size = entry->byteSize;
    bool overrun = false;
    if (StoredLayoutMatches(*type, *entry, mode, object))
    {
        uint64_t read;
        if (m_ByteSwapped)
        {
            SwappedBinaryStreamReader reader(options, object.GetMemoryLabel());
            read = ReadNativePass(reader, *m_Reader, position, size, object, &overrun);
        }
        else
        {
            BinaryStreamReader reader(options, object.GetMemoryLabel());
            read = ReadNativePass(reader, *m_Reader, position, size, object, &overrun);
        }
        // A native pass must consume exactly the stored size. Reading 44 of 48 bytes is a mismatch
        // too, although no bound was crossed.
        if (read != size || overrun)
        {
            ReportMismatch(entry->classID, entry->byteSize, read, object);
            NoteDamage(localID, *entry, read, overrun);
        }
    }
    else
    {
        TolerantBinaryReader reader;
        reader
            .Init(type->tree->Root(), static_cast<int64_t>(position), static_cast<int64_t>(size), options,
                  object.GetMemoryLabel())
            .Start(m_Reader, position, size);
        // Only this path resets the object first; the native pass works on the object as it was
        // handed in.
        object.Reset();
        object.VirtualTransferSafeRead(reader);
        overrun = reader.GetCachedReader().IsOutOfBounds();
        uint64_t read = reader.GetCachedReader().End() - position;
        // Unlike the native pass, only leaving the object's bounds counts as damage here; a byte
        // count that differs from the size is not reported.
        if (overrun)
        {
            // The reported count is raised to at least size + 1, so that the message never shows
            // equal numbers: for a 40-byte object it says 41 or more. NoteDamage gets the
            // unaltered count.
            ReportMismatch(entry->classID, entry->byteSize, std::max(read, size + 1), object);
            NoteDamage(localID, *entry, read, true);
        }
        *didTolerantRead = true;
    }
    *storedTree = type->tree;
    if (m_Options & kSerializedFileAnyVersionHidden)
        object.SetHideFlags(Object::kHideFlagsMask);
}

// Tells whether the native pass may be used. In layoutState, -1 means not compared yet, 0 equal
// and 1 different, so a tree is built for comparison once per type and not for every object.
bool SerializedAssetFile::StoredLayoutMatches(SerializedTypeEntry& type, const ObjectTableEntry& entry,
                                              int32_t mode, Object& object)
{
    // Without a stored tree the tolerant pass has nothing to follow, so the native pass is the
    // only choice.
    if (type.tree == nullptr)
        return true;
    if (!m_TypeTreesPresent)
        return type.layoutState == 0;
    // Script types are stored under type IDs of their own (negative), one per script.
    if (entry.typeID < 0 && entry.classID == kScriptComponentClassID &&
        object.GetClassID() == kScriptComponentClassID)
        return ScriptLayoutMatches(type, object, mode);
    // The comparison is made only with an object whose class is the stored type. If the class ID
    // was replaced at open time the two differ, the state stays -1 and the object is read
    // tolerantly.
    if (object.GetClassID() == entry.typeID && type.layoutState == -1)
    {
        TypeTree current(kMemTypeTree);
        GenerateObjectTypeTree(object, current, m_Options | kBuildTypeTreeForComparison);
        type.layoutState = TypeTree::Equals(current.Root(), type.tree->Root()) ? 0 : 1;
    }
    return type.layoutState == 0;
}

// A script component's layout is its script class's, known once the stored
// script reference resolves. Only a component produced with that reference
// and not bound yet (or bound ahead of its read, for a reference to it) is
// compared: where the layouts match it is bound to that script here, and the
// read keeps the binding, so the comparison holds for the data read.
// Everything else (a missing or unloaded script, an unusable class, a
// component already bound and read) is read tolerantly, as before.
bool SerializedAssetFile::ScriptLayoutMatches(SerializedTypeEntry& type, Object& behaviour, int32_t mode)
{
    const ScriptComponentLoading* scripts = GetScriptComponentLoading();
    if (scripts == nullptr)
        return false;
    // Found only when loaded already (as a scene's scripts are); one still to be
    // produced is left to the read, which loads it as before.
    uint64_t serial = 0;
    Object* script = scripts->scriptToCompare(behaviour, mode == 1 ? kFindOnLoadingThread : 0, serial);
    if (script == nullptr)
        return false;
    // layoutState holds for one script only, the one whose serial is in layoutScript. Another
    // serial forces a new comparison; a layout that could not be generated is remembered as
    // different.
    if (type.layoutScript != serial)
    {
        TypeTree current(kMemTypeTree);
        const bool generated =
            scripts->generateLayout(behaviour, *script, current, m_Options | kBuildTypeTreeForComparison);
        type.layoutState = generated && TypeTree::Equals(current.Root(), type.tree->Root()) ? 0 : 1;
        type.layoutScript = serial;
    }
    // Returning before the bind leaves the component unbound when its layout differs, and the
    // tolerant pass takes over.
    if (type.layoutState != 0)
        return false;
    scripts->bindBeforeRead(behaviour, *script);
    return true;
}

// Keeps the details of the first damaged object only; later ones are still logged by
// ReportMismatch but do not replace it.
void SerializedAssetFile::NoteDamage(int64_t localID, const ObjectTableEntry& entry, uint64_t read,
                                     bool overran)
{
    if (m_Damaged)
        return;
    m_Damaged = true;
    m_FirstDamage = SerializedObjectDamage{localID, entry.classID, entry.byteSize, read, overran};
}

// Logs a size mismatch, with separate wording for script components and built-in classes. It
// changes nothing; the damage record is made by NoteDamage.
void SerializedAssetFile::ReportMismatch(int32_t classID, uint32_t expected, uint64_t read,
                                         Object& object) const
{
    if (classID == kScriptComponentClassID)
    {
        std::string name = "script unknown or not yet loaded";
        const ScriptComponentLoading* scripts = GetScriptComponentLoading();
        String scriptName;
        // The class ID comes from the file's table, so the object itself is checked as well before
        // its script is asked for a name. If no name is found, the general text remains.
        if (object.GetClassID() == kScriptComponentClassID && scripts != nullptr &&
            scripts->referencedScriptClassName(object, scriptName))
            name = std::string("probably ") + scriptName.c_str() + "?";
        LogErrorf(
            "A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but "
            "expected %d bytes)\nDid you #ifdef ORVEL_EDITOR a section of your serialized properties in any "
            "of your scripts?",
            name.c_str(), static_cast<int32_t>(read), static_cast<int32_t>(expected));
        return;
    }
    const char* name = Object::ClassNameOfID(classID);
    // A class ID without a name yields null, which must not be passed to %s, so an empty text is
    // used.
    LogErrorf("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
              name != nullptr ? name : "", static_cast<int32_t>(read), static_cast<int32_t>(expected));
}
