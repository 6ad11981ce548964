/*
 * Covers the life of a texture in the GLES layer: how many levels its storage gets, how it is
 * created, uploaded, read back and deleted, and how it is bound to units together with sampler
 * objects. The level table is plain arithmetic and needs no context; the other tests run on a
 * context of their own, at level 1 (ES 2) where the path without immutable storage matters.
 * Expected work is stated as lists of GL entry points, or by replacing one entry point to see its
 * arguments. Bindings are cached by the wrapper and, above it, by the records of TextureUnitsGLES,
 * so both layers must agree before a bind may be skipped.
 */
#include "Runtime/Graphics/Device/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/Device/GLES/TextureStorageGLES.h"
#include "Runtime/Graphics/Device/GLES/TextureUnitsGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Tests/Runtime/Graphics/Device/GLES/CountingGL.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

// An index into the table of format rows, not a GL enum or an engine format number.
constexpr int32_t kRowRGBA8 = 3;
constexpr int32_t kRowETC2 = 51;

// Inputs and expected result of one TextureStorageLevels call.
struct LevelCase
{
    const char* what;
    int32_t row;
    // Set on an otherwise untouched record, so a case shows the effect of its flags and row
    // number.
    uint32_t flags;
    // 2 stands for a 2D texture and 4 for a cube map, as in the wrapper's own calls.
    int32_t dimension;
    // The count asked for; it may be 0 or exceed the full chain, and the result is brought into
    // range.
    int32_t mipCount;
    // Used for width and height alike, with a depth of 1.
    int32_t size;
    int32_t levels;
};

class GLTextureLevels : public testing::TestWithParam<LevelCase>
{
};

TEST_P(GLTextureLevels, StopWhereTheFormatsBlocksStopShrinking)
{
    const LevelCase& c = GetParam();
    GLFormatRecord record;
    record.flags = c.flags;
    EXPECT_EQ(TextureStorageLevels(c.row, record, c.dimension, c.mipCount, c.size, c.size, 1), c.levels)
        << c.what;
}

// The count is the number of halvings that stay at or above the smallest size, plus one. From 256
// down to 16 that is 256, 128, 64, 32, 16, so 5; stopping at 8 gives 6. ETC2 from 64 stops at 4
// and gives 5, while RGBA8 goes on to 1 and gives 7. A request for 20 levels at size 256 is cut to
// 9. A texture of size 8, already below the limit of 16, still gets one level.
INSTANTIATE_TEST_SUITE_P(
    Cases, GLTextureLevels,
    testing::Values(LevelCase{"PVRTC 2-bit down to 16", 39, kGLFormatCompressed, 2, 9, 256, 5},
                    LevelCase{"PVRTC 2-bit sRGB alpha", 44, kGLFormatCompressed, 4, 9, 256, 5},
                    LevelCase{"PVRTC 4-bit 2D down to 8", 41, kGLFormatCompressed, 2, 9, 256, 6},
                    LevelCase{"PVRTC 4-bit cube down to 16", 46, kGLFormatCompressed, 4, 9, 256, 5},
                    LevelCase{"ETC2 down to 4", kRowETC2, kGLFormatCompressed | kGLFormatBlock4, 2, 7, 64, 5},
                    LevelCase{"RGBA8 whole chain", kRowRGBA8, kGLFormatImmutable, 2, 7, 64, 7},
                    LevelCase{"one level asked", kRowETC2, kGLFormatBlock4, 2, 1, 64, 1},
                    LevelCase{"no level asked counts as one", kRowRGBA8, 0, 2, 0, 64, 1},
                    LevelCase{"longer than the chain", kRowRGBA8, 0, 2, 20, 256, 9},
                    LevelCase{"smaller than the block tail", 39, kGLFormatCompressed, 2, 4, 8, 1}));

