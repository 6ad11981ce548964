/*
 * Parses TOML manifests and offers typed lookups that throw a ManifestError naming file, line and
 * key when a value is unsuitable. Text comes from a size-capped file or from memory, and a
 * fragment can be parsed alone with its line offset stored in the source name that toml++ keeps on
 * the nodes. LineOf and FileOf decode that name and FailAt uses both, so the getters need no
 * knowledge of fragments. Callers pass the key path down as text, extended by Joined.
 */
#include "Tools/OrvelBuild/Manifest.h"

#include "Platform/RegularFile.h"
#include "Platform/ResolvedPath.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Reads a whole regular file of at most kMaxManifestBytes; throws for anything else.
std::string ReadRegularFile(const std::string& path)
{
    // Opened without blocking, so a FIFO does not wait for a writer before it is refused.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw ManifestError(path, 0, "", std::strerror(errno));
    struct stat status = {};
    std::string text;
    // Refusals are noted here and thrown only after close, so they do not leak the descriptor.
    const char* problem = nullptr;
    // Asking the open descriptor rather than the path ensures that the file checked is the one
    // read.
    if (fstat(descriptor, &status) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        problem = "not a regular file";
    else if (uint64_t(status.st_size) > kMaxManifestBytes)
        problem = "larger than the 64 MiB a manifest may be";
    else
    {
        text.resize(size_t(status.st_size));
        size_t done = 0;
        // A read may deliver less than asked, so each round continues at done, and an interrupted
        // call is repeated. Text appended after the size was taken is not read.
        while (done < text.size())
        {
            const ssize_t got = read(descriptor, text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += size_t(got);
        }
        text.resize(done); // a file that shrank while read is taken as it was read
    }
    close(descriptor);
    if (problem != nullptr)
        throw ManifestError(path, 0, "", problem);
    return text;
}

// A part parsed on its own is named "<path>\0<lines before it>": every node keeps its source's
// name, so it carries both its file and how far its lines are shifted.
constexpr char kShiftSeparator = '\0';

std::string PartSourceName(const std::string& path, size_t linesBefore)
{
    // For "a.toml" after 120 lines the name is "a.toml", a NUL, then "120". A NUL cannot occur in
    // a POSIX path, so the first one marks the split.
    return path + kShiftSeparator + std::to_string(linesBefore);
}

std::string_view FileOfSource(std::string_view name)
{
    // Without a separator, find returns npos and substr keeps the whole name, so ordinary sources
    // pass through unchanged.
    return name.substr(0, name.find(kShiftSeparator));
}

size_t ShiftOfSource(std::string_view name)
{
    const size_t separator = name.find(kShiftSeparator);
    size_t shift = 0;
    // Without a separator the loop starts at the end and the shift stays 0. The digits were
    // written by PartSourceName, so they are not checked: "120" builds up as 1, 12, 120.
    for (size_t i = separator == std::string_view::npos ? name.size() : separator + 1; i < name.size(); ++i)
        shift = shift * 10 + size_t(name[i] - '0');
    return shift;
}
} // namespace

std::string ManifestError::Describe() const
{
    if (line == 0 && key.empty())
        return file + ": " + what();
    return file + ":" + std::to_string(line) + ": " + key + ": " + what();
}

toml::table ReadManifest(const std::string& path)
{
    return ParseManifest(ReadRegularFile(path), path);
}

std::string ReadManifestText(const std::string& path)
{
    return ReadRegularFile(path);
}

toml::table ParseManifest(std::string_view text, const std::string& path)
{
    try
    {
        return toml::parse(text, path);
    }
    catch (const toml::parse_error& error)
    {
        // The library's exception is converted, so callers handle a syntax error as the same type
        // as an unreadable file.
        throw ManifestError(path, error.source().begin.line, "(syntax)", std::string(error.description()));
    }
}

toml::table ParseManifestPart(std::string_view text, const std::string& path, size_t linesBefore)
{
    try
    {
        return toml::parse(text, PartSourceName(path, linesBefore));
    }
    catch (const toml::parse_error& error)
    {
        throw ManifestError(path, error.source().begin.line + linesBefore, "(syntax)",
                            std::string(error.description()));
    }
}

size_t LineOf(const toml::node& value)
{
    const toml::source_region& source = value.source();
    if (source.begin.line == 0)
        return 0;
    return source.begin.line + (source.path != nullptr ? ShiftOfSource(*source.path) : 0);
}

std::string FileOf(const toml::node& value)
{
    const auto& path = value.source().path;
    return path != nullptr ? std::string(FileOfSource(*path)) : std::string();
}

void FailAt(const toml::node& value, const std::string& key, const std::string& message,
            const toml::node* fallback)
{
    // File and line are taken from the same node, so a fallback supplies both together.
    const toml::node& where = LineOf(value) == 0 && fallback != nullptr ? *fallback : value;
    throw ManifestError(FileOf(where), LineOf(where), key, message);
}

const toml::node* Find(const toml::table& table, std::string_view key)
{
    return table.get(key);
}

const toml::node* AtPath(const toml::table& table, std::string_view path)
{
    const toml::table* at = &table;
    for (;;)
    {
        // Each round looks up the part before the next dot: "m_Size.x" finds m_Size, requires a
        // table, then looks up x. An array along the way gives null, and a key that itself
        // contains a dot cannot be reached.
        const size_t dot = path.find('.');
        const toml::node* value = at->get(path.substr(0, dot));
        if (dot == std::string_view::npos || value == nullptr)
            return value;
        at = value->as_table();
        if (at == nullptr)
            return nullptr;
        path.remove_prefix(dot + 1);
    }
}

std::string TextOf(const toml::table& table, const char* key, const std::string& where, const char* fallback)
{
    const toml::node* value = Find(table, key);
    if (value == nullptr)
    {
        // A missing value has no line of its own, so the error points at the table that should
        // hold it. FailAt does not return, so a null fallback never reaches the return below.
        if (fallback == nullptr)
            FailAt(table, Joined(where, key), "missing");
        return fallback;
    }
    if (!value->is_string())
        FailAt(*value, Joined(where, key), "expected a string, found " + KindOf(*value));
    const std::string& text = value->as_string()->get();
    if (HasControlCharacter(text))
        FailAt(*value, Joined(where, key), kControlCharacterMessage);
    return text;
}

const toml::array& ArrayOf(const toml::table& table, const char* key, const std::string& where)
{
    // Static because a reference is returned. Otherwise the result refers into the caller's table,
    // which must outlive its use.
    static const toml::array kEmpty;
    const toml::node* value = Find(table, key);
    if (value == nullptr)
        return kEmpty;
    if (!value->is_array())
        FailAt(*value, Joined(where, key), "expected an array, found " + KindOf(*value));
    return *value->as_array();
}

const toml::table& TableOf(const toml::node& value, const std::string& key)
{
    if (!value.is_table())
        FailAt(value, key, "expected a table, found " + KindOf(value));
    return *value.as_table();
}

bool BooleanOf(const toml::node& value, const std::string& key)
{
    if (!value.is_boolean())
        FailAt(value, key, "expected true or false, found " + KindOf(value));
    return value.as_boolean()->get();
}

int64_t IntegerIn(const toml::table& entry, const char* name, const std::string& key, int64_t fallback,
                  int64_t low, int64_t high)
{
    const toml::node* value = Find(entry, name);
    if (value == nullptr)
        return fallback;
    // The type is tested first because value<int64_t> could also convert a float such as 3.0,
    // which is refused here.
    const std::optional<int64_t> number = value->is_integer() ? value->value<int64_t>() : std::nullopt;
    // For a range of 1 to 10, the number 12 gets only the range in its message, while a string
    // also gets "found a string". The fallback returned above is not checked against the range.
    if (!number || *number < low || *number > high)
        FailAt(*value, Joined(key, name),
               "expected an integer from " + std::to_string(low) + " to " + std::to_string(high) +
                   (number ? std::string() : ", found " + KindOf(*value)));
    return *number;
}

bool FlagOf(const toml::table& entry, const char* name, const std::string& key, bool fallback)
{
    const toml::node* value = Find(entry, name);
    return value != nullptr ? BooleanOf(*value, Joined(key, name)) : fallback;
}

namespace
{
template <typename Bytes>
Bytes ReadSource(const std::string& path, const toml::node& at, const std::string& key, uint64_t maxBytes)
{
    Bytes bytes;
    std::string why;
    // The leading :: selects the four-argument overload, not the manifest reader above. Its
    // failure is reported at the node passed in as at, with the reason it put in why.
    if (!::ReadRegularFile(path.c_str(), size_t(maxBytes), bytes, why))
        FailAt(at, key, "cannot read " + ResolvedPath(path) + ": " + why);
    return bytes;
}
} // namespace

std::vector<uint8_t> ReadSourceFile(const std::string& path, const toml::node& at, const std::string& key,
                                    uint64_t maxBytes)
{
    return ReadSource<std::vector<uint8_t>>(path, at, key, maxBytes);
}

std::string ReadSourceText(const std::string& path, const toml::node& at, const std::string& key,
                           uint64_t maxBytes)
{
    return ReadSource<std::string>(path, at, key, maxBytes);
}

const char kControlCharacterMessage[] = "a control character (CR, LF or NUL) is not allowed here";

bool HasControlCharacter(std::string_view text)
{
    // The explicit length of 3 keeps the NUL in the search set; built from the pointer alone, the
    // view would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

void CheckPlainText(const toml::node& value, const std::string& text, const std::string& key)
{
    if (HasControlCharacter(text))
        FailAt(value, key, kControlCharacterMessage);
}

std::string NumberText(double number)
{
    // The bound keeps the conversion within int64_t and sends infinity to the other branch, while
    // NaN fails the first comparison. So 1000000 prints in full, 1e15 prints as "1e+15", and 0.1 +
    // 0.2 prints as "0.3".
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return std::to_string(int64_t(number));
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", number);
    return text;
}

std::string KindOf(const toml::node& value)
{
    // The phrases carry their article because messages append them directly after "found ".
    switch (value.type())
    {
    case toml::node_type::table:
        return "a table";
    case toml::node_type::array:
        return "an array";
    case toml::node_type::string:
        return "a string";
    case toml::node_type::integer:
        return "an integer";
    case toml::node_type::floating_point:
        return "a floating-point number";
    case toml::node_type::boolean:
        return "a boolean";
    case toml::node_type::date:
    case toml::node_type::time:
    case toml::node_type::date_time:
        return "a date or time";
    default:
        return "nothing";
    }
}

std::string Joined(const std::string& key, std::string_view name)
{
    // An empty key means the top level, where a leading dot would be wrong: "scenes[0]" and "name"
    // give "scenes[0].name", but an empty key gives just "name".
    return key.empty() ? std::string(name) : key + "." + std::string(name);
}
