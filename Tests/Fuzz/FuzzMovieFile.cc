// Feeds arbitrary bytes to the media layer as a movie in memory (through its
// custom I/O context): the asset opens or refuses, and every frame of its
// video track is decoded and converted until the reader stops.
#include "Platform/MediaLinux/MovieAsset.h"
#include "Platform/MediaLinux/VideoTrackReader.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    media::MediaError error;
    auto asset = media::MovieAsset::OpenMemory(std::span<const uint8_t>(data, size), error);
    if (asset == nullptr)
        return 0;
    auto reader = media::VideoTrackReader::Create(*asset, error);
    if (reader == nullptr)
        return 0;
    media::VideoFrame frame;
    // Each frame is read at most once: a reader always ends.
    for (int frames = 0; frames < 64 && reader->CopyNextFrame(frame); ++frames)
    {
        if (frame.pixels.width != reader->GetWidth() || frame.pixels.height != reader->GetHeight() ||
            frame.pixels.bytes.size() != size_t(frame.pixels.width) * size_t(frame.pixels.height) * 4)
            std::abort();
    }
    return 0;
}
