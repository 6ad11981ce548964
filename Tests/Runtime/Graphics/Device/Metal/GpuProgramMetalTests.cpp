/*
 * Covers two halves of Metal shader support: compiling source into a program, and writing
 * parameter values into a constant buffer. Compile tests feed source text and a program type,
 * sometimes with a scripted compiler result, and check the stage, the entry point and the console
 * output. Value tests describe parameters, pack floats into the flat stream with FlatValues, and
 * let WriteMetalProgramValues convert them. The constant buffers are prefilled with 0xEE, so a
 * byte written outside a parameter's range shows up.
 */
#include "Platform/MetalLinux/Library.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"
#include "Runtime/Graphics/DeviceSupport/GpuProgramParameterRecords.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The text has two lines, and the entry point is named exactly as the program looks it up. The
// report test searches for the second line word for word, so the two must be changed together.
constexpr const char* kSource = "#include <metal_stdlib>\n"
                                "vertex float4 xlatMtlMain(uint vid [[vertex_id]]) { return float4(0); }\n";

class GpuProgramMetalTest : public MetalFixture
{
protected:
    // The length is passed along with the pointer, so empty text reaches the compiler as zero
    // bytes.
    bool Compile(GpuProgramMetal& program, int32_t type, const std::string& text)
    {
        return program.CreateFromVesperineSource(*m_Device.Get(), type, text.data(), text.size());
    }
};

TEST_F(GpuProgramMetalTest, TypeDecidesTheStageAndTheEntryPointIsFound)
{
    // Types 24 and 5 both map to the fragment stage, while 23 is a vertex program.
    const struct
    {
        int32_t type;
        int32_t stage;
    } cases[] = {
        {23, GpuProgramMetal::kVertex}, {24, GpuProgramMetal::kFragment}, {5, GpuProgramMetal::kFragment}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        GpuProgramMetal program;
        ConsoleCapture console;
        EXPECT_TRUE(Compile(program, c.type, kSource));
        EXPECT_EQ(program.GetStage(), c.stage);
        EXPECT_EQ(program.GetImplementationValue(), c.stage);
        ASSERT_NE(program.GetFunction(), nullptr);
        EXPECT_EQ(program.GetFunction()->Name(), "xlatMtlMain");
        EXPECT_TRUE(program.IsSupported());
        // A clean compile must print nothing at all.
        EXPECT_EQ(console.Text(), "");
    }
}

TEST_F(GpuProgramMetalTest, CompileReportsPrintTheReasonAndTheSource)
{
    // With setOutcome false the outcome field is ignored and the source alone decides the result.
    // The printed field is the start of the console text, not all of it.
    struct Case
    {
        const char* name;
        bool setOutcome;
        mtl::CompileOutcome outcome;
        std::string source;
        bool works;
        std::string printed;
    };
    // A warning still yields a working program; an error does not. In the missing entry point case
    // the function is named xlatMtlMainX, so a match on the beginning of the name is not enough.
    const Case cases[] = {
        {"warning keeps the program", true, mtl::CompileOutcome::kWarning, kSource, true,
         "program_source:1: warning: unused\nCompilation warning\n\n"},
        {"error fails it", true, mtl::CompileOutcome::kError, kSource, false,
         "program_source:2: error: oops\nCompilation failed\n\n"},
        {"entry point missing",
         false,
         {},
         "vertex float4 xlatMtlMainX() {}\n",
         false,
         "Metal: Failed to get shader entry point 'xlatMtlMain'\n"},
        {"empty source", false, {}, "", false, "Metal: Failed to get shader entry point 'xlatMtlMain'\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The scripted outcome applies to the next compile, so it is set right before the one it
        // is meant for.
        if (c.setOutcome)
            mtl::SetNextCompileOutcome(c.outcome, c.outcome == mtl::CompileOutcome::kError
                                                      ? "program_source:2: error: oops"
                                                      : "program_source:1: warning: unused");
        GpuProgramMetal program;
        ConsoleCapture console;
        EXPECT_EQ(Compile(program, 23, c.source), c.works);
        EXPECT_EQ(program.IsSupported(), c.works);
        const std::string text = console.Text();
        // Only the prefix is compared, because reports with a scripted outcome go on with the
        // source.
        EXPECT_EQ(text.substr(0, c.printed.size()), c.printed);
        if (c.setOutcome) // the source follows, line by line
        {
            EXPECT_NE(text.find("vertex float4 xlatMtlMain(uint vid [[vertex_id]]) { return float4(0); }\n"),
                      std::string::npos);
        }
    }
}

// A flat buffer of one value section: each entry its parameter index and 16
// or 64 bytes, then -1, then an empty texture section.
std::vector<uint8_t> FlatValues(const std::vector<std::pair<int32_t, std::vector<float>>>& entries)
{
    // Values are appended back to back with no padding. One entry of four floats makes 4 + 16
    // bytes, then three closing integers of 4 bytes each: 32 in all.
    std::vector<uint8_t> bytes;
    auto put = [&bytes](const void* data, size_t size)
    {
        const auto* at = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), at, at + size);
    };
    for (const auto& [index, values] : entries)
    {
        put(&index, 4);
        put(values.data(), values.size() * sizeof(float));
    }
    // The first -1 ends the values; the 0 and the second -1 form the empty texture section, the
    // last 8 bytes of the stream.
    const int32_t end = -1, noTextures = 0;
    put(&end, 4);
    put(&noTextures, 4);
    put(&end, 4);
    return bytes;
}

