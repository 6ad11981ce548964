#pragma once

#include <cstdint>
#include <vector>

// A 16-bit mono WAV at 44100 Hz of `frames` frames, each `sample`.
inline std::vector<uint8_t> Pcm16MonoWav(uint32_t frames, int16_t sample)
{
    std::vector<uint8_t> bytes;
    auto text = [&](const char* t)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(t[i]));
    };
    auto u32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    text("RIFF");
    u32(36 + frames * 2);
    text("WAVE");
    text("fmt ");
    u32(16);
    u32(1 | (1u << 16)); // PCM, one channel
    u32(44100);
    u32(44100 * 2);
    u32(2 | (16u << 16)); // 2-byte frames of 16 bits
    text("data");
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
    {
        bytes.push_back(uint8_t(uint16_t(sample) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(sample) >> 8));
    }
    return bytes;
}
