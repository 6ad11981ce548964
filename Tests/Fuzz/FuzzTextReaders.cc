// Feeds arbitrary text to the readers of outside text: the UTF-8 and UTF-16
// converters (and back again), UTF16String, the command line, the path
// functions, version and float parsing, the user-defaults store and
// journal loaders, and the sortable date-time text (what parses is exactly
// what formatting the result writes back; anything else gives the minimum).
#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/DateTime.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Core/Strings/UTFConversion.h"
#include "Runtime/Core/Utilities/NumberConversion.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/VersionString.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace
{
// Turns one input into text and hands it to a series of independent readers, one helper per
// family. Most results are dropped, so a fault there shows only as a crash or a sanitizer report;
// the date-time helper alone compares its result and traps. Helpers get either the full bytes,
// NULs included, or the part before the first NUL. Two things outlive a call: the static argument
// vectors, and the scratch file paths, which are fixed for the process.
void ConvertBothWays(const std::string& text)
{
    std::vector<uint16_t> units(text.size() + 1);
    size_t unitCount = 0;
    ConvertUTF8ToUTF16(text.data(), text.size(), units.data(), &unitCount);
    // A UTF-16 unit needs at most three UTF-8 bytes and a surrogate pair four for its two units,
    // so four per unit is ample; the extra one keeps the buffer non-empty for empty text.
    std::vector<char> back(4 * unitCount + 1);
    size_t byteCount = 0;
    ConvertUTF16ToUTF8(units.data(), unitCount, back.data(), &byteCount);

    // The same bytes read directly as UTF-16, so unpaired surrogates can reach the converter. An
    // odd last byte is dropped: 5 bytes give 2 units, with 4 bytes copied.
    std::vector<uint16_t> raw(text.size() / 2 + 1);
    std::memcpy(raw.data(), text.data(), text.size() / 2 * 2);
    std::vector<char> encoded(4 * raw.size());
    ConvertUTF16ToUTF8(raw.data(), text.size() / 2, encoded.data(), &byteCount);

    UTF16String converted(text.c_str());
    UTF16String copy(converted);
}

// The vector is kept as the command line requires: until the next input replaces it.
void ReadCommandLine(const std::string& text)
{
    static std::vector<std::string> arguments;
    static std::vector<const char*> argv;
    arguments.clear();
    arguments.push_back("player");
    // NUL separates arguments. The <= lets empty text, or text ending in NUL, still yield a final
    // empty argument: "a\0b" gives "a" and "b", and then at is 4, past the size of 3.
    for (size_t at = 0; at <= text.size();)
    {
        const size_t end = std::min(text.find('\0', at), text.size());
        arguments.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Pointers are taken only once the arguments are complete, since a growing vector would move
    // its strings and leave earlier pointers dangling.
    argv.clear();
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    SetupCommandLine(static_cast<int>(argv.size()), argv.data());
    for (const char* name : {"batchmode", "stackTraceLogType", arguments.back().c_str()})
    {
        HasCommandLineArgument(name);
        GetValuesForArgument(name);
        GetFirstValueForArgument(name);
    }
}

void ReadPaths(const std::string& text)
{
    const std::string_view whole(text);
    // For 5 bytes the halves are 2 and 3 long. No NUL marks the end of the first, which is why the
    // C-string calls below get a copy of it.
    const std::string_view first = whole.substr(0, whole.size() / 2);
    const std::string_view second = whole.substr(whole.size() / 2);
    AppendPathName(first, second);
    AppendPathNameExtension(first, second);
    GetPathNameExtension(whole);
    DeletePathNameExtension(whole);
    DeleteLastPathNameComponent(whole);
    GetLastPathNameComponent(whole);
    DeleteFirstPathNameComponent(whole);
    StripLeadingSlash(whole);
    std::string separators(text);
    ConvertSeparatorsToForwardSlash(separators);
    const std::string prefix(first);
    SkipPathPrefix(text.c_str(), prefix.c_str(), prefix.size(), true);
    SkipPathPrefix(text.c_str(), prefix.c_str(), prefix.size(), false);
}

void ReadNumbers(const std::string& text)
{
    VersionStringToNumber(text.c_str());
    StringToInt(text.c_str());
    size_t consumed = 0;
    ParseSimpleFloat(text.c_str(), &consumed);
    // Two digits make one byte, so an odd last character is not asked for.
    std::vector<uint8_t> bytes(text.size() / 2 + 1);
    HexStringToBytes(text.c_str(), text.size() / 2, bytes.data());
}

bool WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    // The file is closed even after a short write, and a failed close counts as failure because
    // buffered bytes may be written only then.
    return std::fclose(file) == 0 && written;
}

void OpenUserDefaults(const std::string& path)
{
    // A damaged store is moved aside: that copy goes too.
    if (UserDefaultsOpenStore(path.c_str()) == UserDefaultsOpenResult::kRefused)
    {
        const std::string aside = UserDefaultsRefusedFilePath().c_str();
        std::remove(aside.c_str());
        std::remove((aside + ".journal").c_str());
    }
    UserDefaultValue value;
    UserDefaultsGet("key", value);
    UserDefaultsGet("", value);
    UserDefaultsCloseStore();
}

void ReadDateTime(const std::string& text)
{
    {
        // The inner block ends the scope and drops its references before the safe point below is
        // reached.
        calvex::InvocationScope invocation;
        const calvex::Ref<calvex::String> format = calvex::String::FromUtf8("s");
        calvex::DateTime parsed;
        const bool read = calvex::DateTime::TryParseExact(calvex::String::FromUtf8(text), format, parsed);
        if (read ? parsed.ToString(format)->ToUtf8() != text
                 : parsed.ticks != calvex::DateTime::MinValue().ticks)
            __builtin_trap();
    }
    calvex::ScriptingFrameSafePoint();
}

// The bytes as a store file, then as the journal of a store without one.
void LoadUserDefaults(const uint8_t* data, size_t size)
{
    // The process id keeps fuzzers running side by side from sharing files.
    static const std::string path = "/tmp/orvel-fuzz-prefs-" + std::to_string(getpid());
    static const std::string journal = path + ".journal";
    if (WriteBytes(path, data, size))
        OpenUserDefaults(path);
    // The store must go before the second open, or the journal would be read beside it.
    std::remove(path.c_str());
    if (WriteBytes(journal, data, size))
        OpenUserDefaults(path);
    std::remove(journal.c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string terminated(text.c_str()); // up to the first NUL, for the C-string readers
    ConvertBothWays(terminated);
    ReadCommandLine(text);
    ReadPaths(text);
    ReadNumbers(terminated);
    LoadUserDefaults(data, size);
    ReadDateTime(text);
    return 0;
}
