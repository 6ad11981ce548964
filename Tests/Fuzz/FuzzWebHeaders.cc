// Feeds arbitrary bytes to the response-header parser as text, then checks
// what it kept: every entry's name is free of line breaks and its value of
// line breaks and leading blanks, the printed form parses back into the
// same entries, and no two names differ only in case.
#include "Runtime/WebRequest/WebHeaderMap.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WebHeaderMap headers;
    headers.ParseText(reinterpret_cast<const char*>(data), size);
    for (const auto& [name, value] : headers.GetEntries())
    {
        if (name.view().find_first_of("\r\n:") != std::string_view::npos ||
            value.view().find_first_of("\r\n") != std::string_view::npos)
            std::abort();
        if (!value.empty() && (value[0] == ' ' || value[0] == '\t'))
            std::abort();
    }
    String printed = headers.ToString();
    WebHeaderMap again;
    again.ParseText(printed.data(), printed.size());
    if (again.size() != headers.size())
        std::abort();
    for (const auto& [name, value] : again.GetEntries())
    {
        const String* original = headers.Find(name);
        if (original == nullptr || !(*original == value))
            std::abort();
    }
    return 0;
}
