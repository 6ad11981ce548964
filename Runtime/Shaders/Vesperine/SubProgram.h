#pragma once

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>
#include <string>
#include <vector>

class GpuProgram;

namespace Vesperine
{
// One compiled variant of a program stage: the keywords it was compiled for,
// its parameters and channel assignments, and its GPU program, made on the
// device the first time the variant is used. The code and the shader name
// are kept only until then. Owned by its Program; deleted through the
// device (GfxDevice::DestroySubProgram), whose back end may defer it.
class SubProgram
{
public:
    // passProperties (may be null) is the pass's list of property
    // identifiers; setting up the parameters adds every dynamic one it binds.
    SubProgram(int32_t programType, std::string code, std::vector<int32_t>* passProperties);
    // Releases the GPU program through the current device.
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    // Asks the current device for the GPU program once; afterwards the code
    // and name are dropped when a program was made. Any parameters or
    // channel assignments the device reports replace the stored ones. A
    // program reading more textures than the device's texture units is
    // marked unsupported.
    void EnsureGpuProgram();

    int32_t GetProgramType() const { return m_ProgramType; }
    const std::string& GetCode() const { return m_Code; }
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // True once EnsureGpuProgram ran, whether or not it made a program.
    bool IsGpuProgramRequested() const { return m_Requested; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    void SetKeywords(const ShaderKeywordSet& keywords) { m_Keywords = keywords; }
    const std::string& GetShaderName() const { return m_ShaderName; }
    void SetShaderName(std::string name) { m_ShaderName = std::move(name); }
    GpuProgramParameters& GetParams() { return m_Params; }
    const GpuProgramParameters& GetParams() const { return m_Params; }
    ChannelAssigns& GetChannels() { return m_Channels; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    std::vector<int32_t>* GetPassProperties() const { return m_PassProperties; }

private:
    GpuProgramParameters m_Params;
    ChannelAssigns m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
    ShaderKeywordSet m_Keywords;
    int32_t m_ProgramType;
    bool m_Requested = false;
    std::string m_Code;
    std::string m_ShaderName;
    std::vector<int32_t>* m_PassProperties;
};

// Deletes a sub-program; the devices' DestroySubProgram calls it where the
// sub-program may go (the render thread on a threaded device).
void DeleteSubProgram(SubProgram* subProgram);
} // namespace Vesperine
