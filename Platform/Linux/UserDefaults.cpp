// The store file is text: a header line, one line per entry (kind letter,
// tab, key, tab, value; tab, newline and backslash escaped), and an end line
// with the entry count and the CRC-32 of everything before it. A file without
// a whole end line was cut short; one whose CRC differs was damaged.
#include "Platform/UserDefaults.h"

#include "Platform/Folders.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/Format.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Compared byte for byte, newline included, so changing it makes existing files refused on load.
constexpr std::string_view kHeader = "OrvelPlayerPrefs 1\n";
constexpr std::string_view kEndTag = "end ";
// BuildImage indexes this by the enum value and ParseEntry turns the position back into the enum,
// so a reordering would change the kind of entries already stored.
constexpr const char kKindLetters[] = "ibfds"; // in UserDefaultKind order
// Far above what preferences hold; a larger file is not read into memory.
constexpr size_t kMaxStoreSize = 64u << 20;

struct Entry
{
    String key;
    UserDefaultValue value;
};

// The process-wide state behind all the UserDefaults functions. Each of them takes the mutex
// first; the helpers in this namespace take no lock and rely on the caller holding it.
struct Store
{
    Mutex mutex;
    String path;
    // Where the latest load moved a refused file; empty when the file loaded, was missing or could
    // not be moved.
    String refusedPath;
    // Load sets this whatever its outcome, so a missing or refused file is not tried again on each
    // access.
    bool opened = false;
    dynamic_array<Entry> entries{kMemUtility};
    String text; // the file image, kept to reuse its capacity
};

Store& GetStore()
{
    static Store store;
    return store;
}

// Appends without clearing, since BuildImage puts key and value into one buffer. Once escaped, raw
// tabs and newlines in the file are purely separators, which lets ParseEntry and ParseImage split
// before they unescape.
void Escape(std::string_view text, String& out)
{
    for (char c : text)
    {
        if (c == '\\')
            out.append("\\\\");
        else if (c == '\t')
            out.append("\\t");
        else if (c == '\n')
            out.append("\\n");
        else
            out.push_back(c);
    }
}

// False for an escape the writer never produces.
bool Unescape(std::string_view text, String& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c != '\\')
        {
            out.push_back(c);
            continue;
        }
        // A backslash at the very end has no letter to complete it, so the text is refused.
        if (++i == text.size())
            return false;
        char escaped = text[i];
        if (escaped == 't')
            out.push_back('\t');
        else if (escaped == 'n')
            out.push_back('\n');
        else if (escaped == '\\')
            out.push_back('\\');
        else
            return false;
    }
    return true;
}

void AppendValue(const UserDefaultValue& value, String& out)
{
    char number[40];
    switch (value.kind)
    {
    case UserDefaultKind::kInteger:
    case UserDefaultKind::kBoolean:
        snprintf(number, sizeof(number), "%" PRId64, value.integer);
        out.append(number);
        break;
    case UserDefaultKind::kFloat:
        // Nine significant digits bring any finite float back exactly, as seventeen do for a
        // double: 0.1f is written as 0.100000001 and reads back as the same float.
        snprintf(number, sizeof(number), "%.9g", value.real);
        out.append(number);
        break;
    case UserDefaultKind::kDouble:
        snprintf(number, sizeof(number), "%.17g", value.real);
        out.append(number);
        break;
    case UserDefaultKind::kString:
        Escape(value.text.view(), out);
        break;
    }
}

void BuildImage(const dynamic_array<Entry>& entries, String& text)
{
    text.clear();
    text.append(kHeader);
    for (const Entry& entry : entries)
    {
        text.push_back(kKindLetters[static_cast<int>(entry.value.kind)]);
        text.push_back('\t');
        Escape(entry.key.view(), text);
        text.push_back('\t');
        AppendValue(entry.value, text);
        text.push_back('\n');
    }
    char end[48];
    // The checksum is taken while the text still ends with the last entry, so it covers the header
    // and entries but not the end line. ParseImage must check exactly the same range.
    snprintf(end, sizeof(end), "end %zu %08" PRIx32 "\n", entries.size(), CRC32(text.data(), text.size()));
    text.append(end);
}

