#include "Platform/Services/UserDefaults.h"

#include "Platform/Linux/FileLockHolder.h"
#include "Platform/Services/DocumentsFolder.h"
#include "Platform/Services/Linux/UserDefaultsJournal.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/Format.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace
{
constexpr std::string_view kHeader = "OrvelPlayerPrefs 1\n";
constexpr std::string_view kEndTag = "end ";
constexpr const char kKindLetters[] = "ibfds"; // in UserDefaultKind order
constexpr size_t kMaxStoreSize = kUserDefaultsMaxStoreSize;

// The journal may grow to the snapshot's size, and to this much beside a
// small snapshot, before it is folded into a new one: a small store then
// still writes a new file only every few thousand changes.
constexpr size_t kJournalFloor = 64u << 10;

struct Entry
{
    String key;
    UserDefaultValue value;
};

struct Store
{
    Mutex mutex;
    String path;        // the store file, symbolic links resolved
    String journalPath; // beside it
    String refusedPath;
    bool opened = false;
    dynamic_array<Entry> entries{kMemUtility};
    std::unordered_map<std::string, size_t> index; // key -> position in entries
    size_t imageBodySize = kHeader.size();         // the snapshot image of entries, but its end line
    // The journal, open and locked while >= 0. When it is not, changes
    // cannot be written: writeRefusal says why, and when it is empty the lock
    // is taken at the first change (the store's folder did not exist yet).
    int journal = -1;
    std::string writeRefusal;
    // Another process holds the lock: said once, in a warning, and changes
    // then answer false without a message each.
    bool heldElsewhere = false;
    uint64_t journalLength = 0;  // where the valid records end; the next one goes there
    uint64_t snapshotLength = 0; // the snapshot file's size
    uint32_t snapshotCrc = 0;    // what the journal's records follow
    bool mustCompact = false;    // memory holds changes the files lack
    String text;                 // file images, kept to reuse their capacity
    String record;
};

Store& GetStore()
{
    static Store store;
    return store;
}

// ---- Snapshot text ----

size_t EscapedSize(std::string_view text)
{
    size_t size = text.size();
    for (char c : text)
        size += c == '\\' || c == '\t' || c == '\n';
    return size;
}

// Runs without escapes are copied whole: a large text costs a few copies.
void Escape(std::string_view text, String& out)
{
    while (!text.empty())
    {
        size_t special = 0;
        while (special < text.size() && text[special] != '\\' && text[special] != '\t' &&
               text[special] != '\n')
            ++special;
        out.append(text.substr(0, special));
        if (special == text.size())
            return;
        char c = text[special];
        out.append(c == '\\' ? "\\\\" : c == '\t' ? "\\t" : "\\n");
        text.remove_prefix(special + 1);
    }
}

// False for an escape the writer never produces.
bool Unescape(std::string_view text, String& out)
{
    out.clear();
    while (!text.empty())
    {
        size_t backslash = text.find('\\');
        out.append(text.substr(0, backslash));
        if (backslash == std::string_view::npos)
            return true;
        if (backslash + 1 == text.size())
            return false;
        char escaped = text[backslash + 1];
        if (escaped == 't')
            out.push_back('\t');
        else if (escaped == 'n')
            out.push_back('\n');
        else if (escaped == '\\')
            out.push_back('\\');
        else
            return false;
        text.remove_prefix(backslash + 2);
    }
    return true;
}

// A number's text as the snapshot holds it; the length written.
int FormatNumber(const UserDefaultValue& value, char (&out)[40])
{
    if (value.kind == UserDefaultKind::kFloat)
        return snprintf(out, sizeof(out), "%.9g", value.real);
    if (value.kind == UserDefaultKind::kDouble)
        return snprintf(out, sizeof(out), "%.17g", value.real);
    return snprintf(out, sizeof(out), "%" PRId64, value.integer);
}

// The entry's line in the snapshot: kind letter, tab, key, tab, value, newline.
size_t LineSize(std::string_view key, const UserDefaultValue& value)
{
    char number[40];
    size_t valueSize = value.kind == UserDefaultKind::kString
                           ? EscapedSize(value.text.view())
                           : static_cast<size_t>(FormatNumber(value, number));
    return 3 + EscapedSize(key) + valueSize + 1;
}

size_t EndLineSize(size_t count)
{
    return static_cast<size_t>(snprintf(nullptr, 0, "end %zu %08" PRIx32 "\n", count, uint32_t(0)));
}

// Builds the snapshot image of the entries; answers the CRC its end line holds.
uint32_t BuildImage(const dynamic_array<Entry>& entries, String& text)
{
    text.clear();
    text.append(kHeader);
    char number[40];
    for (const Entry& entry : entries)
    {
        text.push_back(kKindLetters[static_cast<int>(entry.value.kind)]);
        text.push_back('\t');
        Escape(entry.key.view(), text);
        text.push_back('\t');
        if (entry.value.kind == UserDefaultKind::kString)
            Escape(entry.value.text.view(), text);
        else
            text.append(number, static_cast<size_t>(FormatNumber(entry.value, number)));
        text.push_back('\n');
    }
    uint32_t crc = CRC32(text.data(), text.size());
    char end[48];
    snprintf(end, sizeof(end), "end %zu %08" PRIx32 "\n", entries.size(), crc);
    text.append(end);
    return crc;
}

bool ParseInteger(const String& text, int64_t& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool ParseReal(const String& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    out = strtod(text.c_str(), &end);
    return *end == '\0';
}

// One entry line without its newline; false when it is malformed.
bool ParseEntry(std::string_view line, Entry& out)
{
    const char* letter = line.empty() ? nullptr : strchr(kKindLetters, line[0]);
    if (letter == nullptr || line[0] == '\0' || line.size() < 2 || line[1] != '\t')
        return false;
    size_t tab = line.find('\t', 2);
    if (tab == std::string_view::npos)
        return false;
    String value;
    if (!Unescape(line.substr(2, tab - 2), out.key) || !Unescape(line.substr(tab + 1), value))
        return false;
    out.value.kind = static_cast<UserDefaultKind>(letter - kKindLetters);
    switch (out.value.kind)
    {
    case UserDefaultKind::kInteger:
        return ParseInteger(value, out.value.integer);
    case UserDefaultKind::kBoolean:
        return ParseInteger(value, out.value.integer) && (out.value.integer == 0 || out.value.integer == 1);
    case UserDefaultKind::kFloat:
        if (!ParseReal(value, out.value.real))
            return false;
        out.value.real = static_cast<float>(out.value.real);
        return true;
    case UserDefaultKind::kDouble:
        return ParseReal(value, out.value.real);
    case UserDefaultKind::kString:
        out.value.text = std::move(value);
        return true;
    }
    return false;
}

// ---- Entries held in memory ----

Entry* Find(Store& store, std::string_view key)
{
    auto found = store.index.find(std::string(key));
    return found != store.index.end() ? &store.entries[found->second] : nullptr;
}

void ClearEntries(Store& store)
{
    store.entries.clear();
    store.index.clear();
    store.imageBodySize = kHeader.size();
}

// The snapshot size the store would have with the key set to the value.
size_t ImageSizeWith(Store& store, std::string_view key, const UserDefaultValue& value)
{
    Entry* entry = Find(store, key);
    size_t body = store.imageBodySize + LineSize(key, value) - (entry ? LineSize(key, entry->value) : 0);
    return body + EndLineSize(store.entries.size() + (entry ? 0 : 1));
}

void SetEntry(Store& store, std::string_view key, const UserDefaultValue& value)
{
    store.imageBodySize += LineSize(key, value);
    if (Entry* entry = Find(store, key))
    {
        store.imageBodySize -= LineSize(key, entry->value);
        entry->value = value;
        return;
    }
    store.index.emplace(std::string(key), store.entries.size());
    store.entries.push_back({String(key), value});
}

// Answers whether the key was there.
bool RemoveEntry(Store& store, std::string_view key)
{
    auto found = store.index.find(std::string(key));
    if (found == store.index.end())
        return false;
    size_t position = found->second;
    store.index.erase(found);
    store.imageBodySize -= LineSize(key, store.entries[position].value);
    if (position + 1 != store.entries.size())
    {
        store.entries[position] = std::move(store.entries.back());
        store.index[std::string(store.entries[position].key.view())] = position;
    }
    store.entries.pop_back();
    return true;
}

// Parses a whole snapshot image into the store; on failure the reason is set
// and the entries are unspecified.
bool ParseImage(std::string_view text, Store& store, uint32_t& crcOut, const char*& reason)
{
    if (text.substr(0, kHeader.size()) != kHeader)
    {
        reason = "it is not a player-preferences file";
        return false;
    }
    if (text.empty() || text.back() != '\n')
    {
        reason = "it was cut short";
        return false;
    }
    size_t endLine = text.rfind('\n', text.size() - 2);
    if (endLine == std::string_view::npos || endLine + 1 < kHeader.size())
    {
        reason = "it was cut short";
        return false;
    }
    std::string_view end = text.substr(endLine + 1, text.size() - endLine - 2);
    size_t count = 0;
    uint32_t crc = 0;
    char canonical[48] = {};
    // The end line must read back exactly as the writer formats it.
    if (end.substr(0, kEndTag.size()) != kEndTag ||
        sscanf(String(end).c_str(), "end %zu %" SCNx32, &count, &crc) != 2 ||
        snprintf(canonical, sizeof(canonical), "end %zu %08" PRIx32, count, crc) < 0 || end != canonical)
    {
        reason = "it was cut short";
        return false;
    }
    std::string_view body = text.substr(0, endLine + 1);
    if (CRC32(body.data(), body.size()) != crc)
    {
        reason = "its checksum does not match";
        return false;
    }
    body.remove_prefix(kHeader.size());
    while (!body.empty())
    {
        size_t newline = body.find('\n');
        Entry entry;
        if (!ParseEntry(body.substr(0, newline), entry))
        {
            reason = "an entry is malformed";
            return false;
        }
        if (Find(store, entry.key.view()) != nullptr)
        {
            reason = "a key appears twice";
            return false;
        }
        SetEntry(store, entry.key.view(), entry.value);
        body.remove_prefix(newline + 1);
    }
    if (store.entries.size() != count)
    {
        reason = "its entry count does not match";
        return false;
    }
    crcOut = crc;
    return true;
}

// ---- Journal ----

// store.record: the change's record, after the journal's header when the
// journal is empty.
void StartRecord(Store& store)
{
    store.record.clear();
    if (store.journalLength == 0)
        AppendJournalHeader(store.record, store.snapshotCrc);
}

// Applies a decoded change; false, changing nothing, when it would take the
// store past its limit.
bool ApplyChange(Store& store, const JournalChange& change)
{
    if (change.remove)
    {
        RemoveEntry(store, change.key);
        return true;
    }
    if (ImageSizeWith(store, change.key, change.value) > kMaxStoreSize)
        return false;
    SetEntry(store, change.key, change.value);
    return true;
}

// Applies the valid records of a journal image that follows the snapshot;
// validLength is where they end (0 for a journal of another snapshot, which
// a compaction cut short leaves: its changes are in the snapshot).
JournalHeaderState ReplayJournal(Store& store, std::string_view bytes, size_t& validLength)
{
    validLength = 0;
    JournalHeaderState state = CheckJournalHeader(bytes, store.snapshotCrc);
    if (state != JournalHeaderState::kFollows)
        return state;
    validLength = kJournalHeaderSize;
    JournalChange change;
    while (size_t length = DecodeJournalRecord(bytes.substr(validLength), change))
    {
        if (!ApplyChange(store, change))
            break;
        validLength += length;
    }
    return state;
}

// ---- Files ----

// The path with every symbolic link of its last component followed, so that
// writes go beside the link's target and the link stays.
String ResolveLinks(const String& path)
{
    String resolved = path;
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat info;
        if (lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        char target[PATH_MAX];
        ssize_t length = readlink(resolved.c_str(), target, sizeof(target) - 1);
        if (length <= 0)
            break;
        size_t slash = resolved.rfind('/');
        String next = target[0] == '/' || slash == String::npos ? String() : resolved.substr(0, slash + 1);
        next.append(target, static_cast<size_t>(length));
        resolved = std::move(next);
    }
    return resolved;
}

String FolderOf(const String& path)
{
    size_t slash = path.rfind('/');
    return slash == String::npos ? String(".") : slash == 0 ? String("/") : path.substr(0, slash);
}

enum class ReadResult
{
    kRead,
    kMissing,
    kNotRegular,
    kTooLarge,
    kFailed,
};

// Reads a regular file from the start through an open descriptor: a file
// past the store's limit is too large, or with prefixOnly only its first
// bytes up to the limit are read.
ReadResult ReadDescriptor(int fd, String& out, bool prefixOnly)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return ReadResult::kFailed;
    if (!S_ISREG(info.st_mode))
        return ReadResult::kNotRegular;
    if (static_cast<uint64_t>(info.st_size) > kMaxStoreSize && !prefixOnly)
        return ReadResult::kTooLarge;
    out.clear();
    char buffer[65536];
    const size_t limit = prefixOnly ? kMaxStoreSize : kMaxStoreSize + 1;
    for (off_t at = 0; out.size() < limit;)
    {
        ssize_t count = pread(fd, buffer, std::min(sizeof(buffer), limit - out.size()), at);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return ReadResult::kFailed;
        if (count == 0)
            break;
        out.append(buffer, static_cast<size_t>(count));
        at += count;
    }
    return out.size() > kMaxStoreSize ? ReadResult::kTooLarge : ReadResult::kRead; // it grew while read
}

// Opens without following a link or waiting on a pipe.
ReadResult ReadPath(const char* path, String& out, bool prefixOnly, struct stat* identity)
{
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT  ? ReadResult::kMissing
               : errno == ELOOP ? ReadResult::kNotRegular
                                : ReadResult::kFailed;
    ReadResult result = ReadDescriptor(fd, out, prefixOnly);
    if (identity != nullptr && fstat(fd, identity) != 0)
        result = ReadResult::kFailed;
    close(fd);
    return result;
}

bool SameFile(const char* path, ReadResult read, const struct stat& identity)
{
    struct stat now;
    if (stat(path, &now) != 0)
        return read == ReadResult::kMissing && errno == ENOENT;
    return read != ReadResult::kMissing && now.st_dev == identity.st_dev && now.st_ino == identity.st_ino;
}

bool WriteAllAt(int fd, const char* bytes, size_t size, off_t at)
{
    while (size > 0)
    {
        ssize_t count = pwrite(fd, bytes, size, at);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<size_t>(count);
        at += count;
    }
    return true;
}

void ReleaseJournal(Store& store)
{
    if (store.journal >= 0)
        close(store.journal); // drops the lock
    store.journal = -1;
}

void WarnHeldElsewhere(Store& store, pid_t holder)
{
    store.heldElsewhere = true;
    std::string by =
        holder > 0 ? Format("process %d", static_cast<int>(holder)) : std::string("another process");
    std::string message = Format("Player preferences \"%s\" are held by %s: they are read, and changes made "
                                 "here are not saved",
                                 store.path.c_str(), by.c_str());
    ORVEL_LOG_WARNING(message.c_str());
}

enum class LockResult
{
    kLocked,
    kNoFolder,      // the store's folder does not exist
    kHeldElsewhere, // another process holds the lock; writeRefusal says so
    kUnusable,      // writeRefusal says why
};

// Opens the journal (made when missing) and takes its lock.
LockResult LockJournal(Store& store)
{
    int fd = open(store.journalPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ENOENT)
        return LockResult::kNoFolder;
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        store.writeRefusal = fd < 0 && errno != ELOOP ? Format("its journal \"%s\" cannot be opened (%s)",
                                                               store.journalPath.c_str(), strerror(errno))
                                                      : Format("its journal \"%s\" is not a regular file",
                                                               store.journalPath.c_str());
        if (fd >= 0)
            close(fd);
        return LockResult::kUnusable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        bool held = errno == EWOULDBLOCK;
        store.writeRefusal = held ? std::string("another process has them open")
                                  : Format("they cannot be locked (%s)", strerror(errno));
        if (held)
            WarnHeldElsewhere(store, FileLockHolder(fd));
        close(fd);
        return held ? LockResult::kHeldElsewhere : LockResult::kUnusable;
    }
    store.journal = fd;
    return LockResult::kLocked;
}

