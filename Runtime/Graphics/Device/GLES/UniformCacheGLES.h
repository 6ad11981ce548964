#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct GLEntryPoints;
class GpuProgramParameters;

// The last value sent to each uniform location of one GL program, so that an
// unchanged value is not sent again. One 16-byte slot per location up to the
// highest location of the program's plain single values, all bytes 0xFF at
// first so that any first value differs. Device thread only.
class UniformCacheGLES
{
public:
    void Create(const GpuProgramParameters& params);
    void Free();
    size_t GetSlotCount() const { return m_Slots.size(); }

    // Sends the first `count` (1 to 4) of the values to the current program
    // unless the location's slot holds them bit for bit; integer uniforms get
    // the values truncated. A location the cache does not cover is sent every
    // time; -1 is sent too (GL ignores it).
    void Set(const GLEntryPoints& gl, bool integer, int32_t location, int32_t count, const float values[4]);

private:
    struct Slot
    {
        uint32_t bits[4];
    };
    std::vector<Slot> m_Slots;
};
