/*
 * Builds WAV, bank and tracker files byte by byte or through the media encoder, opens them with
 * the kit, and checks what the sounds report and what the mixer produces. Most input goes through
 * FromMemory or its wrapper Load, and Heard plays a sound and returns the left channel of the mix
 * for comparison. Malformed input is made by altering or shortening a good file, and is expected
 * to end in an error code or an error open state. Tests that play several cases restart the system
 * between them, so each case reads its own output from the first frame.
 */
#include "Platform/MediaLinux/AudioEncoder.h"
#include "Platform/SoundKitLinux/CodecDecoder.h"
#include "Platform/SoundKitLinux/SoundBank.h"
#include "Tests/Platform/SoundKitLinux/SoundKitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace skit;

namespace
{
// Frames asked of each mixManual call. Playing times are rounded up to a multiple of it; 44100
// frames take exactly 30 calls.
constexpr unsigned int kFrame = 1470;

// Appends the low `bytes` bytes of v, lowest first: 44100 is 0xAC44, so four bytes give 44 AC 00
// 00. `bytes` must not exceed 4, because a shift by 32 or more is undefined for a 32-bit value.
void PutLE(std::vector<unsigned char>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// One sample in a WAV's own encoding for a format tag and width.
void PutSample(std::vector<unsigned char>& out, float v, int tag, int bits)
{
    // Tag 3 writes a 32-bit float whatever `bits` says. Eight-bit PCM is unsigned around 128, so
    // -1.0 becomes 0 and 0.5 becomes 192; wider PCM is signed, so 0.5 at 16 bits becomes 16384.
    // The integer forms hold values from -1.0 up to just below 1.0.
    if (tag == 3)
    {
        // Copies the float's bit pattern; a cast would convert its value to an integer instead.
        uint32_t u;
        std::memcpy(&u, &v, 4);
        PutLE(out, u, 4);
    }
    else if (bits == 8)
        out.push_back(static_cast<unsigned char>(std::lround(v * 128.0f) + 128));
    else
        PutLE(out, uint32_t(int32_t(std::lround(double(v) * std::ldexp(1.0, bits - 1)))), bits / 8);
}

// A WAV file of interleaved samples; `extensible` writes the 40-byte header whose sub-format holds the tag.
std::vector<unsigned char> MakeWav(int tag, int bits, int channels, const std::vector<float>& samples,
                                   bool extensible = false)
{
    // Samples are encoded first because the header needs their size in bytes, not their count.
    std::vector<unsigned char> data;
    for (float v : samples)
        PutSample(data, v, tag, bits);
    std::vector<unsigned char> out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The plain header puts the format chunk's size at offset 16, the tag at 20, the channels at
    // 22, the rate at 24 and the width at 34. The malformed WAV cases patch these offsets, so a
    // change of layout here must be carried over there.
    PutLE(out, extensible ? 40 : 16, 4);
    PutLE(out, extensible ? 0xFFFE : uint32_t(tag), 2);
    PutLE(out, uint32_t(channels), 2);
    PutLE(out, 44100, 4);
    // Bytes per second, then bytes per frame: 16-bit stereo gives 176400 and 4.
    PutLE(out, uint32_t(44100 * channels * bits / 8), 4);
    PutLE(out, uint32_t(channels * bits / 8), 2);
    PutLE(out, uint32_t(bits), 2);
    if (extensible)
    {
        // The extension is 22 bytes: 2 for the valid bits, 4 for the channel mask and 16 for the
        // sub-format. With the 16 common bytes and this 2-byte size field, that makes the 40
        // written above.
        PutLE(out, 22, 2);
        PutLE(out, uint32_t(bits), 2);
        PutLE(out, 0, 4);
        PutLE(out, uint32_t(tag), 2);
        // The tag fills the first two bytes of the 16-byte sub-format; the other 14 stay zero.
        out.insert(out.end(), 14, 0);
    }
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    // The RIFF size counts everything after its own first 8 bytes, so it can be filled in only
    // once the file is complete. The copy writes host byte order, which matches the format on a
    // little-endian machine.
    uint32_t riff = uint32_t(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

std::vector<float> SineSamples(size_t frames)
{
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = Sine(i);
    return samples;
}

// Encodes mono samples at 44100 Hz. The check has to be the non-fatal kind because the function
// returns a value, so after a failed encode the caller still gets whatever bytes are there.
std::vector<unsigned char> Encode(media::AudioCodec codec, const std::vector<float>& samples)
{
    media::EncodedAudio encoded;
    media::MediaError error;
    EXPECT_TRUE(media::EncodeAudio(samples, 1, 44100, codec, encoded, error)) << error.description;
    return encoded.bytes;
}

class SoundKitDecodeTest : public SoundKitTest
{
protected:
    // The pointer carries no size, so info.length is the only thing that tells the kit where the
    // bytes end.
    FMOD_RESULT FromMemory(const std::vector<unsigned char>& bytes, FMOD_MODE mode, Sound** sound)
    {
        FMOD_CREATESOUNDEXINFO info;
        info.length = static_cast<unsigned int>(bytes.size());
        return system->createSound(reinterpret_cast<const char*>(bytes.data()), FMOD_OPENMEMORY | mode, &info,
                                   sound);
    }

    // A failed open is recorded but does not stop the test, so callers check the pointer before
    // using it.
    Sound* Load(const std::vector<unsigned char>& bytes, FMOD_MODE mode = FMOD_CREATESAMPLE)
    {
        Sound* sound = nullptr;
        EXPECT_EQ(FromMemory(bytes, mode, &sound), FMOD_OK);
        return sound;
    }

    // The left side of what `sound` sounds like over `frames`, played alone from the start.
    std::vector<float> Heard(Sound* sound, size_t frames)
    {
        Play(sound);
        // Mixes whole blocks until at least `frames` are done: 48196 frames take 33 calls and give
        // 48510. The copy below cuts the surplus off, and returns fewer than `frames` if the mix
        // came out shorter.
        for (size_t done = 0; done < frames; done += kFrame)
            EXPECT_EQ(system->mixManual(kFrame), FMOD_OK);
        WavSamples out = Mixed();
        std::vector<float> left;
        // The output is interleaved stereo, so the left sample of frame i is at 2 * i.
        for (size_t i = 0; i < std::min(frames, out.Frames()); ++i)
            left.push_back(out.samples[2 * i]);
        return left;
    }
};

TEST_F(SoundKitDecodeTest, WavPCMOfEveryWidthDecodesToFloat)
{
    struct Case
    {
        int tag, bits;
        bool extensible;
    };
    const Case cases[] = {{1, 8, false},  {1, 16, false}, {1, 24, false}, {1, 32, false},
                          {3, 32, false}, {1, 16, true},  {3, 32, true}};
    // Each value is a multiple of 1/128, so even the 8-bit form holds it exactly and one
    // comparison serves every width. -1.0 covers the lowest code of the integer forms.
    const std::vector<float> values = {0.0f, 0.5f, -0.5f, -1.0f, 0.25f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag << " bits " << c.bits << " ext " << c.extensible);
        // Heard reads the mix from its first frame, so each case starts on a fresh system.
        Stop();
        Start();
        Sound* sound = Load(MakeWav(c.tag, c.bits, 1, values, c.extensible));
        ASSERT_NE(sound, nullptr);
        unsigned int length = 0;
        ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
        EXPECT_EQ(length, values.size());
        float frequency = 0.0f;
        ASSERT_EQ(sound->getDefaults(&frequency, nullptr, nullptr, nullptr), FMOD_OK);
        EXPECT_EQ(frequency, 44100.0f);
        std::vector<float> heard = Heard(sound, kFrame);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(heard[i], values[i]) << i;
        // The frame after the last sample must be silent, which shows that no header or trailing
        // bytes were decoded as audio.
        EXPECT_EQ(heard[values.size()], 0.0f);
    }
}

TEST_F(SoundKitDecodeTest, ABadWavIsAFormatErrorNeverARead)
{
    // Two 16-bit stereo frames take 8 bytes after a 44-byte header, 52 in all, which puts the data
    // size field at 52 - 4 - 8 = 40.
    std::vector<unsigned char> good = MakeWav(1, 16, 2, {0.5f, -0.5f, 0.25f, -0.25f});
    const size_t kDataSize = good.size() - 4 - 8; // the data chunk's size field
    // Overwrites a little-endian field in a copy, leaving the file's length and its other fields
    // as they were, so each case has a single fault. A wrong offset throws from at() instead of
    // writing outside the vector.
    auto with = [&](size_t at, uint32_t value, int bytes)
    {
        std::vector<unsigned char> bad = good;
        for (int i = 0; i < bytes; ++i)
            bad.at(at + size_t(i)) = static_cast<unsigned char>(value >> (8 * i));
        return bad;
    };
    const std::vector<std::vector<unsigned char>> cases = {
        with(kDataSize, 1000, 4),                                     // data past the end
        with(16, 12, 4),                                              // fmt chunk too short
        with(22, 0, 2),                                               // no channels
        with(22, 9, 2),                                               // too many channels
        with(24, 0, 4),                                               // no rate
        with(34, 12, 2),                                              // a width no decoder has
        with(kDataSize, 2, 4),                                        // less than one frame
        std::vector<unsigned char>(good.begin(), good.begin() + 30)}; // cut in the header
    for (size_t i = 0; i < cases.size(); ++i)
    {
        Sound* sound = nullptr;
        EXPECT_EQ(FromMemory(cases[i], FMOD_CREATESAMPLE, &sound), FMOD_ERR_FORMAT) << i;
        EXPECT_EQ(sound, nullptr);
    }
    Sound* sound = nullptr;
    FMOD_CREATESOUNDEXINFO info;
    // Offset 11 lies inside the real buffer but past the 10 bytes declared, so the kit has to
    // check it against the declared length. The result is a seek error, not a format error.
    info.length = 10;
    info.fileoffset = 11;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(good.data()), FMOD_OPENMEMORY, &info, &sound),
              FMOD_ERR_FILE_COULDNOTSEEK);
}

// Sign changes of the samples louder than codec noise; a second of a 440 Hz sine has 880.
int ZeroCrossings(const std::vector<float>& samples)
{
    // `last` holds the latest loud sample, and zero means none has been seen, so the first one is
    // not counted. The run 0.2, 0.01, -0.01, -0.2 counts one change, because the quiet samples
    // between are skipped.
    int count = 0;
    float last = 0.0f;
    for (float v : samples)
        if (std::fabs(v) > 0.05f)
        {
            count += last != 0.0f && (last < 0.0f) != (v < 0.0f) ? 1 : 0;
            last = v;
        }
    return count;
}

// The loudest sample away from both ends, where encoders ring.
float Peak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    // Leaves out the first 4096 and the last 8192 samples. Adding to i, not subtracting from the
    // size, keeps short input from wrapping the unsigned arithmetic; 12288 samples or fewer give a
    // peak of 0.
    for (size_t i = 4096; i + 8192 < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

TEST_F(SoundKitDecodeTest, CompressedFilesPlayTheirPitchInEveryCreationMode)
{
    struct Case
    {
        media::AudioCodec codec;
        FMOD_MODE mode;
        bool peak; // FFmpeg's AAC encoder overshoots a full-scale sine by half
    };
    const Case cases[] = {
        {media::AudioCodec::kVorbis, FMOD_CREATESAMPLE, true},
        {media::AudioCodec::kVorbis, FMOD_CREATECOMPRESSEDSAMPLE, true},
        {media::AudioCodec::kVorbis, FMOD_CREATESTREAM, true},
        {media::AudioCodec::kMP3, FMOD_CREATESAMPLE, true},
        {media::AudioCodec::kMP3, FMOD_CREATESTREAM, true},
        {media::AudioCodec::kAAC, FMOD_CREATECOMPRESSEDSAMPLE, false},
        {media::AudioCodec::kImaAdpcm, FMOD_CREATESAMPLE | FMOD_HARDWARE, true},
    };
    const std::vector<float> sine = SineSamples(44100);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "codec " << int(c.codec) << " mode " << c.mode);
        Stop();
        Start();
        Sound* sound = Load(Encode(c.codec, sine), c.mode);
        ASSERT_NE(sound, nullptr);
        unsigned int length = 0;
        ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
        // Encoders add priming and padding at the ends or trim a block.
        EXPECT_NEAR(double(length), 44100.0, 4096.0);
        // Plays as long as the longest length accepted above, so the sound is heard to its end.
        std::vector<float> heard = Heard(sound, 44100 + 4096);
        // The count covers the whole playback, so a wrong rate or a lost stretch shows up here. It
        // is tighter than the length check: 4096 extra frames of sine would add about 82 changes,
        // so any surplus has to be nearly silent.
        EXPECT_NEAR(ZeroCrossings(heard), 880, 2);
        if (c.peak)
        {
            EXPECT_NEAR(Peak(heard), 1.0f, 0.05f);
        }
    }
}

