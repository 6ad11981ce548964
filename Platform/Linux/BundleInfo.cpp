/*
 * Looks up one key in a text file of "key=value" lines, by default the Info.txt in the main bundle
 * folder. The file is first read whole, under a size cap, then cut into lines and trimmed as views
 * into that one buffer. The caller's string is written only when a line matches, so a failed
 * lookup leaves it as it was.
 */
#include "Platform/BundleInfo.h"

#include "Platform/Folders.h"

#include <cstdio>
#include <string>

namespace
{
constexpr long kMaxInfoFileSize = 1 << 20;

std::string_view Trim(std::string_view text)
{
    // The '\r' makes files with Windows line ends give the same keys and values.
    const char* spaces = " \t\r";
    size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

bool ReadSmallFile(const char* path, std::string& out)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return false;
    bool read = fseek(file, 0, SEEK_END) == 0;
    long size = read ? ftell(file) : -1;
    read = size >= 0 && size <= kMaxInfoFileSize && fseek(file, 0, SEEK_SET) == 0;
    if (read)
    {
        out.resize(static_cast<size_t>(size));
        read = fread(out.data(), 1, out.size(), file) == out.size();
    }
    fclose(file);
    return read;
}
} // namespace

bool ReadInfoFileValue(const char* infoFilePath, const char* key, String& out)
{
    std::string text;
    if (infoFilePath == nullptr || key == nullptr || !ReadSmallFile(infoFilePath, text))
        return false;
    bool found = false;
    std::string_view rest(text);
    while (!rest.empty())
    {
        size_t newline = rest.find('\n');
        std::string_view line = Trim(rest.substr(0, newline));
        // A last line without a newline takes all that remains, which ends the loop.
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
        size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        if (Trim(line.substr(0, equals)) == key)
        {
            // The scan goes on after a match, so the last line with the key wins.
            out = Trim(line.substr(equals + 1));
            found = true;
        }
    }
    return found;
}

bool ReadBundleInfoValue(const char* bundleFolder, const char* key, String& out)
{
    std::string path = bundleFolder != nullptr ? bundleFolder : GetMainBundlePath();
    path.append("/Info.txt");
    return ReadInfoFileValue(path.c_str(), key, out);
}
