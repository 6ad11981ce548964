#pragma once

#include <cstdio>
#include <string>

// Appends interleaved 32-bit float frames to a WAV file (format 3). The
// header's sizes are brought up to date after every append, so the file is
// whole even when the program ends without closing it.
namespace skit
{
class WavWriter
{
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { Close(); }

    bool Open(const std::string& path, int rate, int channels);
    bool Append(const float* frames, unsigned int count);
    void Close();
    bool IsOpen() const { return m_File != nullptr; }

private:
    bool WriteHeader();

    FILE* m_File = nullptr;
    int m_Rate = 0;
    int m_Channels = 0;
    unsigned long long m_DataBytes = 0;
};
} // namespace skit