TEST_F(SoundKitDecodeTest, AacKeepsItsPrimingSamples)
{
    media::EncodedAudio encoded;
    media::MediaError error;
    ASSERT_TRUE(media::EncodeAudio(SineSamples(44100), 1, 44100, media::AudioCodec::kAAC, encoded, error));
    ASSERT_EQ(encoded.priming, 1024);
    std::vector<float> heard = Heard(Load(encoded.bytes), 44100);
    // The magnitude of the loudest sample in [from, to), whichever its sign.
    auto loudest = [&](size_t from, size_t to)
    {
        return std::fabs(*std::max_element(heard.begin() + long(from), heard.begin() + long(to),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    };
    // The two windows stay clear of frame 1024, where the sine begins, because the codec smears
    // the onset. The second one spans 200 frames, about two cycles of 440 Hz, so it must contain a
    // crest.
    EXPECT_LT(loudest(0, 900), 0.01f);
    EXPECT_GT(loudest(1100, 1300), 0.9f);
}

// A bank's AAC entry as the content builder writes it: silence before the sine makes the encoder's 1024
// priming samples up to the bank's 2112, which its frames count.
TEST_F(SoundKitDecodeTest, AnAACSubSoundIsNeverHeardInItsPrimingAndLoopsEveryClipLength)
{
    const std::vector<float> sine = SineSamples(44100);
    std::vector<float> primed(kSoundBankAACPriming - 1024, 0.0f);
    primed.insert(primed.end(), sine.begin(), sine.end());
    const std::vector<unsigned char> aac = Encode(media::AudioCodec::kAAC, primed);
    DecodedPCM plain;
    // AAC is lossy, so the reference is a direct decode of the same bytes, not the original sine.
    ASSERT_EQ(DecodeCompressed(aac.data(), aac.size(), Codec::kAAC, plain), FMOD_OK);
    const unsigned int frames = 44100 + kSoundBankAACPriming;
    // The decoder may return padding past the counted 46212 frames, but never fewer than them.
    ASSERT_GE(plain.Frames(), frames);
    for (FMOD_MODE mode : {FMOD_CREATESAMPLE, FMOD_CREATESTREAM})
    {
        SCOPED_TRACE(mode);
        Stop();
        Start();
        // The entry's loop starts at 0, inside the priming, so the start of 2112 expected below
        // has to come from the kit.
        Sound* bank = Load(WriteSoundBank({{7, 1, 44100, 0, frames, 0, frames - 1}}, {aac}), mode);
        ASSERT_NE(bank, nullptr);
        Sound* sound = nullptr;
        ASSERT_EQ(bank->getSubSound(0, &sound), FMOD_OK);
        unsigned int length = 0, start = 0, end = 0;
        ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
        EXPECT_EQ(length, frames) << "the priming is counted";
        ASSERT_EQ(sound->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM), FMOD_OK);
        EXPECT_EQ(start, kSoundBankAACPriming) << "a loop never goes back into the priming";
        EXPECT_EQ(end, frames - 1);
        // The clip's own loop points, one past the end as the engine sets them, are taken.
        ASSERT_EQ(sound->setLoopPoints(2112, FMOD_TIMEUNIT_PCM, frames, FMOD_TIMEUNIT_PCM), FMOD_OK);
        ASSERT_EQ(sound->setMode(FMOD_LOOP_NORMAL), FMOD_OK);
        // Started paused, so that the position is set before anything is mixed.
        Channel* channel = Play(sound, true);
        ASSERT_EQ(channel->setPosition(10, FMOD_TIMEUNIT_PCM), FMOD_OK);
        unsigned int position = 0;
        ASSERT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
        EXPECT_EQ(position, kSoundBankAACPriming) << "a position inside the priming is its end";
        ASSERT_EQ(channel->setPaused(false), FMOD_OK);
        // 131300 frames is just short of three passes of the 44100-frame loop, so the playback
        // crosses the seam twice.
        const size_t heard = 3 * 44100 - 1000;
        for (size_t done = 0; done < heard; done += kFrame)
            ASSERT_EQ(system->mixManual(kFrame), FMOD_OK);
        WavSamples out = Mixed();
        ASSERT_GE(out.Frames(), heard);
        int off = 0;
        for (size_t i = 0; i < heard; ++i)
        {
            // The loop runs from 2112 to 46211, which is 44100 frames: output frame 44100 must
            // again be decoded frame 2112.
            const float want = plain.samples[kSoundBankAACPriming + i % 44100];
            // `off` goes up only on a mismatch, because && skips the right side otherwise. It
            // counts them all while only the first five are printed.
            if (std::fabs(out.samples[2 * i] - want) > 1e-6f && off++ < 5)
                ADD_FAILURE() << "frame " << i << " is " << out.samples[2 * i] << ", expected " << want;
        }
        EXPECT_EQ(off, 0);
    }
}

TEST_F(SoundKitDecodeTest, OnlyTheListedContainersAreOpened)
{
    // A Sun audio file of 16-bit PCM: FFmpeg reads it, the kit must not.
    std::vector<unsigned char> au{'.', 's', 'n', 'd', 0, 0, 0,    24,   0, 0, 0, 8,
                                  0,   0,   0,   3,   0, 0, 0xAC, 0x44, 0, 0, 0, 1};
    au.insert(au.end(), {0x40, 0, 0xC0, 0, 0x40, 0, 0xC0, 0});
    Sound* sound = nullptr;
    EXPECT_EQ(FromMemory(au, FMOD_CREATESAMPLE, &sound), FMOD_ERR_FORMAT);
    // A fixed arithmetic pattern, so the bytes are the same on every run.
    std::vector<unsigned char> noise(4000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<unsigned char>(i * 7919 >> 3);
    EXPECT_EQ(FromMemory(noise, FMOD_CREATESTREAM, &sound), FMOD_ERR_FORMAT);
}

// Bare samples with no header, as an uncompressed bank entry stores them; the entry supplies the
// rate, width and channels.
std::vector<unsigned char> PCM16(const std::vector<float>& samples)
{
    std::vector<unsigned char> out;
    for (float v : samples)
        PutSample(out, v, 1, 16);
    return out;
}

TEST_F(SoundKitDecodeTest, ABankHoldsSubSoundsOfEachCodecWithTheirLoopPoints)
{
    const std::vector<float> sine = SineSamples(44100);
    // Entries and payloads pair up by index. An entry lists format, channels, rate, width, frames,
    // loop start and loop end; the compressed ones give a width of 0.
    std::vector<unsigned char> bank = WriteSoundBank(
        {{0, 1, 22050, 16, 4, 1, 2}, {1, 1, 44100, 0, 44100, 0, 99999}, {3, 1, 44100, 0, 44100, 5, 10}},
        {PCM16({0.5f, -0.5f, 0.25f, 1.0f}), Encode(media::AudioCodec::kVorbis, sine),
         Encode(media::AudioCodec::kMP3, sine)});
    Sound* container = Load(bank);
    ASSERT_NE(container, nullptr);
    int count = 0;
    ASSERT_EQ(container->getNumSubSounds(&count), FMOD_OK);
    ASSERT_EQ(count, 3);
    // These lengths are exact although encoders pad or trim, so they must come from the entry's
    // frame count. The loop end of 99999 is cut to the last frame, 44099.
    const unsigned int lengths[] = {4, 44100, 44100};
    const unsigned int loops[][2] = {{1, 2}, {0, 44099}, {5, 10}};
    for (int i = 0; i < count; ++i)
    {
        Sound* sub = nullptr;
        ASSERT_EQ(container->getSubSound(i, &sub), FMOD_OK);
        unsigned int length = 0, start = 0, end = 0;
        ASSERT_EQ(sub->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
        EXPECT_EQ(length, lengths[i]) << i;
        ASSERT_EQ(sub->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM), FMOD_OK);
        EXPECT_EQ(start, loops[i][0]) << i;
        EXPECT_EQ(end, loops[i][1]) << i;
    }
    Sound* pcm = nullptr;
    ASSERT_EQ(container->getSubSound(0, &pcm), FMOD_OK);
    float frequency = 0.0f;
    ASSERT_EQ(pcm->getDefaults(&frequency, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(frequency, 22050.0f);
    Sound* vorbis = nullptr;
    ASSERT_EQ(container->getSubSound(1, &vorbis), FMOD_OK);
    EXPECT_NEAR(ZeroCrossings(Heard(vorbis, 44100)), 880, 2);
}

TEST_F(SoundKitDecodeTest, EveryBankFieldIsCheckedAgainstTheBytes)
{
    const std::vector<unsigned char> pcm = PCM16({0.5f, -0.5f, 0.25f, 1.0f});
    // The payload is always the same 8 bytes, four 16-bit frames, whatever the entry claims. Five
    // frames would need 10 bytes.
    auto bank = [&](SoundBankEntry entry) { return WriteSoundBank({entry}, {pcm}); };
    // Changes a finished bank in place, to reach fields that SoundBankEntry does not offer: the
    // version, the entry count, and the data offset and size.
    auto patched = [&](size_t at, uint32_t value)
    {
        std::vector<unsigned char> b = bank({0, 1, 44100, 16, 4, 0, 3});
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    const size_t kEntry = kSoundBankHeaderBytes;
    // The huge values sit close to the 32-bit limit on purpose. With a data offset of 64, a size
    // of 0xFFFFFFF0 makes a 32-bit sum wrap to 48, which would pass a simple end check.
    const std::vector<std::vector<unsigned char>> cases = {
        bank({4, 1, 44100, 0, 4, 0, 3}),    // compression formats the kit has no decoder for
        bank({5, 1, 44100, 0, 4, 0, 3}),    //
        bank({6, 1, 44100, 0, 4, 0, 3}),    //
        bank({8, 1, 44100, 0, 4, 0, 3}),    //
        bank({7, 1, 44100, 0, 2112, 0, 3}), // AAC of no frames past its priming
        bank({0, 0, 44100, 16, 4, 0, 3}),   // no channels
        bank({0, 9, 44100, 16, 4, 0, 3}),   // too many
        bank({0, 1, 0, 16, 4, 0, 3}),       // no rate
        bank({0, 1, 44100, 12, 4, 0, 3}),   // a width no decoder has
        bank({0, 1, 44100, 16, 5, 0, 3}),   // more frames than data
        bank({0, 1, 44100, 16, 0, 0, 0}),   // no frames
        bank({1, 1, 44100, 0, 4, 0, 3}),    // PCM bytes that are no Ogg file
        patched(4, 2),                      // a version this kit does not read
        patched(8, 0),                      // no sub-sounds
        patched(8, 5000),                   // more entries than bytes
        patched(kEntry + 28, 0xFFFFFFF0u),  // data offset past the end
        patched(kEntry + 32, 0xFFFFFFF0u),  // data size past the end
        patched(kEntry + 28, 4),            // data inside the header
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        Sound* sound = nullptr;
        EXPECT_EQ(FromMemory(cases[i], FMOD_CREATESAMPLE, &sound), FMOD_ERR_FORMAT) << i;
    }
    std::vector<unsigned char> cut = bank({0, 1, 44100, 16, 4, 0, 3});
    // Only the declared length shrinks; the buffer stays whole. A reader that ignored the length
    // would find a valid bank and succeed. Any error is accepted, since the cut may fall in the
    // header, the entry or the data.
    for (size_t size = 1; size < cut.size(); ++size)
    {
        Sound* sound = nullptr;
        FMOD_CREATESOUNDEXINFO info;
        info.length = static_cast<unsigned int>(size);
        EXPECT_NE(
            system->createSound(reinterpret_cast<const char*>(cut.data()), FMOD_OPENMEMORY, &info, &sound),
            FMOD_OK)
            << size;
    }
}

TEST_F(SoundKitDecodeTest, ANonBlockingFileOpensAtTheNextUpdate)
{
    // The vector is a temporary, gone before the update that opens the sound, so this also relies
    // on createSound having taken the bytes.
    Sound* sound = Load(MakeWav(1, 16, 1, {0.5f, 0.25f}), FMOD_NONBLOCKING | FMOD_CREATESTREAM);
    ASSERT_NE(sound, nullptr);
    // Starts at the opposite of what is expected, so a call that wrote nothing would fail the
    // check.
    FMOD_OPENSTATE state = FMOD_OPENSTATE_READY;
    ASSERT_EQ(sound->getOpenState(&state, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(state, FMOD_OPENSTATE_LOADING);
    ASSERT_EQ(system->update(), FMOD_OK);
    ASSERT_EQ(sound->getOpenState(&state, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(state, FMOD_OPENSTATE_READY);
    EXPECT_FLOAT_EQ(Heard(sound, kFrame)[1], 0.25f);

    // With a deferred open, bad bytes still give a sound and FMOD_OK; the failure appears only in
    // the open state after the update.
    Sound* bad = Load({'R', 'I', 'F', 'F', 1, 2, 3}, FMOD_NONBLOCKING);
    ASSERT_EQ(system->update(), FMOD_OK);
    ASSERT_EQ(bad->getOpenState(&state, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(state, FMOD_OPENSTATE_ERROR);
}

TEST_F(SoundKitDecodeTest, AFileIsReadByNameAndItsLoopEndClamped)
{
    std::string path = testing::TempDir() + "orvel-skit-decode.wav";
    std::vector<unsigned char> wav = MakeWav(3, 32, 1, {0.5f, 0.25f, 0.125f});
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened by name.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(path.c_str(), FMOD_CREATESAMPLE, nullptr, &sound), FMOD_OK);
    std::remove(path.c_str());
    // The sound has three frames, so the end of 90312 is cut to frame 2, the last one.
    ASSERT_EQ(sound->setLoopPoints(1, FMOD_TIMEUNIT_PCM, 90312, FMOD_TIMEUNIT_PCM), FMOD_OK);
    unsigned int start = 0, end = 0;
    ASSERT_EQ(sound->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM), FMOD_OK);
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 2u);
}
} // namespace

namespace
{
// A file served from memory by file callbacks; it may claim more bytes than it holds, as a download does.
struct ServedFile
{
    std::vector<unsigned char> bytes;
    unsigned int claimed = 0;
    // Read position, never past bytes.size(); ServeRead subtracts it from the size and would wrap
    // if it were.
    size_t at = 0;
    int closes = 0;
};
// The open callback is given no context of its own, so the file to serve is passed through this
// pointer. It must be set before createSound is called.
ServedFile* s_Served = nullptr;

FMOD_RESULT ServeOpen(const char*, int, unsigned int* size, void** handle, void** userdata)
{
    *size = s_Served->claimed;
    *handle = s_Served;
    *userdata = nullptr;
    return FMOD_OK;
}

FMOD_RESULT ServeClose(void* handle, void*)
{
    static_cast<ServedFile*>(handle)->closes++;
    return FMOD_OK;
}

FMOD_RESULT ServeRead(void* handle, void* buffer, unsigned int size, unsigned int* read, void*)
{
    auto* file = static_cast<ServedFile*>(handle);
    // Gives what is left, and reports the end of file together with that partial count. A request
    // for 200 bytes from this test's 50-byte file copies 50 and returns FMOD_ERR_FILE_EOF, so the
    // caller must use the count even when the result is not FMOD_OK.
    size_t count = std::min(size_t(size), file->bytes.size() - file->at);
    std::memcpy(buffer, file->bytes.data() + file->at, count);
    file->at += count;
    *read = static_cast<unsigned int>(count);
    return count < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

TEST_F(SoundKitDecodeTest, ASoundsOwnFileCallbacksReadWhatHasArrived)
{
    ServedFile served{MakeWav(1, 16, 1, {0.5f, 0.25f, -0.5f})};
    s_Served = &served;
    struct Case
    {
        unsigned int claimed;
        FMOD_RESULT result;
    };
    // Claimed sizes: exact, more than arrived (the rest is not made up), past what the kit reads whole.
    const Case cases[] = {{unsigned(served.bytes.size()), FMOD_OK},
                          {unsigned(served.bytes.size()) * 4, FMOD_OK},
                          {0xF0000000u, FMOD_ERR_FILE_BAD}};
    for (const Case& c : cases)
    {
        served.claimed = c.claimed;
        // The same file is served again for each case, so reading has to restart at the beginning.
        served.at = 0;
        FMOD_CREATESOUNDEXINFO info;
        info.useropen = ServeOpen;
        info.userclose = ServeClose;
        info.userread = ServeRead;
        Sound* sound = nullptr;
        ASSERT_EQ(system->createSound("download", FMOD_CREATESAMPLE, &info, &sound), c.result) << c.claimed;
        if (sound == nullptr)
            continue;
        unsigned int length = 0;
        ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
        // The length follows from the bytes that arrived: three frames, even when four times the
        // size was claimed.
        EXPECT_EQ(length, 3u);
        sound->release();
    }
    // Never reset between cases, so three means one close per open, including the open that was
    // refused for its size.
    EXPECT_EQ(served.closes, 3);
    s_Served = nullptr;
}
} // namespace

namespace
{
// A four-channel tracker module ("M.K.") of one pattern whose first row plays its one sample, a square.
std::vector<unsigned char> TrackerModule()
{
    std::vector<unsigned char> mod(20, 0);
    const uint16_t kSampleWords = 1000;
    // Each of the 31 sample headers takes 30 bytes, and only the first has a length. It is counted
    // in 16-bit words and stored high byte first: 1000 is 0x03E8, and stands for 2000 bytes of
    // data.
    for (int s = 0; s < 31; ++s)
    {
        mod.insert(mod.end(), 22, 0);
        uint16_t words = s == 0 ? kSampleWords : 0;
        mod.insert(mod.end(), {static_cast<unsigned char>(words >> 8),
                               static_cast<unsigned char>(words & 0xFF), 0, 64, 0, 0, 0, 1});
    }
    mod.insert(mod.end(), {1, 127});
    mod.insert(mod.end(), 128, 0);
    mod.insert(mod.end(), {'M', '.', 'K', '.'});
    // 64 rows of 4 channels at 4 bytes a cell make 1024 bytes. Period 428 is 0x1AC, split between
    // the low half of the first byte and the whole second byte; the sample number's low half is
    // the top of the third.
    std::vector<unsigned char> pattern(64 * 4 * 4, 0);
    // Sample 1 at period 428 in channel 1 of row 0.
    pattern[0] = 0x01;
    pattern[1] = 0xAC;
    pattern[2] = 0x10;
    mod.insert(mod.end(), pattern.begin(), pattern.end());
    // Samples are signed bytes, 20 high and then 20 low, a period of 40.
    for (int i = 0; i < 2 * kSampleWords; ++i)
        mod.push_back(static_cast<unsigned char>((i / 20) % 2 == 0 ? 100 : -100));
    return mod;
}

TEST_F(SoundKitDecodeTest, ATrackerModuleIsRenderedThroughLibopenmptOnlyWhenSaidToBeOne)
{
    Sound* refused = nullptr;
    // The same bytes without FMOD_ACCURATETIME are refused; that flag is the only difference
    // between the two opens.
    EXPECT_EQ(FromMemory(TrackerModule(), FMOD_CREATESAMPLE, &refused), FMOD_ERR_FORMAT);
    Sound* sound = Load(TrackerModule(), FMOD_CREATESAMPLE | FMOD_ACCURATETIME);
    ASSERT_NE(sound, nullptr);
    unsigned int length = 0;
    ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
    EXPECT_GT(length, 0u);
    std::vector<float> heard = Heard(sound, 4 * kFrame);
    // The rendered level depends on the module's mixing, so the check asks only for clearly
    // audible output, not for an exact value.
    EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.01f);
}
} // namespace
