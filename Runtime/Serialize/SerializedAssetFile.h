#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Transfer/TypeTree.h"

#include <atomic>
#include <cstdint>
#include <utility>

class CacheReaderBase;
class Object;
class SerializedFileMetadataCursor;

// One stored type of a file: its hashes and, when the file has type trees,
// its stored tree (owned). layoutState: -1 not compared with the class's
// current layout yet, 0 equal, 1 different. A script component's layout is
// its script class's: layoutState then holds for the script record whose
// serial is layoutScript (0: none compared yet).
struct SerializedTypeEntry
{
    uint32_t scriptID[4] = {};
    uint32_t typeHash[4] = {};
    TypeTree* tree = nullptr;
    int32_t layoutState = -1;
    uint64_t layoutScript = 0;
};

// One object of the object table. start is a file offset (data offset added).
struct ObjectTableEntry
{
    uint32_t start;
    uint32_t byteSize;
    int32_t typeID;
    int16_t classID;
    int16_t scriptTypeIndex; // -1: none
    uint8_t extraByte;       // stored from version 15 on; nothing depends on it
};

// The first object of a file whose read did not match its stored size: it
// read past its stored bytes (overran) or, read natively, fewer of them.
struct SerializedObjectDamage
{
    int64_t localID = 0;
    int32_t classID = -1;
    uint32_t storedSize = 0;
    uint64_t readSize = 0;
    bool overran = false;
};

// The script class an object uses: file ID 0 this file, n external reference n.
struct ScriptTypeReference
{
    int32_t fileID;
    int64_t localID;
};

// Another file this file's references name.
struct ExternalFileEntry
{
    String pathName;
    int32_t type = 0;
    uint32_t guid[4] = {};
};

// The side-file images handed to the native reads of a file's objects:
// index 0 "resG", 1 "res", 2 "resS" (never filled). Each is null or a whole
// file read into memory under the File label; the serialized file frees them.
struct SerializedFileResources
{
    uint8_t* images[3] = {};
    uint64_t sizes[3] = {};
};

// One open serialized file: header, metadata, type table, object table,
// script types and external references are read when it opens; objects are
// read one at a time afterwards. Not locked: the owner serialises all use;
// only the reference count is atomic. Create with OrvelNew under the
// Serialization label and end with Release.
class SerializedAssetFile
{
public:
    SerializedAssetFile();
    ~SerializedAssetFile();
    SerializedAssetFile(const SerializedAssetFile&) = delete;
    SerializedAssetFile& operator=(const SerializedAssetFile&) = delete;

    // Opens the file at absolutePath, read in blocks through the asynchronous
    // read manager, which must be running. size -1: the file's length.
    // Answers 0 opened, 1 too new, -1 invalid (see GetOpenError). Takes
    // ownership of the resource images whatever the result.
    int32_t InitializeRead(const char* absolutePath, const SerializedFileResources& resources,
                           uint64_t blockSize, int32_t blockCount, uint32_t options, int64_t baseOffset,
                           int64_t size);
    // The same over a block source the caller owns and keeps alive while the file is used.
    int32_t InitializeRead(CacheReaderBase& source, uint32_t options, int64_t baseOffset, int64_t size);

    // Reads the object's stored data into object with the native, byte-swapped
    // or tolerant pass: the native ones where the stored layout is the class's
    // own, compared once per stored type (for a script component produced
    // with its stored script reference and not bound yet, once per stored
    // type and script class). mode 1: on the loading thread. An unknown ID
    // leaves the object and storedTree untouched and didTolerantRead false.
    void ReadObject(int64_t localID, int32_t mode, bool persistent, const TypeTree** storedTree,
                    bool* didTolerantRead, Object& object);
    // Null until an object's read fails to match its stored size (each such read is logged as a
    // mismatch); then the first one, kept while the file is open.
    const SerializedObjectDamage* GetFirstDamagedObject() const
    {
        return m_Damaged ? &m_FirstDamage : nullptr;
    }
    // Around reading most of a file opened by path: the file is read whole, ahead of the reads, and freed
    // at the end. Nothing changes for other sources or when the memory cannot be had.
    void BeginCompleteRead();
    void EndCompleteRead();

    bool HasObject(int64_t localID) const { return FindObject(localID) != nullptr; }
    // The entry's class ID; -1 for an unknown ID (callers check HasObject first).
    int32_t GetClassID(int64_t localID) const
    {
        const ObjectTableEntry* entry = FindObject(localID);
        return entry != nullptr ? entry->classID : -1;
    }
    // False for an unknown ID. The script reference is (-1, 0) for objects without a script.
    bool GetProduceInfo(int64_t localID, int32_t* classID, ScriptTypeReference* script, int32_t* label) const;
    // Appends the local ID of every object whose class is registered with a factory, in table order,
    // and, when asked, each one's class ID alongside.
    void GetAllFileIDs(dynamic_array<int64_t>& output, dynamic_array<int32_t>* classIDs = nullptr) const;
    // Null when the ID or its type is unknown or the type has no tree.
    const TypeTree* GetStoredTypeTree(int64_t localID) const;
    // Copies the object's stored bytes (for tools); false for an unknown ID or a failed read.
    bool ReadObjectBytes(int64_t localID, dynamic_array<uint8_t>& bytes) const;