TEST(GLTextures, CreatedStorageHasTheComputedLevelsAndTheActiveBindingIsRestored)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t vertexArray = 0;
    gl.InvalidateGLState(0, vertexArray);
    // A unit other than 0 with a texture of its own makes it visible if creation moves the active
    // unit or fails to restore the binding.
    gl.SetActiveTexture(2);
    const uint32_t bound = gl.GenTexture();
    gl.BindTexture(bound, 2);
    struct Case
    {
        int32_t row;
        int32_t mipCount;
        int32_t levels;
    };
    for (const Case& c : {Case{kRowETC2, 7, 5}, Case{kRowRGBA8, 7, 7}, Case{kRowRGBA8, 1, 1}})
    {
        int32_t levels = 0;
        uint32_t texture = gl.CreateTexture(2, c.row, c.mipCount, 64, 64, 1, false, levels);
        EXPECT_EQ(levels, c.levels) << c.row;
        // CreateTexture has to bind the new texture to define its storage, then give the unit back
        // to the earlier one.
        EXPECT_EQ(gl.GetInteger(GL_TEXTURE_BINDING_2D), static_cast<int32_t>(bound));
        gl.BindTexture(texture, 2);
        // Asks the driver itself, so the returned count is checked against the storage that was
        // really allocated.
        GLint immutableLevels = 0;
        gl.gl.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &immutableLevels);
        EXPECT_EQ(immutableLevels, c.levels) << c.row;
        // The earlier texture has to be current again, so that the call below must bind the new
        // texture and then restore this one; that accounts for the two binds in its list.
        gl.BindTexture(bound, 2);
        {
            CountingGL counting(gl.gl);
            // Immutable storage cannot be defined twice. The wrapper therefore queries the
            // texture, makes no storage call and still returns the level count.
            EXPECT_EQ(gl.CreateTextureStorage(texture, 2, c.row, c.mipCount, 64, 64, 1, false), c.levels);
            EXPECT_EQ(counting.Take(), (Calls{"glBindTexture", "glGetTexParameteriv", "glBindTexture"}))
                << "existing immutable storage is left alone";
        }
        gl.DeleteTexture(texture);
    }
    EXPECT_EQ(gl.GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_EQ(gl.gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

uint32_t s_TexImageInternal = 0;
// Records the internal format and forwards nothing, so no image is defined in the driver while
// this is installed.
void GL_APIENTRY CaptureTexImage2D(GLenum, GLint, GLint internal, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                   const void*)
{
    s_TexImageInternal = static_cast<uint32_t>(internal);
}

TEST(GLTextures, OnLevelOneRGBA8IsCreatedWithTheUnsizedFormat)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(1));
    GLWrapperGLES& gl = *context.wrapper;
    // With texture storage available the creation would not need glTexImage2D, and the replacement
    // below would have nothing to capture.
    ASSERT_FALSE(context.caps.gles.hasTextureStorage);
    const auto original = gl.gl.TexImage2D;
    gl.gl.TexImage2D = CaptureTexImage2D;
    int32_t levels = 0;
    uint32_t texture = gl.CreateTexture(2, kRowRGBA8, 1, 16, 16, 1, false, levels);
    // Restored before the texture is deleted, so the rest of the test runs on the driver's own
    // function.
    gl.gl.TexImage2D = original;
    // ES 2 requires the internal format of glTexImage2D to equal the unsized pixel format, so the
    // sized GL_RGBA8 would be an error here.
    EXPECT_EQ(s_TexImageInternal, static_cast<uint32_t>(GL_RGBA));
    gl.DeleteTexture(texture);
}

// Each format row's image size against the engine's own size of the format
// the row serves, so that the two cannot drift apart.
TEST(GLTextures, CompressedImageBytesAgreeWithTheEngineFormatsTheyServe)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    const GLEnumTablesGLES& tables = context.wrapper->GetTables();
    // Counts the formats really compared, because the loop skips uncompressed ones and could
    // otherwise pass without checking anything.
    int32_t compared = 0;
    for (int32_t format = 0; format < kTextureFormatCount; ++format)
    {
        for (bool sRGB : {false, true})
        {
            const GLFormatRecord record = tables.GetFormatRecord(format, sRGB);
            if ((record.flags & kGLFormatCompressed) == 0)
                continue;
            ++compared;
            // The sizes include ones smaller than a block and ones that are no multiple of it,
            // where rounding up matters: with 4x4 blocks, 13x7 takes 4 by 2 blocks.
            for (auto [width, height] :
                 {std::pair{1, 1}, std::pair{13, 7}, std::pair{64, 64}, std::pair{3, 40}})
                EXPECT_EQ(uint64_t(CompressedImageBytes(record.internalFormat, width, height)),
                          ComputeTextureLevelSize(width, height, format))
                    << "format " << format << (sRGB ? " sRGB " : " ") << width << "x" << height;
        }
    }
    EXPECT_GE(compared, 30) << "every compressed family is looked at";
    // An uncompressed format has no compressed size, and a zero width has no blocks; both give 0.
    EXPECT_EQ(CompressedImageBytes(GL_RGBA8, 4, 4), 0);
    EXPECT_EQ(CompressedImageBytes(GL_ETC1_RGB8_OES, 0, 4), 0);
}

