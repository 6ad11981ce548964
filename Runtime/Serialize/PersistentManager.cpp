/*
 * Opens serialized files on demand and translates between stored objects and instance IDs. A path
 * becomes a slot index, LoadFileSlot opens the file behind that index when it is needed, and
 * AddFileIDTables maps the file's own reference numbers to slot indices, which the remapper pairs
 * with local IDs. A slot keeps its index when its file closes, so keys stay valid across closing
 * and reopening. Adding a path can move the slot arrays, so a slot reference must not be used
 * after such a call. Where locks nest, the main lock is taken before the integration, stream and
 * registry locks.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Core/Utilities/StringUtility.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Transfer/TypeConversions.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint64_t kFileBlockSize = 7168;
constexpr int32_t kFileBlockCount = 2;
// The position is also the index into the images and sizes of SerializedFileResources, so the
// order matters.
constexpr const char* kResourceExtensions[2] = {"resG", "res"};

PersistentManager* s_PersistentManager = nullptr;

// Installed as a hook by CreatePersistentManager. The null check lets it be called while no
// manager exists.
void ForgetPersistentObject(int32_t instanceID, int32_t mode)
{
    if (s_PersistentManager != nullptr)
        s_PersistentManager->MakeObjectUnpersistent(instanceID, mode);
}

// Empty for a file whose objects all read as stored.
String DamageText(const char* path, const SerializedObjectDamage* damage)
{
    if (damage == nullptr)
        return String();
    // A class ID without a name falls back to "object". An object of 64 stored bytes of which 40
    // were read gives "reads 40 of its 64 stored bytes"; one that overran gives "reads past its 64
    // stored bytes".
    const char* className = Object::ClassNameOfID(damage->classID);
    const std::string object = Format("the %s of path ID %lld", className != nullptr ? className : "object",
                                      static_cast<long long>(damage->localID));
    const std::string fault =
        damage->overran ? Format("reads past its %u stored bytes", damage->storedSize)
                        : Format("reads %llu of its %u stored bytes",
                                 static_cast<unsigned long long>(damage->readSize), damage->storedSize);
    return String(
        Format("Failed to load '%s' because it is damaged: %s %s.", path, object.c_str(), fault.c_str())
            .c_str());
}

// Only A to Z change. Other bytes, such as those of accented letters, stay as they are, so names
// differing in the case of those letters remain different keys.
String LowerAscii(const char* path)
{
    String lowered(path);
    for (char& c : lowered)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

// A side file of the serialized file, whole, under the File label; null when absent or unreadable.
uint8_t* LoadSideFile(const String& path, uint64_t& size)
{
    File file;
    if (!file.Open(path.c_str(), kFileRead, 0))
        return nullptr;
    size = file.GetFileLength();
    // An empty file still gets one byte, so that null means failure and not an empty file. The
    // caller owns the block until it hands it on; size has meaning only with a non-null result.
    auto* bytes = static_cast<uint8_t*>(AllocateWithLabel(size > 0 ? size : 1, kMemFile, 16, "", __LINE__));
    if (bytes != nullptr && file.Read(bytes, size) != size)
    {
        FreeWithLabel(bytes, kMemFile);
        bytes = nullptr;
    }
    file.Close();
    return bytes;
}
} // namespace

void LoadProgress::Advance()
{
    // The cap keeps extra calls from pushing the value past scale. With total 4 and scale 0.9, the
    // second call reports 2 x 0.9 / 4 = 0.45; a total of 0 reports 1 instead of dividing by zero.
    done = std::min(done + 1.0f, total);
    if (progress != nullptr)
        *progress = total == 0 ? 1.0f : done * scale / total;
}

// Each callback gets the whole batch in one call, and an empty batch is not reported.
void LoadProgress::Notify(Object* const* objects, size_t count) const
{
    if (count == 0)
        return;
    for (const auto& [callback, userData] : callbacks)
        callback(objects, count, userData);
}

bool PersistentManager::CaseInsensitiveLess::operator()(const String& a, const String& b) const
{
    return StrICmp(a.c_str(), b.c_str()) < 0;
}

// The block count given here applies to files opened through LoadFileSlot; LoadExternalStream uses
// the fixed kFileBlockCount.
PersistentManager::PersistentManager(int32_t cacheBlockCount)
    : m_Files(kMemDynamicArray), m_GlobalToLocal(kMemDynamicArray), m_LocalToGlobal(kMemDynamicArray),
      m_CacheBlockCount(cacheBlockCount)
{
    RegisterDefaultTypeConversions();
}

PersistentManager::~PersistentManager()
{
    Mutex::AutoLock lock(m_MainLock);
    {
        // Objects read but never integrated are owned by nobody else.
        Mutex::AutoLock integration(m_IntegrationLock);
        // Visiting must not erase, so the objects are deleted first and the entries, whose
        // pointers are then stale, are dropped by Clear under the same lock.
        m_Pending.ForEach([](int32_t, PendingLoadEntry& entry) { DeleteUnregisteredObject(entry.object); });
        m_Pending.Clear();
    }
    for (size_t i = 0; i < m_Files.size(); ++i)
        CleanupSlot(static_cast<int32_t>(i), true);
    ClearTypeConversions();
}

// The three arrays grow together, so one file index is valid in all of them.
void PersistentManager::AddFileSlot()
{
    m_Files.push_back(FileSlot());
    m_GlobalToLocal.emplace_back(kMemSerialization);
    m_LocalToGlobal.emplace_back(kMemSerialization);
}

// Binary search, which relies on Store keeping the table sorted by key. The result is -1 when the
// key is absent, which no stored value equals, since slot indices and reference numbers start at
// 0.
int32_t PersistentManager::Lookup(const FileIDTable& table, int32_t key)
{
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const std::pair<int32_t, int32_t>& e, int32_t k) { return e.first < k; });
    return it != table.end() && it->first == key ? it->second : -1;
}

// Inserts at the lower bound to keep the order Lookup needs; an existing key has its value
// replaced, so keys stay unique.
void PersistentManager::Store(FileIDTable& table, int32_t key, int32_t value)
{
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const std::pair<int32_t, int32_t>& e, int32_t k) { return e.first < k; });
    if (it != table.end() && it->first == key)
        it->second = value;
    else
        table.insert(it, std::make_pair(key, value));
}

// A null or empty absolute path removes the remapping, after which the path is resolved by
// ToAbsolutePath again.
void PersistentManager::SetPathRemap(const char* path, const char* absolutePath)
{
    if (absolutePath == nullptr || absolutePath[0] == '\0')
        m_PathRemaps.erase(String(path));
    else
        m_PathRemaps[String(path)] = String(absolutePath);
}

String PersistentManager::RemapToAbsolutePath(const char* path) const
{
    PathRemapTable::const_iterator found = m_PathRemaps.find(String(path));
    return found != m_PathRemaps.end() ? found->second : ToAbsolutePath(path);
}

// Returns the slot in any case, so callers must test its file for null. A failed open is not
// remembered as final: the next call tries again. The index must be in range, as it is used
// unchecked.
FileSlot& PersistentManager::LoadFileSlot(int32_t fileIndex)
{
    FileSlot& slot = m_Files[fileIndex];
    if (slot.file != nullptr)
        return slot;
    const String path = PathIDToPathName(fileIndex);
    if (path.empty())
        return slot;
    const String absolute = RemapToAbsolutePath(path.c_str());
    if (!FileExists(absolute.c_str()))
        return slot;
    const bool builtin =
        StrICmp(path.c_str(), kDefaultResourcesPath) == 0 || StrICmp(path.c_str(), kEditorResourcesPath) == 0;
    const uint32_t options = builtin ? kSerializedFileAnyVersionHidden : 0u;

    SerializedFileResources resources;
    for (int index = 0; index < 2; ++index)
    {
        // The extension is appended to the full name: "data/level0" looks for "data/level0.resG"
        // and "data/level0.res". Either may be absent, which leaves its image as it was
        // initialised.
        const String sidePath = absolute + "." + kResourceExtensions[index];
        if (FileExists(sidePath.c_str()))
            resources.images[index] = LoadSideFile(sidePath, resources.sizes[index]);
    }
    // Damage remembered from an earlier opening must not be reported for the file now read afresh.
    slot.closedDamage.reset();
    slot.file = OrvelNew<SerializedAssetFile>(kMemSerialization);
    slot.loadResult = slot.file->InitializeRead(absolute.c_str(), resources, kFileBlockSize,
                                                m_CacheBlockCount, options, 0, -1);
    if (slot.loadResult == 0)
    {
        // New external paths grow the slot array: the slot is found afresh.
        AddFileIDTables(fileIndex);
        return m_Files[fileIndex];
    }
    // The error is copied out before the file object that holds it is released; GetLoadError reads
    // it from the slot later.
    slot.openError = slot.file->GetOpenError();
    slot.file->Release();
    slot.file = nullptr;
    return slot;
}

// Fills both directions between the file's reference numbers and slot indices. Number 0 is the
// file itself and its external references count from 1. For slot 5 with externals in slots 2 and
// 7, local to global is 0:5, 1:2, 2:7 and global to local is 2:1, 5:0, 7:2. Externals only get a
// slot here; they are not opened.
void PersistentManager::AddFileIDTables(int32_t fileIndex)
{
    // This refers to the file object, not to its slot, so it stays valid when the slot array grows
    // in the loop.
    SerializedAssetFile& file = *m_Files[fileIndex].file;
    // Inserting external paths may grow the slot arrays: index them afresh each time.
    for (size_t n = 1; n <= file.GetExternalReferenceCount(); ++n)
    {
        const int32_t global = InsertExternalReference(file.GetExternalReference(n - 1), true);
        Store(m_GlobalToLocal[fileIndex], global, static_cast<int32_t>(n));
        Store(m_LocalToGlobal[fileIndex], static_cast<int32_t>(n), global);
    }
    // Stored last, so that a file listing itself among its externals still maps its own slot to 0.
    Store(m_GlobalToLocal[fileIndex], fileIndex, 0);
    Store(m_LocalToGlobal[fileIndex], 0, fileIndex);
}

// Closes the file but leaves the slot and its ID tables in place; callers that go on using the
// slot clear the tables themselves. Without freeDestroyedObjects the list of destroyed objects
// survives, and those objects stay hidden when the file is opened again.
void PersistentManager::CleanupSlot(int32_t fileIndex, bool freeDestroyedObjects)
{
    FileSlot& slot = m_Files[fileIndex];
    if (slot.file != nullptr)
    {
        // Copied before the release, so GetLoadError can still describe the damage without
        // reopening the file.
        if (const SerializedObjectDamage* damage = slot.file->GetFirstDamagedObject())
            slot.closedDamage = *damage;
        slot.file->Release();
        slot.file = nullptr;
    }
    if (freeDestroyedObjects && slot.destroyedObjects != nullptr)
    {
        OrvelDelete(slot.destroyedObjects, kMemSerialization);
        slot.destroyedObjects = nullptr;
    }
}

// Opens the given absolute path directly, without remapping or side files, and reads from offset
// for size. The slot is registered under path, by which later calls find it.
bool PersistentManager::LoadExternalStream(const char* path, const char* absolutePath, uint32_t options,
                                           int64_t offset, int64_t size)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t index = InsertPathName(path, true);
    FileSlot& slot = m_Files[index];
    if (slot.file != nullptr)
    {
        ORVEL_LOG_ERROR("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!FileExists(absolutePath))
        return false;
    slot.closedDamage.reset();
    slot.file = OrvelNew<SerializedAssetFile>(kMemSerialization);
    slot.loadResult = slot.file->InitializeRead(absolutePath, SerializedFileResources(), kFileBlockSize,
                                                kFileBlockCount, options, offset, size);
    if (slot.loadResult != 0)
    {
        slot.openError = slot.file->GetOpenError();
        slot.file->Release();
        slot.file = nullptr;
        return false;
    }
    // Set while the slot reference is still valid, since AddFileIDTables may grow the slot array.
    // The flag also makes UnloadUnusedFiles leave this file open.
    slot.file->SetLoadedAsExternalStream(true);
    AddFileIDTables(index);
    // The set has its own lock, so IsExternalStream can answer without waiting for the main lock,
    // which is held during file opening.
    Mutex::AutoLock streams(m_ExternalStreamLock);
    m_ExternalStreams.insert(String(path));
    return true;
}

// Adds a slot for a new path and opens its file if needed; null means the open failed. It does not
// take the main lock itself.
SerializedAssetFile* PersistentManager::GetSerializedFile(const char* path)
{
    const int32_t index = InsertPathName(path, true);
    return index < 0 ? nullptr : LoadFileSlot(index).file;
}

bool PersistentManager::IsFileLoaded(const char* path)
{
    Mutex::AutoLock lock(m_MainLock);
    // Asking does not register an unknown path or open a file.
    const int32_t index = InsertPathName(path, false);
    return index >= 0 && m_Files[index].file != nullptr;
}

bool PersistentManager::IsExternalStream(const char* path)
{
    Mutex::AutoLock streams(m_ExternalStreamLock);
    return m_ExternalStreams.count(String(path)) != 0;
}

// An empty string means the file is open, or could be opened now, and has no damaged object
// recorded. The call may open the file to find out.
String PersistentManager::GetLoadError(const char* path)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t index = InsertPathName(path, true);
    if (index < 0)
        return String();
    // A damaged file already closed (a scene's, once loaded) answers without opening it again.
    if (m_Files[index].file == nullptr && m_Files[index].closedDamage)
        return DamageText(path, &*m_Files[index].closedDamage);
    const FileSlot& slot = LoadFileSlot(index);
    if (slot.file != nullptr)
        return DamageText(path, slot.file->GetFirstDamagedObject());
    // Result 1 is a version that is too new and -1 an invalid file, for which the slot holds the
    // reason and offset.
    if (slot.loadResult == 1)
        return String(
            Format("Failed to load '%s' because its serialized file version is higher than what this "
                   "version of Orvel supports.",
                   path)
                .c_str());
    if (slot.loadResult == -1)
        return String(
            Format("Unknown error occurred while loading '%s'. It is not a valid serialized file: %s "
                   "(at offset %llu).",
                   path, slot.openError.reason != nullptr ? slot.openError.reason : "unknown reason",
                   static_cast<unsigned long long>(slot.openError.offset))
                .c_str());
    // A missing file is a failure too: the caller must not take it for success.
    return String(Format("Failed to load '%s' because the file was not found.", path).c_str());
}

void PersistentManager::LogFileLoadFailure(const char* path)
{
    ORVEL_LOG_ERROR(GetLoadError(path).c_str());
}

void PersistentManager::UnloadStream(const char* path, bool forgetDestroyedObjects)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t index = InsertPathName(path, false);
    if (index < 0 || m_Files[index].file == nullptr)
        return;
    CleanupSlot(index, forgetDestroyedObjects);
    // Reference numbers are rebuilt by AddFileIDTables at the next opening. The remapper is left
    // alone, so instance IDs handed out for this file still resolve.
    m_GlobalToLocal[index].clear();
    m_LocalToGlobal[index].clear();
    Mutex::AutoLock streams(m_ExternalStreamLock);
    m_ExternalStreams.erase(String(path));
}

void PersistentManager::UnloadUnusedFiles()
{
    Mutex::AutoLock lock(m_MainLock);
    int32_t closed = 0;
    int32_t kept = 0;
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        FileSlot& slot = m_Files[i];
        if (slot.file == nullptr)
            continue;
        // Closing here would free the list of destroyed objects, and a later opening would offer
        // those objects again, so such a file is kept open.
        const bool hasDestroyed = slot.destroyedObjects != nullptr && !slot.destroyedObjects->empty();
        if (slot.file->IsLoadedAsExternalStream() || hasDestroyed)
        {
            ++kept;
            continue;
        }
        CleanupSlot(static_cast<int32_t>(i), true);
        m_GlobalToLocal[i].clear();
        m_LocalToGlobal[i].clear();
        ++closed;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", closed, kept);
}

// Works on the path alone: the file is not opened and the object's existence is not checked. An
// unknown path gets a slot.
int32_t PersistentManager::InstanceIDForPathAndLocalID(const char* path, int64_t localID)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t index = InsertPathName(path, true);
    return m_Remapper.GetOrCreateInstanceID(FileObjectKey{index, localID});
}

bool PersistentManager::InstanceIDToFileObjectKey(int32_t instanceID, FileObjectKey& key)
{
    Mutex::AutoLock lock(m_MainLock);
    return m_Remapper.InstanceIDToKey(instanceID, key);
}

// Turns a reference as stored in a file into an instance ID. If the file in slot 5 maps number 1
// to slot 2, reference (1, 42) becomes key (2, 42); reference (0, 42) stays in the file as (5,
// 42). A path ID of 0, a bad file index or an unknown number gives 0.
void PersistentManager::FileReferenceToInstanceIDInFile(int32_t fileIndex, const FileReference& reference,
                                                        int32_t& instanceID)
{
    instanceID = 0;
    if (reference.pathID == 0 || fileIndex < 0 || size_t(fileIndex) >= m_Files.size())
        return;
    int32_t global = fileIndex;
    if (reference.fileIndex != 0)
    {
        global = Lookup(m_LocalToGlobal[fileIndex], reference.fileIndex);
        if (global < 0)
            return;
    }
    instanceID = m_Remapper.GetOrCreateInstanceID(FileObjectKey{global, reference.pathID});
}

void PersistentManager::FileReferenceToInstanceID(const FileReference& reference, int32_t& instanceID)
{
    FileReferenceToInstanceIDInFile(m_CurrentFile, reference, instanceID);
}

// The reverse direction, relative to the file being written. The reference stays at its default
// when the ID is 0 or unknown, no file is being written, or a needed external cannot be added
// because that file is closed.
void PersistentManager::InstanceIDToFileReference(int32_t instanceID, FileReference& reference)
{
    reference = FileReference{};
    FileObjectKey key;
    if (instanceID == 0 || m_WrittenFile < 0 || !m_Remapper.InstanceIDToKey(instanceID, key))
        return;
    int32_t local = Lookup(m_GlobalToLocal[m_WrittenFile], key.serializedFileIndex);
    if (local < 0)
    {
        SerializedAssetFile* written = m_Files[m_WrittenFile].file;
        if (written == nullptr)
            return;
        // The new external goes at the end, so the count afterwards is its number, counted from 1:
        // after two existing ones it is 3. Storing it in both tables lets the next reference to
        // that file reuse it.
        written->AddExternalReference(PathIDToExternalEntry(key.serializedFileIndex));
        local = static_cast<int32_t>(written->GetExternalReferenceCount());
        Store(m_GlobalToLocal[m_WrittenFile], key.serializedFileIndex, local);
        Store(m_LocalToGlobal[m_WrittenFile], local, key.serializedFileIndex);
    }
    reference.fileIndex = local;
    reference.pathID = key.localObjectID;
}

// May open the object's file to read the class. The result is -1 for an unknown ID, a file that
// does not open, and an object missing from it or recorded as destroyed.
int32_t PersistentManager::GetSerializedClassID(int32_t instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    FileObjectKey key;
    if (!m_Remapper.InstanceIDToKey(instanceID, key))
        return -1;
    SerializedAssetFile* file = GetFileForObject(key.serializedFileIndex, key.localObjectID);
    return file != nullptr ? file->GetClassID(key.localObjectID) : -1;
}

int32_t PersistentManager::GetSerializedClassIDForPath(const char* path, int64_t localID)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t index = InsertPathName(path, true);
    SerializedAssetFile* file = index >= 0 ? GetFileForObject(index, localID) : nullptr;
    return file != nullptr ? file->GetClassID(localID) : -1;
}

bool PersistentManager::IsObjectAvailable(int32_t instanceID)
{
    const int32_t classID = GetSerializedClassID(instanceID);
    const ClassInfo* info = classID >= 0 ? Object::ClassIDToClassInfo(classID) : nullptr;
    // An abstract class cannot be instantiated, so its stored object counts as unavailable, as
    // does one with a class ID that has no class info.
    return info != nullptr && !info->isAbstract;
}

// A linear search, as the list is in order of destruction and not sorted. A null list means
// nothing was destroyed.
bool PersistentManager::IsDestroyed(const FileSlot& slot, int64_t localID) const
{
    const dynamic_array<int64_t>* destroyed = slot.destroyedObjects;
    return destroyed != nullptr &&
           std::find(destroyed->begin(), destroyed->end(), localID) != destroyed->end();
}

// The common gate for class queries: it opens the file if needed and returns it only if the object
// is stored there and not recorded as destroyed.
SerializedAssetFile* PersistentManager::GetFileForObject(int32_t fileIndex, int64_t localID)
{
    if (fileIndex < 0 || size_t(fileIndex) >= m_Files.size())
        return nullptr;
    FileSlot& slot = LoadFileSlot(fileIndex);
    if (slot.file == nullptr || !slot.file->HasObject(localID) || IsDestroyed(slot, localID))
        return nullptr;
    return slot.file;
}

// Appends to both arrays and leaves earlier contents untouched. Destroyed objects are then
// filtered out of the appended part only.
void PersistentManager::GetAllFileIDs(const char* path, dynamic_array<int64_t>& localIDs,
                                      dynamic_array<int32_t>* classIDs)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t index = InsertPathName(path, true);
    FileSlot& slot = LoadFileSlot(index);
    if (slot.file == nullptr)
        return;
    const size_t first = localIDs.size();
    const size_t firstClass = classIDs != nullptr ? classIDs->size() : 0;
    slot.file->GetAllFileIDs(localIDs, classIDs);
    if (slot.destroyedObjects == nullptr || slot.destroyedObjects->empty())
        return;
    // Compacts in place. With one earlier ID and 10, 11, 12 appended, of which 11 is destroyed, 10
    // stays at index 1, 12 moves from 3 to 2 and the array shrinks to 3. Class IDs move by the
    // same steps from their own start, since that array may have had a different length.
    size_t keptCount = first;
    for (size_t i = first; i < localIDs.size(); ++i)
    {
        if (IsDestroyed(slot, localIDs[i]))
            continue;
        if (classIDs != nullptr)
            (*classIDs)[firstClass + keptCount - first] = (*classIDs)[firstClass + i - first];
        localIDs[keptCount++] = localIDs[i];
    }
    localIDs.resize_uninitialized(keptCount);
    if (classIDs != nullptr)
        classIDs->resize_uninitialized(firstClass + keptCount - first);
}

void PersistentManager::GetAllFileIDsAndClassIDs(const char* path, dynamic_array<int64_t>& localIDs,
                                                 dynamic_array<int32_t>& classIDs)
{
    GetAllFileIDs(path, localIDs, &classIDs);
}

void PersistentManager::GetLoadedInstanceIDsOfFile(const char* path, InstanceIDSet& output)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t index = InsertPathName(path, false);
    if (index < 0)
        return;
    // CollectLiveInstanceIDs requires the registry lock, which is taken after the main lock.
    LockObjectRegistry();
    m_Remapper.CollectLiveInstanceIDs(index, output);
    UnlockObjectRegistry();
}

// Drops the remapper's entries for the file, after which its old instance IDs no longer resolve;
// the objects themselves are not touched. The result tells whether the path is known, not whether
// there was anything to remove.
bool PersistentManager::ForgetInstanceIDsOfFile(const char* path)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t index = InsertPathName(path, false);
    if (index < 0)
        return false;
    dynamic_array<int32_t> removed(kMemTempAlloc);
    m_Remapper.RemoveFile(index, removed);
    return true;
}

void PersistentManager::RecordDestroyedObject(const FileObjectKey& key)
{
    if (key.serializedFileIndex < 0 || size_t(key.serializedFileIndex) >= m_Files.size())
        return;
    // The file is opened if necessary, because the list is kept only for a file that can be read;
    // otherwise nothing is recorded.
    FileSlot& slot = LoadFileSlot(key.serializedFileIndex);
    if (slot.file == nullptr)
        return;
    if (slot.destroyedObjects == nullptr)
        slot.destroyedObjects = OrvelNew<dynamic_array<int64_t>>(kMemSerialization, kMemDynamicArray);
    slot.destroyedObjects->push_back(key.localObjectID);
}

// Cuts the tie between an instance ID and its stored object. An ID without a live object is
// handled too, so its entry also goes; a live object that is already not persistent ends the call
// early.
void PersistentManager::MakeObjectUnpersistent(int32_t instanceID, int32_t mode)
{
    InstanceIDMap* map = GetInstanceIDMap();
    Object* object = map != nullptr ? map->FindObject(instanceID) : nullptr;
    if (object != nullptr && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_MainLock);
    FileObjectKey key;
    // Mode 1 also records the object as destroyed. This has to come before RemoveInstanceID, which
    // erases the entry that yields the key.
    if (mode == 1 && m_Remapper.InstanceIDToKey(instanceID, key))
        RecordDestroyedObject(key);
    m_Remapper.RemoveInstanceID(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

void PersistentManager::ReserveLowInstanceIDs()
{
    // Only raises the value, so a higher one is kept; IDs handed out afterwards lie above 10000.
    m_Remapper.RaiseHighestInstanceID(10000);
    Object::LowerInstanceIDCounter();
}

PathNamePersistentManager::PathNamePersistentManager(int32_t cacheBlockCount)
    : PersistentManager(cacheBlockCount), m_Paths(kMemSerialization)
{
}

PathNamePersistentManager::~PathNamePersistentManager() = default;

int32_t PathNamePersistentManager::InsertExternalReference(const ExternalFileEntry& entry, bool create)
{
    // Only the path name selects the slot; other fields of the entry play no part.
    return InsertPathName(entry.pathName.c_str(), create);
}

// Finds the slot by lowered path and keeps the first spelling for PathIDToPathName: "Data/Level0"
// and "data/level0" share one index. Without create an unknown path gives -1.
int32_t PathNamePersistentManager::InsertPathName(const char* path, bool create)
{
    String lowered = LowerAscii(path);
    PathIndex::const_iterator found = m_PathToIndex.find(lowered);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    // The size before the append is the new index. m_Paths and the slot arrays must grow together
    // here, or path and slot indices would drift apart.
    const auto index = static_cast<int32_t>(m_Paths.size());
    m_PathToIndex.emplace(std::move(lowered), index);
    m_Paths.emplace_back(path);
    AddFileSlot();
    return index;
}

String PathNamePersistentManager::PathIDToPathName(int32_t fileIndex)
{
    // An index out of range gives an empty string, which LoadFileSlot takes as nothing to open.
    return fileIndex >= 0 && size_t(fileIndex) < m_Paths.size() ? m_Paths[fileIndex] : String();
}

ExternalFileEntry PathNamePersistentManager::PathIDToExternalEntry(int32_t fileIndex)
{
    ExternalFileEntry entry;
    entry.pathName = PathIDToPathName(fileIndex);
    return entry;
}

// A second call does nothing. The instance is set before the hooks are installed, so they find it
// from the start.
void CreatePersistentManager()
{
    if (s_PersistentManager != nullptr)
        return;
    s_PersistentManager = OrvelNew<PathNamePersistentManager>(kMemManager, kFileBlockCount);
    SetPersistentManagerInterface(s_PersistentManager);
    SetForgetPersistentObjectFunction(&ForgetPersistentObject);
}

PersistentManager* GetPersistentManager()
{
    return s_PersistentManager;
}

void DestroyPersistentManager()
{
    if (s_PersistentManager != nullptr)
    {
        // The hooks are removed first, because the destructor deletes pending objects, and a
        // callback from them would enter a manager that is being destroyed and holds its locks.
        SetForgetPersistentObjectFunction(nullptr);
        SetPersistentManagerInterface(nullptr);
        OrvelDelete(s_PersistentManager, kMemManager);
        s_PersistentManager = nullptr;
    }
    // Runs even when no manager exists, and otherwise after the manager has released its files.
    DestroyAsyncReadManager();
}
