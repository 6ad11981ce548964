#pragma once

#include "Platform/SoundKitLinux/DecodedPCM.h"
#include "Platform/SoundKitLinux/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The engine's sound bank (sound type FMOD_SOUND_TYPE_FSB): sub-sounds of
// one codec each, written by the content builder into a resource file.
// Little-endian layout:
//   "OSBK", uint32 version (1), uint32 sub-sound count (1..1024), then one
//   36-byte entry per sub-sound: uint32 codec (compression format: 0 PCM,
//   1 Vorbis, 2 IMA ADPCM in WAV, 3 MP3, 7 AAC in ADTS), channels (1..8),
//   rate, bits (PCM: 8, 16, 24 or 32 meaning float; else 0), frames, loop
//   start, loop end (inclusive frames), data offset and data size (bytes from
//   the bank's start). PCM data is raw interleaved samples; the others are
//   whole encoded files. AAC data begins with kSoundBankAACPriming priming
//   frames (the encoder's own, then silence), counted in its frames.
// Every field is checked against the bytes; a compressed sub-sound's decode
// must give its channels and rate and is cut or padded with silence to its
// frames. An AAC sub-sound is never heard in its priming: voices start past
// it and its loop starts no earlier. Other compression formats answer
// FMOD_ERR_FORMAT, as does AAC of no more frames than its priming.
namespace skit
{
constexpr uint32_t kSoundBankVersion = 1;
constexpr size_t kSoundBankHeaderBytes = 12;
constexpr size_t kSoundBankEntryBytes = 36;
constexpr uint32_t kSoundBankAACPriming = 2112;

struct SoundBankEntry
{
    uint32_t codec = 0;
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t bits = 0;
    uint32_t frames = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

struct DecodedSubSound
{
    DecodedPCM pcm;
    uint32_t start = 0; // the frame voices start at
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
};

bool LooksLikeSoundBank(const unsigned char* data, size_t size);
FMOD_RESULT ReadSoundBank(const unsigned char* data, size_t size, std::vector<DecodedSubSound>& out);

// The bank's bytes for entries whose offsets are filled in here; for the content builder and tests.
std::vector<unsigned char> WriteSoundBank(std::vector<SoundBankEntry> entries,
                                          const std::vector<std::vector<unsigned char>>& data);
} // namespace skit
