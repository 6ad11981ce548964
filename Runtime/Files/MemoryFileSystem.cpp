/*
 * Keeps files and folders in one ordered map from normalised path keys to nodes; a node with data
 * is a file, one without is a folder. Open finds or creates the node under m_Lock, marks its state
 * and puts a MemoryFile in the entry. Reads, writes and seeks then go to that MemoryFile without
 * the lock, until Close deletes it and sets the node idle once no other open file shares it.
 * Delete, Move and Enumerate turn paths into keys and hold m_Lock while they walk or change the
 * map.
 */
#include "Runtime/Files/MemoryFileSystem.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"

#include <cstring>
#include <string_view>

namespace
{
// Close sets the entry's data to null, so callers test the result before use. The cast holds only
// for entries that this handler opened.
MemoryFile* OpenFile(FileSystemEntry& entry)
{
    return static_cast<MemoryFile*>(entry.Data());
}

MemoryFileData* NewFileData()
{
    return OrvelNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile,
                                               MultiBlocksMemoryFileData::kDefaultBlockSize);
}

// Gives back one reference. A folder's null data is accepted, so callers need not tell files from
// folders.
void ReleaseData(MemoryFileData* data)
{
    if (data != nullptr)
        data->ReleaseWithLabel(kMemFile);
}

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
// An empty prefix matches every text, which lets Enumerate list from the root.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Longer paths are cut at kMaxFilePathLength characters; the terminator then goes at that index,
// so info.path needs room for one more.
void CopyEntryPath(FileEntryInfo& info, std::string_view path)
{
    size_t length = path.size() < kMaxFilePathLength ? path.size() : kMaxFilePathLength;
    std::memcpy(info.path, path.data(), length);
    info.path[length] = '\0';
}

// True when the enumeration filter drops the entry.
bool IsFilteredOut(const char* path, bool isDirectory, uint32_t filterFlags)
{
    // The bits exclude: a set bit drops its kind of entry.
    if (isDirectory && (filterFlags & kFilterVisibleDirectories) != 0)
        return true;
    if (!isDirectory && (filterFlags & kFilterVisibleFiles) != 0)
        return true;
    // The dot test looks at the last component alone: ".a/b" passes, "a/.b" is dropped.
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    return (filterFlags & kFilterDotNames) != 0 && name[0] == '.';
}
} // namespace

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix)
{
    // "mem:/" is kept as "mem:", so the separator is always added or stripped outside the prefix.
    if (!m_Prefix.empty() && m_Prefix.view().back() == '/')
        m_Prefix = String(m_Prefix.view().substr(0, m_Prefix.size() - 1));
    // The root folder has the empty key; HasOnlyRoot and an Enumerate of the prefix itself rely on
    // it.
    m_Nodes.emplace(String(), Node());
}

// Drops the map's reference to each file's contents; contents that an open MemoryFile still shares
// live on until it lets go.
MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& [key, node] : m_Nodes)
        ReleaseData(node.data);
}

// Cuts everything up to the end of the prefix's first occurrence; a path without it is taken as
// already relative. With prefix "mem:", "mem:/Data/A.txt/" becomes "/Data/A.txt/", then
// "Data/A.txt", then the key "data/a.txt".
String MemoryFileSystem::MakeKey(const char* path) const
{
    std::string_view rest(path);
    size_t found = m_Prefix.empty() ? std::string_view::npos : rest.find(m_Prefix.view());
    if (found != std::string_view::npos)
        rest.remove_prefix(found + m_Prefix.size());
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    String key(rest);
    // Only A to Z are folded, so names that differ in the case of other letters stay different
    // keys.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// The caller holds m_Lock. An existing node comes back whatever its kind, so a caller that wants a
// file must check its data. Null means that a new file's contents could not be allocated; the map
// is then unchanged, since the data is made before the node goes in.
MemoryFileSystem::Node* MemoryFileSystem::GetOrCreateNodeLocked(const String& key, bool directory)
{
    auto it = m_Nodes.find(key);
    if (it != m_Nodes.end())
        return &it->second;
    Node node;
    if (!directory && (node.data = NewFileData()) == nullptr)
        return nullptr;
    // The map's copy takes over the local node's reference, and its address stays valid while
    // other keys come and go.
    return &m_Nodes.emplace(key, node).first->second;
}

// The caller holds m_Lock, and the iterator is invalid afterwards. Erasing a node does not release
// its data, so that is done first.
void MemoryFileSystem::EraseLocked(NodeMap::iterator it)
{
    ReleaseData(it->second.data);
    m_Nodes.erase(it);
}

MemoryFileSystem::Node* MemoryFileSystem::GetOrCreateNode(const char* path, bool directory)
{
    Mutex::AutoLock lock(m_Lock);
    return GetOrCreateNodeLocked(MakeKey(path), directory);
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const char* path)
{
    Mutex::AutoLock lock(m_Lock);
    auto it = m_Nodes.find(MakeKey(path));
    return it != m_Nodes.end() ? &it->second : nullptr;
}

// Delete and Move refuse the root, so a count of one means that only the root is left.
bool MemoryFileSystem::HasOnlyRoot()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Nodes.size() == 1;
}

