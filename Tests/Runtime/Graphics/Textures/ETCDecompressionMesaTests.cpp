// Our ETC1, ETC2 and EAC-alpha decoders against Mesa's: the same blocks are
// uploaded to the GL ES driver, fetched texel by texel into an RGBA8 target,
// read back and compared with our decode bit for bit.
#include "Platform/AppKitLinux/GLESContext.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"
#include "Tools/SerializedFileWriter/CompressedBlockBuilder.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSide = 32; // 8 by 8 blocks

// Makes one triangle from the vertex number alone, without a vertex buffer: vertices 0, 1 and 2
// land at (-1,-1), (3,-1) and (-1,3), which covers the whole target.
const char* const kVertex =
    "#version 300 es\n"
    "void main() {\n"
    "  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
    "  gl_Position = vec4(p, 0.0, 1.0);\n"
    "}\n";
// gl_FragCoord is at pixel centres, so truncating it gives the pixel's own column and row and each
// pixel receives exactly one texel, unfiltered. The sampler is never set and keeps its initial
// value, texture unit 0, which is where Texels binds.
const char* const kFragment = "#version 300 es\n"
                              "precision highp float;\n"
                              "uniform highp sampler2D image;\n"
                              "out vec4 colour;\n"
                              "void main() { colour = texelFetch(image, ivec2(gl_FragCoord.xy), 0); }\n";

// The compile status is not read here. A shader that fails to compile makes the link fail, and
// Start checks that.
GLuint Compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// A current ES 3 context drawing into a kSide x kSide RGBA8 target with a texel-fetch program.
struct MesaFetch
{
    std::unique_ptr<appkit::GLESContext> context;
    GLuint program = 0, framebuffer = 0, target = 0;

    // Must succeed before the other methods are used, as they need a current context. The
    // framebuffer stays bound afterwards, so Texels can draw and read back without binding it
    // again.
    bool Start()
    {
        PinSoftwareGL();
        appkit::GLESStatus status = appkit::GLESStatus::Ok;
        context = appkit::GLESContext::Create(3, nullptr, status);
        if (context == nullptr || context->MakeCurrent() != appkit::GLESStatus::Ok)
            return false;
        program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        glGenRenderbuffers(1, &target);
        glBindRenderbuffer(GL_RENDERBUFFER, target);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSide, kSide);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target);
        return linked != 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // The destructor body runs before the members are destroyed, so the context is no longer
    // current when the unique_ptr releases it.
    ~MesaFetch() { appkit::GLESContext::ClearCurrent(); }

    bool HasExtension(const char* name) const
    {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        // Compares whole names. Searching a joined list for a substring would also match longer
        // names that merely contain this one.
        for (GLint i = 0; i < count; ++i)
            if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i))), name) == 0)
                return true;
        return false;
    }

    // The driver's texels of one level, row 0 first; empty when it refuses the upload.
    std::vector<uint8_t> Texels(GLenum internalFormat, const std::vector<uint8_t>& level)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, kSide, kSide, 0, GLsizei(level.size()),
                               level.data());
        // The default minifying filter expects mip levels. With only level 0 uploaded, the texture
        // would be incomplete and its fetches would not return the texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        std::vector<uint8_t> texels;
        // A format or data size the driver does not accept leaves an error here, and the empty
        // result tells the caller. The texture is deleted on both paths.
        if (glGetError() == GL_NO_ERROR)
        {
            glViewport(0, 0, kSide, kSide);
            glUseProgram(program);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            texels.resize(size_t(kSide) * kSide * 4);
            // Rows of 32 RGBA texels are 128 bytes, a multiple of the default pack alignment of 4,
            // so the rows arrive without padding. Pixel row 0 was drawn from texel row 0, so
            // nothing needs flipping.
            glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        }
        glDeleteTextures(1, &texture);
        return texels;
    }
};

// The range is exclusive: 4 gives the 2-bit indices of a colour block, 8 the 3-bit indices of an
// alpha block.
std::array<uint8_t, 16> RandomIndices(std::mt19937& random, uint32_t range)
{
    std::array<uint8_t, 16> values;
    for (uint8_t& v : values)
        v = uint8_t(random() % range);
    return values;
}

