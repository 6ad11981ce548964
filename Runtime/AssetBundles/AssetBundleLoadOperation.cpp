/*
 * Takes a bundle archive from a file, a byte stream or the download cache and turns it into a
 * registered AssetBundle. Work before integration ends in LoadArchive, which leaves an open reader
 * in m_Reader; CreateBundleFromArchive then mounts that reader, loads its serialized files and
 * hands the reader to the bundle. Streamed bytes first pass through a converter, which calls back
 * into OnReaderReady and OnDirectoryReady to choose the output folder and vet the contents. The
 * result code is shared by every step: the first failure sticks, and later steps test it before
 * going on.
 */
#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"

#include "Platform/BackupExclusion.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/ArchiveNodePath.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FolderOperations.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr uint32_t kBundleFileOptions = 256;
// The archive is read for its CRC in pieces of 32 KiB, so memory use stays the same whatever its
// size.
constexpr uint64_t kCRCPiece = 0x8000;
constexpr uint32_t kOutputBlockSize = 0x20000;
constexpr int kTempFolderAttempts = 100;
constexpr const char* kDefaultFolderName = "OrvelAssetBundle";
constexpr uint32_t kCompressionLZ4 = 2;

// 0 when the directory names a loadable bundle; 4 when a name it turns into
// a path is unsafe (nothing has been mounted yet), 5 when it has no
// serialized file.
int32_t CheckBundleDirectory(const dynamic_array<ArchiveNode>& nodes)
{
    // Also protects the nodes[0] accesses below and in CreateBundleFromArchive, which runs this
    // check first.
    if (nodes.empty())
        return kAssetBundleLoadNoSerializedData;
    // The first node names the mount folder for the whole bundle, so its path is checked even when
    // it is not a serialized file. The length of the base goes along with each name: with a mount
    // folder of 10 characters it is 9 + 10 = 19.
    const std::string base = "archive:/" + AssetBundleMountFolder(nodes[0].path.view());
    if (!IsSafeNodePath(nodes[0].path.view(), base.size()))
        return kAssetBundleLoadNotValid;
    bool serialized = false;
    for (const ArchiveNode& node : nodes)
    {
        if ((node.flags & kNodeSerializedFile) == 0)
            continue;
        if (!IsSafeNodePath(node.path.view(), base.size()))
            return kAssetBundleLoadNotValid;
        serialized = true;
    }
    return serialized ? kAssetBundleLoadOk : kAssetBundleLoadNoSerializedData;
}
} // namespace

// Codes without a case of their own get the internal error text; the success code gives an empty
// string.
std::string AssetBundleLoadResultMessage(int32_t code, const char* name)
{
    switch (code)
    {
    case kAssetBundleLoadOk:
        return std::string();
    case kAssetBundleLoadCancelled:
        return Format("Cancelled loading AssetBundle '%s'.", name);
    case kAssetBundleLoadInvalidCRC:
        return Format("AssetBundle '%s' has invalid crc!", name);
    case kAssetBundleLoadCacheFailed:
        return Format("Failed to initialize cache for the AssetBundle '%s'.", name);
    case kAssetBundleLoadNotValid:
        return Format("The '%s' file is not a valid AssetBundle.", name);
    case kAssetBundleLoadNoSerializedData:
        return Format("The AssetBundle '%s' can't be loaded because it doesn't have serialized data.", name);
    case kAssetBundleLoadIncompatible:
        return Format("The AssetBundle '%s' can't be loaded because it was not built with the right version "
                      "or build target.",
                      name);
    case kAssetBundleLoadAlreadyLoaded:
        return Format("The AssetBundle '%s' can't be loaded because another AssetBundle with the same files "
                      "is already loaded.",
                      name);
    case kAssetBundleLoadReadFailed:
        return Format("Failed to read data for the AssetBundle '%s'.", name);
    case kAssetBundleLoadDecompressFailed:
        return Format("Failed to decompress data for the AssetBundle '%s'.", name);
    default:
        return Format("The AssetBundle '%s' can't be loaded because of internal error.", name);
    }
}

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const char* name)
    : m_Name(name != nullptr ? name : "")
{
    // Adds a second reference to the one the object is created with, so the operation has to be
    // released twice before it goes away.
    Retain();
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    // A reader is left here only when no bundle took it over. It is released before the folder is
    // deleted, because its archive lies in that folder.
    if (m_Reader != nullptr)
        m_Reader->ReleaseWithLabel(kMemFile);
    if (!m_FolderToDelete.empty())
        DeletePathRecursively(m_FolderToDelete.c_str());
}

