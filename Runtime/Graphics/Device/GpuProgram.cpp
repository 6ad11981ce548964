/*
 * Decides whether a renderer can run a shader program type, and makes the program through the
 * maker its back end installed. Creation and the unsupported query share one test, Runs, so they
 * agree on the types. The creation record builds its parameters and channel assignments on first
 * request and frees them when destroyed. Separately, a plain text search pulls #ifdef blocks out
 * of shader source.
 */
#include "Runtime/Graphics/Device/GpuProgram.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

namespace
{
constinit GpuProgramMakers s_Makers;

constexpr int32_t kFirstType = 1;
constexpr int32_t kLastType = 24;

bool IsGLRenderer(int32_t renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

bool InLevels(int32_t level, int32_t lowest, int32_t highest)
{
    return level >= lowest && level <= highest;
}

// Whether the OpenGL back end runs a GLSL program of type 2 to 8.
bool GLRunsType(int32_t type, const GraphicsCapsGLES& facts)
{
    // The level ranges overlap, so one level can run several types: level 3 without compatibility
    // flags runs types 3, 4 and 5 but not 2, and level 9 runs 6 and 7 but not 8.
    const int32_t level = facts.level;
    switch (type)
    {
    case 2:
        return level == 4 || facts.hasES31Compatibility;
    case 3:
        return InLevels(level, 3, 4) || facts.hasES31Compatibility;
    case 4:
        return InLevels(level, 2, 4) || facts.hasES3Compatibility;
    case 5:
        return InLevels(level, 1, 4) || facts.hasES2Compatibility;
    case 6:
        return InLevels(level, 6, 13);
    case 7:
        return InLevels(level, 9, 13);
    case 8:
        return InLevels(level, 11, 13);
    default:
        return false;
    }
}

bool IsMetalType(int32_t type)
{
    return type == 23 || type == 24;
}

bool Runs(int32_t type, int32_t renderer)
{
    if (IsMetalType(type))
        return renderer == kGfxRendererMetal;
    // The capabilities are read only for an OpenGL renderer. Types 1 and 9 to 22 reach the default
    // case of GLRunsType and run nowhere.
    return IsGLRenderer(renderer) && GLRunsType(type, GetGraphicsCaps().gles);
}

int32_t CurrentRenderer()
{
    const GfxDevice* device = PeekGfxDevice();
    // With no device the renderer is "none", for which no type is reported as unsupported.
    return device ? device->GetRenderer() : kGfxRendererNone;
}
} // namespace

GpuProgramCreationRecord::~GpuProgramCreationRecord()
{
    // The label must stay the one the two Create functions allocate with.
    OrvelDelete(m_Params, kMemGfxDevice);
    OrvelDelete(m_Channels, kMemGfxDevice);
}

GpuProgramParameters& GpuProgramCreationRecord::CreateParamsFor()
{
    if (!m_Params)
        m_Params = OrvelNew<GpuProgramParameters>(kMemGfxDevice);
    return *m_Params;
}

ChannelAssigns& GpuProgramCreationRecord::CreateChannelAssignsFor()
{
    if (!m_Channels)
        m_Channels = OrvelNew<ChannelAssigns>(kMemGfxDevice);
    return *m_Channels;
}

void SetGpuProgramMakers(const GpuProgramMakers& makers)
{
    s_Makers = makers;
}

GpuProgram* CreateGpuProgramOfType(int32_t type, const void* source, GpuProgramCreationRecord& record,
                                   int32_t renderer)
{
    if (type < kFirstType || type > kLastType)
    {
        ORVEL_LOG_ERROR("GpuProgram creation error: shader program type is unrecognised. You might have a "
                        "precompiled shader asset from an old Orvel version.");
        return nullptr;
    }
    // A known type that this renderer can't run gives null without a log; only a type out of range
    // is reported as an error.
    if (!Runs(type, renderer))
        return nullptr;
    if (IsMetalType(type))
        return s_Makers.makeMetal ? s_Makers.makeMetal(type, source) : nullptr;
    return s_Makers.makeGLES ? s_Makers.makeGLES(type, source, record) : nullptr;
}

bool IsGpuProgramTypeUnsupported(int32_t type, int32_t renderer)
{
    // Types out of range are not called unsupported here, which leaves the error to
    // CreateGpuProgramOfType. Whether a maker is installed is not looked at.
    if (renderer == kGfxRendererNone || type < kFirstType || type > kLastType)
        return false;
    return !Runs(type, renderer);
}

bool IsGpuProgramTypeUnsupported(int32_t type)
{
    return IsGpuProgramTypeUnsupported(type, CurrentRenderer());
}

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The position of the "#endif" closing a block whose body starts at from, or npos.
size_t FindBlockEnd(std::string_view source, size_t from)
{
    int32_t depth = 1;
    for (size_t cursor = from;;)
    {
        const size_t endif = source.find("#endif", cursor);
        if (endif == std::string_view::npos)
            return std::string_view::npos;
        // "#if" also matches "#ifdef" and "#ifndef", so every nested conditional raises the depth,
        // while "#endif" does not contain it. In "#if A #endif #endif" searched from 0, the first
        // "#endif" only brings the depth back to 1 and the result is 13.
        const size_t nested = source.find("#if", cursor);
        if (nested < endif)
        {
            ++depth;
            cursor = nested + 3;
            continue;
        }
        if (--depth == 0)
            return endif;
        cursor = endif + 6;
    }
}
} // namespace

// For keyword K, "a\n#ifdef K\nb\n#endif\nc" returns "\nb\n" and leaves "a\nc" as remainder. The
// remainder is cleared before the source is read, so it must not be the string that source views.
std::string ExtractIfdefBlocks(std::string_view keyword, std::string_view source, std::string* remainder)
{
    const std::string pattern = "#ifdef " + std::string(keyword);
    std::string result;
    if (remainder)
        remainder->clear();
    // Where the text after the previous block starts: past its "#endif" and one more character.
    size_t keptFrom = 0;
    bool found = false;
    for (size_t search = 0;;)
    {
        const size_t at = source.find(pattern, search);
        if (at == std::string_view::npos)
            break;
        const size_t body = at + pattern.size();
        if (body >= source.size() || !IsSpace(source[body]))
        {
            search = body;
            continue;
        }
        const size_t end = FindBlockEnd(source, body);
        if (end == std::string_view::npos)
            break;
        result.append(source.substr(body, end - body));
        // A block that directly follows the previous "#endif" starts one character before
        // keptFrom; without this test the length would wrap below zero.
        if (remainder && at > keptFrom)
            remainder->append(source.substr(keptFrom, at - keptFrom));
        // Capped because substr throws for a start past the end, as when "#endif" closes the
        // source.
        keptFrom = std::min(end + 7, source.size());
        found = true;
        search = end + 6;
    }
    if (remainder)
        remainder->append(found ? source.substr(keptFrom) : source);
    return result;
}