// GL ES 2 has no immutable storage: level 0 of a compressed texture is made
// by a compressed image call, which the driver refuses unless its size is
// the image's.
TEST(GLTextures, OnLevelOneCompressedStorageIsMadeWithoutAGLError)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(1));
    GLWrapperGLES& gl = *context.wrapper;
    GLint count = 0;
    gl.gl.GetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &count);
    // The count is clamped before the conversion, since a negative value would turn into a huge
    // size_t.
    std::vector<GLint> driverFormats(size_t(std::max(count, 0)));
    gl.gl.GetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, driverFormats.data());
    int32_t made = 0;
    for (int32_t row = 1; row < kGLFormatRowCount; ++row)
    {
        const GLFormatRecord record = gl.GetTables().GetRowRecord(row);
        // Rows the driver does not list are skipped, because it would refuse them whatever size
        // was passed.
        if ((record.flags & kGLFormatCompressed) == 0 ||
            std::find(driverFormats.begin(), driverFormats.end(), GLint(record.internalFormat)) ==
                driverFormats.end())
            continue;
        // The 2D case is not square, so mixing up width and height can show; cube faces must be
        // square, hence 8x8. The sides are multiples of 4.
        for (auto [dimension, width, height] : {std::tuple{2, 12, 20}, std::tuple{4, 8, 8}})
        {
            // GL can hold several error flags and returns one per call, so they are drained first;
            // a leftover would be blamed on the creation below.
            while (gl.gl.GetError() != GL_NO_ERROR)
            {
            }
            int32_t levels = 0;
            uint32_t texture = gl.CreateTexture(dimension, row, 1, width, height, 1, false, levels);
            EXPECT_EQ(gl.gl.GetError(), GLenum(GL_NO_ERROR)) << "row " << row << " dimension " << dimension;
            gl.DeleteTexture(texture);
            ++made;
        }
    }
    // Guards against a run in which the filter above skipped every row.
    EXPECT_GT(made, 0) << "the driver takes no compressed format of the table";
}

// Reads the RGBA8 texture's level 0 through a framebuffer.
std::vector<uint8_t> ReadTexture(GLWrapperGLES& gl, uint32_t texture, int32_t width, int32_t height)
{
    GLuint framebuffer = 0;
    gl.gl.GenFramebuffers(1, &framebuffer);
    // Both slots are bound because on ES 3 GL_FRAMEBUFFER attaches to the draw binding, while
    // glReadPixels reads from the read binding.
    gl.BindFramebuffer(0, framebuffer);
    gl.BindFramebuffer(1, framebuffer);
    gl.gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    gl.gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Unbinding through the wrapper before the raw delete keeps the cache from remembering a
    // framebuffer name that no longer exists.
    gl.BindFramebuffer(0, 0);
    gl.BindFramebuffer(1, 0);
    gl.gl.DeleteFramebuffers(1, &framebuffer);
    return pixels;
}

TEST(GLTextures, UploadsOfWholeLevelsAndSubRegionsReadBack)
{
    // Level 1 and level 4 create storage in different ways, and uploads must give the same pixels
    // on both.
    for (int32_t level : {1, 4})
    {
        GLTestContext context;
        ASSERT_TRUE(context.Start(level));
        GLWrapperGLES& gl = *context.wrapper;
        int32_t levels = 0;
        uint32_t texture = gl.CreateTexture(2, kRowRGBA8, 1, 2, 2, 1, false, levels);
        const std::vector<uint8_t> image = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        // UploadTextureImage is given no texture name and writes to the bound texture, so this
        // bind must come first. The sub-image call below names its texture.
        gl.BindTexture(texture, 2);
        gl.UploadTextureImage(2, -1, kRowRGBA8, 0, 2, 2, 1, 16, image.data());
        const std::vector<uint8_t> patch = {200, 201, 202, 203};
        gl.UploadTextureSubImage(texture, 2, kRowRGBA8, 0, 1, 1, 0, 1, 1, 1, 4, patch.data());
        std::vector<uint8_t> expected = image;
        // Pixel (1, 1) of a 2-pixel-wide RGBA8 image starts at byte (1 * 2 + 1) * 4 = 12.
        std::copy(patch.begin(), patch.end(), expected.begin() + 12);
        EXPECT_EQ(ReadTexture(gl, texture, 2, 2), expected) << "level " << level;
        gl.DeleteTexture(texture);
    }
}

