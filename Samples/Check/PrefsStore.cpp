/*
 * Reads and writes a text store of typed preferences: a header line, one tab-separated entry per
 * line, and an end line with the entry count and a CRC-32 of all bytes before it. Callers see
 * entries as "KIND KEY VALUE" with spaces. Both directions pass through SplitEntry and ValueFits,
 * so they accept the same keys and values.
 */
#include "Samples/Check/PrefsStore.h"

#include <zlib.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace
{
constexpr std::string_view kHeader = "OrvelPlayerPrefs 1\n";
constexpr std::string_view kKinds = "ibfds";

uint32_t Crc32(std::string_view bytes)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

std::string EndLine(size_t count, uint32_t crc)
{
    // For 2 entries and a CRC of 0x1a2b this gives "end 2 00001a2b". The reader compares this text
    // exactly, so padding and lower case are part of the format.
    char end[48];
    std::snprintf(end, sizeof(end), "end %zu %08" PRIx32 "\n", count, crc);
    return end;
}

// The value's text fits its kind: whole for i and b (b only 0 or 1), a decimal for f and d, and only the
// escapes the store writes for s.
bool ValueFits(char kind, const std::string& value)
{
    if (kind == 's')
    {
        // A raw tab or newline would break the line format. The ++i steps over the escaped
        // character, so in two backslashes followed by t the second is not taken for the start of
        // "\t"; the size test before it keeps the index in range.
        for (size_t i = 0; i < value.size(); ++i)
            if (value[i] == '\t' || value[i] == '\n' ||
                (value[i] == '\\' && (i + 1 == value.size() ||
                                      std::string_view("tn\\").find(value[++i]) == std::string_view::npos)))
                return false;
        return true;
    }
    // Without this an empty number would pass, since the parsers stop at once on the terminating
    // zero.
    if (value.empty())
        return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and never clears it, so an old error would
    // refuse a good value.
    errno = 0;
    if (kind == 'i' || kind == 'b')
    {
        const long long number = std::strtoll(value.c_str(), &end, 10);
        return *end == '\0' && errno == 0 && (kind == 'i' || number == 0 || number == 1);
    }
    std::strtod(value.c_str(), &end);
    return *end == '\0';
}

// "KIND\tKEY\tVALUE" of the store, or of the check's "KIND KEY VALUE"; false when malformed.
bool SplitEntry(std::string_view line, char separator, char& kind, std::string& key, std::string& value)
{
    // Four characters are the least possible: kind, separator, a one-letter key and separator, as
    // for an empty s value.
    if (line.size() < 4 || line[1] != separator || kKinds.find(line[0]) == std::string_view::npos)
        return false;
    kind = line[0];
    const size_t keyEnd = line.find(separator, 2);
    if (keyEnd == std::string_view::npos || keyEnd == 2)
        return false;
    key = std::string(line.substr(2, keyEnd - 2));
    // The value is all that follows the second separator, so "s title Two words" gives the key
    // "title" and the value "Two words". That works only because a key may hold no space.
    value = std::string(line.substr(keyEnd + 1));
    return key.find_first_of(" \t\n") == std::string::npos && ValueFits(kind, value);
}
} // namespace

bool ReadPrefsStore(const std::string& path, std::vector<std::string>& entries, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream read;
    read << file.rdbuf();
    const std::string text = read.str();
    if (!file)
    {
        error = path + ": cannot be read";
        return false;
    }
    if (text.compare(0, kHeader.size(), kHeader) != 0)
    {
        error = path + ":1: not a player-preferences store";
        return false;
    }
    // The search starts before the final newline and so finds the one that ends the line above the
    // end line.
    const size_t endLine = text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
    if (text.back() != '\n' || endLine == std::string::npos || endLine + 1 < kHeader.size())
    {
        error = path + ": cut short: no end line";
        return false;
    }
    const std::string_view body = std::string_view(text).substr(0, endLine + 1);
    std::vector<std::string> found;
    size_t at = kHeader.size(), line = 2;
    for (; at < body.size(); ++line)
    {
        const size_t newline = body.find('\n', at);
        char kind = 0;
        std::string key, value;
        if (!SplitEntry(body.substr(at, newline - at), '\t', kind, key, value))
        {
            error = path + ":" + std::to_string(line) + ": a malformed entry";
            return false;
        }
        found.push_back(std::string(1, kind) + " " + key + " " + value);
        at = newline + 1;
    }
    if (text.substr(endLine + 1) != EndLine(found.size(), Crc32(body)))
    {
        error = path + ":" + std::to_string(line) + ": the end line does not give the " +
                std::to_string(found.size()) + " entries and the CRC-32 before it: cut short or damaged";
        return false;
    }
    // Assigned only after every check has passed; on failure the caller's list is untouched.
    entries = found;
    return true;
}

bool WritePrefsStore(const std::string& path, const std::vector<std::string>& entries, std::string& error)
{
    std::string text(kHeader);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        char kind = 0;
        std::string key, value;
        // All entries are checked before the file is opened, so a bad one leaves an existing store
        // as it was.
        if (!SplitEntry(entries[i], ' ', kind, key, value))
        {
            error =
                std::to_string(i + 1) + ": not \"KIND KEY VALUE\" with a value of its kind: " + entries[i];
            return false;
        }
        text += std::string(1, kind) + "\t" + key + "\t" + value + "\n";
    }
    // The CRC covers header and entries but not the end line, the same bytes as body in
    // ReadPrefsStore.
    text += EndLine(entries.size(), Crc32(text));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffer, so a write that fails only then is still seen by the test below.
    file.close();
    if (!file)
    {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}