// A free name next to the store for a refused file and its journal:
// ".corrupt", then ".corrupt-1" and on.
String AsideName(const String& path)
{
    for (int i = 0;; ++i)
    {
        String aside(path);
        aside.append(i == 0 ? std::string(".corrupt") : Format(".corrupt-%d", i));
        String journal(aside);
        journal.append(".journal");
        struct stat info;
        if ((lstat(aside.c_str(), &info) != 0 && lstat(journal.c_str(), &info) != 0) || i == 1000)
            return aside;
    }
}

// Writes the bytes to a new file; false when it exists or cannot be written whole.
bool WriteNewFile(const char* path, std::string_view bytes)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool written = WriteAllAt(fd, bytes.data(), bytes.size(), 0);
    written = close(fd) == 0 && written;
    if (!written)
        unlink(path);
    return written;
}

// Moves a refused snapshot aside with its journal's bytes, then empties the
// journal (it stays, holding the lock). Answers where the snapshot went.
bool MoveAside(Store& store, std::string_view journalBytes, String& aside)
{
    aside = AsideName(store.path);
    String journalAside(aside);
    journalAside.append(".journal");
    if (!journalBytes.empty() && !WriteNewFile(journalAside.c_str(), journalBytes))
        return false;
    if (rename(store.path.c_str(), aside.c_str()) != 0)
    {
        unlink(journalAside.c_str());
        return false;
    }
    if (ftruncate(store.journal, 0) != 0)
        store.mustCompact = true;
    return true;
}

