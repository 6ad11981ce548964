/*
 * Stores a private copy of the arguments and answers look-ups by scanning it from the first entry.
 * SetupCommandLine computes its flags with the same look-ups that callers use, so the pointer
 * table and count must be in place before them.
 */
#include "Runtime/Core/Services/CommandLine.h"

#include "Runtime/Core/Logging/LogString.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A copy, so a caller's vector may go away after set-up (tests and tools
// start the engine with vectors of their own).
std::vector<std::string> s_Texts;
// Entries point into s_Texts, so the two vectors must be replaced together.
std::vector<const char*> s_Pointers;
int s_ArgumentCount = 0;
const char* const* s_Arguments = nullptr;
bool s_BatchMode = false;
bool s_Automated = false;
bool s_RunNativeTests = false;

char ToLowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCaseASCII(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (ToLowerASCII(*a) != ToLowerASCII(*b))
            return false;
    // Equal only if both strings ended here; a mere prefix such as "batch" does not match
    // "batchmode".
    return *a == *b;
}

bool IsOption(const char* argument, const char* name)
{
    // Only one dash is skipped, so "--batchmode" does not match "batchmode".
    return argument != nullptr && argument[0] == '-' && EqualsIgnoringCaseASCII(argument + 1, name);
}

int FindOption(const char* name)
{
    for (int i = 0; i < s_ArgumentCount; ++i)
        if (IsOption(s_Arguments[i], name))
            return i;
    return -1;
}

// Unlike option names, these values are compared case-sensitively.
void ApplyStackTraceLogType(const char* value)
{
    if (std::strcmp(value, "None") == 0)
        SetStackTraceLogType(kStackTraceLogNone);
    else if (std::strcmp(value, "ScriptOnly") == 0)
        SetStackTraceLogType(kStackTraceLogScriptOnly);
    else if (std::strcmp(value, "Full") == 0)
        SetStackTraceLogType(kStackTraceLogFull);
}
} // namespace

void SetupCommandLine(int argc, const char* const* argv)
{
    // A null argv or a non-positive argc gives an empty command line.
    const int count = argv != nullptr && argc > 0 ? argc : 0;
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    for (int i = 0; i < count; ++i)
        texts.emplace_back(argv[i] != nullptr ? argv[i] : "");
    // Pointers are taken only once every text is stored, since growth of the vector can move the
    // strings and invalidate them.
    for (int i = 0; i < count; ++i)
        pointers.push_back(argv[i] != nullptr ? texts[i].c_str() : nullptr);
    // Swapping keeps the strings where they are, so the pointers stay valid.
    s_Texts.swap(texts);
    s_Pointers.swap(pointers);
    s_ArgumentCount = static_cast<int>(s_Pointers.size());
    s_Arguments = s_Pointers.data();
    s_BatchMode = HasCommandLineArgument("batchmode");
    s_Automated = HasCommandLineArgument("automated");
    s_RunNativeTests = HasCommandLineArgument("runNativeTests");
    if (HasCommandLineArgument("stackTraceLogType"))
        ApplyStackTraceLogType(GetFirstValueForArgument("stackTraceLogType"));
}

bool HasCommandLineArgument(const char* name)
{
    return FindOption(name) >= 0;
}

dynamic_array<const char*> GetValuesForArgument(const char* name)
{
    dynamic_array<const char*> values;
    int option = FindOption(name);
    if (option < 0)
        return values;
    // A null argument also ends the list, and so does a negative number: "-size 3 -5" yields only
    // "3".
    for (int i = option + 1; i < s_ArgumentCount && s_Arguments[i] != nullptr && s_Arguments[i][0] != '-';
         ++i)
        values.push_back(s_Arguments[i]);
    return values;
}

const char* GetFirstValueForArgument(const char* name)
{
    int option = FindOption(name);
    if (option < 0 || option + 1 >= s_ArgumentCount)
        return "";
    const char* value = s_Arguments[option + 1];
    // An empty argument also gives "", so use HasCommandLineArgument to tell it from an absent
    // option.
    return value != nullptr && value[0] != '-' ? value : "";
}

bool IsHumanControllingUs()
{
    return !(s_BatchMode || s_Automated);
}

bool IsRunningNativeTests()
{
    return s_RunNativeTests;
}