// Each channel gets the same number of bits, so 4 gives 0 to 15 and 5 gives 0 to 31.
std::array<uint8_t, 3> RandomColour(std::mt19937& random, uint32_t bits)
{
    return {uint8_t(random() % (1u << bits)), uint8_t(random() % (1u << bits)),
            uint8_t(random() % (1u << bits))};
}

// One colour block of each kind in turn (individual, differential, T, H,
// planar), then raw random words, which reach every mode and corner. ETC1
// gets the first two kinds only: a word whose differential colour
// overflows is no ETC1 block (the driver's ETC1 path wraps it, ETC2 reads
// another mode).
Block8 ColourBlock(std::mt19937& random, int32_t i, bool etc1, bool punchThrough)
{
    // In punch-through blocks this bit says whether the block is opaque, so both values are tried.
    // In the other formats it selects the differential family, which the T, H and planar modes
    // also need, so it stays set.
    const bool bit33 = punchThrough ? (random() & 1) != 0 : true;
    const uint32_t indices = PackEtcIndices(RandomIndices(random, 4));
    switch (etc1 ? i % 2 : i % 6)
    {
    case 0:
        // With that bit taken as the opaque flag, punch-through has no individual mode, so its
        // turn goes to a differential block instead.
        if (!punchThrough)
            return BuildEtcIndividualBlock(RandomColour(random, 4), RandomColour(random, 4), random() % 8,
                                           random() % 8, (random() & 1) != 0, indices);
        [[fallthrough]];
    case 1:
    {
        std::array<uint8_t, 3> base = RandomColour(random, 5);
        std::array<int8_t, 3> delta;
        // Draws -4 to 3 and then limits it so that base plus delta stays within 0 to 31. Base 30
        // with a drawn 3 becomes 1, and base 2 with a drawn -4 becomes -2. An overflowing sum
        // would turn the block into a T, H or planar one.
        for (int32_t c = 0; c < 3; ++c)
            delta[size_t(c)] = int8_t(std::clamp(int32_t(random() % 8) - 4, -int32_t(base[size_t(c)]),
                                                 31 - int32_t(base[size_t(c)])));
        return BuildEtcDifferentialBlock(base, delta, random() % 8, random() % 8, (random() & 1) != 0,
                                         indices, bit33);
    }
    case 2:
        if (!etc1)
            return BuildEtc2TBlock(RandomColour(random, 4), RandomColour(random, 4), random() % 8, indices,
                                   bit33);
        break;
    case 3:
        return BuildEtc2HBlock(RandomColour(random, 4), RandomColour(random, 4), random() % 4, indices,
                               bit33);
    case 4:
    {
        // Planar colours have 6 bits of red, 7 of green and 6 of blue, hence the limits 64, 128
        // and 64.
        const std::array<uint8_t, 3> o = {uint8_t(random() % 64), uint8_t(random() % 128),
                                          uint8_t(random() % 64)};
        const std::array<uint8_t, 3> h = {uint8_t(random() % 64), uint8_t(random() % 128),
                                          uint8_t(random() % 64)};
        const std::array<uint8_t, 3> v = {uint8_t(random() % 64), uint8_t(random() % 128),
                                          uint8_t(random() % 64)};
        return BuildEtc2PlanarBlock(o, h, v, bit33);
    }
    default:
        break;
    }
    Block8 block;
    // Reached for every sixth block of the ETC2 formats. ETC1 alternates between cases 0 and 1 and
    // never gets here.
    for (uint8_t& byte : block)
        byte = uint8_t(random());
    return block;
}