const char* ReadFailure(ReadResult read)
{
    return read == ReadResult::kNotRegular ? "it is not a regular file"
           : read == ReadResult::kTooLarge ? "it is too large"
                                           : "it could not be read";
}

UserDefaultsOpenResult Refuse(Store& store, const char* reason, std::string_view journalBytes, bool moveAside)
{
    ClearEntries(store);
    store.snapshotCrc = CRC32(kHeader.data(), kHeader.size());
    String aside;
    bool moved = moveAside && store.journal >= 0 && MoveAside(store, journalBytes, aside);
    if (moved)
        store.refusedPath = aside;
    else if (store.journal >= 0)
    {
        // Writing now would replace the refused file, which could not be kept.
        ReleaseJournal(store);
        store.writeRefusal = "the refused file could not be moved aside";
    }
    std::string message =
        moved ? Format("Player preferences \"%s\" were refused because %s; the file was moved to \"%s\" "
                       "and the defaults are used",
                       store.path.c_str(), reason, aside.c_str())
              : Format("Player preferences \"%s\" were refused because %s; the defaults are used",
                       store.path.c_str(), reason);
    ORVEL_LOG_ERROR(message.c_str());
    return UserDefaultsOpenResult::kRefused;
}

// Reads the snapshot into store.text and the journal's first bytes. Without
// the lock, a compaction by its holder may fall between the two reads: they
// are read again until the snapshot stayed the same file.
void ReadFiles(Store& store, bool locked, ReadResult& snapshot, ReadResult& journal, String& journalBytes)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        struct stat identity = {};
        snapshot = ReadPath(store.path.c_str(), store.text, false, &identity);
        journal = locked ? ReadDescriptor(store.journal, journalBytes, true)
                         : ReadPath(store.journalPath.c_str(), journalBytes, true, nullptr);
        if (locked || SameFile(store.path.c_str(), snapshot, identity))
            break;
    }
    if (journal != ReadResult::kRead)
        journalBytes.clear(); // missing, or unreadable: nothing of it is applied
}

