// Feeds arbitrary bytes to the archive converter as a stream cut into pieces
// of fuzzed sizes: whatever the archive claims and however it arrives, the
// conversion finishes or fails cleanly. The input is one byte for the target
// coding, eight bytes of piece sizes (used in turn), then the archive.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
constexpr size_t kHeaderBytes = 9;

class OutputListener : public IArchiveStorageConverterListener
{
public:
    OutputListener(const std::string& path, uint32_t compression) : m_Path(path), m_Compression(compression)
    {
    }
    bool OnReaderReady(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        return converter.BeginOutput(m_Path.c_str(), m_Compression, 0x4000);
    }
    bool OnDirectoryReady(ArchiveStorageConverter&, ArchiveStorageReader&) override { return true; }

private:
    std::string m_Path;
    uint32_t m_Compression;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    static const std::string output = "/tmp/orvel-fuzz-converted-" + std::to_string(getpid());
    OutputListener listener(output, data[0] % 4);
    ArchiveStorageConverter converter(&listener, false);
    const uint8_t* archive = data + kHeaderBytes;
    const size_t length = size - kHeaderBytes;
    bool failed = false;
    for (size_t at = 0, turn = 0; at < length && !failed; ++turn)
    {
        // Pieces of 1 to 4096 bytes: single bytes and whole blocks both arrive.
        const size_t piece = std::min<size_t>(length - at, size_t(data[1 + turn % 8]) * 16 + 1);
        failed = converter.FeedData(archive + at, piece) < 0;
        at += piece;
    }
    uint32_t crc = 0;
    converter.Complete(crc);
    std::remove(output.c_str());
    return 0;
}
