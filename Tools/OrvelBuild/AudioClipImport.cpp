/*
 * Turns a WAV source into the bytes of a sound bank holding one sound. ReadAudioClipImport maps
 * the entry's words to numeric codes without opening the source; EncodeAudioClip then decodes the
 * file, encodes it by the compression code and wraps the result in a bank. PCM goes around the
 * encoder, and AAC needs extra samples at the front, which the bank's frame count includes and the
 * returned clip's count does not.
 */
#include "Tools/OrvelBuild/AudioClipImport.h"

#include "Platform/MediaLinux/AudioEncoder.h"
#include "Platform/ResolvedPath.h"
#include "Platform/SoundKitLinux/SoundBank.h"
#include "Platform/SoundKitLinux/WavReader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>

namespace fs = std::filesystem;

namespace
{
// A source larger than this is refused before it is read.
constexpr uint64_t kMaxAudioSourceBytes = uint64_t(1) << 30;
// The samples before an AAC clip's first one, as the bank's reader and the clip's loop points assume.
constexpr uint32_t kAACPriming = skit::kSoundBankAACPriming;

struct Named
{
    const char* name;
    int32_t value;
};
// EncoderOf and EncodeAudioClip test these numbers as literals, so a changed value must be changed
// there too.
constexpr Named kCompressions[] = {{"pcm", 0}, {"vorbis", 1}, {"adpcm", 2}, {"mp3", 3}, {"aac", 7}};
constexpr Named kLoadTypes[] = {{"decompress", 0}, {"compressed", 1}, {"stream", 2}};

// Finds the text in names and returns its number; a miss lists all the accepted words. The
// fallback must be one of names, because the error needs the key's node, which a missing key does
// not have.
int32_t ChoiceOf(const toml::table& entry, const char* name, const std::string& key,
                 std::span<const Named> names, const char* fallback)
{
    const std::string text = TextOf(entry, name, key, fallback);
    std::string known;
    for (const Named& named : names)
    {
        if (text == named.name)
            return named.value;
        known += (known.empty() ? "\"" : ", \"") + std::string(named.name) + "\"";
    }
    FailAt(*Find(entry, name), Joined(key, name), "expected one of " + known);
}

// PCM must not come here: EncodeAudioClip handles 0 itself, and the default would take it for AAC.
media::AudioCodec EncoderOf(int32_t compression)
{
    switch (compression)
    {
    case 1:
        return media::AudioCodec::kVorbis;
    case 2:
        return media::AudioCodec::kImaAdpcm;
    case 3:
        return media::AudioCodec::kMP3;
    default:
        return media::AudioCodec::kAAC;
    }
}
} // namespace

AudioClipImport ReadAudioClipImport(const toml::table& entry, const std::string& key,
                                    const std::string& manifestPath)
{
    AudioClipImport import;
    import.name = TextOf(entry, "name", key, nullptr);
    CheckPlainText(*Find(entry, "name"), import.name, Joined(key, "name"));
    fs::path path = TextOf(entry, "source", key, nullptr);
    if (path.is_relative())
        path = fs::path(manifestPath).parent_path() / path;
    import.path = path.string();
    import.compression = ChoiceOf(entry, "compression", key, kCompressions, "pcm");
    import.loadType = ChoiceOf(entry, "loadType", key, kLoadTypes, "decompress");
    import.preload = FlagOf(entry, "preload", key, true);
    import.background = FlagOf(entry, "background", key, false);
    import.legacy3D = FlagOf(entry, "legacy3D", key, false);
    return import;
}

EncodedAudioClip EncodeAudioClip(const AudioClipImport& import, const toml::node& at, const std::string& key)
{
    const std::vector<uint8_t> bytes = ReadSourceFile(import.path, at, key, kMaxAudioSourceBytes);
    skit::DecodedPCM pcm;
    // A file without frames is refused here because loopEnd below is the frame count less 1, which
    // would wrap round at 0.
    if (!skit::LooksLikeWav(bytes.data(), bytes.size()) ||
        skit::ReadWav(bytes.data(), bytes.size(), pcm) != skit::FMOD_OK || pcm.Frames() == 0)
        FailAt(at, key, import.path + " is no WAV file with samples");
    EncodedAudioClip out;
    out.channels = pcm.channels;
    out.rate = pcm.rate;
    out.frames = uint32_t(pcm.Frames());

    skit::SoundBankEntry entry;
    entry.codec = uint32_t(import.compression);
    entry.channels = uint32_t(pcm.channels);
    entry.rate = uint32_t(pcm.rate);
    entry.frames = out.frames;
    std::vector<unsigned char> data;
    if (import.compression == 0)
    {
        // Float samples: what the source holds reaches the mix unchanged.
        entry.bits = 32;
        data.resize(pcm.samples.size() * sizeof(float));
        std::memcpy(data.data(), pcm.samples.data(), data.size());
    }
    else
    {
        std::vector<float> samples = pcm.samples;
        // For stereo this inserts 2112 - 1024 = 1088 silent frames, or 2176 floats. A source of
        // 48000 frames is then entered in the bank as 50112.
        if (import.compression == 7)
        {
            // The encoder puts 1024 samples of its own first; silence makes up the rest of the 2112.
            samples.insert(samples.begin(), size_t(kAACPriming - 1024) * size_t(pcm.channels), 0.0f);
            entry.frames = out.frames + kAACPriming;
        }
        media::EncodedAudio encoded;
        media::MediaError error;
        if (!media::EncodeAudio(samples, pcm.channels, pcm.rate, EncoderOf(import.compression), encoded,
                                error))
            FailAt(at, key, "cannot encode " + import.path + ": " + error.description);
        // The silence was sized for exactly 1024 encoder samples; any other number would move the
        // source's first sample away from frame 2112.
        if (import.compression == 7 && encoded.priming != 1024)
            FailAt(at, key,
                   "the AAC encoder put " + std::to_string(encoded.priming) + " samples first, not 1024");
        data.assign(encoded.bytes.begin(), encoded.bytes.end());
    }
    entry.loopStart = 0;
    // The loop end is the last frame itself, not one past it: 48000 frames end at 47999. For AAC
    // the range also covers the priming.
    entry.loopEnd = entry.frames - 1;
    std::vector<unsigned char> bank = skit::WriteSoundBank({entry}, {data});
    out.bank.assign(bank.begin(), bank.end());
    return out;
}
