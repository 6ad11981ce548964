#include "Tools/OrvelBuild/BuiltinShaders.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"
#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr int32_t kGLES3Record = 4;
constexpr int32_t kGLES2Record = 5;

// Every GL ES text program of every built-in shader links on Mesa at its own
// level; the cube filters' samplers are cube samplers.
TEST(BuiltinShadersGL, EveryProgramLinksAtItsLevelAndTheCubeFiltersSampleCubes)
{
    ExecuteInitializations(); // the property-name registry
    // Each shader's vertex and fragment program of each pass and variant of the level: one pass
    // each, the clear's eight, the shadow collection's eight (two subshaders, native maps or not,
    // cascades by spheres or distances), "VertexLit"'s four (vertex lit, its shadow caster with and
    // without cube distances, meta), the pre-pass lighting's twelve (two passes, without shadows, with the
    // screen-space mask, with a point light's cube map hard or soft, a spot light's lighting and its
    // depth map with and without native compares), the lit
    // "Diffuse"'s fifty (forward base in both colour spaces with six shadow samplings, each with and
    // without the real-time lightmap, forward add with eight and the spot light's five (no shadow, its
    // depth map four ways), pre-pass base, pre-pass final in both colour spaces and both light-buffer
    // ranges, each with and without the real-time lightmap, vertex lit, two shadow casters, meta), and at GL
    // ES 3 deferred shading's light pass in sixteen variants (both ranges, each without shadows, with the
    // screen-space mask, with a point light's cube map hard or soft, and a spot light's lighting and its
    // depth map four ways: hard or soft, with and without native compares) and its resolve.
    const size_t onePassShaders = GetBuiltinShaderSources().size() - 3;
    const size_t extra = 7 + 7 + 3;
    const struct
    {
        int32_t recordType;
        int32_t level;
        size_t programs;
    } levels[] = {{kGLES3Record, 2, 2 * (onePassShaders + extra) + 12 + 12 + 104 + 38},
                  {kGLES2Record, 1, 2 * (onePassShaders + extra) + 12 + 12 + 104}};
    for (const auto& [recordType, level, programs] : levels)
    {
        SCOPED_TRACE(level);
        GLTestContext context;
        ASSERT_TRUE(context.Start(level));
        size_t built = 0;
        for (const BuiltinShaderSource& builtin : GetBuiltinShaderSources())
        {
            SCOPED_TRACE(builtin.resourceName);
            ShaderBlobWriter::StoredShader stored;
            ShaderCompileError error;
            ASSERT_TRUE(CompileShader(builtin.source, stored, error)) << error.message;
            dynamic_array<uint8_t> blob(kMemTempAlloc);
            std::string decodeError;
            ASSERT_TRUE(DecodeShaderBlob(stored.compressedBlob.data(), stored.compressedBlob.size(),
                                         stored.decompressedSize, blob, decodeError));
            const bool cubeFilter = std::string(builtin.resourceName).starts_with("Internal-Cube");
            const uint8_t* bytes = nullptr;
            size_t length = 0;
            for (int32_t i = 0; FindShaderBlobEntry(blob, i, bytes, length); ++i)
            {
                Vesperine::ShaderErrors messages;
                auto sub = Vesperine::DecodeSubProgramRecord(bytes, length, builtin.resourceName, messages);
                ASSERT_NE(sub, nullptr);
                if (sub->programType != recordType)
                    continue;
                GpuProgramCreationRecord record(builtin.resourceName);
                const GpuProgramSource source{sub->code.data(), sub->code.size()};
                GlslGpuProgramGLES program(*context.wrapper, source, record, nullptr);
                ASSERT_TRUE(program.IsSupported()) << sub->code;
                ++built;
                if (!cubeFilter)
                    continue;
                const std::vector<TextureParam>& textures = record.GetParams()->GetTextureParams();
                EXPECT_FALSE(textures.empty());
                for (const TextureParam& texture : textures)
                    EXPECT_EQ(texture.dimension, 4);
            }
        }
        EXPECT_EQ(built, programs);
    }
}
} // namespace