// Applies the journal's valid records to the loaded snapshot and, holding
// the lock, cuts away what follows them so that new records follow them;
// until that is done every change writes a new snapshot instead. Answers
// whether any record was applied.
bool ApplyJournal(Store& store, bool locked, ReadResult journal, std::string_view journalBytes)
{
    size_t validLength = 0;
    JournalHeaderState state = ReplayJournal(store, journalBytes, validLength);
    uint64_t journalSize = journalBytes.size();
    struct stat info;
    if (locked && fstat(store.journal, &info) == 0)
        journalSize = static_cast<uint64_t>(info.st_size);
    if (state != JournalHeaderState::kStale && validLength < journalSize)
    {
        std::string message = Format("Player preferences journal \"%s\": %" PRIu64
                                     " bytes at its end were damaged or cut short and are ignored",
                                     store.journalPath.c_str(), journalSize - validLength);
        ORVEL_LOG_WARNING(message.c_str());
    }
    store.journalLength = validLength;
    if (locked &&
        (journal == ReadResult::kFailed ||
         (validLength < journalSize && ftruncate(store.journal, static_cast<off_t>(validLength)) != 0)))
        store.mustCompact = true;
    return validLength > kJournalHeaderSize;
}

void ResetStore(Store& store, const String& requestedPath)
{
    ReleaseJournal(store);
    ClearEntries(store);
    store.opened = true;
    store.refusedPath.clear();
    store.writeRefusal.clear();
    store.heldElsewhere = false;
    store.mustCompact = false;
    store.path = ResolveLinks(requestedPath);
    store.journalPath = store.path;
    store.journalPath.append(".journal");
    store.journalLength = 0;
    store.snapshotLength = 0;
    store.snapshotCrc = CRC32(kHeader.data(), kHeader.size()); // a missing snapshot is an empty one
}