void AssetBundleLoadFromAsyncOperation::SetResult(int32_t code, const char* message)
{
    // Success is the initial state, not something to record: passing it neither clears an earlier
    // failure nor blocks a later one.
    if (code == kAssetBundleLoadOk)
        return;
    int32_t none = kAssetBundleLoadOk;
    // The exchange succeeds only while the code is still 0, so of two threads reporting at once
    // one wins and the other leaves both code and message untouched. Callers use this to report a
    // general code after a step that may already have set a more exact one.
    if (!m_ResultCode.compare_exchange_strong(none, code, std::memory_order_acq_rel))
        return;
    std::string text =
        message != nullptr ? std::string(message) : AssetBundleLoadResultMessage(code, m_Name.c_str());
    {
        Mutex::AutoLock lock(m_MessageMutex);
        m_Message = text;
    }
    if (code != kAssetBundleLoadCancelled)
        ORVEL_LOG_ERROR(text.c_str());
}

std::string AssetBundleLoadFromAsyncOperation::GetErrorMessage()
{
    Mutex::AutoLock lock(m_MessageMutex);
    return m_Message;
}

int32_t AssetBundleLoadFromAsyncOperation::LoadArchive(const char* archivePath, bool deleteFolderLater)
{
    auto* reader = OrvelNew<ArchiveStorageReader>(kMemFile);
    if (reader == nullptr)
        return -1;
    if (reader->Open(archivePath) != ArchiveStorageReader::kOpenOk)
    {
        reader->ReleaseWithLabel(kMemFile);
        return -1;
    }
    // Such an archive opened properly but can't be used in place. The separate return value lets
    // the file operation report a decompression failure instead of an invalid file.
    if (!reader->IsDirectoryReady() || reader->HasCompressedStreamedBlocks())
    {
        reader->ReleaseWithLabel(kMemFile);
        return 1;
    }
    // An expected CRC of 0 means no check, which spares reading the whole archive here.
    if (m_ExpectedCRC != 0)
    {
        const uint64_t total = reader->GetTotalUncompressedSize();
        dynamic_array<uint8_t> piece(kMemTempAlloc);
        piece.resize_uninitialized(kCRCPiece);
        uint32_t crc = CRC32Begin();
        // The offset moves by what was really read, not by what was asked for. With a total of
        // 0x12000 and full reads the pieces are 0x8000, 0x8000 and 0x2000; a read that gives 0
        // bytes ends the loop rather than spinning.
        for (uint64_t offset = 0; offset < total;)
        {
            uint64_t count = 0;
            if (!reader->Read(offset, std::min(kCRCPiece, total - offset), piece.data(), count) || count == 0)
                break;
            crc = CRC32Update(crc, piece.data(), size_t(count));
            offset += count;
        }
        crc = CRC32Finish(crc);
        if (crc != m_ExpectedCRC)
        {
            SetResult(
                kAssetBundleLoadInvalidCRC,
                Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                       m_ExpectedCRC, crc, m_Name.c_str())
                    .c_str());
            reader->ReleaseWithLabel(kMemFile);
            return -1;
        }
    }
    // The path's last component is the archive file itself, so removing it leaves the folder to
    // delete. The bundle receives this folder in CreateBundleFromArchive.
    if (deleteFolderLater)
        m_FolderToDelete = String(DeleteLastPathNameComponent(archivePath));
    // Stored only after every check has passed, so HasReader means an archive that is ready to be
    // mounted.
    m_Reader = reader;
    return 0;
}

