#pragma once

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Shaders/Vesperine/ShaderConversion.h"
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A recording device under the OpenGL ES 3 renderer that makes a program
// for every GLSL sub-program (the device's program hook), so shaders from
// source load and apply as on a GL ES device. Code beginning "unsupported"
// makes a program that failed to compile.
namespace ShaderDeviceTesting
{
class TestGpuProgram : public GpuProgram
{
public:
    TestGpuProgram(int32_t type, std::string source) : type(type), source(std::move(source))
    {
        ++CreatedCount();
        m_NotSupported = this->source.rfind("unsupported", 0) == 0;
    }
    void Prepare() override {}
    static int32_t& CreatedCount()
    {
        static int32_t count = 0;
        return count;
    }

    int32_t type;
    std::string source;
};

// Keeps what the last program binding received, then logs it as the recording device does.
class ProgramCapturingDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const params[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override
    {
        for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
        {
            bound[stage] = static_cast<TestGpuProgram*>(programs[stage]);
            boundParams[stage] = params[stage];
            boundValues[stage] = values[stage];
        }
        RecordingGfxDevice::SetShadersThreadable(programs, params, values);
    }

    TestGpuProgram* bound[kShaderStageCount] = {};
    const GpuProgramParameters* boundParams[kShaderStageCount] = {};
    const uint8_t* boundValues[kShaderStageCount] = {};
};

class ScopedShaderTestDevice
{
public:
    explicit ScopedShaderTestDevice(int32_t renderer = kGfxRendererOpenGLES3x)
        : m_Previous(PeekGfxDevice()), m_Facts(GetGraphicsCaps().gles)
    {
        RecordingGfxDevice::Options options;
        options.renderer = renderer;
        options.width = 64;
        options.height = 32;
        options.log = &log;
        device = OrvelNew<ProgramCapturingDevice>(kMemGfxDevice, options);
        SetGfxDevice(device);
        // A GL ES device made earlier in the process may have left its context's facts (API tags among
        // them) in the process-wide record: start from none but the level.
        GetGraphicsCaps().gles = GraphicsCapsGLES{};
        GetGraphicsCaps().gles.level = 2;
        GpuProgramMakers makers;
        makers.makeGLES = [](int32_t type, const void* source, GpuProgramCreationRecord&) -> GpuProgram*
        {
            const auto* code = static_cast<const GpuProgramSource*>(source);
            return new TestGpuProgram(type, std::string(code->bytes, code->length));
        };
        SetGpuProgramMakers(makers);
        TestGpuProgram::CreatedCount() = 0;
    }
    ~ScopedShaderTestDevice()
    {
        SetGpuProgramMakers({});
        GetGraphicsCaps().gles = m_Facts;
        SetGfxDevice(m_Previous);
        OrvelDelete(device, kMemGfxDevice);
    }
    ScopedShaderTestDevice(const ScopedShaderTestDevice&) = delete;
    ScopedShaderTestDevice& operator=(const ScopedShaderTestDevice&) = delete;

    std::string LogText()
    {
        std::string text;
        std::string error;
        EXPECT_TRUE(GfxLogToText(log.GetBytes(), text, error)) << error;
        return text;
    }

    GfxLogWriter log;
    ProgramCapturingDevice* device;

private:
    GfxDevice* m_Previous;
    GraphicsCapsGLES m_Facts;
};

// An asset holding binary sub-program records.
class TestShaderAsset : public Vesperine::ShaderLoadAsset
{
public:
    const char* GetName() const override { return "Tests/Asset"; }
    bool IsPersistent() const override { return persistent; }
    bool GetBinaryRecord(int32_t index, const uint8_t*& bytes, size_t& length) const override
    {
        if (index < 0 || size_t(index) >= records.size())
            return false;
        bytes = records[size_t(index)].data();
        length = records[size_t(index)].size();
        return true;
    }

    // Adds a GLSL record for OpenGL ES 3 and answers its index.
    int32_t AddGlslRecord(const std::string& code, const std::vector<std::string>& keywords = {},
                          const std::vector<ShaderValueParameterRecord>& values = {})
    {
        Vesperine::ParserSubProgram sub;
        sub.programType = 4;
        sub.code = code;
        sub.keywords = keywords;
        sub.values = values;
        sub.channels = {{0, 0}};
        records.push_back(SubProgramRecordWriter::Write(sub));
        return int32_t(records.size()) - 1;
    }

    std::vector<std::vector<uint8_t>> records;
    bool persistent = true;
};
} // namespace ShaderDeviceTesting
