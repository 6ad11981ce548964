/*
 * Serves the nodes of archives as read-only files from two tables under one mutex: readers mounted
 * here by archive path, and a sorted map from published name to reader and node. Mounting or
 * adding a reader fills the sorted map, and path lookups strip the handler's prefix before
 * searching it. Opening a found node stores an ArchiveReadFile in the entry, and reads, seeks and
 * closes then go to that object without the mutex. The map holds raw pointers into a reader's
 * directory, so a reader must outlive its publication.
 */
#include "Runtime/Files/ArchiveFileSystem.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystemEntry.h"

#include <algorithm>
#include <cstring>

namespace
{
// The archive map's reserved keys: no archive can be mounted under them.
constexpr const char* kEmptyKey = "";
constexpr const char* kDeletedKey = "<>";

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

ArchiveReadFile* OpenFile(FileSystemEntry& entry)
{
    return static_cast<ArchiveReadFile*>(entry.Data());
}

// A path longer than kMaxFilePathLength is cut to that length, so info.path needs one more byte
// for the zero.
void CopyEntryPath(FileEntryInfo& info, std::string_view path)
{
    size_t length = std::min(path.size(), kMaxFilePathLength);
    std::memcpy(info.path, path.data(), length);
    info.path[length] = '\0';
}

// A set flag leaves its kind of entry out of the listing. The dot test looks at the last path
// part: "a/.b" is dropped, ".a/b" is kept.
bool IsFilteredOut(std::string_view key, bool isDirectory, uint32_t filterFlags)
{
    if (isDirectory && (filterFlags & kFilterVisibleDirectories) != 0)
        return true;
    if (!isDirectory && (filterFlags & kFilterVisibleFiles) != 0)
        return true;
    size_t slash = key.rfind('/');
    std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    return (filterFlags & kFilterDotNames) != 0 && !name.empty() && name.front() == '.';
}
} // namespace

size_t ArchiveFileSystem::PathHash::operator()(const String& path) const
{
    uint64_t h = 5381;
    // The int8_t step gives the same hash whether plain char is signed or not: byte 0xE9 becomes
    // -23 and flips the upper bits as well. For "a" the result is 177573 ^ 97 = 177604.
    for (char c : path.view())
        h = (h * 33) ^ static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(c)));
    return static_cast<size_t>(h);
}

ArchiveFileSystem::ArchiveFileSystem(const char* prefix) : m_Prefix(prefix), m_Readers(kMemDynamicArray)
{
    // One trailing slash is dropped, so "data/" is kept as "data"; NodeKey and Enumerate treat the
    // slash after the prefix as separate.
    if (!m_Prefix.empty() && m_Prefix.view().back() == '/')
        m_Prefix = String(m_Prefix.view().substr(0, m_Prefix.size() - 1));
    // dense_hash_map requires its empty key before the first insert, so this belongs in the
    // constructor.
    m_Archives.set_empty_key(String(kEmptyKey));
    m_Archives.set_deleted_key(String(kDeletedKey));
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    // Releases the references taken by MountArchive. Readers passed to AddReader are not in this
    // map and stay with their owners.
    for (auto& [path, reader] : m_Archives)
        reader->ReleaseWithLabel(kMemFile);
}

bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* mountPrefix)
{
    // A reserved key cannot be stored in the map, so both are refused before an archive is opened.
    if (archivePath == nullptr || std::strcmp(archivePath, kEmptyKey) == 0 ||
        std::strcmp(archivePath, kDeletedKey) == 0)
        return false;
    auto* reader = OrvelNew<ArchiveStorageReader>(kMemFile);
    if (reader == nullptr)
        return false;
    // Opening runs before the mutex is taken, so slow file access does not hold up lookups. Two
    // threads may therefore open the same path at once; the insert below decides which one stays.
    if (reader->Open(archivePath) != ArchiveStorageReader::kOpenOk)
    {
        reader->ReleaseWithLabel(kMemFile);
        return false;
    }
    // The prefix must be set before publishing, because PublishLocked builds the node keys from
    // it.
    reader->SetMountPrefix(String(mountPrefix != nullptr ? mountPrefix : ""));
    Mutex::AutoLock lock(m_Mutex);
    // The archive path alone is the key, so mounting it again under another prefix also fails and
    // drops the new reader.
    if (!m_Archives.insert(std::make_pair(String(archivePath), reader)).second)
    {
        reader->ReleaseWithLabel(kMemFile);
        return false;
    }
    PublishLocked(reader);
    return true;
}

