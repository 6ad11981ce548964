#include "Runtime/Loading/CachingManager.h"

#include "Platform/Folders.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/SHA1.h"
#include "Runtime/Files/FileCopyMove.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/FolderOperations.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <mutex>

namespace
{
constexpr const char* kCachingRootName = "OrvelCache";
constexpr const char* kSharedCacheName = "Shared";
constexpr const char* kTempFolderName = "Temp";
constexpr const char* kInfoFileName = "__info";
constexpr const char* kLockFileName = "__lock";
constexpr int kTempFolderAttempts = 100;
// The information files are excluded from backups (flags 2 and 8).
constexpr uint32_t kInfoFileFlags = 10;

std::mutex s_RootMutex;
std::string s_RootOverride;

std::string InfoPath(const char* folder)
{
    return AppendPathName(folder, kInfoFileName);
}

// The "__info" lines, empty ones dropped; false when the file does not read.
bool ReadInfoLines(const char* folder, std::vector<std::string>& lines)
{
    String text;
    if (!ReadStringFromFile(text, InfoPath(folder).c_str()))
        return false;
    const std::string_view all = text.view();
    for (size_t start = 0; start < all.size();)
    {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        if (end > start)
            lines.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// A whole line of decimal digits with an optional minus sign, in 64 bits.
bool ParseNumber(const std::string& line, int64_t& value)
{
    const char* end = line.data() + line.size();
    const auto [at, error] = std::from_chars(line.data(), end, value);
    return error == std::errc() && at == end;
}

bool WriteInfoText(const std::string& path, const std::string& text)
{
    if (!WriteBytesToFile(text.data(), text.size(), path.c_str()))
        return false;
    SetFileFlags(path.c_str(), kInfoFileFlags, kInfoFileFlags);
    return true;
}

bool IsSymbolicLink(const char* path)
{
    FileSystemEntry entry(path);
    return entry.Handler() != nullptr && entry.Handler()->IsSymLink(entry);
}
} // namespace

bool IsCacheNameSafe(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos &&
           name.find('\n') == std::string::npos && name.find('\r') == std::string::npos;
}

int64_t GetCacheTime()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void SetCachingRoot(const char* path)
{
    std::lock_guard<std::mutex> lock(s_RootMutex);
    s_RootOverride = path != nullptr ? path : "";
}

String GetCachingRoot()
{
    {
        std::lock_guard<std::mutex> lock(s_RootMutex);
        if (!s_RootOverride.empty())
            return String(s_RootOverride.c_str());
    }
    const char* library = GetLibraryFolder();
    if (library == nullptr || library[0] == '\0')
        return String();
    return String(AppendPathName(library, kCachingRootName));
}

namespace
{
String FolderInRoot(const String& root, const char* name, bool create)
{
    if (root.empty())
        return String();
    if (name == nullptr || name[0] == '\0')
    {
        if (create && !CreateDirectoryRecursive(root.c_str()))
            return String();
        return root;
    }
    const String path(AppendPathName(root.view(), name));
    if (create && !CreateDirectoryRecursive(path.c_str()))
        return String();
    return path;
}
} // namespace

String GetCachingFolder(const char* name, bool create)
{
    return FolderInRoot(GetCachingRoot(), name, create);
}

bool ReadCacheInfoFile(const char* folder, int64_t* time, std::vector<std::string>* lines)
{
    std::vector<std::string> read;
    int64_t marker = 0, stamp = 0, count = 0;
    if (!ReadInfoLines(folder, read) || read.size() < 3 || !ParseNumber(read[0], marker) || marker >= 0 ||
        !ParseNumber(read[1], stamp))
        return false;
    if (time != nullptr)
        *time = stamp;
    if (lines == nullptr)
        return true;
    // The count comes from the file: checked against the lines there before anything is sized by it.
    if (!ParseNumber(read[2], count) || count < 0 || uint64_t(count) > read.size() - 3)
        return false;
    lines->assign(read.begin() + 3, read.begin() + 3 + count);
    for (const std::string& line : *lines)
        if (!IsCacheNameSafe(line))
            return false;
    return true;
}

bool ReadCacheFolderInfo(const char* folder, int64_t* expiration, int64_t* oldest)
{
    std::vector<std::string> read;
    int64_t first = 0, format = 0, time = 0;
    if (!ReadInfoLines(folder, read) || read.empty() || !ParseNumber(read[0], first))
        return false;
    if (read.size() > 1 && (!ParseNumber(read[1], format) || format < 1))
        return false;
    if (read.size() > 2 && oldest != nullptr)
    {
        if (!ParseNumber(read[2], time))
            return false;
        *oldest = time;
    }
    if (expiration != nullptr)
        *expiration = first;
    return true;
}

int64_t WriteCacheInfoFile(const char* folder, const std::vector<std::string>& lines, int64_t time)
{
    std::string text = Format("-1\n%lld\n%zu\n", static_cast<long long>(time), lines.size());
    for (const std::string& line : lines)
    {
        if (!IsCacheNameSafe(line))
            return 0;
        text += line;
        text += '\n';
    }
    return WriteInfoText(InfoPath(folder), text) ? int64_t(text.size()) : 0;
}

int64_t WriteCacheInfoFileNow(const char* folder, const std::vector<std::string>& lines)
{
    return WriteCacheInfoFile(folder, lines, GetCacheTime());
}

String CreateCachingTempFolder()
{
    const String temp = GetCachingFolder(kTempFolderName, true);
    if (temp.empty())
    {
        ORVEL_LOG_ERROR("Failed to get Caching Temp directory!");
        return String();
    }
    return CreateUniqueTempDirectory((std::string(temp.view()) + "/").c_str(), kTempFolderAttempts);
}

bool MoveCacheFolder(const char* from, const char* to)
{
    FileSystemEntry source(from);
    FileSystemEntry destination(to);
    if (destination.Exists())
    {
        ORVEL_LOG_ERROR(
            Format("Unable to move cache folder '%s' to '%s': destination exists", from, to).c_str());
        return false;
    }
    if (!MoveFileOrDirectory(source, destination, 0))
    {
        ORVEL_LOG_ERROR(Format("Unable to move cache folder '%s' to '%s': error code - %d", from, to,
                               int(source.Status()))
                            .c_str());
        return false;
    }
    SetFileFlags(to, 1, 0);
    return true;
}

void CleanCachingTempFolder()
{
    const String temp = GetCachingFolder(kTempFolderName, false);
    dynamic_array<String> children(kMemTempAlloc);
    if (temp.empty() || !GetFolderContentsAtPath(temp.c_str(), children))
        return;
    for (const String& child : children)
    {
        const std::string lock = AppendPathName(child.view(), kLockFileName);
        if (!(FileExists(lock.c_str()) && IsFileLocked(lock.c_str())))
            DeletePathRecursively(child.c_str());
    }
}

int64_t GetCacheFolderSize(const char* folder)
{
    FileSystem* fileSystem = GetFileSystem();
    dynamic_array<FileEntryInfo> contents(kMemTempAlloc);
    if (fileSystem == nullptr || !fileSystem->Enumerate(folder, contents, true, 0))
        return 0;
    int64_t total = 0;
    for (const FileEntryInfo& info : contents)
        if (!info.isDirectory && !info.isSymLink)
            total += int64_t(GetFileLengthAtPath(info.path));
    return total;
}

Cache::Cache(const String& root) : m_Root(root)
{
    m_IndexThread.SetName("ReadCacheIndex");
}

Cache::~Cache()
{
    m_IndexReady.store(true);
    m_IndexThread.WaitForExit(true);
}

bool Cache::Open(const char* path, bool indexInBackground)
{
    m_IndexReady.store(true);
    m_IndexThread.WaitForExit(true);
    m_Path = String(path != nullptr ? path : "");
    m_ExpirationTime.store(GetCacheTime() + m_ExpirationDelay);
    const String folder = GetFolderPath("", false);
    int64_t expiration = 0;
    if (!folder.empty() && ReadCacheFolderInfo(folder.c_str(), &expiration, nullptr))
        m_ExpirationTime.store(expiration);
    if (!indexInBackground)
    {
        m_IndexReady.store(true);
        return true;
    }
    m_IndexReady.store(false);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Entries.clear();
        m_BytesUsed = 0;
    }
    if (!m_IndexThread.Run(&Cache::IndexThreadEntry, this))
        m_IndexReady.store(true);
    return true;
}

void* Cache::IndexThreadEntry(void* cache)
{
    static_cast<Cache*>(cache)->BuildIndex();
    return nullptr;
}

void Cache::BuildIndex()
{
    const String folder = GetFolderPath("", false);
    FileSystem* fileSystem = GetFileSystem();
    dynamic_array<FileEntryInfo> children(kMemTempAlloc);
    if (!folder.empty() && fileSystem != nullptr)
        fileSystem->Enumerate(folder.c_str(), children, false, 0);
    for (const FileEntryInfo& child : children)
    {
        if (m_IndexReady.load() || m_IndexThread.IsQuitSignaled())
            break;
        // A link is never read through: it is indexed as the oldest, empty entry, so it goes first.
        if (child.isSymLink)
        {
            Mutex::AutoLock lock(m_Mutex);
            Insert(child.path, 0, 0);
        }
        else if (child.isDirectory)
            AddEntry(child.path, GetCacheFolderSize(child.path));
    }
    Mutex::AutoLock lock(m_Mutex);
    WriteInfoFile(false);
    m_IndexReady.store(true);
}

String Cache::GetFolderPath(const char* name, bool create)
{
    const std::string entry(name != nullptr ? name : "");
    if (!entry.empty() && !IsCacheNameSafe(entry))
        return String();
    const String cacheFolder = FolderInRoot(m_Root, m_Path.c_str(), create);
    if (cacheFolder.empty() || entry.empty())
        return cacheFolder;
    return FolderInRoot(cacheFolder, entry.c_str(), create);
}

std::string Cache::GetEntryName(const char* url, const Hash128& version)
{
    std::string_view text(url != nullptr ? url : "");
    // The query goes first: a "/" inside it does not start the name.
    text = text.substr(0, text.find('?'));
    const size_t slash = text.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (version == Hash128())
        return ComputeSHA1Hex(last.data(), last.size());
    // Names are looked up for every cached load: a usual one is hashed from the stack, without
    // the two allocations of joining strings.
    constexpr size_t kDigits = 32;
    char onStack[256];
    std::string onHeap;
    char* joined = onStack;
    if (last.size() + kDigits > sizeof(onStack))
    {
        onHeap.resize(last.size() + kDigits);
        joined = onHeap.data();
    }
    std::memcpy(joined, last.data(), last.size());
    WriteHash128Digits(version, joined + last.size());
    return ComputeSHA1Hex(joined, last.size() + kDigits);
}

void Cache::Insert(const std::string& folder, int64_t size, int64_t time)
{
    Forget(folder);
    m_BytesUsed += size;
    m_Entries.emplace(time, Entry{folder, size});
}

void Cache::Forget(const std::string& folder)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (it->second.folder == folder)
        {
            m_BytesUsed -= it->second.size;
            m_Entries.erase(it);
            return;
        }
}