UserDefaultsOpenResult Load(Store& store, const String& requestedPath)
{
    ResetStore(store, requestedPath);
    LockResult lockResult = LockJournal(store);
    bool locked = lockResult == LockResult::kLocked;
    ReadResult snapshot = ReadResult::kFailed;
    ReadResult journal = ReadResult::kMissing;
    String journalBytes;
    ReadFiles(store, locked, snapshot, journal, journalBytes);
    if (snapshot == ReadResult::kNotRegular)
    {
        ReleaseJournal(store);
        store.writeRefusal = "it is not a regular file";
        return Refuse(store, ReadFailure(snapshot), {}, false);
    }
    const char* reason = ReadFailure(snapshot);
    if (snapshot != ReadResult::kMissing &&
        (snapshot != ReadResult::kRead || !ParseImage(store.text.view(), store, store.snapshotCrc, reason)))
        return Refuse(store, reason, journalBytes.view(), true);
    store.snapshotLength = snapshot == ReadResult::kRead ? store.text.size() : 0;
    bool applied = ApplyJournal(store, locked, journal, journalBytes.view());
    return snapshot == ReadResult::kMissing && !applied ? UserDefaultsOpenResult::kMissing
                                                        : UserDefaultsOpenResult::kLoaded;
}

void EnsureOpened(Store& store)
{
    if (store.opened)
        return;
    String path = GetDocumentsFolder();
    path.append("/PlayerPrefs");
    Load(store, path);
}

