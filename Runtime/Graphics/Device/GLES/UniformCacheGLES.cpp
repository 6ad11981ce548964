/*
 * Filters uniform uploads by comparing each value with the slot of its location before calling GL.
 * Create sizes the slots from the program's parameters, Set compares, stores and forwards, and
 * Free drops them, after which each Set goes straight to GL. The uploads reach whichever program
 * is current, so the cache matches GL only if its own program is current during Set.
 */
#include "Runtime/Graphics/Device/GLES/UniformCacheGLES.h"

#include "Runtime/Graphics/Device/GLES/GLEntryPointsGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void UniformCacheGLES::Create(const GpuProgramParameters& params)
{
    // Starting at -1 gives zero slots when no parameter qualifies; indices 0, 3 and 7 give eight
    // slots, with the gaps unused.
    int32_t highest = -1;
    for (const ValueParam& param : params.GetValueParams())
        if (!param.isMatrix && param.arraySize <= 1)
            highest = std::max(highest, param.index);
    Slot unset;
    std::memset(&unset, 0xFF, sizeof(unset));
    m_Slots.assign(static_cast<size_t>(highest + 1), unset);
}

void UniformCacheGLES::Free()
{
    m_Slots.clear();
    m_Slots.shrink_to_fit();
}

namespace
{
void Send(const GLEntryPoints& gl, bool integer, int32_t location, int32_t count, const float values[4])
{
    if (integer)
    {
        GLint ints[4];
        // Truncation is toward zero, so -1.7 is sent as -1.
        for (int32_t i = 0; i < count; ++i)
            ints[i] = static_cast<GLint>(std::trunc(values[i]));
        switch (count)
        {
        case 1:
            gl.Uniform1iv(location, 1, ints);
            break;
        case 2:
            gl.Uniform2iv(location, 1, ints);
            break;
        case 3:
            gl.Uniform3iv(location, 1, ints);
            break;
        default:
            gl.Uniform4iv(location, 1, ints);
            break;
        }
        return;
    }
    switch (count)
    {
    case 1:
        gl.Uniform1fv(location, 1, values);
        break;
    case 2:
        gl.Uniform2fv(location, 1, values);
        break;
    case 3:
        gl.Uniform3fv(location, 1, values);
        break;
    default:
        gl.Uniform4fv(location, 1, values);
        break;
    }
}
} // namespace

void UniformCacheGLES::Set(const GLEntryPoints& gl, bool integer, int32_t location, int32_t count,
                           const float values[4])
{
    count = std::clamp(count, 1, 4);
    if (location >= 0 && static_cast<size_t>(location) < m_Slots.size())
    {
        Slot& slot = m_Slots[static_cast<size_t>(location)];
        const size_t bytes = sizeof(float) * static_cast<size_t>(count);
        // Only the first count floats are compared. Bits rather than numbers decide, so 0.0 and
        // -0.0 differ, and an integer uniform going from 1.2 to 1.7 is sent again although both
        // become 1.
        if (std::memcmp(slot.bits, values, bytes) == 0)
            return;
        std::memcpy(slot.bits, values, bytes);
    }
    Send(gl, integer, location, count, values);
}
