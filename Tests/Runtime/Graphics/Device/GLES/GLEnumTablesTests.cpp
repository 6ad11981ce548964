/*
 * Checks how the GLES enum tables turn engine format and state codes into GL constants, and what
 * they answer for codes they do not cover. Tests set capabilities, call Fill with a level and then
 * read rows or records, because the records depend on both. Row numbers depend on the requested
 * code and sRGB flag, while a row's contents change with the device. Row 0 stands for no format
 * and reads as an all-zero record, and constant lookups answer kGLNoValue instead.
 */
#include "Runtime/Graphics/Device/GLES/GLEntryPointsGLES.h"
#include "Runtime/Graphics/Device/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{
// One lookup and the row and record it must give. A null configure leaves the capabilities at
// their defaults.
struct FormatCase
{
    const char* what;
    int32_t level;
    std::function<void(GraphicsCaps&)> configure;
    int32_t textureFormat;
    bool sRGB;
    int32_t row;
    uint32_t internalFormat, pixelFormat, flags, swizzle;
};

class GLFormatRows : public testing::TestWithParam<FormatCase>
{
};

// Row and record are checked separately because they can disagree about sRGB: without sRGB
// support, code 4 still gives row 4, but that row then holds GL_RGBA8.
TEST_P(GLFormatRows, ResolveForTheDevice)
{
    const FormatCase& c = GetParam();
    SCOPED_TRACE(c.what);
    GraphicsCaps caps;
    if (c.configure)
        c.configure(caps);
    GLEnumTablesGLES tables;
    // Fill reads the capabilities, so they have to be configured before this call.
    tables.Fill(caps, c.level);
    EXPECT_EQ(tables.GetFormatRow(c.textureFormat, c.sRGB), c.row);
    const GLFormatRecord record = tables.GetFormatRecord(c.textureFormat, c.sRGB);
    EXPECT_EQ(record.internalFormat, c.internalFormat);
    EXPECT_EQ(record.pixelFormat, c.pixelFormat);
    EXPECT_EQ(record.flags, c.flags);
    EXPECT_EQ(record.swizzle, c.swizzle);
}

// With texture storage the expected records carry kGLFormatImmutable; without it they do not.
void Storage(GraphicsCaps& caps)
{
    caps.gles.hasTextureStorage = true;
}
void StorageAndSRGB(GraphicsCaps& caps)
{
    caps.gles.hasTextureStorage = true;
    caps.gles.hasSRGB = true;
}
// With this swizzle mode, alpha textures are stored as GL_R8 and read as GL_RED, where the default
// is GL_ALPHA.
void Swizzle(GraphicsCaps& caps)
{
    caps.gles.hasTextureStorage = true;
    caps.gles.textureSwizzleMode = 2;
}

// ETC1 shows all inputs at work. Code 34 at level 1 gives row 49 with GL_ETC1_RGB8_OES. At level 2
// with the sRGB flag it gives row 50 with GL_COMPRESSED_SRGB8_ETC2 and the immutable flag. Half
// float, code 15, has no sRGB partner and stays in row 19 even when sRGB is requested. The last
// four cases cover a gap in the codes and values outside the table, which all end in row 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, GLFormatRows,
    testing::Values(FormatCase{"RGBA32 unsized on ES 2 without storage", 1, nullptr, 4, false, 3, GL_RGBA8,
                               GL_RGBA, 0, 4},
                    FormatCase{"RGBA32 sized and immutable on ES 3", 2, Storage, 4, false, 3, GL_RGBA8,
                               GL_RGBA, kGLFormatImmutable, 4},
                    FormatCase{"RGBA32 in sRGB", 2, StorageAndSRGB, 4, true, 4, GL_SRGB8_ALPHA8, GL_RGBA,
                               kGLFormatImmutable, 4},
                    FormatCase{"sRGB without sRGB support stays linear", 2, Storage, 4, true, 4, GL_RGBA8,
                               GL_RGBA, kGLFormatImmutable, 4},
                    FormatCase{"half float has no sRGB row", 2, StorageAndSRGB, 15, true, 19, GL_R16F, GL_RED,
                               kGLFormatImmutable | kGLFormatFloat16, 1},
                    FormatCase{"alpha as red with swizzling", 2, Swizzle, 1, false, 13, GL_R8, GL_RED,
                               kGLFormatImmutable, 7},
                    FormatCase{"alpha without swizzling", 1, nullptr, 1, false, 13, GL_ALPHA, GL_ALPHA, 0, 7},
                    FormatCase{"ETC1 on ES 2", 1, nullptr, 34, false, 49, GL_ETC1_RGB8_OES, 0,
                               kGLFormatCompressed | kGLFormatBlock4, 3},
                    FormatCase{"ETC1 as ETC2 on ES 3", 2, Storage, 34, true, 50, GL_COMPRESSED_SRGB8_ETC2, 0,
                               kGLFormatCompressed | kGLFormatBlock4 | kGLFormatImmutable, 3},
                    FormatCase{"unlisted code is no format", 2, Storage, 21, false, 0, 0, 0, 0, 0},
                    FormatCase{"negative code is no format", 2, Storage, -1, false, 0, 0, 0, 0, 0},
                    FormatCase{"code past the table is no format", 2, Storage, kTextureFormatCount, true, 0,
                               0, 0, 0, 0},
                    FormatCase{"huge code is no format", 2, Storage, 1 << 30, false, 0, 0, 0, 0, 0}));