bool ReportWriteFailure(Store& store, const std::string& reason)
{
    std::string message =
        Format("Player preferences could not be written to \"%s\": %s", store.path.c_str(), reason.c_str());
    ORVEL_LOG_ERROR(message.c_str());
    return false;
}

// True when this process holds the store's lock. When the store's folder did
// not exist at the open, it is made and the lock taken now, provided no
// other process has written the store since. A change refused here stays in
// memory, so the first write that succeeds is a whole snapshot.
bool EnsureWritable(Store& store)
{
    if (store.journal >= 0)
        return true;
    store.mustCompact = true;
    if (store.heldElsewhere)
        return false; // the open's warning said so
    if (!store.writeRefusal.empty())
        return ReportWriteFailure(store, store.writeRefusal);
    // The documents folder is made on the first write into it (its parents exist).
    mkdir(FolderOf(store.path).c_str(), 0755);
    LockResult locked = LockJournal(store);
    if (locked == LockResult::kNoFolder)
        return ReportWriteFailure(store, "its folder cannot be made");
    if (locked == LockResult::kHeldElsewhere)
        return false; // warned as the lock was refused
    if (locked != LockResult::kLocked)
        return ReportWriteFailure(store, store.writeRefusal);
    struct stat info;
    if (lstat(store.path.c_str(), &info) == 0 || (fstat(store.journal, &info) == 0 && info.st_size > 0))
    {
        ReleaseJournal(store);
        store.writeRefusal = "another process wrote them since they were read";
        return ReportWriteFailure(store, store.writeRefusal);
    }
    return true;
}