bool AssetBundleLoadFromAsyncOperation::OpenBundleFiles(const dynamic_array<String>& paths)
{
    PersistentManager* manager = GetPersistentManager();
    // All paths are tested before anything is mounted or loaded. CloseBundleFiles unloads the full
    // list on failure, and without this pass it could unload files belonging to another bundle.
    for (const String& path : paths)
        if (manager->IsFileLoaded(path.c_str()))
        {
            SetResult(kAssetBundleLoadAlreadyLoaded, nullptr);
            return false;
        }
    // The archive has to be in the file system before the loop below, since the paths to load lie
    // inside it.
    GetAssetBundleFileSystem().AddArchive(m_Reader);
    for (const String& path : paths)
        if (!manager->LoadExternalStream(path.c_str(), path.c_str(), kBundleFileOptions, 0, -1))
        {
            SetResult(kAssetBundleLoadIncompatible, nullptr);
            CloseBundleFiles(paths);
            return false;
        }
    if (!m_CompatibilityChecks)
        return true;
    for (const String& path : paths)
    {
        std::string message;
        if (!CheckSerializedFileCompatibility(path.c_str(), m_Name.c_str(), message))
        {
            SetResult(kAssetBundleLoadIncompatible, message.c_str());
            CloseBundleFiles(paths);
            return false;
        }
    }
    return true;
}

void AssetBundleLoadFromAsyncOperation::CloseBundleFiles(const dynamic_array<String>& paths)
{
    // Streams are unloaded while the archive is still mounted, the reverse of the order in
    // OpenBundleFiles. The list may include files that were not loaded yet when the failure came.
    for (const String& path : paths)
        GetPersistentManager()->UnloadStream(path.c_str(), true);
    GetAssetBundleFileSystem().RemoveArchive(m_Reader);
}