// Reading needs an existing node; the writing modes create a missing file and refuse a folder
// because its data is null. A writer may join a file already open for reading, and the state then
// turns to writing.
bool MemoryFileSystem::Open(FileSystemEntry& entry, int32_t mode, int32_t)
{
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Lock);
        String key = MakeKey(entry.Path());
        if (mode == kFileRead)
        {
            auto it = m_Nodes.find(key);
            if (it == m_Nodes.end() || (it->second.data != nullptr && it->second.state == kOpenForWriting))
                return false;
            it->second.state = kOpenForReading;
            file = OrvelNew<MemoryFile>(kMemFile, kMemFile, it->second.data, mode);
        }
        else if (mode == kFileWrite || mode == kFileReadWrite || mode == kFileAppend)
        {
            Node* node = GetOrCreateNodeLocked(key, false);
            if (node == nullptr || node->data == nullptr || node->state == kOpenForWriting)
                return false;
            node->state = kOpenForWriting;
            file = OrvelNew<MemoryFile>(kMemFile, kMemFile, node->data, mode);
        }
        else
            return false;
    }
    if (file == nullptr)
    {
        entry.SetStatus(kFileStatusOtherFailure);
        return false;
    }
    // The state set above already turns away other writers and new readers, so truncating and
    // seeking run without m_Lock. Unlike kFileWrite, kFileReadWrite keeps the old contents.
    bool ready = file->IsValid();
    if (ready && mode == kFileWrite)
        ready = file->SetFileLength(0);
    else if (ready && mode == kFileAppend)
        ready = file->Seek(0, kSeekEnd);
    if (!ready)
    {
        // Close finds the file through the entry, so it is stored there first. Close also resets
        // the status, so the failure is set after it.
        entry.SetData(file);
        Close(entry);
        entry.SetStatus(kFileStatusOtherFailure);
        return false;
    }
    entry.SetHandlers(this, this);
    entry.SetData(file);
    return true;
}

// Like the other calls on an open file, this takes no m_Lock, so a long transfer does not hold up
// path lookups. An entry that is not open answers false.
bool MemoryFileSystem::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                              uint64_t* outCount)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->ReadAt(position, size, buffer, outCount);
}

bool MemoryFileSystem::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* outCount)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Read(size, buffer, outCount);
}

bool MemoryFileSystem::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* buffer,
                               uint64_t* outCount)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->WriteAt(position, size, buffer, outCount);
}

bool MemoryFileSystem::Write(FileSystemEntry& entry, uint64_t size, const void* buffer, uint64_t* outCount)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Write(size, buffer, outCount);
}

bool MemoryFileSystem::Close(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFile(entry);
    if (file == nullptr)
        return false;
    // Deleting the file before the count test drops its reference, so a count of one means that
    // only the node still holds the contents. With two readers, the first Close sees 2 and leaves
    // the state; the second sees 1 and sets kIdle.
    OrvelDelete(file, kMemFile);
    entry.SetStatus(kFileStatusNone);
    entry.SetData(nullptr);
    Mutex::AutoLock lock(m_Lock);
    // The path may have been deleted or moved while the file was open; a missing node is no error,
    // and the file is closed all the same.
    auto it = m_Nodes.find(MakeKey(entry.Path()));
    if (it != m_Nodes.end() && (it->second.data == nullptr || it->second.data->GetRefCount() == 1))
        it->second.state = kIdle;
    return true;
}

bool MemoryFileSystem::Seek(FileSystemEntry& entry, int64_t offset, int32_t origin)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::GetPosition(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr ? file->GetPosition() : 0;
}

bool MemoryFileSystem::SetFileLength(FileSystemEntry& entry, uint64_t length)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->SetFileLength(length);
}