TEST(GLEnumTables, RenderTextureFormatWithoutGLFormatIsUnsupportedAndReadsNoRow)
{
    GraphicsCaps caps;
    GLEnumTablesGLES tables;
    tables.Fill(caps, 2);
    // Two answers mean that there is no GL format: -1 for code 21, and 0 for code 22 and for codes
    // outside the table.
    struct
    {
        int32_t format;
        int32_t row;
    } cases[] = {{0, 3}, {2, 21}, {20, 7}, {21, -1}, {22, 0}, {-5, 0}, {1000, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(tables.GetRenderTextureFormatRow(c.format, false), c.row);
        // Both of those answers must lead to an empty record, so -1 must not be used as an index.
        if (c.row <= 0)
        {
            EXPECT_EQ(tables.GetRenderTextureFormatRecord(c.format, false).internalFormat, 0u);
        }
    }
    EXPECT_EQ(tables.GetRenderTextureFormatRow(0, true), 4);
    EXPECT_EQ(tables.GetRenderTextureFormatRow(21, true), -1);
    // The row just before the table and the one just past it are the nearest invalid indices.
    EXPECT_EQ(tables.GetRowRecord(-1).internalFormat, 0u);
    EXPECT_EQ(tables.GetRowRecord(kGLFormatRowCount).internalFormat, 0u);
    EXPECT_EQ(tables.GetDepthFormatRow(2), 30);
    EXPECT_EQ(tables.GetDepthFormatRow(3), 0);
}

// Runs without Fill, so these constants must be present from construction.
TEST(GLEnumTables, ConstantLookupsOutsideTheirTablesAnswerNoValue)
{
    GLEnumTablesGLES tables;
    EXPECT_EQ(tables.ComparisonFunction(0), static_cast<uint32_t>(GL_ALWAYS));
    EXPECT_EQ(tables.ComparisonFunction(9), kGLNoValue);
    EXPECT_EQ(tables.BlendEquation(35), static_cast<uint32_t>(GL_HSL_LUMINOSITY_KHR));
    // Blend equation codes have a gap: 5 lies inside it, 35 is the last valid code and 36 is past
    // the end.
    EXPECT_EQ(tables.BlendEquation(5), kGLNoValue);
    EXPECT_EQ(tables.BlendEquation(36), kGLNoValue);
    EXPECT_EQ(tables.Capability(-1), kGLNoValue);
    EXPECT_EQ(tables.Capability(kGLCapabilityCount), kGLNoValue);
    EXPECT_EQ(tables.Topology(2), kGLNoValue);
    EXPECT_EQ(tables.BufferTarget(14), kGLNoValue);
    EXPECT_EQ(tables.TextureTarget(3), kGLNoValue); // no 3D textures before Fill
    EXPECT_EQ(tables.StageIndexFromGLType(GL_FRAGMENT_SHADER), 4u);
    EXPECT_EQ(tables.StageIndexFromGLType(GL_TEXTURE_2D), kGLNoValue);
}

TEST(GLEnumTables, FramebufferTargetsSplitOnlyWithMultisampleResolve)
{
    GraphicsCaps caps;
    GLEnumTablesGLES tables;
    tables.Fill(caps, 1);
    EXPECT_EQ(tables.FramebufferTarget(1), static_cast<uint32_t>(GL_FRAMEBUFFER));
    caps.gles.hasMultisampleResolve = true;
    // Filling the same tables again must replace the earlier target, so index 1 changes from
    // GL_FRAMEBUFFER to GL_READ_FRAMEBUFFER.
    tables.Fill(caps, 2);
    EXPECT_EQ(tables.FramebufferTarget(0), static_cast<uint32_t>(GL_DRAW_FRAMEBUFFER));
    EXPECT_EQ(tables.FramebufferTarget(1), static_cast<uint32_t>(GL_READ_FRAMEBUFFER));
}

// The lookup is static and needs no filled tables. Row 3 is both the true row of GL_RGBA8 and the
// answer for a format that is not found, so a result of 3 does not prove a match.
// GL_COMPRESSED_SRGB8_ETC2 gives 3 as well, although Fill can place it in row 50.
TEST(GLEnumTables, GLFormatsMapBackToTheirRowsAndUnknownOnesToRGBA)
{
    struct
    {
        uint32_t format;
        int32_t row;
    } cases[] = {{GL_RGB565, 15}, {GL_DEPTH24_STENCIL8, 30},     {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12, 72},
                 {GL_RGBA8, 3},   {GL_COMPRESSED_SRGB8_ETC2, 3}, {0x12345678, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(GLEnumTablesGLES::FormatRowFromGLFormat(c.format), c.row) << std::hex << c.format;
}
} // namespace

namespace
{
// The answer follows the format stored in the row, not the row number: row 4 is linear until Fill
// has seen hasSRGB.
TEST(GLEnumTables, OnlyRowsStoredInAnSRGBFormatCountAsSRGB)
{
    GraphicsCaps caps;
    caps.gles.hasTextureStorage = true;
    GLEnumTablesGLES tables;
    tables.Fill(caps, 2);
    EXPECT_FALSE(tables.IsSRGBRow(4)) << "without sRGB support the sRGB row is linear RGBA8";
    caps.gles.hasSRGB = true;
    tables.Fill(caps, 2);
    // Row 0 and the indices on either side of the table must answer false.
    for (auto [row, sRGB] :
         {std::pair{3, false}, std::pair{4, true}, std::pair{10, true}, std::pair{21, false},
          std::pair{0, false}, std::pair{-1, false}, std::pair{kGLFormatRowCount, false}})
        EXPECT_EQ(tables.IsSRGBRow(row), sRGB) << "row " << row;
    // The sRGB capability is still set here, so only the lower level makes row 50 linear.
    tables.Fill(caps, 1);
    EXPECT_FALSE(tables.IsSRGBRow(50)) << "ETC1 has no sRGB form on ES 2";
}
} // namespace
