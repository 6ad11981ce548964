#include "Runtime/Loading/CachingManager.h"

#include "Runtime/Files/FilePaths.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace
{
constexpr const char* kInfoFileName = "__info";

std::string Join(const char* folder, const char* name)
{
    std::string path(folder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

// Every missing folder from the root down to path.
bool CreateFolders(const std::string& path)
{
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        if (!DirectoryExists(path.substr(0, at).c_str()) &&
            !CreateDirectoryAtPath(path.substr(0, at).c_str()))
            return false;
    return DirectoryExists(path.c_str()) || CreateDirectoryAtPath(path.c_str());
}
} // namespace

bool IsCacheNameSafe(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos &&
           name.find('\n') == std::string::npos;
}

void Cache::SetRootFolder(const char* path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Root = String(path);
    m_Entries.clear();
}

uint64_t Cache::GetUsedSize() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    uint64_t used = 0;
    for (const Entry& entry : m_Entries)
        used += entry.size;
    return used;
}

String Cache::GetFolderPath(const char* name, bool create)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Root.empty())
        return String();
    const std::string entry(name != nullptr ? name : "");
    if (entry.empty() && !create)
        return DirectoryExists(m_Root.c_str()) ? m_Root : String();
    if (!IsCacheNameSafe(entry))
        return String();
    const std::string path = Join(m_Root.c_str(), entry.c_str());
    if (create ? !CreateFolders(path) : !DirectoryExists(path.c_str()))
        return String();
    return String(path.c_str());
}

Cache::Entry& Cache::FindOrAdd(const char* folder)
{
    for (Entry& entry : m_Entries)
        if (entry.folder == folder)
            return entry;
    m_Entries.push_back({folder, 0, 0, false});
    return m_Entries.back();
}

bool Cache::MakeRoom(uint64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
    uint64_t used = 0;
    for (const Entry& entry : m_Entries)
        used += entry.size;
    for (auto it = m_Entries.begin();
         it != m_Entries.end() && (used > m_MaximumSize || m_MaximumSize - used < bytes);)
    {
        if (it->locked || !DirectoryExists(it->folder.c_str()))
        {
            ++it;
            continue;
        }
        DeletePathRecursively(it->folder.c_str());
        used -= it->size;
        it = m_Entries.erase(it);
    }
    return used <= m_MaximumSize && m_MaximumSize - used >= bytes;
}

void Cache::UpdateTimestamp(const char* folder, uint64_t time)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    FindOrAdd(folder).time = time;
}

void Cache::RecordEntrySize(const char* folder, uint64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    FindOrAdd(folder).size += bytes;
}

void Cache::SetLocked(const char* folder, bool locked)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    FindOrAdd(folder).locked = locked;
}

CachingManager& GetCachingManager()
{
    static CachingManager manager;
    return manager;
}

uint64_t GetCacheTimeNow()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

bool ReadCacheInfoFile(const char* folder, uint64_t* time, std::vector<std::string>* files)
{
    String text;
    if (!ReadStringFromFile(text, Join(folder, kInfoFileName).c_str()))
        return false;
    const std::string all(text.c_str(), text.size());
    size_t at = all.find('\n');
    if (at == std::string::npos || at == 0)
        return false;
    const std::string first = all.substr(0, at);
    if (first.find_first_not_of("0123456789") != std::string::npos || first.size() > 19)
        return false;
    std::vector<std::string> names;
    for (size_t start = at + 1; start < all.size();)
    {
        const size_t end = all.find('\n', start);
        const std::string name =
            all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!IsCacheNameSafe(name))
            return false;
        names.push_back(name);
        start = end == std::string::npos ? all.size() : end + 1;
    }
    if (time != nullptr)
        *time = std::strtoull(first.c_str(), nullptr, 10);
    if (files != nullptr)
        *files = std::move(names);
    return true;
}

uint64_t WriteCacheInfoFile(const char* folder, const std::vector<std::string>& files, uint64_t time)
{
    std::string text = std::to_string(time) + "\n";
    for (const std::string& name : files)
    {
        if (!IsCacheNameSafe(name))
            return 0;
        text += name + "\n";
    }
    return WriteBytesToFile(text.data(), text.size(), Join(folder, kInfoFileName).c_str()) ? text.size() : 0;
}

uint64_t WriteCacheInfoFile(const char* folder, const std::vector<std::string>& files)
{
    return WriteCacheInfoFile(folder, files, GetCacheTimeNow());
}