TEST(GLTextures, RegionsGLCannotTakeAreRefusedWithoutAGLCall)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    const uint8_t pixels[16] = {};
    ConsoleCapture console;
    CountingGL counting(gl.gl);
    // The four uploads are wrong in one way apiece: a negative x, a negative width, a negative
    // level and a negative byte count. A driver call for any of them would show up in the counted
    // list.
    gl.UploadTextureSubImage(1, 2, kRowRGBA8, 0, -1, 0, 0, 1, 1, 1, 4, pixels);
    gl.UploadTextureSubImage(1, 2, kRowRGBA8, 0, 0, 0, 0, -2, 1, 1, 4, pixels);
    gl.UploadTextureImage(2, -1, kRowRGBA8, -1, 1, 1, 1, 4, pixels);
    gl.UploadTextureImage(2, -1, kRowETC2, 0, 4, 4, 1, -8, pixels);
    // Starts at a value that creation must overwrite, so the 0 below proves that the failure was
    // reported through the argument.
    int32_t levels = 7;
    gl.CreateTexture(2, kRowRGBA8, 1, 0, 16, 1, false, levels);
    EXPECT_EQ(levels, 0);
    // The texture name is generated before the size is checked, so this one call remains; no bind
    // or storage call follows for a width of 0.
    EXPECT_EQ(counting.Take(), Calls{"glGenTextures"});
    EXPECT_NE(console.Text().find("ERROR: UploadTextureSubImage: invalid texture region"), std::string::npos);
    EXPECT_NE(console.Text().find("ERROR: CreateTextureStorage: invalid texture size 0x16x1"),
              std::string::npos);
}

TEST(GLTextures, DeletingATextureUnbindsItFromEachUnitKeepingDimensionsAndTheActiveUnit)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t vertexArray = 0;
    gl.InvalidateGLState(0, vertexArray);
    int32_t levels = 0;
    uint32_t flat = gl.CreateTexture(2, kRowRGBA8, 1, 4, 4, 1, false, levels);
    uint32_t cube = gl.CreateTexture(4, kRowRGBA8, 1, 4, 4, 1, false, levels);
    gl.BindTextureOnUnit(0, flat, 2);
    gl.BindTextureOnUnit(3, cube, 4);
    gl.BindTextureOnUnit(5, flat, 2);
    // The active unit holds neither texture, so deletion has to visit other units and then return
    // here.
    gl.SetActiveTexture(1);
    gl.DeleteTexture(cube);
    // The wrapper clears the caller's variable too, so the deleted name cannot be passed on by
    // mistake.
    EXPECT_EQ(cube, GLWrapperGLES::kUnknown);
    gl.DeleteTexture(flat);
    EXPECT_EQ(gl.GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    for (int32_t unit : {0, 3, 5})
    {
        EXPECT_EQ(gl.GetTextureOnUnit(unit), 0u) << unit;
        // A raw call, needed because the binding queries below answer for the active unit; the
        // cache still believes unit 1 is active.
        gl.gl.ActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(gl.GetInteger(GL_TEXTURE_BINDING_2D), 0) << unit;
        EXPECT_EQ(gl.GetInteger(GL_TEXTURE_BINDING_CUBE_MAP), 0) << unit;
    }
    // Brings GL back to the unit the cache has recorded, so the count below starts from a
    // consistent state.
    gl.gl.ActiveTexture(GL_TEXTURE1);
    CountingGL counting(gl.gl);
    // The unit must change, but the bind is skipped: the record kept dimension 4 with texture 0.
    // Had the dimension been lost, a glBindTexture would follow.
    gl.BindTextureOnUnit(3, 0, 4);
    EXPECT_EQ(counting.Take(), Calls{"glActiveTexture"}) << "unit 3 holds cube texture 0 in the cache";
}

using UnitStep = std::function<void(TextureUnitsGLES&, GLWrapperGLES&, const uint32_t* t)>;

// Like a setter case, but its steps also get the unit records and an array `t` of two ready
// textures.
struct UnitCase
{
    const char* what;
    // Null when the case starts from empty records.
    UnitStep prepare;
    UnitStep act;
    Calls calls;
};

class GLTextureUnits : public testing::TestWithParam<UnitCase>
{
};

