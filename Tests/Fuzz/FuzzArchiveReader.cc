// libFuzzer target for the archive reader: any bytes opened as an archive
// must be refused cleanly or read without overruns, whatever their sizes,
// counts and extents claim. A .cc file, so the test program's glob of
// Tests/**/*.cpp leaves it out.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveSource.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// Reads beyond this many bytes of the data stream prove nothing more.
constexpr uint64_t kMaxBytesRead = 4u << 20;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ArchiveMemorySource source(data, size);
    ArchiveStorageReader* reader = OrvelNew<ArchiveStorageReader>(kMemFile);
    if (reader->Open(source, "fuzz input") == ArchiveStorageReader::kOpenOk)
    {
        std::vector<uint8_t> buffer(0x10000);
        uint64_t total = reader->GetTotalUncompressedSize();
        uint64_t budget = kMaxBytesRead;
        for (uint64_t at = 0; at < total && budget > 0;)
        {
            uint64_t count = 0;
            if (!reader->Read(at, buffer.size(), buffer.data(), count) || count == 0)
                break;
            at += count;
            budget -= std::min(budget, count);
        }
        if (reader->IsDirectoryReady())
            for (const ArchiveNode& node : reader->GetDirectory())
            {
                uint64_t count = 0;
                if (node.size != 0 && node.offset < total)
                    reader->Read(node.offset, std::min<uint64_t>(node.size, buffer.size()), buffer.data(),
                                 count);
            }
    }
    reader->ReleaseWithLabel(kMemFile);
    return 0;
}