AssetBundle* AssetBundleLoadFromAsyncOperation::MakeBundleObject(const char* firstPath)
{
    PersistentManager* manager = GetPersistentManager();
    int32_t instanceID = 0;
    // The bundle object is looked for under local ID 1, then 2, in the first serialized file. The
    // class is read from the file first, so an object of another class is not loaded by mistake.
    for (int64_t localID : {int64_t(1), int64_t(2)})
        if (manager->GetSerializedClassIDForPath(firstPath, localID) == AssetBundle::kClassID)
        {
            instanceID = manager->InstanceIDForPathAndLocalID(firstPath, localID);
            break;
        }
    Object* object = instanceID != 0 ? DereferenceInstanceID(instanceID) : nullptr;
    if (object != nullptr && object->IsDerivedFrom(AssetBundle::kClassID))
        return static_cast<AssetBundle*>(object);
    // Without a stored bundle object an empty one is made, so the archive still has an owner that
    // can be registered and unloaded.
    auto* bundle = static_cast<AssetBundle*>(
        Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    bundle->Reset();
    bundle->AfterLoad(4);
    bundle->m_RuntimeCompatibility = 0;
    return bundle;
}

void AssetBundleLoadFromAsyncOperation::CreateBundleFromArchive()
{
    // A load that failed or was cancelled after its archive opened still reaches integration. The
    // reader is dropped here without being mounted.
    if (GetResultCode() != kAssetBundleLoadOk)
    {
        if (m_Reader != nullptr)
            m_Reader->ReleaseWithLabel(kMemFile);
        m_Reader = nullptr;
        return;
    }
    // No reader and no error is a normal outcome: a cache lookup that found nothing ends here with
    // result 0.
    if (m_Reader == nullptr)
        return;
    const dynamic_array<ArchiveNode>& nodes = m_Reader->GetDirectory();
    // On failure the reader stays in m_Reader and the destructor releases it; nothing has been
    // mounted at this point.
    if (int32_t problem = CheckBundleDirectory(nodes); problem != kAssetBundleLoadOk)
        return SetResult(problem, nullptr);
    const std::string folder = AssetBundleMountFolder(nodes[0].path.view());
    m_Reader->SetMountPrefix(String(folder));
    dynamic_array<String> paths(kMemTempAlloc);
    for (const ArchiveNode& node : nodes)
        if ((node.flags & kNodeSerializedFile) != 0)
            paths.push_back(String(AssetBundleFilePath(folder, node.path.view())));

    PersistentManager* manager = GetPersistentManager();
    // The lock spans both the test for loaded files and the loading, so no other thread holding it
    // can load the same path in between.
    manager->Lock();
    const bool opened = OpenBundleFiles(paths);
    manager->Unlock();
    if (!opened)
        return;

    // The list has at least one entry, because CheckBundleDirectory refuses a directory without a
    // serialized file.
    AssetBundle* bundle = MakeBundleObject(paths[0].c_str());
    // From here the bundle owns the reader and the folder. Both members are cleared so that the
    // destructor does not release or delete them a second time.
    bundle->SetArchive(m_Reader, m_FolderToDelete);
    m_Reader = nullptr;
    m_FolderToDelete = String();
    std::string message;
    if (m_CompatibilityChecks && !CheckBundleRuntimeCompatibility(*bundle, m_Name.c_str(), message))
    {
        SetResult(kAssetBundleLoadIncompatible, message.c_str());
        // The bundle owns the archive by now, so this failure is undone through its Unload and not
        // through CloseBundleFiles.
        return bundle->Unload(true);
    }
    // Slices index the preload table: a bundle whose slices leave it is refused whatever the checks.
    if (!bundle->HasValidSlices())
    {
        SetResult(kAssetBundleLoadNotValid, nullptr);
        return bundle->Unload(true);
    }
    GetAssetBundleManager().RegisterBundle(*bundle);
    // Stored last, with release order: a thread that reads a non-zero ID through GetResult also
    // sees the finished registration.
    m_Result.store(bundle->GetInstanceID(), std::memory_order_release);
}

// The path is made absolute at construction, so a later change of the current folder does not
// affect Perform. Messages keep the path as the caller gave it.
AssetBundleLoadFromFileAsyncOperation::AssetBundleLoadFromFileAsyncOperation(const char* path)
    : AssetBundleLoadFromAsyncOperation(path), m_Path(ToAbsolutePath(path != nullptr ? path : ""))
{
}

void AssetBundleLoadFromFileAsyncOperation::Perform()
{
    // The folder is the user's own, so it is not marked for deletion. After a CRC mismatch the
    // return is -1 too, but code 2 is already set and the general code below has no effect.
    const int32_t opened = LoadArchive(m_Path.c_str(), false);
    if (opened == 1)
        SetResult(kAssetBundleLoadDecompressFailed, nullptr);
    else if (opened != 0)
        SetResult(kAssetBundleLoadNotValid, nullptr);
    SetProgress(1.0f);
}

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(const char* name,
                                                                                 bool threaded)
    : AssetBundleLoadFromAsyncOperation(name), m_Threaded(threaded)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    CleanUp();
}

void AssetBundleLoadFromStreamAsyncOperation::ReleaseLockFile()
{
    // Unlocking closes the stream the lock was taken on; closing the file alone would leave it held.
    if (m_LockFile.IsOpen())
        m_LockFile.Lock(kFileUnlock);
    m_LockFile.Close();
}

void AssetBundleLoadFromStreamAsyncOperation::CleanUp()
{
    // The converter goes first because its output file lies in the folder deleted below, and the
    // lock file is closed before that for the same reason. Each member is reset, so calling this
    // again does nothing more.
    OrvelDelete(m_Converter, kMemFile);
    m_Converter = nullptr;
    ReleaseLockFile();
    if (!m_OutputFolder.empty())
        DeletePathRecursively(m_OutputFolder.c_str());
    m_OutputFolder = String();
}