// Writes the snapshot of memory beside the store and renames it over it; a
// failed or short write leaves the store as it was.
bool WriteSnapshot(Store& store, uint32_t& crc)
{
    String temporary = store.path;
    temporary.append(".tmp");
    unlink(temporary.c_str()); // a leftover of a writer that was stopped; the lock is ours
    crc = BuildImage(store.entries, store.text);
    if (!WriteNewFile(temporary.c_str(), store.text.view()))
        return false;
    if (rename(temporary.c_str(), store.path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// A new snapshot holding everything, then an empty journal. Killed between
// the two, the journal left follows the earlier snapshot and is ignored.
bool Compact(Store& store)
{
    uint32_t crc = 0;
    errno = 0;
    if (!WriteSnapshot(store, crc))
    {
        store.mustCompact = true;
        return ReportWriteFailure(store, strerror(errno != 0 ? errno : EIO));
    }
    store.snapshotLength = store.text.size();
    store.snapshotCrc = crc;
    store.journalLength = 0;
    // A journal that keeps its old records cannot take new ones (they would
    // follow the earlier snapshot): every change compacts until it is emptied.
    store.mustCompact = ftruncate(store.journal, 0) != 0;
    return true;
}

// Appends store.record to the journal, or compacts when the journal would
// outgrow the snapshot (the change is then in the new snapshot). The journal
// thus never passes the store's largest size either.
bool Persist(Store& store)
{
    if (store.mustCompact ||
        store.journalLength + store.record.size() > std::max<uint64_t>(store.snapshotLength, kJournalFloor))
        return Compact(store);
    errno = 0;
    if (WriteAllAt(store.journal, store.record.data(), store.record.size(),
                   static_cast<off_t>(store.journalLength)))
    {
        store.journalLength += store.record.size();
        return true;
    }
    int error = errno != 0 ? errno : EIO;
    // The change is held in memory; the next change or synchronisation puts
    // it into a snapshot and empties the journal, cut record and all.
    store.mustCompact = true;
    return ReportWriteFailure(store, strerror(error));
}

bool SyncPath(const char* path, int flags)
{
    int fd = open(path, flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}
} // namespace

UserDefaultsOpenResult UserDefaultsOpenStore(const char* path)
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    String requested = path != nullptr ? path : "";
    if (requested.empty())
    {
        requested = GetDocumentsFolder();
        requested.append("/PlayerPrefs");
    }
    return Load(store, requested);
}

void UserDefaultsCloseStore()
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    ReleaseJournal(store);
    store.opened = false;
    ClearEntries(store);
    store.refusedPath.clear();
}

String UserDefaultsRefusedFilePath()
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    return store.refusedPath;
}

bool UserDefaultsGet(const char* key, UserDefaultValue& out)
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    EnsureOpened(store);
    Entry* entry = Find(store, key);
    if (entry == nullptr)
        return false;
    out = entry->value;
    return true;
}

bool UserDefaultsSet(const char* key, const UserDefaultValue& value)
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    EnsureOpened(store);
    UserDefaultValue stored = value;
    if (stored.kind == UserDefaultKind::kFloat)
        stored.real = static_cast<float>(stored.real); // as it reads back
    if (ImageSizeWith(store, key, stored) > kMaxStoreSize)
        return ReportWriteFailure(store, Format("the value of \"%s\" would take them past %zu bytes; nothing "
                                                "was changed",
                                                key, kMaxStoreSize));
    SetEntry(store, key, stored);
    if (!EnsureWritable(store))
        return false;
    StartRecord(store);
    AppendSetRecord(store.record, key, stored);
    return Persist(store);
}

bool UserDefaultsRemove(const char* key)
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    EnsureOpened(store);
    if (!RemoveEntry(store, key))
        return true;
    if (!EnsureWritable(store))
        return false;
    StartRecord(store);
    AppendRemoveRecord(store.record, key);
    return Persist(store);
}

bool UserDefaultsSynchronize()
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    EnsureOpened(store);
    if (store.journal < 0)
        return true; // nothing was written here
    if ((store.journalLength > 0 || store.mustCompact) && !Compact(store))
        return false;
    struct stat info;
    bool snapshot =
        stat(store.path.c_str(), &info) != 0 ? errno == ENOENT : SyncPath(store.path.c_str(), O_RDONLY);
    return snapshot && fsync(store.journal) == 0 &&
           SyncPath(FolderOf(store.path).c_str(), O_RDONLY | O_DIRECTORY);
}
