/*
 * Turns the bytes of a RIFF WAVE into interleaved floats. ReadWav tests the signature, has
 * FindChunks locate the format and sample chunks, settles the sample format from tag and bit
 * width, and then converts the whole run in one pass. The chunk pointers point into the caller's
 * bytes, so nothing is copied before the conversion. The result is written only after the last
 * check, so a refused input leaves it as it was.
 */
#include "Platform/SoundKitLinux/WavReader.h"

#include <cstdint>
#include <cstring>

namespace skit
{
namespace
{
constexpr uint16_t kTagPCM = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;

uint32_t U32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t U16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

float ToFloat(const unsigned char* p, FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8:
        // Eight-bit samples are unsigned with silence at 128: 0 gives -1.0, 128 gives 0.0 and 255
        // gives about 0.992.
        return (float(p[0]) - 128.0f) / 128.0f;
    case FMOD_SOUND_FORMAT_PCM16:
        return float(int16_t(U16(p))) / 32768.0f;
    case FMOD_SOUND_FORMAT_PCM24:
        // The three bytes go into the top of a 32-bit word so that the shift back down carries the
        // sign: FF FF FF becomes 0xFFFFFF00, then -1.
        return float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) /
               8388608.0f;
    case FMOD_SOUND_FORMAT_PCM32:
        return float(double(int32_t(U32(p))) / 2147483648.0);
    default:
    {
        float v;
        // Copied bytewise because sample data need not be aligned for a float.
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// The sample format of a fmt chunk, NONE when it is not PCM or float this reader takes.
FMOD_SOUND_FORMAT FormatOf(uint16_t tag, uint16_t bits)
{
    if (tag == kTagFloat)
        return bits == 32 ? FMOD_SOUND_FORMAT_PCMFLOAT : FMOD_SOUND_FORMAT_NONE;
    return tag == kTagPCM ? IntegerPCMFormat(bits) : FMOD_SOUND_FORMAT_NONE;
}

struct WavChunks
{
    const unsigned char* fmt = nullptr;
    uint32_t fmtSize = 0;
    const unsigned char* data = nullptr;
    uint32_t dataSize = 0;
};

bool FindChunks(const unsigned char* bytes, size_t size, WavChunks& chunks)
{
    size_t at = 12;
    while (at + 8 <= size)
    {
        uint32_t chunkSize = U32(bytes + at + 4);
        // Subtracting from the size, which the loop condition keeps from wrapping, avoids adding
        // an untrusted length to the offset.
        if (chunkSize > size - at - 8)
            return false;
        const unsigned char* body = bytes + at + 8;
        // A hit replaces one half of the record and keeps the other, so the chunks may come in
        // either order and the last of a kind wins.
        if (std::memcmp(bytes + at, "fmt ", 4) == 0)
            chunks = {body, chunkSize, chunks.data, chunks.dataSize};
        else if (std::memcmp(bytes + at, "data", 4) == 0)
            chunks = {chunks.fmt, chunks.fmtSize, body, chunkSize};
        // Chunks start on even offsets: a 5-byte body advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size_t(chunkSize) + (chunkSize & 1);
    }
    // ReadWav reads the format chunk up to its 16th byte without another check.
    return chunks.fmt != nullptr && chunks.data != nullptr && chunks.fmtSize >= 16;
}
} // namespace

FMOD_SOUND_FORMAT IntegerPCMFormat(int bits)
{
    switch (bits)
    {
    case 8:
        return FMOD_SOUND_FORMAT_PCM8;
    case 16:
        return FMOD_SOUND_FORMAT_PCM16;
    case 24:
        return FMOD_SOUND_FORMAT_PCM24;
    case 32:
        return FMOD_SOUND_FORMAT_PCM32;
    default:
        return FMOD_SOUND_FORMAT_NONE;
    }
}

int BytesPerSample(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8:
        return 1;
    case FMOD_SOUND_FORMAT_PCM16:
        return 2;
    case FMOD_SOUND_FORMAT_PCM24:
        return 3;
    case FMOD_SOUND_FORMAT_PCM32:
    case FMOD_SOUND_FORMAT_PCMFLOAT:
        return 4;
    default:
        return 0;
    }
}

void ConvertPCM(const unsigned char* data, size_t samples, FMOD_SOUND_FORMAT format, float* out)
{
    size_t step = size_t(BytesPerSample(format));
    for (size_t i = 0; i < samples; ++i)
        out[i] = ToFloat(data + i * step, format);
}

bool LooksLikeWav(const unsigned char* data, size_t size)
{
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

FMOD_RESULT ReadWav(const unsigned char* data, size_t size, DecodedPCM& out)
{
    WavChunks chunks;
    if (!LooksLikeWav(data, size) || !FindChunks(data, size, chunks))
        return FMOD_ERR_FORMAT;
    uint16_t tag = U16(chunks.fmt);
    uint16_t channels = U16(chunks.fmt + 2);
    uint32_t rate = U32(chunks.fmt + 4);
    uint16_t bits = U16(chunks.fmt + 14);
    if (tag == kTagExtensible && chunks.fmtSize >= 26)
        tag = U16(chunks.fmt + 24); // the sub-format GUID starts with the plain tag
    FMOD_SOUND_FORMAT format = FormatOf(tag, bits);
    // A known tag with an unusable width, such as 12-bit PCM, is a format error; another tag is
    // merely unsupported.
    if (format == FMOD_SOUND_FORMAT_NONE)
        return tag == kTagPCM || tag == kTagFloat ? FMOD_ERR_FORMAT : FMOD_ERR_UNSUPPORTED;
    if (channels < 1 || channels > kMaxDecodedChannels || rate == 0 || rate > kMaxDecodedRate)
        return FMOD_ERR_FORMAT;
    size_t frameBytes = size_t(BytesPerSample(format)) * channels;
    // Dividing first drops a partial last frame: 10 bytes of 16-bit stereo hold 2 whole frames, so
    // 4 samples.
    size_t samples = chunks.dataSize / frameBytes * channels;
    if (samples == 0 || samples > kMaxDecodedSamples)
        return FMOD_ERR_FORMAT;
    out.channels = channels;
    out.rate = int(rate);
    out.samples.resize(samples);
    ConvertPCM(chunks.data, samples, format, out.samples.data());
    return FMOD_OK;
}
} // namespace skit