// Call with m_Mutex held. The map keeps the address of each directory node, so the directory must
// not change while the reader is published.
void ArchiveFileSystem::PublishLocked(ArchiveStorageReader* reader)
{
    m_Readers.push_back(reader);
    const String& prefix = reader->GetMountPrefix();
    for (const ArchiveNode& node : reader->GetDirectory())
    {
        // Prefix and path are joined without a separator: "mods/" and "a.txt" give "mods/a.txt",
        // while "mods" would give "modsa.txt".
        String key(prefix);
        key.Append(node.path.data(), node.path.size());
        m_Nodes.insert_or_assign(std::move(key), PublishedNode(reader, &node));
    }
}

// The directory is walked once, during this call, so it must be ready by then. A reader added
// twice has to be removed twice.
void ArchiveFileSystem::AddReader(ArchiveStorageReader* reader)
{
    if (reader == nullptr)
        return;
    Mutex::AutoLock lock(m_Mutex);
    PublishLocked(reader);
}

// The owner must call this before letting its reader go, since the tables hold raw pointers. Files
// already open have their own reference and go on reading.
void ArchiveFileSystem::RemoveReader(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = std::find(m_Readers.begin(), m_Readers.end(), reader);
    if (found == m_Readers.end())
        return;
    m_Readers.erase(found);
    // Publishing the remaining readers again in order gives every name the
    // reader it had before the withdrawn one took it over.
    dynamic_array<ArchiveStorageReader*> remaining(std::move(m_Readers));
    // PublishLocked appends to m_Readers, so the survivors are walked from a separate array. If A,
    // B and C publish "x" in that order, removing C gives it back to B, and removing B leaves it
    // with C.
    m_Readers = dynamic_array<ArchiveStorageReader*>(kMemDynamicArray);
    m_Nodes.clear();
    for (ArchiveStorageReader* other : remaining)
        PublishLocked(other);
}

bool ArchiveFileSystem::HasArchives()
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Readers.empty();
}

// The result points into path and lives no longer than it. With prefix "data:", both "data:/a/b"
// and "data:a/b" give "a/b", and the prefix alone gives an empty key.
std::string_view ArchiveFileSystem::NodeKey(const char* path) const
{
    std::string_view key(path);
    // Only a whole folder name is dropped: "/dataab" is not "ab" under "/data".
    if (!m_Prefix.empty() && StartsWith(key, m_Prefix.view()) &&
        (key.size() == m_Prefix.size() || key[m_Prefix.size()] == '/' || m_Prefix.view().back() == ':'))
        key.remove_prefix(m_Prefix.size());
    if (!key.empty() && key.front() == '/')
        key.remove_prefix(1);
    return key;
}

// Call with m_Mutex held, and use the result before releasing it: RemoveReader clears the whole
// map.
const ArchiveFileSystem::PublishedNode* ArchiveFileSystem::FindLocked(const char* path)
{
    auto it = m_Nodes.find(NodeKey(path));
    return it != m_Nodes.end() ? &it->second : nullptr;
}

bool ArchiveFileSystem::Open(FileSystemEntry& entry, int32_t mode, int32_t)
{
    if (mode != kFileRead)
        return false;
    ArchiveReadFile* file = nullptr;
    {
        // The file is created under the mutex so that its constructor retains the reader before
        // another thread can withdraw it.
        Mutex::AutoLock lock(m_Mutex);
        const PublishedNode* published = FindLocked(entry.Path());
        if (published == nullptr)
            return false;
        file = OrvelNew<ArchiveReadFile>(kMemFile, published->first, published->second);
    }
    if (file == nullptr)
    {
        entry.SetStatus(kFileStatusOtherFailure);
        return false;
    }
    entry.SetHandlers(this, this);
    entry.SetData(file);
    entry.SetStatus(kFileStatusNone);
    return true;
}

bool ArchiveFileSystem::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                               uint64_t* outCount)
{
    ArchiveReadFile* file = OpenFile(entry);
    return file != nullptr && file->ReadAt(position, size, buffer, outCount);
}

bool ArchiveFileSystem::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* outCount)
{
    ArchiveReadFile* file = OpenFile(entry);
    return file != nullptr && file->Read(size, buffer, outCount);
}

bool ArchiveFileSystem::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* buffer,
                                uint64_t* outCount)
{
    ArchiveReadFile* file = OpenFile(entry);
    return file != nullptr && file->WriteAt(position, size, buffer, outCount);
}

