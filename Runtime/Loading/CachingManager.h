#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The download cache in its least form: one current cache, a folder of
// entry folders each with an "__info" file naming its files and the time of
// the last use. Entries are evicted oldest first when room is needed.
// Entry names are made by the engine, never taken from content. Any thread
// (one lock per cache).
class Cache
{
public:
    // The cache's root; empty disables it (every folder path is then empty).
    void SetRootFolder(const char* path);
    const String& GetRootFolder() const { return m_Root; }
    void SetMaximumSize(uint64_t bytes) { m_MaximumSize = bytes; }
    uint64_t GetMaximumSize() const { return m_MaximumSize; }
    uint64_t GetUsedSize() const;

    // The entry's absolute folder; with create it and its parents are made
    // (empty when that fails), else empty when it does not exist. A name
    // with a separator or dot-only is refused (empty). An empty name with
    // create unset answers the root.
    String GetFolderPath(const char* name, bool create);
    // Evicts unlocked entries oldest first until maximum - used >= bytes; true when it holds.
    bool MakeRoom(uint64_t bytes);
    // Records the entry's use time (entries unknown until now join the list).
    void UpdateTimestamp(const char* folder, uint64_t time);
    // Adds bytes to the entry's recorded size and the used size.
    void RecordEntrySize(const char* folder, uint64_t bytes);
    // A locked entry is never evicted.
    void SetLocked(const char* folder, bool locked);

private:
    struct Entry
    {
        std::string folder;
        uint64_t time = 0;
        uint64_t size = 0;
        bool locked = false;
    };
    Entry& FindOrAdd(const char* folder);

    mutable std::mutex m_Mutex;
    String m_Root;
    uint64_t m_MaximumSize = uint64_t(4) << 30;
    std::vector<Entry> m_Entries;
};

class CachingManager
{
public:
    Cache& GetCurrentCache() { return m_Current; }
    // Whether cached bundles are kept LZ4-compressed.
    bool storesCompressed = false;

private:
    Cache m_Current;
};

CachingManager& GetCachingManager();

// The entry's "__info": false when missing or malformed (a bad time line, or
// a name with a separator, a dot-only name or an empty one).
bool ReadCacheInfoFile(const char* folder, uint64_t* time, std::vector<std::string>* files);
// Writes "__info" with the names and the time (seconds); the file's size, 0 on failure.
uint64_t WriteCacheInfoFile(const char* folder, const std::vector<std::string>& files, uint64_t time);
uint64_t WriteCacheInfoFile(const char* folder, const std::vector<std::string>& files);
// Seconds since the epoch.
uint64_t GetCacheTimeNow();
// Whether a name is usable as one path component of a cache.
bool IsCacheNameSafe(const std::string& name);