// The records and the wrapper are both new for each case, so a sampler kind is made during the
// counted step unless `prepare` already used it.
TEST_P(GLTextureUnits, BindOnlyWhatTheRecordsDoNotShow)
{
    const UnitCase& c = GetParam();
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    ASSERT_TRUE(context.caps.hasComputeShaders);
    uint32_t vertexArray = 0;
    gl.InvalidateGLState(0, vertexArray);
    TextureUnitsGLES units;
    int32_t levels = 0;
    // Created before counting starts, so their creation calls stay out of the expected lists.
    uint32_t textures[2] = {gl.CreateTexture(2, kRowRGBA8, 1, 4, 4, 1, false, levels),
                            gl.CreateTexture(2, kRowRGBA8, 1, 4, 4, 1, false, levels)};
    if (c.prepare)
        c.prepare(units, gl, textures);
    {
        CountingGL counting(gl.gl);
        c.act(units, gl, textures);
        // The list is taken before the cleanup below, whose delete calls are therefore not part of
        // it.
        EXPECT_EQ(counting.Take(), c.calls) << c.what;
    }
    // Sampler objects belong to the unit records, which need the wrapper to delete them, so this
    // is done while the context is still alive.
    units.DeleteSamplers(gl);
    gl.DeleteTexture(textures[0]);
    gl.DeleteTexture(textures[1]);
}

// Making a sampler object costs one generate call and five parameter calls, spent the first time a
// kind is used.
const Calls kSamplerMade = {"glGenSamplers",       "glSamplerParameteri", "glSamplerParameteri",
                            "glSamplerParameteri", "glSamplerParameteri", "glSamplerParameteri"};

// Works on a copy of `first`: the six sampler calls followed by a sampler bind and a texture bind
// make eight names.
Calls Then(Calls first, const Calls& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// The last argument of SetTextureOnUnit picks the sampler kind, where 4 means no sampler object
// and so adds no sampler call on a fresh unit. Kinds 1 and 3 use one: its first use creates it,
// and a second unit with the same kind just binds it. Switching unit 0 from kind 1 to 4 with the
// same texture changes the sampler binding alone. Unit 32 lies past the table and is ignored
// without a GL call.
INSTANTIATE_TEST_SUITE_P(
    Cases, GLTextureUnits,
    testing::Values(UnitCase{"first bind on a unit",
                             nullptr,
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 0, 4); },
                             {"glBindTexture"}},
                    UnitCase{"the same again",
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 0, 4); },
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 0, 4); },
                             {}},
                    UnitCase{"another unit",
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 0, 4); },
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 2, 4); },
                             {"glActiveTexture", "glBindTexture"}},
                    UnitCase{"a sampler kind made once and shared",
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 0, 3); },
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[1], 2, 1, 3); },
                             {"glActiveTexture", "glBindSampler", "glBindTexture"}},
                    UnitCase{"a new sampler kind", nullptr,
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 0, 1); },
                             Then(kSamplerMade, {"glBindSampler", "glBindTexture"})},
                    UnitCase{"back to no sampler object",
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 0, 1); },
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 0, 4); },
                             {"glBindSampler"}},
                    UnitCase{"a texture bound behind the records' back is replaced",
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             {
                                 u.SetTextureOnUnit(gl, t[0], 2, 0, 4);
                                 u.SetTextureOnUnit(gl, t[1], 2, 1, 4);
                                 // Goes past the records, which still show t[0] on unit 0.
                                 // Comparing with them alone would skip the bind in `act`, so the
                                 // wrapper's binding has to be consulted too. This call also
                                 // leaves unit 0 active, which is why no glActiveTexture is
                                 // expected.
                                 gl.BindTextureOnUnit(0, t[1], 2);
                             },
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 0, 4); },
                             {"glBindTexture"}},
                    UnitCase{"a unit outside the table",
                             nullptr,
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 32, 4); },
                             {}},
                    UnitCase{"after a reset the unit binds again",
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             {
                                 u.SetTextureOnUnit(gl, t[0], 2, 0, 4);
                                 // Clears the unit records, while the invalidation below resets
                                 // the wrapper's cached bindings. With both layers back at their
                                 // start, the same request must bind again, on unit 0, which is
                                 // already active.
                                 u.ResetAll();
                                 uint32_t vertexArray = 0;
                                 gl.InvalidateGLState(0, vertexArray);
                             },
                             [](TextureUnitsGLES& u, GLWrapperGLES& gl, const uint32_t* t)
                             { u.SetTextureOnUnit(gl, t[0], 2, 0, 4); },
                             {"glBindTexture"}}));
} // namespace
