#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ChannelAssigns;
class GpuProgramParameters;

// A compiled program stage on the device; the back ends derive their program
// classes from it. A program may be made and still be unsupported (its
// compilation failed): callers ask IsSupported before binding it.
class GpuProgram
{
public:
    GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;
    virtual ~GpuProgram() = default;

    // Called by the back end before the program is first bound.
    virtual void Prepare() = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }
    // For a program that compiled but needs more than the device offers.
    void MarkNotSupported() { m_NotSupported = true; }
    // Which back end's class the program is, so a back end can tell its own.
    int32_t GetImplementationValue() const { return m_ImplementationValue; }

protected:
    // Values the back ends keep for themselves (-1 and 0 in the base).
    int32_t m_ImplementationValue = -1;
    bool m_NotSupported = false;
    bool m_SecondFlag = false;
    int32_t m_BackendValue = 0;
};

// What the shader layer passes when it asks for a program and the back end
// fills: the program's parameters and channel assignments, made on demand,
// and the shader's name for messages. The record owns and destroys both.
class GpuProgramCreationRecord
{
public:
    explicit GpuProgramCreationRecord(const char* shaderName = "") : m_ShaderName(shaderName) {}
    ~GpuProgramCreationRecord();
    GpuProgramCreationRecord(const GpuProgramCreationRecord&) = delete;
    GpuProgramCreationRecord& operator=(const GpuProgramCreationRecord&) = delete;

    GpuProgramParameters& CreateParamsFor();
    ChannelAssigns& CreateChannelAssignsFor();
    GpuProgramParameters* GetParams() const { return m_Params; }
    ChannelAssigns* GetChannelAssigns() const { return m_Channels; }
    const char* GetShaderName() const { return m_ShaderName.c_str(); }

private:
    GpuProgramParameters* m_Params = nullptr;
    ChannelAssigns* m_Channels = nullptr;
    std::string m_ShaderName;
};

// The program classes of the back ends, installed by each back end when it
// exists (tests install their own); a missing maker makes nothing (null).
// Programs are made with new: the device's DestroyGpuProgram deletes them.
struct GpuProgramMakers
{
    GpuProgram* (*makeGLES)(int32_t type, const void* source, GpuProgramCreationRecord& record) = nullptr;
    GpuProgram* (*makeMetal)(int32_t type, const void* source) = nullptr;
};
void SetGpuProgramMakers(const GpuProgramMakers& makers);

// The program for a sub-program of that type on the renderer: GLSL types 2
// to 8 on OpenGL renderers (8, 11, 17) whose API level or ES compatibility
// (the capability record's OpenGL ES block) allows them, Metal types 23 and 24 on renderer 16, else null. A
// type outside 1 to 24 is an error logged and null. The device's program creation calls it.
GpuProgram* CreateGpuProgramOfType(int32_t type, const void* source, GpuProgramCreationRecord& record,
                                   int32_t renderer);
// True when the renderer cannot run that type: exactly the types in 1 to 24
// that CreateGpuProgramOfType would not make; never on renderer 4 (none).
// The first form reads the current device's renderer.
bool IsGpuProgramTypeUnsupported(int32_t type);
bool IsGpuProgramTypeUnsupported(int32_t type, int32_t renderer);

// The text of every block guarded by "#ifdef keyword" (nested #if blocks
// kept, a longer keyword beginning with this one not matched); remainder,
// when given, receives the source without those blocks. A block without its
// "#endif" ends the search; none found leaves the whole source as remainder.
std::string ExtractIfdefBlocks(std::string_view keyword, std::string_view source, std::string* remainder);