TEST(GpuProgramMetalValues, EachTypeIsConvertedFromFloat)
{
    struct Case
    {
        const char* name;
        int32_t dataType;
        float value;
        std::vector<uint8_t> stored;
    };
    // Gives the value's bytes in the machine's own order, the same way a memcpy into the constants
    // would leave them.
    auto bytesOf = [](auto value)
    {
        std::vector<uint8_t> bytes(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    // Conversion to integers drops the fraction toward zero, so -2.75 becomes -2, and values out
    // of range stop at the nearest end. 65520 would round up to infinity as a half; truncation
    // keeps it at the largest finite value, 65504.
    const Case cases[] = {
        {"float as is", kShaderParamFloat, -1.25f, bytesOf(-1.25f)},
        {"integer truncated", kShaderParamInt, -2.75f, bytesOf(int32_t(-2))},
        {"bool of 0.5", kShaderParamBool, 0.5f, {1}},
        {"bool of -0.0", kShaderParamBool, -0.0f, {0}},
        {"half of 1.0", kShaderParamHalf, 1.0f, bytesOf(uint16_t(0x3C00))},
        {"half of 65520 truncated to 65504", kShaderParamHalf, 65520.0f, bytesOf(uint16_t(0x7BFF))},
        {"short truncated", kShaderParamShort, -3.9f, bytesOf(int16_t(-3))},
        {"integer past its range keeps the end", kShaderParamInt, 1.0e31f, bytesOf(INT32_MAX)},
        {"short past its range keeps the end", kShaderParamShort, -1.0e9f, bytesOf(int16_t(-32768))},
        {"integer of NaN stores 0", kShaderParamInt, std::nanf(""), bytesOf(int32_t(0))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GpuProgramParameters params;
        params.AddVectorParam(8, c.dataType, 1, "_Value", -1, nullptr);
        // The stream always carries four floats for a vector, even when the parameter has one
        // column. The 7.0 fillers must not appear in the constants.
        const std::vector<uint8_t> flat = FlatValues({{0, {c.value, 7.0f, 7.0f, 7.0f}}});
        std::vector<uint8_t> constants(32, 0xEE);
        // The returned pointer stands just past the -1 that ends the values, 8 bytes before the
        // end of the stream, where the texture section begins.
        EXPECT_EQ(WriteMetalProgramValues(params, flat.data(), constants.data(), constants.size()),
                  flat.data() + flat.size() - 8);
        // The expected buffer keeps 0xEE everywhere but at offset 8, so this also catches writes
        // before or after the value.
        std::vector<uint8_t> expected(32, 0xEE);
        std::copy(c.stored.begin(), c.stored.end(), expected.begin() + 8);
        EXPECT_EQ(constants, expected);
    }
}

TEST(GpuProgramMetalValues, VectorsWriteTheirElementsAndMatricesAllSixteen)
{
    struct Case
    {
        const char* name;
        int32_t dataType;
        bool matrix;
        int32_t columns;
        size_t bytes; // written from offset 16
    };
    // The byte count is elements times element size: half4 is 4 * 2, bool2 is 2 * 1, and a half
    // matrix is 16 * 2.
    const Case cases[] = {
        {"float3", kShaderParamFloat, false, 3, 12},    {"half4", kShaderParamHalf, false, 4, 8},
        {"bool2", kShaderParamBool, false, 2, 2},       {"float matrix", kShaderParamFloat, true, 4, 64},
        {"half matrix", kShaderParamHalf, true, 4, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GpuProgramParameters params;
        if (c.matrix)
            params.AddMatrixParam(16, c.dataType, 4, 4, "_Matrix", -1, nullptr);
        else
            params.AddVectorParam(16, c.dataType, c.columns, "_Vector", -1, nullptr);
        std::vector<float> values(c.matrix ? 16 : 4, 1.0f);
        const std::vector<uint8_t> flat = FlatValues({{0, values}});
        // The largest case ends at 16 + 64 = 80, which leaves 16 guard bytes behind it.
        std::vector<uint8_t> constants(96, 0xEE);
        ASSERT_NE(WriteMetalProgramValues(params, flat.data(), constants.data(), constants.size()), nullptr);
        for (size_t i = 0; i < constants.size(); ++i)
        {
            if (i < 16 || i >= 16 + c.bytes)
            {
                ASSERT_EQ(constants[i], 0xEE) << "byte " << i;
            }
        }
        // The last byte of the range must have changed, so a write that stops early is noticed
        // too. The value 1 does not end in 0xEE in any of the types used here.
        EXPECT_NE(constants[16 + c.bytes - 1], 0xEE);
    }
}

TEST(GpuProgramMetalValues, ValuesNamingNoParameterOrPastTheConstantsAreRefused)
{
    struct Case
    {
        const char* name;
        int32_t offset;
        int32_t entryIndex;
    };
    // A float4 at 52 ends at 68, one past the 67 bytes allowed. The negative index is -2 because
    // -1 would read as the end of the values.
    const Case cases[] = {
        {"float4 ending one byte past the end", 52, 0},
        {"offset past the end", 4096, 0},
        {"negative offset", -4, 0},
        {"parameter index outside the list", 0, 1},
        {"negative parameter index", 0, -2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GpuProgramParameters params;
        params.AddVectorParam(c.offset, kShaderParamFloat, 4, "_Vector", -1, nullptr);
        const std::vector<uint8_t> flat = FlatValues({{c.entryIndex, {1, 2, 3, 4}}});
        // The vector has 68 bytes but the call is told 67, so a write to the byte just past the
        // limit can be seen.
        std::vector<uint8_t> constants(68, 0xEE);
        ConsoleCapture console;
        EXPECT_EQ(WriteMetalProgramValues(params, flat.data(), constants.data(), 67), nullptr);
        EXPECT_EQ(constants, std::vector<uint8_t>(68, 0xEE));
        EXPECT_NE(console.Text().find("ERROR: Program value"), std::string::npos);
    }
    GpuProgramParameters params;
    // The counterpart that fits: 51 + 16 is exactly 67, so the limit itself is allowed, and the
    // offset need not be a multiple of 4.
    params.AddVectorParam(51, kShaderParamFloat, 4, "_Vector", -1, nullptr);
    const std::vector<uint8_t> flat = FlatValues({{0, {1, 2, 3, 4}}});
    std::vector<uint8_t> constants(67, 0xEE);
    EXPECT_NE(WriteMetalProgramValues(params, flat.data(), constants.data(), constants.size()), nullptr);
}
} // namespace
