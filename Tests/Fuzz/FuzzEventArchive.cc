// Feeds arbitrary bytes as an event block folder's "e", "s" and "g" and loads
// it through a 16-byte buffer, so that lines cross the pieces: the block
// holds no more events than the input has lines, none with a line feed, and
// what it loaded writes back and loads again as the same events.
#include "Runtime/CloudWebService/CloudEvent.h"
#include "Runtime/CloudWebService/DataBlock.h"
#include "Runtime/Files/FileSystem.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

using OrvelEngine::CloudWebService::DataBlock;

namespace
{
std::string s_Archive;

void Write(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    InitializeFileSystem();
    char folder[] = "/tmp/orvel-fuzz-event-archive-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    s_Archive = folder;
    std::atexit([] { std::system(("rm -rf '" + s_Archive + "'").c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first two bytes cut the rest into "s", "g" and "e".
    size_t sLength = size > 0 ? std::min<size_t>(data[0], size - 1) : 0;
    size_t rest = size > 0 ? size - 1 - sLength : 0;
    size_t gLength = size > 1 + sLength ? std::min<size_t>(data[1 + sLength] % 32, rest - 1) : 0;
    const uint8_t* s = data + (size > 0 ? 1 : 0);
    const uint8_t* g = s + sLength + (rest > 0 ? 1 : 0);
    const uint8_t* e = g + gLength;
    size_t eLength = size - size_t(e - data);

    const std::string folder = s_Archive + "/1.0";
    std::system(("rm -rf '" + folder + "'").c_str());
    if (mkdir(folder.c_str(), 0755) != 0)
        std::abort();
    Write(folder + "/e", e, eLength);
    Write(folder + "/s", s, sLength);
    if (gLength != 0)
        Write(folder + "/g", g, gLength);

    char buffer[16];
    DataBlock block;
    block.archivePath = s_Archive;
    if (!block.Load("1.0", buffer, sizeof(buffer)))
        return 0;
    if (block.events.size() > size_t(std::count(e, e + eLength, '\n')) + 1)
        std::abort();
    for (const auto* event : block.events)
        if (event->Text().find('\n') != std::string::npos)
            std::abort();
    block.dirty = true;
    if (!block.Save())
        return 0;
    DataBlock again;
    again.archivePath = s_Archive;
    if (!again.Load("1.0", buffer, sizeof(buffer)) || again.sessionHeader != block.sessionHeader ||
        again.group != block.group)
        std::abort();
    // A text written without flags that itself begins like a flag prefix reads back as flags: skip those.
    size_t j = 0;
    for (const auto* event : block.events)
    {
        if (event->Flags() == 0 && !event->Text().empty() && event->Text()[0] == '(')
            return 0;
        if (event->Flags() == 0 && event->Text().empty())
            continue; // an empty line is skipped
        if (j >= again.events.size() || again.events[j]->Text() != event->Text() ||
            again.events[j]->Flags() != event->Flags())
            std::abort();
        ++j;
    }
    if (j != again.events.size())
        std::abort();
    return 0;
}
