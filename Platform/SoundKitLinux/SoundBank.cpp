/*
 * Reads a sound bank into decoded sub-sounds and writes the same layout back out. ReadSoundBank
 * checks the header and table size, then takes each entry through ReadEntry, EntryFits and
 * DecodeEntry before fitting its loop to the frames. That order matters: EntryFits confirms that
 * an entry's data lies inside the buffer before DecodeEntry reads it. One bad entry fails the
 * whole bank.
 */
#include "Platform/SoundKitLinux/SoundBank.h"

#include "Platform/SoundKitLinux/CodecDecoder.h"
#include "Platform/SoundKitLinux/WavReader.h"

#include <algorithm>
#include <cstring>

namespace skit
{
namespace
{
constexpr char kMagic[4] = {'O', 'S', 'B', 'K'};
constexpr uint32_t kMaxSubSounds = 1024;

// Built from single bytes, so neither alignment nor the host's byte order matters: 01 02 00 00
// reads as 513.
uint32_t U32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The order must match both the members of SoundBankEntry and the list in WriteSoundBank.
SoundBankEntry ReadEntry(const unsigned char* p)
{
    return {U32(p),      U32(p + 4),  U32(p + 8),  U32(p + 12), U32(p + 16),
            U32(p + 20), U32(p + 24), U32(p + 28), U32(p + 32)};
}

// A bank's PCM at 32 bits is float.
FMOD_SOUND_FORMAT PCMFormat(uint32_t bits)
{
    return bits == 32 ? FMOD_SOUND_FORMAT_PCMFLOAT : IntegerPCMFormat(int(bits));
}

// Leaves codec unset when it returns false. Format 0, PCM, is handled by DecodeEntry before this
// is asked.
bool CodecOf(uint32_t format, Codec& codec)
{
    switch (format)
    {
    case 1:
        codec = Codec::kVorbis;
        return true;
    case 2:
        codec = Codec::kImaAdpcm;
        return true;
    case 3:
        codec = Codec::kMP3;
        return true;
    case 7:
        codec = Codec::kAAC;
        return true;
    default:
        return false;
    }
}

FMOD_RESULT DecodeEntry(const SoundBankEntry& entry, const unsigned char* data, DecodedPCM& pcm)
{
    if (entry.codec == 0)
    {
        FMOD_SOUND_FORMAT format = PCMFormat(entry.bits);
        size_t samples = size_t(entry.frames) * entry.channels;
        // The data may be longer than needed but not shorter: 1000 frames of 16-bit stereo need
        // 4000 bytes.
        if (format == FMOD_SOUND_FORMAT_NONE || samples > kMaxDecodedSamples ||
            entry.size < samples * size_t(BytesPerSample(format)))
            return FMOD_ERR_FORMAT;
        pcm.channels = int(entry.channels);
        pcm.rate = int(entry.rate);
        pcm.samples.resize(samples);
        ConvertPCM(data, samples, format, pcm.samples.data());
        return FMOD_OK;
    }
    Codec codec;
    if (!CodecOf(entry.codec, codec))
        return FMOD_ERR_FORMAT;
    if (FMOD_RESULT result = DecodeCompressed(data, entry.size, codec, pcm); result != FMOD_OK)
        return result;
    // The resize below counts samples by the entry's channels, so a different channel count in the
    // decoded data would give the wrong number of frames.
    if (pcm.channels != int(entry.channels) || pcm.rate != int(entry.rate))
        return FMOD_ERR_FORMAT;
    pcm.samples.resize(size_t(entry.frames) * entry.channels, 0.0f);
    return FMOD_OK;
}

// The frames before an entry's first heard one.
uint32_t PrimingOf(const SoundBankEntry& e)
{
    return e.codec == 7 ? kSoundBankAACPriming : 0;
}

bool EntryFits(const SoundBankEntry& e, size_t size)
{
    // The sum is taken in 64 bits so that it cannot wrap: offset 0xFFFFFFF0 plus size 0x20 would
    // come out as 0x10 in 32. Requiring more frames than the priming leaves at least one frame to
    // hear and keeps the loop clamps in order.
    return e.channels >= 1 && e.channels <= unsigned(kMaxDecodedChannels) && e.rate > 0 &&
           e.rate <= kMaxDecodedRate && e.frames > PrimingOf(e) &&
           size_t(e.frames) * e.channels <= kMaxDecodedSamples && e.size > 0 &&
           uint64_t(e.offset) + e.size <= size && e.offset >= kSoundBankHeaderBytes;
}
} // namespace

bool LooksLikeSoundBank(const unsigned char* data, size_t size)
{
    return size >= 4 && std::memcmp(data, kMagic, 4) == 0;
}

FMOD_RESULT ReadSoundBank(const unsigned char* data, size_t size, std::vector<DecodedSubSound>& out)
{
    // After an error, out may still hold the entries decoded before the bad one, so use it only on
    // FMOD_OK.
    out.clear();
    if (size < kSoundBankHeaderBytes || !LooksLikeSoundBank(data, size) || U32(data + 4) != kSoundBankVersion)
        return FMOD_ERR_FORMAT;
    uint32_t count = U32(data + 8);
    if (count == 0 || count > kMaxSubSounds ||
        kSoundBankHeaderBytes + size_t(count) * kSoundBankEntryBytes > size)
        return FMOD_ERR_FORMAT;
    for (uint32_t i = 0; i < count; ++i)
    {
        SoundBankEntry entry = ReadEntry(data + kSoundBankHeaderBytes + size_t(i) * kSoundBankEntryBytes);
        if (!EntryFits(entry, size))
            return FMOD_ERR_FORMAT;
        DecodedSubSound sub;
        if (FMOD_RESULT result = DecodeEntry(entry, data + entry.offset, sub.pcm); result != FMOD_OK)
            return result;
        // A loop end past the sound's end is clamped to its last frame.
        sub.start = PrimingOf(entry);
        // The end is settled first because the start is capped by it. An AAC entry of 10000 frames
        // with loop 0 to 20000 gets 2112 to 9999.
        sub.loopEnd = std::min(std::max(entry.loopEnd, sub.start), entry.frames - 1);
        sub.loopStart = std::min(std::max(entry.loopStart, sub.start), sub.loopEnd);
        out.push_back(std::move(sub));
    }
    return FMOD_OK;
}

// Needs one data block per entry, in the same order. The entries come by value, so the offsets and
// sizes filled in here do not reach the caller's copy.
std::vector<unsigned char> WriteSoundBank(std::vector<SoundBankEntry> entries,
                                          const std::vector<std::vector<unsigned char>>& data)
{
    std::vector<unsigned char> out(kMagic, kMagic + 4);
    PutU32(out, kSoundBankVersion);
    PutU32(out, uint32_t(entries.size()));
    // Data begins right after the table: with two entries the first block is at 12 + 2 * 36 = 84,
    // and if it has 100 bytes the second is at 184.
    size_t at = kSoundBankHeaderBytes + entries.size() * kSoundBankEntryBytes;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        entries[i].offset = uint32_t(at);
        entries[i].size = uint32_t(data[i].size());
        at += data[i].size();
        const SoundBankEntry& e = entries[i];
        for (uint32_t v :
             {e.codec, e.channels, e.rate, e.bits, e.frames, e.loopStart, e.loopEnd, e.offset, e.size})
            PutU32(out, v);
    }
    // Appended in entry order with no padding, which is what the offsets above assume.
    for (const auto& block : data)
        out.insert(out.end(), block.begin(), block.end());
    return out;
}
} // namespace skit
