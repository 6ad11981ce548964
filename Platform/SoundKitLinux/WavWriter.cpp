/*
 * Writes float frames behind a 44-byte header that is rewritten in place after each append. Open
 * must succeed before Append will take frames, and the byte count it resets is what the header's
 * sizes are derived from. Every successful header write leaves the file position at the end, where
 * the next frames go.
 */
#include "Platform/SoundKitLinux/WavWriter.h"

#include <cstdint>
#include <cstring>

namespace skit
{
namespace
{
void Put32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void Put16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// WAV sizes are 32-bit: a longer run keeps writing frames but the header stops growing.
constexpr unsigned long long kMaxDataBytes = 0xFFFFFFFFull - 36;
} // namespace

bool WavWriter::Open(const std::string& path, int rate, int channels)
{
    // Reopening closes the file held before, so one writer has at most one handle.
    Close();
    m_File = std::fopen(path.c_str(), "wb");
    if (m_File == nullptr)
        return false;
    m_Rate = rate;
    m_Channels = channels;
    m_DataBytes = 0;
    return WriteHeader();
}

bool WavWriter::WriteHeader()
{
    unsigned char h[44];
    // The cap leaves room for the 36 header bytes added below, so the RIFF size peaks at
    // 0xFFFFFFFF instead of wrapping.
    uint32_t data = static_cast<uint32_t>(m_DataBytes < kMaxDataBytes ? m_DataBytes : kMaxDataBytes);
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 3);
    Put16(h + 22, static_cast<uint16_t>(m_Channels));
    Put32(h + 24, static_cast<uint32_t>(m_Rate));
    Put32(h + 28, static_cast<uint32_t>(m_Rate * m_Channels * 4));
    Put16(h + 32, static_cast<uint16_t>(m_Channels * 4));
    Put16(h + 34, 32);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
    return std::fseek(m_File, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof(h), m_File) == sizeof(h) &&
           std::fseek(m_File, 0, SEEK_END) == 0;
}

bool WavWriter::Append(const float* frames, unsigned int count)
{
    if (m_File == nullptr)
        return false;
    size_t values = size_t(count) * m_Channels;
    if (std::fwrite(frames, sizeof(float), values, m_File) != values)
        return false;
    // Counted before the header is rewritten, so the new sizes include these frames.
    m_DataBytes += values * sizeof(float);
    return WriteHeader() && std::fflush(m_File) == 0;
}

void WavWriter::Close()
{
    if (m_File != nullptr)
        std::fclose(m_File);
    m_File = nullptr;
}
} // namespace skit
