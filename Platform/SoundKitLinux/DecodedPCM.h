#pragma once

#include <cstddef>
#include <vector>

// Interleaved float frames as a decoder hands them to a sound.
namespace skit
{
struct DecodedPCM
{
    int channels = 0;
    int rate = 0;
    std::vector<float> samples; // frames × channels
    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// Decoders stop at this many samples: a small file that claims hours of audio must not exhaust memory.
constexpr size_t kMaxDecodedSamples = size_t(1) << 26;
constexpr int kMaxDecodedChannels = 8;
constexpr unsigned int kMaxDecodedRate = 768000;
} // namespace skit
