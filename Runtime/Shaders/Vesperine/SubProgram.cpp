#include "Runtime/Shaders/Vesperine/SubProgram.h"

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/SubProgramDeleter.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <algorithm>

namespace Vesperine
{
SubProgram::SubProgram(int32_t programType, std::string code, std::vector<int32_t>* passProperties)
    : m_ProgramType(programType), m_Code(std::move(code)), m_PassProperties(passProperties)
{
}

SubProgram::~SubProgram()
{
    if (m_GpuProgram == nullptr)
        return;
    if (GfxDevice* device = PeekGfxDevice())
        device->DestroyGpuProgram(m_GpuProgram);
}

void SubProgram::EnsureGpuProgram()
{
    if (m_Requested)
        return;
    m_Requested = true;
    GfxDevice& device = GetGfxDevice();
    GpuProgramCreationRecord record(m_ShaderName.c_str());
    // The makers read the code as bytes with their length: Metal libraries may hold zero bytes.
    const GpuProgramSource source{m_Code.data(), m_Code.size()};
    m_GpuProgram = device.CreateGpuProgram(m_ProgramType, &source, record);
    if (m_GpuProgram != nullptr)
        device.SetGpuProgramName(m_GpuProgram, m_ShaderName.c_str());
    if (const GpuProgramParameters* params = record.GetParams())
        m_Params = *params;
    if (const ChannelAssigns* channels = record.GetChannelAssigns())
        m_Channels = *channels;
    // A stage reading more textures than the device has units cannot be bound as written.
    if (m_GpuProgram != nullptr &&
        m_Params.GetTextureParams().size() > size_t(std::max(GetGraphicsCaps().maxTextureUnits, 0)))
        m_GpuProgram->MarkNotSupported();
    if (m_GpuProgram != nullptr)
    {
        m_Code = std::string();
        m_ShaderName = std::string();
    }
}

void DeleteSubProgram(SubProgram* subProgram)
{
    OrvelDelete(subProgram, kMemShader);
}

namespace
{
// The back ends free the sub-programs they are handed with it.
const bool s_DeviceDeleterInstalled = (SetSubProgramDeleter(&DeleteSubProgram), true);
} // namespace
} // namespace Vesperine