void Cache::AddEntry(const char* folder, int64_t size)
{
    int64_t time = 0;
    if (!ReadCacheInfoFile(folder, &time, nullptr))
        time = 0;
    if (time >= 1 && time < GetCacheTime() - m_ExpirationDelay)
    {
        DeletePathRecursively(folder);
        Mutex::AutoLock lock(m_Mutex);
        Forget(folder);
        return;
    }
    Mutex::AutoLock lock(m_Mutex);
    Insert(folder, size, time);
}

void Cache::TouchEntry(const char* folder, int64_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (it->second.folder == folder)
        {
            Entry entry = std::move(it->second);
            m_Entries.erase(it);
            m_Entries.emplace(time, std::move(entry));
            return;
        }
}

bool Cache::FreeSpace(int64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    const auto fits = [&] { return GetMaximumBytes() - m_BytesUsed >= bytes; };
    for (auto it = m_Entries.begin(); it != m_Entries.end() && !fits();)
    {
        const char* folder = it->second.folder.c_str();
        // A link goes itself, whatever it points at; a folder gone already frees its count.
        const bool removed = IsSymbolicLink(folder) ? DeletePathRecursively(folder)
                             : !DirectoryExists(folder)
                                 ? true
                                 : !IsFileLocked(folder) && DeletePathRecursively(folder);
        if (!removed)
        {
            ++it;
            continue;
        }
        m_BytesUsed -= it->second.size;
        it = m_Entries.erase(it);
    }
    return fits();
}