bool AssetBundleLoadFromStreamAsyncOperation::FeedData(const void* bytes, uint64_t count)
{
    // A code set from elsewhere, such as a cancellation, is noticed at the next call; the partly
    // written output is removed then.
    if (GetResultCode() != kAssetBundleLoadOk)
    {
        CleanUp();
        return false;
    }
    // Once the archive is open the load is complete, and further bytes are refused without an
    // error.
    if (HasReader())
        return false;
    if (m_Converter == nullptr)
    {
        m_Converter = OrvelNew<ArchiveStorageConverter>(kMemFile, this, m_Threaded);
        // The converter is made on the first call, even one with no bytes, and takes over a
        // priority set before it existed.
        m_Converter->SetPriority(GetPriority());
    }
    // A listener callback may have set its own code before the converter reports failure; in that
    // case the one given here is ignored.
    if (count != 0 && m_Converter->FeedData(bytes, count) < 0)
    {
        SetResult(kAssetBundleLoadDecompressFailed, nullptr);
        CleanUp();
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::DataComplete()
{
    if (GetResultCode() != kAssetBundleLoadOk)
    {
        CleanUp();
        return false;
    }
    if (HasReader())
        return false;
    uint32_t crc = 0;
    const bool completed = m_Converter != nullptr && m_Converter->Complete(crc);
    // Deleted before the file is measured, moved or reopened, so that the converter no longer
    // holds the output.
    OrvelDelete(m_Converter, kMemFile);
    m_Converter = nullptr;
    if (!completed)
    {
        SetResult(kAssetBundleLoadDecompressFailed, nullptr);
        CleanUp();
        return false;
    }
    // With a CRC of 0 from the converter the expected value is kept, and LoadArchive below checks
    // it by reading the archive through.
    if (GetExpectedCRC() != 0 && crc != 0)
    {
        if (crc != GetExpectedCRC())
        {
            SetResult(
                kAssetBundleLoadInvalidCRC,
                Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                       GetExpectedCRC(), crc, GetName().c_str())
                    .c_str());
            CleanUp();
            return false;
        }
        // Checked here already: the archive is not read through a second time.
        SetExpectedCRC(0);
    }
    // A bundle that was to be cached fails as a whole when it can't be stored. CleanUp removes
    // whatever m_OutputFolder names at that moment: the temporary folder, or the entry folder once
    // the move is done.
    if (!m_CacheName.empty() && !CommitToCache())
    {
        CleanUp();
        return false;
    }
    // CommitToCache has already let go of the lock for a cached bundle, and a second release is
    // harmless; this call is needed for the memory folder.
    ReleaseLockFile();
    const std::string data = std::string(m_OutputFolder.view()) + "/__data";
    // A cached bundle's folder stays in the cache.
    if (LoadArchive(data.c_str(), m_CacheName.empty()) != 0)
    {
        SetResult(kAssetBundleLoadDecompressFailed, nullptr);
        CleanUp();
        return false;
    }
    // The folder now belongs to the bundle (or to this operation's folder to delete).
    m_OutputFolder = String();
    return true;
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress()
{
    return m_Converter != nullptr ? m_Converter->GetProgress() : 0.0f;
}

// The base class keeps the value for a converter made later, and a running converter gets it at
// once.
void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int32_t priority)
{
    AssetBundleLoadFromAsyncOperation::SetPriority(priority);
    if (m_Converter != nullptr)
        m_Converter->SetPriority(priority);
}

uint64_t AssetBundleLoadFromStreamAsyncOperation::GetArchiveTotalSize() const
{
    return m_Converter != nullptr ? m_Converter->GetArchiveTotalSize() : 0;
}

String AssetBundleLoadFromStreamAsyncOperation::GetEntryFolder() const
{
    Cache* cache = GetCachingManager().GetCurrentCache();
    return cache != nullptr ? cache->GetFolderPath(m_CacheName.c_str(), false) : String();
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareCacheFolder(const ArchiveStorageConverter& converter)
{
    Cache* cache = GetCachingManager().GetCurrentCache();
    const String entry = GetEntryFolder();
    if (cache == nullptr || entry.empty())
        return false;
    // The old entry is removed before the space is measured, and its folder has to be gone for the
    // later move to put the new one in its place.
    if (DirectoryExists(entry.c_str()) && !DeletePathRecursively(entry.c_str()))
    {
        ORVEL_LOG_WARNING(Format("Couldn't remove existing cached file '%s'.", entry.c_str()).c_str());
        return false;
    }
    const int64_t needed = int64_t(converter.GetEstimatedOutputSize());
    // Clamped because the cache can hold more than its limit after the limit is lowered. With a
    // maximum of 100 and 120 used the difference is -20, so 0 is available, and a need of 30 makes
    // FreeSpace(30) run.
    const int64_t available = std::max<int64_t>(cache->GetMaximumBytes() - cache->GetBytesUsed(), 0);
    if (needed > available && !cache->FreeSpace(needed))
    {
        ORVEL_LOG_WARNING("Not enough space in cache to write file.");
        return false;
    }
    // The data is written beside the entries and not into the entry folder, so a half-finished
    // download does not pass for a cached bundle.
    m_OutputFolder = CreateCachingTempFolder();
    if (m_OutputFolder.empty())
    {
        ORVEL_LOG_WARNING(
            Format("Couldn't create temporary cache directory '%s'!", GetCachingFolder("Temp", false).c_str())
                .c_str());
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::CommitToCache()
{
    const std::string folder(m_OutputFolder.view());
    // A size of 0 stands for failure. The info file is written while the folder is still
    // temporary, so the entry arrives complete with its move.
    const int64_t infoSize = WriteCacheInfoFileNow(folder.c_str(), {"__data"});
    if (infoSize == 0)
    {
        SetResult(kAssetBundleLoadCacheFailed,
                  Format("Couldn't write cache header file when caching AssetBundle '%s'.", GetName().c_str())
                      .c_str());
        return false;
    }
    const int64_t dataSize = int64_t(GetFileLengthAtPath((folder + "/__data").c_str()));
    // The lock has to be released and its file deleted before the move, or the lock file would
    // travel into the cache entry.
    ReleaseLockFile();
    DeletePathRecursively((folder + "/__lock").c_str());
    // The current cache is looked up again, not remembered from PrepareCacheFolder, and may be
    // null by now.
    Cache* cache = GetCachingManager().GetCurrentCache();
    if (cache == nullptr || cache->GetFolderPath("", true).empty())
    {
        SetResult(kAssetBundleLoadCacheFailed,
                  Format("Couldn't create cache folder '%s' when caching AssetBundle '%s'.", folder.c_str(),
                         GetName().c_str())
                      .c_str());
        return false;
    }
    const String entry = GetEntryFolder();
    if (entry.empty() || !MoveCacheFolder(folder.c_str(), entry.c_str()))
    {
        SetResult(kAssetBundleLoadCacheFailed,
                  Format("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.",
                         folder.c_str(), entry.c_str(), GetName().c_str())
                      .c_str());
        return false;
    }
    // DataComplete opens the archive from this member, so it must follow the move. If that opening
    // fails, CleanUp deletes the entry folder.
    m_OutputFolder = entry;
    SetExcludedFromBackup((std::string(entry.view()) + "/__data").c_str(), true);
    // The entry counts with both files: an info file of 50 bytes and data of 1000 add 1050.
    cache->AddEntry(entry.c_str(), infoSize + dataSize);
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareMemoryFolder(const ArchiveStorageReader& reader)
{
    GetFileSystem()->MountMemoryFileSystem();
    // The folder is named after the bundle only when that name is a safe path.
    std::string_view name = kDefaultFolderName;
    // The directory may not have been read yet when the output folder is needed; the default name
    // serves then too. The length passed is that of "mem:/", 5.
    if (reader.IsDirectoryReady() && !reader.GetDirectory().empty() &&
        IsSafeNodePath(reader.GetDirectory()[0].path.view(), std::strlen("mem:/")))
        name = reader.GetDirectory()[0].path.view();
    // Bundles with the same name get separate folders, since each call asks for a unique one and
    // gives up after 100 attempts.
    m_OutputFolder = CreateUniqueTempDirectory(AppendPathName("mem:/", name).c_str(), kTempFolderAttempts);
    return !m_OutputFolder.empty();
}

bool AssetBundleLoadFromStreamAsyncOperation::OnReaderReady(ArchiveStorageConverter& converter,
                                                            ArchiveStorageReader& reader)
{
    const bool cached = !m_CacheName.empty();
    // The cache name alone decides where the output goes, which is why it must be set before the
    // first data.
    if (cached ? !PrepareCacheFolder(converter) : !PrepareMemoryFolder(reader))
    {
        SetResult(kAssetBundleLoadCacheFailed, nullptr);
        return false;
    }
    SetFileFlags(m_OutputFolder.c_str(), 3, 3);
    const std::string folder(m_OutputFolder.view());
    // The lock keeps the temporary cache folder of a download being written from being cleaned away; the
    // memory files take no locks, so its answer is not needed.
    if (m_LockFile.Open((folder + "/__lock").c_str(), kFileWrite, 0))
        m_LockFile.Lock(kFileLockExclusive);
    // Only the cache's own bundles follow its compression setting; a memory copy stays as it arrives.
    const uint32_t compression =
        cached && GetCachingManager().GetCompressCachedBundles() ? kCompressionLZ4 : 0;
    // The file name must stay "__data": CommitToCache, DataComplete and TryCache all look for it.
    if (converter.BeginOutput((folder + "/__data").c_str(), compression, kOutputBlockSize))
        return true;
    SetResult(kAssetBundleLoadDecompressFailed, nullptr);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnDirectoryReady(ArchiveStorageConverter&,
                                                               ArchiveStorageReader& reader)
{
    // The same test runs again in CreateBundleFromArchive; done here, it stops an unusable bundle
    // while the data is still being converted.
    const int32_t problem = CheckBundleDirectory(reader.GetDirectory());
    if (problem == kAssetBundleLoadOk)
        return true;
    SetResult(kAssetBundleLoadNotValid, nullptr);
    return false;
}

AssetBundleLoadFromCacheAsyncOperation::AssetBundleLoadFromCacheAsyncOperation(const char* name,
                                                                               const char* url)
    : AssetBundleLoadFromStreamAsyncOperation(name, true), m_Url(url != nullptr ? url : "")
{
}

void AssetBundleLoadFromCacheAsyncOperation::Start()
{
    // Set before the job is scheduled, because TryCache finds the entry folder through this name.
    // The version is part of it, so SetVersion has to come before Start.
    SetCacheName(Cache::GetEntryName(m_Url.c_str(), m_Version));
    // Made here, on the main thread, if nothing made it yet: the job only queues into it.
    GetPreloadManager();
    // When no job can be scheduled the work runs on this thread, so the operation is still queued
    // and its reference still given up.
    if (!ScheduleBackgroundJob(&AssetBundleLoadFromCacheAsyncOperation::RunJob, this))
        RunJob(this);
}

void AssetBundleLoadFromCacheAsyncOperation::RunJob(void* operation)
{
    auto* self = static_cast<AssetBundleLoadFromCacheAsyncOperation*>(operation);
    if (self->GetResultCode() != kAssetBundleLoadCancelled)
        self->TryCache();
    // Queued even when cancelled or not found, so that the operation reaches integration and
    // finishes in the usual way. The reference is released last, as it keeps the operation alive
    // up to this point.
    GetPreloadManager().AddToQueue(self);
    self->Release();
}

void AssetBundleLoadFromCacheAsyncOperation::TryCache()
{
    const String entry = GetEntryFolder();
    // No current cache means there is nothing to open and nothing to delete.
    if (entry.empty())
        return;
    std::vector<std::string> lines;
    if (DirectoryExists(entry.c_str()) && ReadCacheInfoFile(entry.c_str(), nullptr, &lines))
    {
        // One time value goes to both the info file and the cache's record, so the two agree on
        // when the entry was last used.
        const int64_t now = GetCacheTime();
        WriteCacheInfoFile(entry.c_str(), lines, now);
        if (Cache* cache = GetCachingManager().GetCurrentCache())
            cache->TouchEntry(entry.c_str(), now);
        // Passing false keeps the entry on disk when the bundle is unloaded. Any result but 0
        // falls through to the deletion below.
        if (LoadArchive((std::string(entry.view()) + "/__data").c_str(), false) == 0)
            return;
    }
    // Missing, unreadable or damaged: gone, so that the download that follows stores it anew.
    DeletePathRecursively(entry.c_str());
}