bool ArchiveFileSystem::Write(FileSystemEntry& entry, uint64_t size, const void* buffer, uint64_t* outCount)
{
    ArchiveReadFile* file = OpenFile(entry);
    return file != nullptr && file->Write(size, buffer, outCount);
}

bool ArchiveFileSystem::Close(FileSystemEntry& entry)
{
    ArchiveReadFile* file = OpenFile(entry);
    if (file == nullptr)
        return false;
    OrvelDelete(file, kMemFile);
    // Clearing the data makes a second Close return false instead of deleting the file twice.
    entry.SetData(nullptr);
    return true;
}

bool ArchiveFileSystem::Seek(FileSystemEntry& entry, int64_t offset, int32_t origin)
{
    ArchiveReadFile* file = OpenFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t ArchiveFileSystem::GetPosition(FileSystemEntry& entry)
{
    ArchiveReadFile* file = OpenFile(entry);
    return file != nullptr ? file->GetPosition() : 0;
}

bool ArchiveFileSystem::SetFileLength(FileSystemEntry&, uint64_t)
{
    return false;
}

uint64_t ArchiveFileSystem::GetFileLength(FileSystemEntry& entry)
{
    // An open file answers from its node without the mutex. Otherwise the path is looked up, and
    // an unknown name gives 0, just like an empty file.
    if (ArchiveReadFile* file = OpenFile(entry))
        return file->GetFileLength();
    Mutex::AutoLock lock(m_Mutex);
    const PublishedNode* published = FindLocked(entry.Path());
    return published != nullptr ? published->second->size : 0;
}

bool ArchiveFileSystem::HandlesPath(const char* path)
{
    return std::strstr(path, m_Prefix.c_str()) != nullptr;
}

String ArchiveFileSystem::ToAbsolute(const char* path)
{
    return String(AppendPathName(m_Prefix.view(), path));
}

bool ArchiveFileSystem::IsAbsolute(const char* path)
{
    return StartsWith(path, m_Prefix.view());
}

void ArchiveFileSystem::Attach(FileSystemEntry& entry)
{
    entry.SetHandlers(this, this);
}

void ArchiveFileSystem::Detach(FileSystemEntry&)
{
}

const char* ArchiveFileSystem::GetName()
{
    return "Archive";
}

// outParent is filled even when the answer is false. True requires the parent to be a published
// node itself; a folder that merely appears inside longer names does not count.
bool ArchiveFileSystem::GetParent(const char* path, String& outParent)
{
    outParent = String(DeleteLastPathNameComponent(path));
    Mutex::AutoLock lock(m_Mutex);
    return FindLocked(outParent.c_str()) != nullptr;
}

const char* ArchiveFileSystem::FindFileName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

bool ArchiveFileSystem::IsDirectory(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const PublishedNode* published = FindLocked(entry.Path());
    return published != nullptr && (published->second->flags & kNodeDirectory) != 0;
}

bool ArchiveFileSystem::ReservedQuery(FileSystemEntry&)
{
    return false;
}

bool ArchiveFileSystem::IsSymLink(FileSystemEntry&)
{
    return false;
}

FileTime ArchiveFileSystem::GetLastModified(FileSystemEntry&)
{
    return FileTime();
}

bool ArchiveFileSystem::IsLocked(FileSystemEntry&)
{
    return false;
}

bool ArchiveFileSystem::ReservedUpdate(FileSystemEntry&, int32_t)
{
    return false;
}

bool ArchiveFileSystem::SetFileFlags(FileSystemEntry&, uint32_t, uint32_t)
{
    return false;
}

bool ArchiveFileSystem::CreateFile(FileSystemEntry&)
{
    return false;
}

bool ArchiveFileSystem::CreateDirectory(FileSystemEntry&)
{
    return false;
}

bool ArchiveFileSystem::Delete(FileSystemEntry&, bool)
{
    return false;
}

bool ArchiveFileSystem::DeleteRecursive(FileSystemEntry&)
{
    return false;
}

bool ArchiveFileSystem::ReadSymLink(FileSystemEntry&, FileSystemEntry&)
{
    return false;
}

bool ArchiveFileSystem::Lock(FileSystemEntry&, int32_t)
{
    return false;
}

bool ArchiveFileSystem::Copy(FileSystemEntry&, FileSystemEntry&)
{
    return false;
}

Hash128 ArchiveFileSystem::GetHash(FileSystemEntry&)
{
    return Hash128();
}

bool ArchiveFileSystem::CheckAccess(FileSystemEntry&, uint32_t)
{
    return false;
}

// Appends to outList without clearing it. An empty folder key lists from the root and succeeds
// even with nothing published, while a named folder needs a node of its own.
bool ArchiveFileSystem::Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList,
                                  bool recursive, uint64_t*, uint32_t filterFlags)
{
    std::string_view folder = NodeKey(entry.Path());
    if (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    // Results take the form of the request: a path starting with the prefix gets prefixed results,
    // others get bare keys.
    bool absolute = IsAbsolute(entry.Path());
    Mutex::AutoLock lock(m_Mutex);
    String members(folder);
    if (!folder.empty())
    {
        if (m_Nodes.find(folder) == m_Nodes.end())
            return false;
        members.Append("/", 1);
    }
    // Members sort together from folder + "/" on; names such as "a-b" may
    // sort between "a" and "a/x", so the scan starts there.
    for (auto it = m_Nodes.lower_bound(members.view());
         it != m_Nodes.end() && StartsWith(it->first.view(), members.view()); ++it)
    {
        std::string_view key = it->first.view();
        // A further slash after the folder part means a deeper level: for "a/", "a/b" is listed
        // and "a/b/c" needs recursive.
        if (key.empty() || (!recursive && key.find('/', members.size()) != std::string_view::npos))
            continue;
        bool isDirectory = (it->second.second->flags & kNodeDirectory) != 0;
        // Leaving out a directory does not leave out its members; a recursive listing tests each
        // of them separately.
        if (IsFilteredOut(key, isDirectory, filterFlags))
            continue;
        FileEntryInfo info = {};
        if (absolute)
        {
            String path(m_Prefix);
            path.Append("/", 1);
            path.Append(key.data(), key.size());
            CopyEntryPath(info, path.view());
        }
        else
            CopyEntryPath(info, key);
        info.isDirectory = isDirectory;
        outList.push_back(info);
    }
    return true;
}

bool ArchiveFileSystem::ReservedAction(FileSystemEntry&)
{
    return false;
}

bool ArchiveFileSystem::Exists(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindLocked(entry.Path()) != nullptr;
}

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node)
    : m_Reader(reader), m_Node(node)
{
    // The node lies in the reader's directory, so this one reference keeps both pointers valid.
    m_Reader->Retain();
}

