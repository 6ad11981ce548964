#pragma once

#include "Platform/SoundKitLinux/DecodedPCM.h"
#include "Platform/SoundKitLinux/Types.h"

#include <cstddef>

// Decodes compressed audio held in memory through FFmpeg's libavformat and
// libavcodec. Only the listed containers and codecs are opened, whatever the
// bytes claim: WAV (PCM, IMA ADPCM), Ogg Vorbis, MP3, ADTS AAC, and with
// kAnyOrTracker also tracker modules (libopenmpt, where the installed FFmpeg
// has it; it takes almost any bytes for a module and renders minutes from a
// few kilobytes, so only data said to be one goes there). Another codec
// fixes which one the data must be. Decoded audio is
// interleaved float at the stream's own rate; nothing is skipped at the start
// (AAC's priming samples stay in). Safe to call from any thread.
namespace skit
{
enum class Codec
{
    kAny,
    kAnyOrTracker,
    kVorbis,
    kImaAdpcm,
    kMP3,
    kAAC,
};

FMOD_RESULT DecodeCompressed(const unsigned char* data, size_t size, Codec codec, DecodedPCM& out);
} // namespace skit