    size_t GetExternalReferenceCount() const { return m_ExternalCount; }
    const ExternalFileEntry& GetExternalReference(size_t index) const;
    void AddExternalReference(const ExternalFileEntry& entry);

    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    // At zero the file is destroyed and freed under the Serialization label.
    void Release();

    // What the tools and the persistent manager may inspect once open.
    const SerializedFileLayout& GetLayout() const { return m_Layout; }
    const SerializedFileError& GetOpenError() const { return m_OpenError; }
    bool IsByteSwapped() const { return m_ByteSwapped; }
    bool HasTypeTrees() const { return m_TypeTreesPresent; }
    int32_t GetBuildTarget() const { return m_BuildTarget; }
    const char* GetEngineVersion() const { return m_EngineVersion.c_str(); }
    uint32_t GetOptions() const { return m_Options; }
    const dynamic_array<std::pair<int32_t, SerializedTypeEntry>>& GetTypes() const { return m_Types; }
    const dynamic_array<std::pair<int64_t, ObjectTableEntry>>& GetObjectTable() const { return m_Objects; }
    const dynamic_array<ScriptTypeReference>& GetScriptTypes() const { return m_ScriptTypes; }
    bool IsLoadedAsExternalStream() const { return m_LoadedAsExternalStream; }
    void SetLoadedAsExternalStream(bool external) { m_LoadedAsExternalStream = external; }

private:
    static constexpr size_t kExternalChunkSize = 1024;

    int32_t OpenFromReader(uint32_t options, int64_t baseOffset, int64_t size);
    int32_t Invalid(const char* reason, uint64_t offset);
    bool ParseMetadata(SerializedFileMetadataCursor& cursor);
    bool ReadTypes(SerializedFileMetadataCursor& cursor);
    bool ReadObjectTable(SerializedFileMetadataCursor& cursor);
    bool ReadScriptTypes(SerializedFileMetadataCursor& cursor);
    bool ReadExternals(SerializedFileMetadataCursor& cursor);
    bool CheckObjectTypes();
    bool CheckEngineVersion();
    bool ExtractScriptReferences();
    void PatchClassIDs();
    bool ReadStored(uint64_t position, void* destination, uint64_t size) const;
    SerializedTypeEntry* FindOrCreateType(int32_t typeID);
    const SerializedTypeEntry* FindType(int32_t typeID) const;
    const ObjectTableEntry* FindObject(int64_t localID) const;
    bool ResizeExternals(size_t count);
    ExternalFileEntry& External(size_t index) const;
    bool StoredLayoutMatches(SerializedTypeEntry& type, const ObjectTableEntry& entry, int32_t mode,
                             Object& object);
    bool ScriptLayoutMatches(SerializedTypeEntry& type, Object& behaviour, int32_t mode);
    void ReportMismatch(int32_t classID, uint32_t expected, uint64_t read, Object& object) const;
    void NoteDamage(int64_t localID, const ObjectTableEntry& entry, uint64_t read, bool overran);

    dynamic_array<std::pair<int32_t, SerializedTypeEntry>> m_Types; // ascending type ID
    int64_t m_BaseOffset = 0;
    uint64_t m_BytesAvailable = 0;
    dynamic_array<std::pair<int64_t, ObjectTableEntry>> m_Objects; // file order
    mutable size_t m_LastFoundObject = SIZE_MAX;                   // where the last lookup ended
    bool m_ByteSwapped = false;
    bool m_LoadedAsExternalStream = false;
    uint32_t m_Options = 0;
    bool m_TypeTreesPresent = false;
    int32_t m_BuildTarget = -2;
    int32_t m_ObjectLabel;
    dynamic_array<ScriptTypeReference> m_ScriptTypes;
    dynamic_array<ExternalFileEntry*> m_ExternalChunks; // fixed chunks: entries keep their addresses
    size_t m_ExternalCount = 0;
    CacheReaderBase* m_Reader = nullptr;
    bool m_OwnsReader = false;
    SerializedFileResources m_Resources;
    std::atomic<int32_t> m_ReferenceCount{1};

    SerializedFileLayout m_Layout;
    SerializedFileError m_OpenError;
    SerializedObjectDamage m_FirstDamage;
    bool m_Damaged = false;
    String m_EngineVersion;
    String m_Path;
};