ArchiveReadFile::~ArchiveReadFile()
{
    m_Reader->ReleaseWithLabel(kMemFile);
}

bool ArchiveReadFile::IsValid()
{
    return true;
}

// Nothing is given up here; the reader reference goes with the destructor.
bool ArchiveReadFile::Close()
{
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* outCount)
{
    *outCount = 0;
    // This test comes first so that size - position below cannot wrap around. A refused position
    // leaves m_Position unchanged.
    if (position > m_Node->size)
        return false;
    if (position == m_Node->size || size == 0)
    {
        m_Position = position;
        return true;
    }
    uint64_t count = 0;
    // The request is cut at the node's end, as the stream goes on beyond it: 50 bytes at 90 in a
    // node of 100 read 10.
    bool read =
        m_Reader->Read(m_Node->offset + position, std::min(size, m_Node->size - position), buffer, count);
    // A short read moves on by what arrived, so the next Read continues there. After a failure the
    // position is the requested one and the count is 0.
    m_Position = read ? position + count : position;
    *outCount = read ? count : 0;
    return read;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t* outCount)
{
    return ReadAt(m_Position, size, buffer, outCount);
}

bool ArchiveReadFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t* outCount)
{
    *outCount = 0;
    return false;
}

bool ArchiveReadFile::Write(uint64_t, const void*, uint64_t* outCount)
{
    *outCount = 0;
    return false;
}

bool ArchiveReadFile::Seek(int64_t offset, int32_t origin)
{
    int64_t size = static_cast<int64_t>(m_Node->size);
    int64_t target;
    // From the end, the offset counts backwards: in a node of 100, offset 10 gives 90.
    if (origin == kSeekEnd)
        target = size - offset;
    else if (origin == kSeekCurrent)
        target = static_cast<int64_t>(m_Position) + offset;
    else
        target = offset;
    // The end itself is refused, though reading can leave the position there; in an empty node
    // even a seek to 0 fails.
    if (target < 0 || target >= size)
        return false;
    m_Position = static_cast<uint64_t>(target);
    return true;
}

uint64_t ArchiveReadFile::GetPosition()
{
    return m_Position;
}

bool ArchiveReadFile::SetFileLength(uint64_t)
{
    return false;
}

uint64_t ArchiveReadFile::GetFileLength()
{
    return m_Node->size;
}