// Builds the 64 blocks of one 32 x 32 level in row order. The generator starts from the seed
// alone, so the seed in a failure message leads back to the same data.
std::vector<uint8_t> Level(int32_t format, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> level;
    for (int32_t i = 0; i < (kSide / 4) * (kSide / 4); ++i)
    {
        if (format == kTexFormatETC2_RGBA8)
        {
            // Every fourth alpha block is raw random bytes, obtained by asking ColourBlock for
            // kind 5, which falls through to its default case. The others are built from a random
            // base, two 4-bit fields and 3-bit indices.
            const Block8 alpha = i % 4 == 3 ? ColourBlock(random, 5, false, false) // raw random
                                            : BuildEacBlock(uint8_t(random()), random() % 16, random() % 16,
                                                            RandomIndices(random, 8));
            // An RGBA8 block is 16 bytes with the alpha half first, so alpha must be appended
            // before colour. The other formats have only the 8 colour bytes.
            level.insert(level.end(), alpha.begin(), alpha.end());
        }
        const Block8 colour =
            ColourBlock(random, i, format == kTexFormatETC_RGB4, format == kTexFormatETC2_RGBA1);
        level.insert(level.end(), colour.begin(), colour.end());
    }
    return level;
}

TEST(ETCDecompressionMesa, OurDecodesEqualTheDriversTexelForTexel)
{
    MesaFetch mesa;
    ASSERT_TRUE(mesa.Start()) << "no ES 3 context";
    const struct
    {
        int32_t format;
        GLenum internalFormat;
        const char* extension;
    } formats[] = {
        {kTexFormatETC_RGB4, 0x8D64, "GL_OES_compressed_ETC1_RGB8_texture"},
        {kTexFormatETC2_RGB, GL_COMPRESSED_RGB8_ETC2, nullptr},
        {kTexFormatETC2_RGBA1, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, nullptr},
        {kTexFormatETC2_RGBA8, GL_COMPRESSED_RGBA8_ETC2_EAC, nullptr},
    };
    for (const auto& f : formats)
    {
        if (f.extension != nullptr && !mesa.HasExtension(f.extension))
        {
            // Records a failure but moves on, so that the remaining formats are still compared.
            ADD_FAILURE() << "the driver lacks " << f.extension;
            continue;
        }
        for (uint32_t seed : {1u, 2u, 3u})
        {
            const std::vector<uint8_t> level = Level(f.format, seed);
            ASSERT_EQ(level.size(), ComputeTextureLevelSize(kSide, kSide, f.format));
            const std::vector<uint8_t> expected = mesa.Texels(f.internalFormat, level);
            ASSERT_FALSE(expected.empty()) << "the driver refused format " << f.format;
            // Filled with a marker so that texels the decoder leaves unwritten show up as
            // mismatches instead of passing as zeros.
            std::vector<uint8_t> ours(expected.size(), 0xCD);
            ASSERT_TRUE(
                DecompressTextureImage(f.format, kSide, kSide, level.data(), kSide, kSide, ours.data()));
            int mismatches = 0;
            // Stops after eight mismatches per level, so that a broken mode does not flood the
            // log. All four channels are compared, so formats without alpha must decode to the
            // opaque alpha the driver returns.
            for (size_t i = 0; i < ours.size() && mismatches < 8; i += 4)
                if (std::memcmp(&ours[i], &expected[i], 4) != 0)
                {
                    ++mismatches;
                    // Texel 333 is column 13, row 10, which lies in block 2 * 8 + 3 = 19. For the
                    // ETC2 formats, that number modulo 6 tells which kind of colour block
                    // ColourBlock made: 19 gives 1, a differential one.
                    const size_t texel = i / 4, block = (texel / kSide / 4) * (kSide / 4) + texel % kSide / 4;
                    ADD_FAILURE() << "format " << f.format << " seed " << seed << " texel " << texel % kSide
                                  << "," << texel / kSide << " (block " << block << "): ours " << int(ours[i])
                                  << "," << int(ours[i + 1]) << "," << int(ours[i + 2]) << ","
                                  << int(ours[i + 3]) << ", Mesa's " << int(expected[i]) << ","
                                  << int(expected[i + 1]) << "," << int(expected[i + 2]) << ","
                                  << int(expected[i + 3]);
                }
        }
    }
}
} // namespace