void Cache::WriteInfoFile(bool refreshExpiration)
{
    Mutex::AutoLock lock(m_Mutex);
    const String folder = GetFolderPath("", false);
    if (folder.empty() || !DirectoryExists(folder.c_str()))
        return;
    if (refreshExpiration)
        m_ExpirationTime.store(GetCacheTime() + m_ExpirationDelay);
    const int64_t oldest = m_Entries.empty() ? 0 : m_Entries.begin()->first;
    WriteInfoText(InfoPath(folder.c_str()),
                  Format("%lld\n%d\n%lld\n", static_cast<long long>(GetExpirationTime()), 1,
                         static_cast<long long>(oldest)));
}

int64_t Cache::GetBytesUsed() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

int64_t Cache::GetOldestEntryTime() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Entries.empty() ? 0 : m_Entries.begin()->first;
}

void CachingManager::CreateCache(const char* name, int64_t maximumBytes)
{
    OrvelDelete(m_CurrentCache, kMemFile);
    m_CurrentCache = OrvelNew<Cache>(kMemFile, GetCachingRoot());
    m_CurrentCache->SetMaximumBytes(maximumBytes);
    m_CurrentCache->Open(name, true);
}

void CachingManager::Initialize()
{
    Shutdown();
    CreateCache(kSharedCacheName, INT64_MAX);
    CleanCachingTempFolder();
    m_CompressCachedBundles.store(true);
    m_Ready.store(true);
}

void CachingManager::Shutdown()
{
    m_Ready.store(false);
    OrvelDelete(m_CurrentCache, kMemFile);
    m_CurrentCache = nullptr;
}

namespace
{
CachingManager& Manager()
{
    static CachingManager s_Manager;
    return s_Manager;
}
std::once_flag s_Initialized;
std::atomic<bool> s_Exists{false};
} // namespace

CachingManager& GetCachingManager()
{
    std::call_once(s_Initialized,
                   []
                   {
                       Manager().Initialize();
                       s_Exists.store(true);
                   });
    return Manager();
}

CachingManager* GetCachingManagerIfExists()
{
    return s_Exists.load() ? &Manager() : nullptr;
}
