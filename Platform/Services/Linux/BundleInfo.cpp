/*
 * Looks up keys in the bundle's information file. Each lookup loads the whole text, drops the
 * byte-order mark and scans line by line through views into that text, and the bundle variant only
 * builds the path first.
 */
#include "Platform/Services/BundleInfo.h"

#include "Platform/Folders.h"
#include "Platform/RegularFile.h"

#include <string>

namespace
{
constexpr size_t kMaxInfoFileSize = 1 << 20;

std::string_view Trim(std::string_view text)
{
    // The carriage return is in the set so that files with Windows line ends give the same values.
    const char* spaces = " \t\r";
    size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// The file's text without a leading UTF-8 byte-order mark, which would
// otherwise become part of the first key.
bool ReadInfoText(const char* path, std::string& text, std::string& why)
{
    if (!ReadRegularFile(path, kMaxInfoFileSize, text, why))
        return false;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    return true;
}
} // namespace

bool ReadInfoFileValue(const char* infoFilePath, const char* key, String& out)
{
    std::string text;
    std::string why;
    if (infoFilePath == nullptr || key == nullptr || !ReadInfoText(infoFilePath, text, why))
        return false;
    bool found = false;
    std::string_view rest(text);
    while (!rest.empty())
    {
        size_t newline = rest.find('\n');
        // Without a newline, substr takes all that is left, so a last line without a line end
        // still counts.
        std::string_view line = Trim(rest.substr(0, newline));
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        // Splits at the first "=": "url = a=b" gives the key "url" and the value "a=b". "url ="
        // counts as found, with an empty value.
        if (Trim(line.substr(0, equals)) == key)
        {
            out = Trim(line.substr(equals + 1));
            // The scan goes on so that a later line can replace the value. If no line matches, out
            // is not touched.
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

bool CheckInfoFile(const char* infoFilePath, std::string& why)
{
    std::string text;
    return ReadInfoText(infoFilePath, text, why);
}