// An open entry asks its own MemoryFile, others the node. Zero can mean an empty file, a folder or
// a missing path.
uint64_t MemoryFileSystem::GetFileLength(FileSystemEntry& entry)
{
    if (MemoryFile* file = OpenFile(entry))
        return file->GetFileLength();
    Mutex::AutoLock lock(m_Lock);
    auto it = m_Nodes.find(MakeKey(entry.Path()));
    return it != m_Nodes.end() && it->second.data != nullptr ? it->second.data->GetSize() : 0;
}

// The prefix may stand anywhere in the path, as in MakeKey, while IsAbsolute wants it at the
// front. Its case must match; only the part after it is folded.
bool MemoryFileSystem::HandlesPath(const char* path)
{
    return std::strstr(path, m_Prefix.c_str()) != nullptr;
}

String MemoryFileSystem::ToAbsolute(const char* path)
{
    return String(AppendPathName(m_Prefix.view(), path));
}

bool MemoryFileSystem::IsAbsolute(const char* path)
{
    return StartsWith(path, m_Prefix.view());
}

void MemoryFileSystem::Attach(FileSystemEntry& entry)
{
    entry.SetHandlers(this, this);
}

void MemoryFileSystem::Detach(FileSystemEntry&)
{
}

const char* MemoryFileSystem::GetName()
{
    return "Memory";
}

// outParent is filled even when the answer is false, which only tells that no node exists there.
bool MemoryFileSystem::GetParent(const char* path, String& outParent)
{
    outParent = String(DeleteLastPathNameComponent(path));
    return FindNode(outParent.c_str()) != nullptr;
}

// A backslash counts only when the path has no "/": "a/b\c" gives "b\c", while "a\b" gives "b".
const char* MemoryFileSystem::FindFileName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = std::strrchr(path, '\\');
    return backslash != nullptr ? backslash + 1 : path;
}

// A folder that exists only through the files below it has no node, so it answers false here and
// in Exists.
bool MemoryFileSystem::IsDirectory(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    auto it = m_Nodes.find(MakeKey(entry.Path()));
    return it != m_Nodes.end() && it->second.data == nullptr;
}

bool MemoryFileSystem::ReservedQuery(FileSystemEntry&)
{
    return false;
}

bool MemoryFileSystem::IsSymLink(FileSystemEntry&)
{
    return false;
}

FileTime MemoryFileSystem::GetLastModified(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    auto it = m_Nodes.find(MakeKey(entry.Path()));
    return it != m_Nodes.end() ? it->second.time : FileTime();
}

// Only a writer counts; a file open for reading is not locked.
bool MemoryFileSystem::IsLocked(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    auto it = m_Nodes.find(MakeKey(entry.Path()));
    return it != m_Nodes.end() && it->second.data != nullptr && it->second.state == kOpenForWriting;
}

bool MemoryFileSystem::ReservedUpdate(FileSystemEntry&, int32_t)
{
    return false;
}

bool MemoryFileSystem::SetFileFlags(FileSystemEntry&, uint32_t, uint32_t)
{
    return false;
}

bool MemoryFileSystem::CreateNewNode(FileSystemEntry& entry, bool directory)
{
    Mutex::AutoLock lock(m_Lock);
    String key = MakeKey(entry.Path());
    // GetOrCreateNodeLocked would hand back an existing node as if it were new, so a taken path is
    // refused first, under the same hold of m_Lock.
    if (m_Nodes.find(key) != m_Nodes.end())
        return false;
    return GetOrCreateNodeLocked(key, directory) != nullptr;
}

bool MemoryFileSystem::CreateFile(FileSystemEntry& entry)
{
    return CreateNewNode(entry, false);
}

bool MemoryFileSystem::CreateDirectory(FileSystemEntry& entry)
{
    return CreateNewNode(entry, true);
}

// Open files do not stop a deletion: it drops the map's reference, and they go on with the
// contents they share.
bool MemoryFileSystem::Delete(FileSystemEntry& entry, bool recursive)
{
    String key = MakeKey(entry.Path());
    if (key.empty())
        return false;
    Mutex::AutoLock lock(m_Lock);
    auto it = m_Nodes.find(key);
    if (it != m_Nodes.end() && it->second.data != nullptr)
    {
        EraseLocked(it);
        return true;
    }
    // Members sort together right after key + "/" (keys such as "a-b" may
    // sort between "a" and "a/x", so the search starts there, not at "a").
    // A file written below a folder never created makes no node for it:
    // its members alone make the folder, and a recursive delete takes them.
    String members(key);
    members.Append("/", 1);
    // With keys "a", "a-b", "a/x", "a/y" and "a0", deleting "a" gives the range "a/x" to "a/y": it
    // starts past "a-b" and stops at "a0".
    auto first = m_Nodes.lower_bound(members.view());
    auto last = first;
    while (last != m_Nodes.end() && StartsWith(last->first.view(), members.view()))
        ++last;
    if (it == m_Nodes.end() && first == last)
        return false;
    if (first != last && !recursive)
        return false;
    while (first != last)
    {
        // Erasing leaves last and it valid: last lies past the range, and the folder's own key
        // lacks the "/" that would put it inside.
        ReleaseData(first->second.data);
        first = m_Nodes.erase(first);
    }
    if (it != m_Nodes.end())
        EraseLocked(it);
    return true;
}

