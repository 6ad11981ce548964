#pragma once

#include "Platform/MediaLinux/MediaTypes.h"

#include <cstdint>
#include <vector>

namespace media
{
// Encodes interleaved float PCM into the bytes of a whole file, with the
// encoders of the installed FFmpeg: Vorbis in Ogg (libvorbis), MP3
// (libmp3lame), AAC as raw ADTS frames (FFmpeg's own encoder), IMA ADPCM in
// WAV. Used by the content builder for its sound banks, and by tests.
enum class AudioCodec : int32_t
{
    kVorbis,
    kMP3,
    kAAC,
    kImaAdpcm,
};

struct EncodedAudio
{
    std::vector<uint8_t> bytes;
    // Samples the encoder put before the first input sample (AAC: 1024).
    int32_t priming = 0;
};

// False with the error filled when the encoder is missing or refuses the input.
bool EncodeAudio(const std::vector<float>& samples, int32_t channels, int32_t rate, AudioCodec codec,
                 EncodedAudio& out, MediaError& error);
} // namespace media