bool ParseInteger(const String& text, int64_t& out)
{
    // strtoll would turn an empty string into 0 with end at the terminator, which the last test
    // would accept.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    out = strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// errno plays no part here: strtod may report a range error for tiny values it still returns, and
// those are accepted, as are "inf" and "nan".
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
    // strchr also finds the terminator of kKindLetters, so a zero byte must be refused explicitly
    // or it would give a kind past the last letter.
    if (letter == nullptr || line[0] == '\0' || line.size() < 2 || line[1] != '\t')
        return false;
    // The search starts at the key, after letter and tab. In "i", tab, "lives", tab, "3" it finds
    // index 7, so the key is the 5 bytes from index 2 and the value starts at 8. An empty key is
    // accepted.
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
        // Rounds to float precision, so the value equals the float that was stored and not merely
        // its decimal text.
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

// Parses a whole file image; on failure the reason is set and entries are unspecified.
bool ParseImage(std::string_view text, dynamic_array<Entry>& entries, const char*& reason)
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
    // Starting at size - 2 skips the final newline and finds the one before the end line. In a
    // store without entries that is the header's own newline, so endLine + 1 equals the header
    // size and passes.
    size_t endLine = text.rfind('\n', text.size() - 2);
    if (endLine == std::string_view::npos || endLine + 1 < kHeader.size())
    {
        reason = "it was cut short";
        return false;
    }
    std::string_view end = text.substr(endLine + 1, text.size() - endLine - 2);
    size_t count = 0;
    uint32_t crc = 0;
    // sscanf alone would accept leading zeros in the count or text after the checksum; formatting
    // both numbers again exposes such differences.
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
        // A newline is always found: the body was cut just after one, and each round removes one
        // whole line.
        size_t newline = body.find('\n');
        Entry entry;
        if (!ParseEntry(body.substr(0, newline), entry))
        {
            reason = "an entry is malformed";
            return false;
        }
        entries.push_back(std::move(entry));
        body.remove_prefix(newline + 1);
    }
    if (entries.size() != count)
    {
        reason = "its entry count does not match";
        return false;
    }
    return true;
}

// Sets missing only when the file does not exist, so that Load can tell a first run from a read
// error.
bool ReadWholeFile(const char* path, String& out, bool& missing)
{
    missing = false;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        missing = errno == ENOENT;
        return false;
    }
    out.clear();
    char buffer[8192];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof(buffer))) != 0)
    {
        // Reading stops once the cap is passed, yet the function still returns true; Load sees the
        // excess size and refuses the file. At most one buffer beyond the cap is held.
        if (out.size() > kMaxStoreSize)
            break;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
        {
            close(fd);
            return false;
        }
        out.append(buffer, static_cast<size_t>(count));
    }
    close(fd);
    return true;
}

// A free name next to the store: ".corrupt", then ".corrupt-1" and on.
String AsideName(const String& path)
{
    // lstat makes a dangling symbolic link count as a taken name. The search ends at
    // ".corrupt-1000", which is returned even when it exists.
    for (int i = 0;; ++i)
    {
        String aside(path);
        aside.append(i == 0 ? std::string(".corrupt") : Format(".corrupt-%d", i));
        struct stat info;
        if (lstat(aside.c_str(), &info) != 0 || i == 1000)
            return aside;
    }
}

// Replaces the in-memory entries with those of the file at store.path. A missing file gives an
// empty store without a log message; a file that is unreadable, too large or invalid is moved
// aside and reported, and the store starts empty.
UserDefaultsOpenResult Load(Store& store)
{
    store.opened = true;
    store.entries.clear();
    store.refusedPath.clear();
    bool missing = false;
    // Stands for a failed read; the later checks put their own reason in its place.
    const char* reason = "it could not be read";
    if (!ReadWholeFile(store.path.c_str(), store.text, missing))
    {
        if (missing)
            return UserDefaultsOpenResult::kMissing;
    }
    else if (store.text.size() > kMaxStoreSize)
        reason = "it is too large";
    else if (ParseImage(store.text.view(), store.entries, reason))
        return UserDefaultsOpenResult::kLoaded;
    // ParseImage adds entries as it goes, so a failure halfway leaves some behind that must not be
    // used.
    store.entries.clear();
    String aside = AsideName(store.path);
    // Moving the refused file keeps its contents, which the next Save would otherwise replace.
    bool moved = rename(store.path.c_str(), aside.c_str()) == 0;
    if (moved)
        store.refusedPath = aside;
    std::string message =
        moved ? Format("Player preferences \"%s\" were refused because %s; the file was moved to \"%s\" "
                       "and the defaults are used",
                       store.path.c_str(), reason, aside.c_str())
              : Format("Player preferences \"%s\" were refused because %s; the defaults are used",
                       store.path.c_str(), reason);
    ORVEL_LOG_ERROR(message.c_str());
    return UserDefaultsOpenResult::kRefused;
}