bool MemoryFileSystem::DeleteRecursive(FileSystemEntry&)
{
    return false;
}

bool MemoryFileSystem::ReadSymLink(FileSystemEntry&, FileSystemEntry&)
{
    return false;
}

bool MemoryFileSystem::Lock(FileSystemEntry&, int32_t)
{
    Mutex::AutoLock lock(m_Lock);
    return false;
}

bool MemoryFileSystem::Copy(FileSystemEntry&, FileSystemEntry&)
{
    return false;
}

// Hands the contents over by pointer: no bytes are copied and their reference count stays the
// same.
bool MemoryFileSystem::Move(FileSystemEntry& source, FileSystemEntry& destination)
{
    String sourceKey = MakeKey(source.Path());
    String destinationKey = MakeKey(destination.Path());
    if (sourceKey.empty())
        return false;
    Mutex::AutoLock lock(m_Lock);
    auto from = m_Nodes.find(sourceKey);
    if (from == m_Nodes.end() || from->second.data == nullptr)
        return false;
    auto to = m_Nodes.find(destinationKey);
    if (to != m_Nodes.end())
    {
        // The source itself is refused too: moving "A.txt" onto "a.txt" gives one key, and
        // releasing the destination would drop the very contents being moved.
        if (to->second.data == nullptr || to->second.state == kOpenForWriting || to == from)
            return false;
        ReleaseData(to->second.data);
    }
    else
        to = m_Nodes.emplace(destinationKey, Node()).first;
    to->second.data = from->second.data;
    // Not EraseLocked: the reference now belongs to the destination, and releasing it here would
    // leave that node without one.
    m_Nodes.erase(from);
    return true;
}

Hash128 MemoryFileSystem::GetHash(FileSystemEntry&)
{
    return Hash128();
}

bool MemoryFileSystem::CheckAccess(FileSystemEntry&, uint32_t)
{
    return false;
}

// The path needs a node of its own, so a folder known only by its members answers false. Entries
// are appended to outList in key order; what it already holds stays.
bool MemoryFileSystem::Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList,
                                 bool recursive, uint64_t*, uint32_t filterFlags)
{
    String key = MakeKey(entry.Path());
    bool absolute = IsAbsolute(entry.Path());
    Mutex::AutoLock lock(m_Lock);
    if (m_Nodes.find(key) == m_Nodes.end())
        return false;
    String members(key);
    if (!key.empty())
        members.Append("/", 1);
    // For the root, members is empty, and upper_bound steps over the root's own empty key.
    for (auto it = m_Nodes.upper_bound(members.view());
         it != m_Nodes.end() && StartsWith(it->first.view(), members.view()); ++it)
    {
        // Another "/" after the folder's part marks a deeper entry: under "a/", "a/b" is listed
        // but "a/b/c" only when recursive.
        std::string_view member = it->first.view();
        if (!recursive && member.find('/', members.size()) != std::string_view::npos)
            continue;
        FileEntryInfo info = {};
        // Answers take the form of the question: a path with the prefix gets "mem:/a/b", a
        // relative one "a/b". The names come from the keys, so they are lower-cased.
        if (absolute)
        {
            String path(m_Prefix);
            path.Append("/", 1);
            path.Append(member.data(), member.size());
            CopyEntryPath(info, path.view());
        }
        else
            CopyEntryPath(info, member);
        info.isDirectory = it->second.data == nullptr;
        info.lastModified = it->second.time;
        if (!IsFilteredOut(info.path, info.isDirectory != 0, filterFlags))
            outList.push_back(info);
    }
    return true;
}

bool MemoryFileSystem::ReservedAction(FileSystemEntry&)
{
    Mutex::AutoLock lock(m_Lock);
    return false;
}

bool MemoryFileSystem::Exists(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    return m_Nodes.find(MakeKey(entry.Path())) != m_Nodes.end();
}
