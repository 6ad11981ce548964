#pragma once

#include "Platform/MetalLinux/Device.h"
#include "Platform/MetalLinux/Library.h"
#include "Runtime/Graphics/Device/GpuProgram.h"

#include <cstddef>
#include <cstdint>
#include <string>

class GfxDevice;
class GpuProgramParameters;

// One program stage on Metal: Metal Shading Language text compiled into a
// library at creation, whose "xlatMtlMain" function is the stage's entry.
// Type 23 is a vertex stage, any other type a fragment stage. A program
// whose text does not compile or lacks the entry point is unsupported; the
// reason is printed with the source.
class GpuProgramMetal : public GpuProgram
{
public:
    enum Stage
    {
        kVertex = 1,
        kFragment = 2,
    };

    GpuProgramMetal();
    void Prepare() override {}

    // Compiles the text with the device; answers whether an entry exists.
    bool CreateFromVesperineSource(mtl::Device& device, int32_t type, const char* text, size_t length);
    int32_t GetStage() const { return m_Stage; }
    mtl::Function* GetFunction() const { return m_Function.Get(); }
    // Used as pipeline label and in pipeline logs.
    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }
    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
    mtl::Ref<mtl::Function> m_Function;
    int32_t m_Stage = kFragment;
};

// Makes a program from a GpuProgramSource on the device of the Metal
// context; null without one.
GpuProgram* CreateGpuProgramMetal(int32_t type, const void* source);
// Installs CreateGpuProgramMetal as the maker of Metal programs.
void InstallMetalProgramMaker();

// Writes the value sections of a flat parameter buffer (see
// GpuProgramParameters) into a stage's constants of that size, each value
// converted to the type its parameter declares at the parameter's byte
// offset. A value that names no parameter or would end past the constants
// is reported and ends the walk (null); else answers the texture section.
const uint8_t* WriteMetalProgramValues(const GpuProgramParameters& params, const uint8_t* data,
                                       uint8_t* constants, size_t size);
// Writes the values, then binds the textures on the program's stage.
void ApplyGpuProgramMetal(const GpuProgramMetal& program, const GpuProgramParameters& params,
                          const uint8_t* data, uint8_t* constants, size_t size, GfxDevice& device);
