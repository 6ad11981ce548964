/*
 * Compiles shader text into a Metal function and, at draw time, turns a flat buffer of float
 * values into the packed constants that function's stage reads. Creation runs from the installed
 * maker through CreateFromVesperineSource, which leaves a program marked unsupported when no entry
 * function results. Applying walks the buffer with one moving read pointer: the loose value
 * section, one section per constant buffer, then textures. Since each section starts where the
 * previous one stopped, the parameters must describe the buffer in exactly the order it was
 * written.
 */
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/Metal/MetalContext.h"
#include "Runtime/Graphics/DeviceSupport/GpuProgramParameterRecords.h"
#include "Runtime/Math/FloatToHalf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr int32_t kMetalVertexProgramType = 23;
constexpr const char* kEntryPointName = "xlatMtlMain";

void PrintSource(const std::string& text)
{
    PrintLinesToConsole(text.c_str());
}

// Built on the first half conversion and shared afterwards; initialization of a function-local
// static runs once even when threads race to it.
const FloatToHalfTables& HalfTables()
{
    static const FloatToHalfTables tables = []
    {
        FloatToHalfTables built;
        BuildFloatToHalfTables(built);
        return built;
    }();
    return tables;
}

// Must agree with the widths StoreElement writes, because WriteSection uses this size both for its
// bounds check and as the stride between elements.
size_t ElementSize(int32_t dataType)
{
    switch (dataType)
    {
    case kShaderParamBool:
        return 1;
    case kShaderParamHalf:
    case kShaderParamShort:
        return 2;
    default:
        return 4;
    }
}

// Truncated toward zero; values past the type's range keep its nearest end
// and NaN stores 0 (the values come from assets: no conversion may be undefined).
template <class T> T TruncateTo(float value)
{
    if (std::isnan(value))
        return 0;
    // The bounds are compared as double because float would round 2147483647 up to 2147483648,
    // which the cast to int32_t cannot represent.
    constexpr auto low = double(std::numeric_limits<T>::min());
    constexpr auto high = double(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(double(value), low, high));
}

// One float as the element of the type stored at out.
void StoreElement(int32_t dataType, float value, uint8_t* out)
{
    switch (dataType)
    {
    case kShaderParamInt:
    {
        const auto element = TruncateTo<int32_t>(value);
        std::memcpy(out, &element, sizeof element);
        break;
    }
    // Any nonzero value counts as true, so 0.25 and NaN store 1 while -0.0 stores 0.
    case kShaderParamBool:
        *out = value != 0.0f ? 1 : 0;
        break;
    case kShaderParamHalf:
    {
        const uint16_t element = FloatToHalf(HalfTables(), value);
        std::memcpy(out, &element, sizeof element);
        break;
    }
    case kShaderParamShort:
    {
        const auto element = TruncateTo<int16_t>(value);
        std::memcpy(out, &element, sizeof element);
        break;
    }
    default:
        std::memcpy(out, &value, sizeof value);
        break;
    }
}

// Advances the caller's pointer past the integer; memcpy keeps the read valid at any alignment.
int32_t ReadInt(const uint8_t*& at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

// One section: {parameter index, 16 or 64 bytes} entries up to index -1.
const uint8_t* WriteSection(const std::vector<ValueParam>& params, const uint8_t* at, uint8_t* constants,
                            size_t size)
{
    // Reading the -1 also steps past it, so the returned pointer is already at the next section.
    for (int32_t index = ReadInt(at); index != -1; index = ReadInt(at))
    {
        if (index < 0 || size_t(index) >= params.size())
        {
            ConsolePrintf("ERROR: Program value names parameter %d of %zu\n", index, params.size());
            return nullptr;
        }
        const ValueParam& param = params[size_t(index)];
        const size_t count = param.isMatrix ? 16 : std::clamp<size_t>(param.columnCount, 1, 4);
        const size_t element = ElementSize(param.dataType);
        // The offset is checked before it is subtracted, so the unsigned difference cannot wrap.
        // With 256 bytes and offset 244, four halves (8 bytes) fit in the remaining 12, but four
        // floats (16) are refused.
        if (param.index < 0 || size_t(param.index) > size || count * element > size - size_t(param.index))
        {
            ConsolePrintf("ERROR: Program value at byte %d does not fit in %zu bytes of constants\n",
                          param.index, size);
            return nullptr;
        }
        float values[16];
        std::memcpy(values, at, count * sizeof(float));
        for (size_t i = 0; i < count; ++i)
            StoreElement(param.dataType, values[i], constants + size_t(param.index) + i * element);
        // The step depends on the entry's shape, not on the elements used: a three-column half
        // vector stores 6 bytes yet still consumes 16.
        at += param.isMatrix ? 64 : 16;
    }
    return at;
}
} // namespace

