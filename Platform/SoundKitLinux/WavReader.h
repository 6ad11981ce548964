#pragma once

#include "Platform/SoundKitLinux/DecodedPCM.h"
#include "Platform/SoundKitLinux/Types.h"

#include <cstddef>

// Reads a RIFF WAVE file of PCM samples: 8-bit unsigned, 16, 24 and 32-bit
// signed, 32-bit float (plain or extensible header). Every chunk size is
// checked against the bytes given. A WAVE of another format tag (IMA ADPCM,
// ...) answers FMOD_ERR_UNSUPPORTED so that the caller can hand it to the
// codec decoder; a file that is not a well-formed WAVE answers FMOD_ERR_FORMAT.
namespace skit
{
bool LooksLikeWav(const unsigned char* data, size_t size);
FMOD_RESULT ReadWav(const unsigned char* data, size_t size, DecodedPCM& out);

// Converts `samples` little-endian samples of a PCM format to float.
void ConvertPCM(const unsigned char* data, size_t samples, FMOD_SOUND_FORMAT format, float* out);
int BytesPerSample(FMOD_SOUND_FORMAT format);
// The signed-integer format of a width (unsigned at 8 bits), NONE for a width without one.
FMOD_SOUND_FORMAT IntegerPCMFormat(int bits);
} // namespace skit