// Opens the default store on first use. After UserDefaultsCloseStore the next access also comes
// here, and so uses the default path even if another had been opened before.
void EnsureOpened(Store& store)
{
    if (store.opened)
        return;
    store.path = GetDocumentsFolder();
    store.path.append("/PlayerPrefs");
    Load(store);
}

bool WriteAll(int fd, const char* bytes, size_t size)
{
    while (size > 0)
    {
        ssize_t count = write(fd, bytes, size);
        if (count < 0 && errno == EINTR)
            continue;
        // A count of zero makes no progress, so it is treated as failure rather than retried
        // without end.
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

// Writes a complete image to a temporary file beside the store, then renames it over the old one,
// so a reader finds either the old file or the new one whole. Nothing is forced to disk here;
// UserDefaultsSynchronize does that.
bool Save(Store& store)
{
    const String& path = store.path;
    String temporary = path;
    temporary.append(".tmp");
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    size_t slash = path.rfind('/');
    // The documents folder is made on the first write into it (its parents exist).
    if (fd < 0 && errno == ENOENT && slash != String::npos && slash != 0 &&
        mkdir(path.substr(0, slash).c_str(), 0755) == 0)
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    BuildImage(store.entries, store.text);
    bool written = WriteAll(fd, store.text.data(), store.text.size());
    // close comes first in the condition so that it runs even after a failed write; it can also
    // report a write error of its own.
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool SaveOrReport(Store& store)
{
    if (Save(store))
        return true;
    std::string message = Format("Player preferences could not be written to \"%s\"", store.path.c_str());
    ORVEL_LOG_ERROR(message.c_str());
    return false;
}

// Searches from the front, so a key listed twice in a file resolves to its first entry. The
// pointer refers into the array and must not be used after entries are added or removed.
Entry* Find(Store& store, const char* key)
{
    for (Entry& entry : store.entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

// On Linux fsync accepts a read-only descriptor, which lets one helper serve both the file and its
// folder.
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

// Makes the file at path the current store, discarding the entries in memory; null or an empty
// path selects the default file.
UserDefaultsOpenResult UserDefaultsOpenStore(const char* path)
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    if (path != nullptr && path[0] != '\0')
        store.path = path;
    else
    {
        store.path = GetDocumentsFolder();
        store.path.append("/PlayerPrefs");
    }
    return Load(store);
}

void UserDefaultsCloseStore()
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    store.opened = false;
    store.entries.clear();
    store.refusedPath.clear();
}

String UserDefaultsRefusedFilePath()
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    return store.refusedPath;
}

// Copies the value while the lock is held, so the caller's copy is unaffected by later changes.
// When the key is absent, out is left untouched.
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

// Changes memory first, then rewrites the whole file. If the write fails the result is false but
// the new value stays in memory, and the next successful save includes it.
bool UserDefaultsSet(const char* key, const UserDefaultValue& value)
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    EnsureOpened(store);
    if (Entry* entry = Find(store, key))
        entry->value = value;
    else
        store.entries.push_back({String(key), value});
    return SaveOrReport(store);
}

bool UserDefaultsRemove(const char* key)
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    EnsureOpened(store);
    Entry* entry = Find(store, key);
    // Removing an absent key succeeds without touching the file.
    if (entry == nullptr)
        return true;
    store.entries.erase(entry);
    return SaveOrReport(store);
}

bool UserDefaultsSynchronize()
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    EnsureOpened(store);
    struct stat info;
    // No file yet means there is nothing to flush, which counts as success.
    if (stat(store.path.c_str(), &info) != 0)
        return errno == ENOENT;
    size_t slash = store.path.rfind('/');
    // "PlayerPrefs" gives ".", "/PlayerPrefs" gives "/" and "/a/PlayerPrefs" gives "/a".
    String folder = slash == String::npos ? String(".")
                    : slash == 0          ? String("/")
                                          : store.path.substr(0, slash);
    // The file's data goes to disk first, then the folder, which records the rename made by Save;
    // without the second step a power loss could bring the old file back.
    return SyncPath(store.path.c_str(), O_RDONLY) && SyncPath(folder.c_str(), O_RDONLY | O_DIRECTORY);
}