GpuProgramMetal::GpuProgramMetal()
{
    m_BackendValue = 2;
}

bool GpuProgramMetal::CreateFromVesperineSource(mtl::Device& device, int32_t type, const char* text,
                                                size_t length)
{
    const std::string source(text, length);
    if (MetalContext::Get().pipelineLogging)
    {
        ConsolePrintf("CreateFromVesperineSource %p\n", static_cast<void*>(this));
        PrintSource(source);
    }
    m_Stage = type == kMetalVertexProgramType ? kVertex : kFragment;
    m_ImplementationValue = m_Stage;
    mtl::Error error;
    mtl::Ref<mtl::Library> library =
        mtl::Ref<mtl::Library>::Adopt(device.NewLibraryWithSource(source, &error));
    // Diagnostics are printed even if a library was produced; only the missing function decides
    // failure.
    if (!error.description.empty() || !error.failureReason.empty())
    {
        ConsolePrintf("%s\n%s\n\n", error.description.empty() ? "<unknown>" : error.description.c_str(),
                      error.failureReason.c_str());
        PrintSource(source);
    }
    if (library)
    {
        m_Function = mtl::Ref<mtl::Function>::Adopt(library->NewFunctionWithName(kEntryPointName));
        if (!m_Function)
            ConsolePrintf("Metal: Failed to get shader entry point '%s'\n", kEntryPointName);
    }
    if (!m_Function)
        MarkNotSupported();
    return bool(m_Function);
}

GpuProgram* CreateGpuProgramMetal(int32_t type, const void* source)
{
    mtl::Device* device = MetalContext::Get().Device();
    if (device == nullptr || source == nullptr)
        return nullptr;
    const auto& code = *static_cast<const GpuProgramSource*>(source);
    auto* program = new GpuProgramMetal();
    // The result is not checked here: a failed compile still yields a program object, marked
    // unsupported, rather than null.
    program->CreateFromVesperineSource(*device, type, code.bytes, code.bytes != nullptr ? code.length : 0);
    return program;
}

void InstallMetalProgramMaker()
{
    GpuProgramMakers makers;
    makers.makeMetal = &CreateGpuProgramMetal;
    SetGpuProgramMakers(makers);
}

const uint8_t* WriteMetalProgramValues(const GpuProgramParameters& params, const uint8_t* data,
                                       uint8_t* constants, size_t size)
{
    // All sections write into the same constants, with offsets counted from its start. Values
    // stored before a failing entry stay written.
    const uint8_t* at = WriteSection(params.GetValueParams(), data, constants, size);
    for (const ConstantBufferParam& block : params.GetConstantBuffers())
    {
        if (at == nullptr)
            break;
        at = WriteSection(block.values, at, constants, size);
    }
    return at;
}

void ApplyGpuProgramMetal(const GpuProgramMetal& program, const GpuProgramParameters& params,
                          const uint8_t* data, uint8_t* constants, size_t size, GfxDevice& device)
{
    // The texture section can be located only after every value section was walked, so a failed
    // walk binds no textures.
    if (const uint8_t* textures = WriteMetalProgramValues(params, data, constants, size))
        ApplyTextureBindings(textures, device, program.GetStage());
}
