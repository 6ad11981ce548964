#pragma once

#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/File.h"
#include "Runtime/Loading/PreloadManager.h"

#include <atomic>
#include <cstdint>
#include <string>

class ArchiveStorageReader;
class AssetBundle;

// Result codes of a bundle load; each has its standard message.
enum AssetBundleLoadResult : int32_t
{
    kAssetBundleLoadOk = 0,
    kAssetBundleLoadCancelled = 1,
    kAssetBundleLoadInvalidCRC = 2,
    kAssetBundleLoadCacheFailed = 3,
    kAssetBundleLoadNotValid = 4,
    kAssetBundleLoadNoSerializedData = 5,
    kAssetBundleLoadIncompatible = 6,
    kAssetBundleLoadAlreadyLoaded = 7,
    kAssetBundleLoadReadFailed = 8,
    kAssetBundleLoadDecompressFailed = 9,
};

// The common part of loading a bundle: open its archive (checking its CRC
// when one is expected), open its serialized files under "archive:/", and
// make and register the bundle object. The first failure sets the result
// code and message (logged as an error unless it is a cancellation) and
// ends the operation; the code is published with a barrier, the message is
// guarded by a mutex, the bundle's instance ID is published once
// registered. The creator holds one reference, the preload queue another.
class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    explicit AssetBundleLoadFromAsyncOperation(const char* name);
    ~AssetBundleLoadFromAsyncOperation() override;

    // Keeps only the first non-zero code; null message: the code's standard one.
    void SetResult(int32_t code, const char* message);
    int32_t GetResultCode() const { return m_ResultCode.load(std::memory_order_acquire); }
    // Empty when there is none.
    std::string GetErrorMessage();
    // The bundle's instance ID, 0 until it is registered.
    int32_t GetResult() const { return m_Result.load(std::memory_order_acquire); }
    const String& GetName() const { return m_Name; }

    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    void DisableCompatibilityChecks() { m_CompatibilityChecks = false; }

    // 0 opened (and the CRC matched), 1 the archive cannot be loaded as it
    // is, -1 failure (a CRC mismatch sets code 2).
    int32_t LoadArchive(const char* archivePath, bool deleteFolderLater);
    // Main thread: turns the opened archive into a registered bundle.
    void CreateBundleFromArchive();

    void Perform() override {}
    void IntegrateMainThread() override { CreateBundleFromArchive(); }

protected:
    bool HasReader() const { return m_Reader != nullptr; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }

private:
    bool OpenBundleFiles(const dynamic_array<String>& paths);
    void CloseBundleFiles(const dynamic_array<String>& paths);
    AssetBundle* MakeBundleObject(const char* firstPath);

    String m_FolderToDelete;
    ArchiveStorageReader* m_Reader = nullptr;
    std::atomic<int32_t> m_Result{0};
    uint32_t m_ExpectedCRC = 0;
    std::atomic<int32_t> m_ResultCode{0};
    std::string m_Message;
    Mutex m_MessageMutex;
    String m_Name;
    bool m_CompatibilityChecks = true;
};

// A bundle from a file: the archive opens on the preload thread, the bundle
// is made when the operation is integrated. A relative path is taken under
// the current (data) folder.
class AssetBundleLoadFromFileAsyncOperation : public AssetBundleLoadFromAsyncOperation
{
public:
    explicit AssetBundleLoadFromFileAsyncOperation(const char* path);
    void Perform() override;

private:
    String m_Path;
};

// A bundle fed as bytes: converted while it arrives, then opened from where
// it was written. With a cache name the conversion goes into a temporary
// folder of the download cache, which is moved to the entry folder of that
// name once complete (the entry stays in the cache); without one into a new
// folder under "mem:/", which goes with the bundle's unload (or with the
// operation when no bundle takes it).
class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation,
                                                public IArchiveStorageConverterListener
{
public:
    AssetBundleLoadFromStreamAsyncOperation(const char* name, bool threaded);
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    // The download-cache entry to fill (Cache::GetEntryName); before the first data.
    void SetCacheName(const std::string& name) { m_CacheName = name; }
    const std::string& GetCacheName() const { return m_CacheName; }

    // True while the operation wants more data.
    bool FeedData(const void* bytes, uint64_t count);
    // True when the bundle's archive is in place and open.
    bool DataComplete();
    float GetProgress() override;
    void SetPriority(int32_t priority) override;
    // The archive's total size as its header gives it; 0 before the header arrived.
    uint64_t GetArchiveTotalSize() const;

    bool OnReaderReady(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;
    bool OnDirectoryReady(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;

    const String& GetOutputFolder() const { return m_OutputFolder; }

protected:
    // The cache entry's folder of the cache name; empty without an open cache.
    String GetEntryFolder() const;

private:
    bool PrepareMemoryFolder(const ArchiveStorageReader& reader);
    bool PrepareCacheFolder(const ArchiveStorageConverter& converter);
    bool CommitToCache();
    void ReleaseLockFile();
    void CleanUp();

    ArchiveStorageConverter* m_Converter = nullptr;
    String m_OutputFolder;
    File m_LockFile;
    std::string m_CacheName;
    bool m_Threaded;
};

// A bundle an earlier download left in the download cache, for a URL and a
// version: Start names the entry and, on a background job, stamps the entry
// with the current time and opens its "__data"; the preload manager then
// makes the bundle. An entry that is missing, unreadable or damaged is
// deleted and the operation ends with result 0 and no bundle (the caller
// downloads it again). Fed no data.
class AssetBundleLoadFromCacheAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    // name: the bundle's name in messages; url: what the entry is named after.
    AssetBundleLoadFromCacheAsyncOperation(const char* name, const char* url);

    void SetVersion(const Hash128& version) { m_Version = version; }
    // Main thread. The job gives up the second reference the operation was
    // made with once it has queued the operation with the preload manager.
    void Start();

private:
    static void RunJob(void* operation);
    void TryCache();

    Hash128 m_Version;
    String m_Url;
};

// The standard message of a result code, with the name in place of '%s'.
std::string AssetBundleLoadResultMessage(int32_t code, const char* name);
