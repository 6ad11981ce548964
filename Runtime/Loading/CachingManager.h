#pragma once

#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The download cache: one folder per entry under the cache folder "Shared"
// of the caching root ("OrvelCache" in the Library folder), each with an
// "__info" file (-1, the last-use time, the count of data lines, the data
// lines) beside its data files; the cache folder's own "__info" holds the
// expiration time, the format 1 and the oldest entry's time. Downloads being
// written live in "Temp" folders holding a locked "__lock". Times are
// seconds since 1970, sizes bytes, both 64-bit. Entry names are made by the
// engine, never taken from content.
//
// A cache indexes its entries (size and last-use time, oldest first) on the
// thread "ReadCacheIndex" after it opens; users may add, touch and evict
// entries meanwhile (one recursive mutex guards the index and the byte
// count). Entries older than the expiration delay are deleted as they are
// indexed; eviction skips entries holding a locked file. Symbolic links are
// never followed: a link counts nothing and eviction removes the link itself.
class Cache
{
public:
    // root: the caching root the cache's folder lies in; empty disables
    // every folder (their paths are then empty).
    explicit Cache(const String& root);
    // Stops the index thread, waiting for it.
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // path: the cache folder's name in the root. The expiration becomes now
    // plus the delay, or what the cache folder's "__info" holds; with
    // indexInBackground the index is emptied and rebuilt on the index
    // thread, else it starts empty and ready. True.
    bool Open(const char* path, bool indexInBackground);

    // The named folder in the cache folder (the cache folder itself for an
    // empty name); with create it and its parents are made, and the path is
    // empty when that fails. Names with a separator, dot-only names and
    // names with a NUL or line break are refused (empty).
    String GetFolderPath(const char* name, bool create);
    // The 40 hexadecimal digits naming a bundle's entry: the SHA-1 of the
    // URL's last path component (without its query) followed by the version
    // hash's 32 digits unless the hash is zero.
    static std::string GetEntryName(const char* url, const Hash128& version);

    // Indexes a finished entry folder of size bytes at the time its "__info"
    // holds (0 when unreadable); an entry of that folder already indexed is
    // replaced. An entry older than now minus the delay is deleted instead.
    void AddEntry(const char* folder, int64_t size);
    // Moves the entry to its new last-use time; nothing when not indexed.
    void TouchEntry(const char* folder, int64_t time);
    // Evicts the oldest unlocked entries until maximum - used >= bytes; true
    // when that holds afterwards. Entries whose folder is gone leave the index.
    bool FreeSpace(int64_t bytes);
    // With the cache folder present: the cache folder's "__info" rewritten
    // (with refresh, the expiration becomes now plus the delay first).
    void WriteInfoFile(bool refreshExpiration);

    const String& GetPath() const { return m_Path; }
    int64_t GetBytesUsed() const;
    int64_t GetMaximumBytes() const { return m_MaximumBytes.load(); }
    void SetMaximumBytes(int64_t bytes) { m_MaximumBytes.store(bytes); }
    int64_t GetExpirationTime() const { return m_ExpirationTime.load(); }
    int32_t GetExpirationDelay() const { return m_ExpirationDelay; }
    // False while the index thread runs.
    bool IsIndexReady() const { return m_IndexReady.load(); }
    // The oldest indexed entry's last-use time, 0 when the index is empty.
    int64_t GetOldestEntryTime() const;

private:
    struct Entry
    {
        std::string folder;
        int64_t size;
    };
    static void* IndexThreadEntry(void* cache);
    void BuildIndex();
    void Insert(const std::string& folder, int64_t size, int64_t time);
    // Under the mutex: the entry of the folder out of the index, its bytes uncounted.
    void Forget(const std::string& folder);

    String m_Root;
    String m_Path;
    std::atomic<int64_t> m_ExpirationTime{2147483647};
    int64_t m_BytesUsed = 0;
    std::atomic<int64_t> m_MaximumBytes{INT64_MAX};
    const int32_t m_ExpirationDelay = 12960000;
    Thread m_IndexThread;
    mutable Mutex m_Mutex;
    std::atomic<bool> m_IndexReady{true};
    // Oldest first; equal times keep the order of insertion.
    std::multimap<int64_t, Entry> m_Entries;
};

// The process's one download-cache manager and its current cache.
class CachingManager
{
public:
    // Closes the open cache, opens "Shared" (no size limit) indexing in the
    // background, removes abandoned temporary folders, and is ready.
    void Initialize();
    // Closes the cache (its index thread stopped) and is no longer ready.
    void Shutdown();
    // Replaces the current cache by a new one opened on the named folder.
    void CreateCache(const char* name, int64_t maximumBytes);

    // Null before Initialize and after Shutdown.
    Cache* GetCurrentCache() const { return m_CurrentCache; }
    bool IsReady() const { return m_Ready.load(); }
    // Whether bundles stored in the cache are written LZ4-compressed.
    bool GetCompressCachedBundles() const { return m_CompressCachedBundles.load(); }
    void SetCompressCachedBundles(bool compress) { m_CompressCachedBundles.store(compress); }

private:
    Cache* m_CurrentCache = nullptr;
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_CompressCachedBundles{true};
};

// The manager, initialised on its first use. Any thread; Initialize and
// Shutdown themselves run on the main thread while no other thread uses the
// cache.
CachingManager& GetCachingManager();
// Null until the first GetCachingManager.
CachingManager* GetCachingManagerIfExists();

// "OrvelCache" in the Library folder, or the root set below; empty when
// there is no Library folder.
String GetCachingRoot();
// Where the cache lives instead of the Library folder (tests, tools); an
// empty path goes back to the Library folder. Takes effect at the next
// Initialize.
void SetCachingRoot(const char* path);
// The named folder in the root (the root itself for an empty name without
// create); with create it and its parents are made, empty when that fails.
String GetCachingFolder(const char* name, bool create);

// An entry's "__info": true when it reads and its first line is negative;
// the time from the second line; with lines asked for, the count on the
// third and that many data lines after it (false when the file ends early
// or a line is not a safe name). Empty lines are skipped.
bool ReadCacheInfoFile(const char* folder, int64_t* time, std::vector<std::string>* lines);
// The cache folder's "__info": false without a line, or when a second line
// holds a number below 1.
bool ReadCacheFolderInfo(const char* folder, int64_t* expiration, int64_t* oldest);
// Writes the entry's "__info"; the file's length, 0 on failure (also for a
// line that is not a safe name).
int64_t WriteCacheInfoFile(const char* folder, const std::vector<std::string>& lines, int64_t time);
int64_t WriteCacheInfoFileNow(const char* folder, const std::vector<std::string>& lines);

// A new empty folder named by a UUID in the root's "Temp" (empty on failure,
// logged when "Temp" cannot be made).
String CreateCachingTempFolder();
// Moves a finished temporary folder to its entry folder; false, logged,
// when the destination exists or the move fails.
bool MoveCacheFolder(const char* from, const char* to);
// Deletes every folder in "Temp" except those whose "__lock" is held.
void CleanCachingTempFolder();
// The total size of the regular files below a folder, links not followed.
int64_t GetCacheFolderSize(const char* folder);
// Seconds since 1970.
int64_t GetCacheTime();
// Whether a name is usable as one path component, or as one data line, of a cache.
bool IsCacheNameSafe(const std::string& name);
