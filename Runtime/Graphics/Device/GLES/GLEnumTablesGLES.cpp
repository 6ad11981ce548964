/*
 * Translates small integer codes into the constants that GL calls take, by indexing arrays whose
 * order is the contract with the callers. Many lookups read fixed tables, but pixel formats,
 * framebuffer targets, texture targets and vertex formats depend on the context, so Fill has to
 * run with the detected capabilities before their answers are final. A format lookup takes two
 * steps: a texture, render-texture or depth code gives a row number, possibly moved to an sRGB
 * row, and the row number gives a record from the filled table. Codes out of range give a marker
 * or a default instead of reading outside an array.
 */
#include "Runtime/Graphics/Device/GLES/GLEnumTablesGLES.h"

#include "Runtime/Graphics/Device/GLES/GLEntryPointsGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <iterator>

namespace
{
// The array comes in by reference, so its length is deduced and a lookup cannot be given a wrong
// one. In this template N is that length; below it N is the no-value marker.
template <typename T, size_t N> T At(const T (&table)[N], int32_t index, T outside)
{
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : outside;
}

// Stands both for holes in the tables and for an index out of range, so a caller cannot tell the
// two apart and has to test for it before passing the result to GL.
constexpr uint32_t N = kGLNoValue;

// Index 0 and index 8 both give GL_ALWAYS; 4 gives GL_LEQUAL. The order is the callers' numbering,
// not that of the GL constants.
const uint32_t kComparison[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const uint32_t kStencilOp[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                               GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
// The order is irregular: 4 is one minus destination color, 5 source alpha and 6 one minus source
// color. Sorting the rows by name would silently change blending.
const uint32_t kBlendFactor[] = {GL_ZERO,
                                 GL_ONE,
                                 GL_DST_COLOR,
                                 GL_SRC_COLOR,
                                 GL_ONE_MINUS_DST_COLOR,
                                 GL_SRC_ALPHA,
                                 GL_ONE_MINUS_SRC_COLOR,
                                 GL_DST_ALPHA,
                                 GL_ONE_MINUS_DST_ALPHA,
                                 GL_SRC_ALPHA_SATURATE,
                                 GL_ONE_MINUS_SRC_ALPHA};
// 5 to 20 are the logical operations, which GL ES has no equation for.
const uint32_t kBlendEquation[] = {GL_FUNC_ADD,
                                   GL_FUNC_SUBTRACT,
                                   GL_FUNC_REVERSE_SUBTRACT,
                                   GL_MIN,
                                   GL_MAX,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   N,
                                   GL_MULTIPLY_KHR,
                                   GL_SCREEN_KHR,
                                   GL_OVERLAY_KHR,
                                   GL_DARKEN_KHR,
                                   GL_LIGHTEN_KHR,
                                   GL_COLORDODGE_KHR,
                                   GL_COLORBURN_KHR,
                                   GL_HARDLIGHT_KHR,
                                   GL_SOFTLIGHT_KHR,
                                   GL_DIFFERENCE_KHR,
                                   GL_EXCLUSION_KHR,
                                   GL_HSL_HUE_KHR,
                                   GL_HSL_SATURATION_KHR,
                                   GL_HSL_COLOR_KHR,
                                   GL_HSL_LUMINOSITY_KHR};
// Five basic equations, sixteen holes and fifteen advanced ones make 36, which puts
// GL_MULTIPLY_KHR at 21. A lost hole would shift the advanced equations by one, and this check
// catches it.
static_assert(std::size(kBlendEquation) == 36);
const uint32_t kShaderStage[] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                 GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
const uint32_t kTopology[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, N, GL_LINES, GL_LINE_STRIP, GL_POINTS};
// Color attachment i sits at index i + 3, so attachment 7 is index 10 and 11 is already out of
// range.
const uint32_t kColorBuffer[] = {GL_NONE,
                                 N,
                                 GL_BACK,
                                 GL_COLOR_ATTACHMENT0,
                                 GL_COLOR_ATTACHMENT1,
                                 GL_COLOR_ATTACHMENT2,
                                 GL_COLOR_ATTACHMENT3,
                                 GL_COLOR_ATTACHMENT4,
                                 GL_COLOR_ATTACHMENT5,
                                 GL_COLOR_ATTACHMENT6,
                                 GL_COLOR_ATTACHMENT7};
// The first index tells whether mipmaps are used. Filter 2 blends between mip levels, so it has a
// value in the second row only; without mipmaps it gives the no-value marker.
const uint32_t kMinFilter[2][3] = {
    {GL_NEAREST, GL_LINEAR, N},
    {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
const uint32_t kMagFilter[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const uint32_t kWrapMode[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
const uint32_t kBlitMask[] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                              GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
// ES and desktop switches share one numbering. A constant returned from here does not mean that
// the context accepts it; that depends on the API level and extensions.
const uint32_t kCapability[] = {GL_BLEND,
                                GL_COLOR_LOGIC_OP,
                                GL_CULL_FACE,
                                GL_DEBUG_OUTPUT,
                                GL_DEBUG_OUTPUT_SYNCHRONOUS,
                                GL_DEPTH_CLAMP,
                                GL_DEPTH_TEST,
                                GL_DITHER,
                                GL_FRAMEBUFFER_SRGB,
                                GL_LINE_SMOOTH,
                                GL_MULTISAMPLE,
                                GL_POLYGON_OFFSET_FILL,
                                GL_POLYGON_OFFSET_LINE,
                                GL_POLYGON_OFFSET_POINT,
                                GL_POLYGON_SMOOTH,
                                GL_PRIMITIVE_RESTART,
                                GL_PRIMITIVE_RESTART_FIXED_INDEX,
                                GL_RASTERIZER_DISCARD,
                                GL_SAMPLE_ALPHA_TO_COVERAGE,
                                GL_SAMPLE_ALPHA_TO_ONE,
                                GL_SAMPLE_COVERAGE,
                                GL_SAMPLE_SHADING,
                                GL_SAMPLE_MASK,
                                GL_SCISSOR_TEST,
                                GL_STENCIL_TEST,
                                GL_TEXTURE_CUBE_MAP_SEAMLESS,
                                GL_PROGRAM_POINT_SIZE};
static_assert(std::size(kCapability) == kGLCapabilityCount);
// Each entry is a single bit, so several results can be joined with OR for one glMemoryBarrier
// call, as long as none is the no-value marker.
const uint32_t kMemoryBarrier[] = {
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,       GL_UNIFORM_BARRIER_BIT,
    GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
    GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,      GL_BUFFER_UPDATE_BARRIER_BIT,
    GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT,  GL_ATOMIC_COUNTER_BARRIER_BIT,
    GL_SHADER_STORAGE_BARRIER_BIT};
// Each entry names the sources of the red, green, blue and alpha that a shader reads. Index 4 is
// the identity, 6 swaps red and blue, and 7 takes alpha from the red channel, for alpha textures
// stored as red.
const GLSwizzle kSwizzle[] = {{GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE},   {GL_RED, GL_ZERO, GL_ZERO, GL_ONE},
                              {GL_RED, GL_GREEN, GL_ZERO, GL_ONE},   {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
                              {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
                              {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},
                              {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE}};
const uint32_t kBufferTarget[] = {GL_ELEMENT_ARRAY_BUFFER,     GL_ARRAY_BUFFER,
                                  GL_COPY_WRITE_BUFFER,        GL_COPY_READ_BUFFER,
                                  GL_PIXEL_PACK_BUFFER,        GL_PIXEL_UNPACK_BUFFER,
                                  GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
                                  GL_PARAMETER_BUFFER_ARB,     GL_QUERY_BUFFER,
                                  GL_UNIFORM_BUFFER,           GL_TRANSFORM_FEEDBACK_BUFFER,
                                  GL_SHADER_STORAGE_BUFFER,    GL_ATOMIC_COUNTER_BUFFER};
static_assert(std::size(kBufferTarget) == kGLBufferTargetCount);
// The values of the EXT debug-label extension: labels use its functions.
const uint32_t kObjectLabelKind[] = {GL_BUFFER_OBJECT_EXT,
                                     GL_SHADER_OBJECT_EXT,
                                     GL_PROGRAM_OBJECT_EXT,
                                     GL_VERTEX_ARRAY_OBJECT_EXT,
                                     GL_QUERY_OBJECT_EXT,
                                     GL_PROGRAM_PIPELINE_OBJECT_EXT,
                                     GL_TRANSFORM_FEEDBACK,
                                     GL_SAMPLER,
                                     GL_TEXTURE,
                                     GL_RENDERBUFFER,
                                     GL_FRAMEBUFFER};

// Texture format code → row; codes not listed are row 0.
const int32_t kTextureFormatRow[kTextureFormatCount] = {
    0,  13, 18, 1,  3,  9,  25, 15, 5,  14, 33, 35, 37, 17, 7,  19, 20, 21, 22, 23, 25,
    0,  0,  24, 0,  0,  0,  0,  0,  0,  39, 43, 41, 45, 49, 47, 48, 0,  0,  0,  0,  57,
    58, 59, 60, 51, 53, 55, 61, 63, 65, 67, 69, 71, 61, 63, 65, 67, 69, 71, 0,  0};
// Render-texture format code → row; -1 has no GL format.
const int32_t kRenderTextureFormatRow[kRenderTextureFormatCount] = {
    3, 0, 21, 0, 15, 17, 16, 0, 11, 0, 0, 25, 23, 20, 22, 19, 12, 28, 27, 26, 7, -1};
const int32_t kDepthFormatRow[kDepthFormatCount] = {0, 29, 30};

// The rows whose sRGB counterpart is another row.
struct SRGBPair
{
    // Both are indexes into the table FillRows builds; moving a row there means changing the
    // pairs, the code tables above and the inverse list below.
    int32_t row, sRGBRow;
};
// In each pair the sRGB row directly follows its linear one, but not every row has a partner: 11,
// 47 and 57 have none.
const SRGBPair kSRGBPairs[] = {{1, 2},   {3, 4},   {5, 6},   {7, 8},   {9, 10},  {33, 34}, {35, 36}, {37, 38},
                               {39, 40}, {41, 42}, {43, 44}, {45, 46}, {49, 50}, {51, 52}, {53, 54}, {55, 56},
                               {61, 62}, {63, 64}, {65, 66}, {67, 68}, {69, 70}, {71, 72}};

bool IsDesktop(int32_t level)
{
    return level >= 6 && level <= 13;
}

// Builds every row from the capabilities and the level, then copies them out. The array at rows
// must hold kGLFormatRowCount records; earlier contents are overwritten, so a second call with
// other capabilities leaves nothing stale.
void FillRows(GLFormatRecord* rows, const GraphicsCaps& caps, int32_t level)
{
    const GraphicsCapsGLES& gles = caps.gles;
    // ES 2 has glTexImage2D take an unsized internal format equal to the pixel format, while
    // glTexStorage2D accepts sized ones only. So the values chosen by this flag are unsized, such
    // as GL_RGBA, at level 1 without texture storage, and sized, such as GL_RGBA8, otherwise.
    const bool sized = !(level == 1 && !gles.hasTextureStorage);
    // Added to the flags of a row when textures can be allocated with immutable storage; without
    // that support it is zero and adds nothing.
    const uint32_t imm = gles.hasTextureStorage ? static_cast<uint32_t>(kGLFormatImmutable) : 0u;
    const uint32_t rgbaX = sized ? GL_RGBA8 : GL_RGBA;
    const uint32_t rgbX = sized ? GL_RGB8 : GL_RGB;
    // Three outcomes: GL_SRGB8 when sized, GL_SRGB_EXT when unsized, and the linear format when
    // sRGB is not supported, so an sRGB request still gets a format, without the conversion.
    const uint32_t srgbI = gles.hasSRGB ? (sized ? GL_SRGB8 : GL_SRGB_EXT) : rgbX;
    // The unsized extension format has to be given as both internal format and pixel format; the
    // sized one is paired with plain GL_RGB.
    const uint32_t srgbF = gles.hasSRGB ? (sized ? GL_RGB : GL_SRGB_EXT) : GL_RGB;
    const uint32_t srgbaI = gles.hasSRGB ? (sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT) : rgbaX;
    const uint32_t srgbaF = gles.hasSRGB ? (sized ? GL_RGBA : GL_SRGB_ALPHA_EXT) : GL_RGBA;
    const uint32_t argbSRGB = sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT;
    uint32_t bgraInternal = rgbaX;
    uint32_t bgraPixel = GL_RGBA;
    // In mode 1 blue-first pixels are uploaded directly, so the pixel format is GL_BGRA_EXT. In
    // other modes the bytes go up as RGBA.
    if (gles.textureSwizzleMode == 1)
    {
        // Desktop GL stores such pixels as GL_RGBA8. On ES, immutable storage needs the sized
        // GL_BGRA8_EXT, and glTexImage2D needs the internal format to equal the pixel format.
        bgraInternal = IsDesktop(level) ? GL_RGBA8 : (gles.hasTextureStorage ? GL_BGRA8_EXT : GL_BGRA_EXT);
        bgraPixel = GL_BGRA_EXT;
    }
    // Mode 2 keeps alpha textures in a red texture; entry 7 of kSwizzle moves red back to alpha.
    const bool alphaAsRed = gles.textureSwizzleMode == 2;
    const uint32_t alphaFlags = level != 1 && gles.hasTextureStorage && gles.textureSwizzleMode != 0
                                    ? static_cast<uint32_t>(kGLFormatImmutable)
                                    : 0u;
    const uint32_t half = level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    const uint32_t d16 = gles.hasNVDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    // Only the internal format, pixel format and type of ds reach the table; row 30 sets its own
    // flags.
    GLFormatRecord ds{GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 0, 4};
    // Without packed depth-stencil the format becomes depth alone, 24 bits when available and
    // otherwise the 16-bit format chosen above, with the type changed to match.
    if (!gles.hasPackedDepthStencilExt)
        ds = {gles.hasDepth24 ? static_cast<uint32_t>(GL_DEPTH_COMPONENT24) : d16, GL_DEPTH_COMPONENT,
              gles.hasDepth24 ? static_cast<uint32_t>(GL_UNSIGNED_INT) : GL_UNSIGNED_SHORT, 0, 4};
    const uint32_t compressed = imm | kGLFormatCompressed;
    const uint32_t etcFlags = kGLFormatCompressed | kGLFormatBlock4 | imm;
    // When this is false, the sRGB S3TC rows repeat the linear format, which IsSRGBRow reports as
    // not sRGB. The PVRTC rows work the same way.
    const bool s3tcSRGB = gles.hasSRGBCompressed;
    const bool pvrtcSRGB = gles.hasPVRTCsRGB;
    // ES 2 has no ETC2, so rows 49 and 50 use ETC1 at level 1. ETC2 decoders read ETC1 data, which
    // lets the other levels load the same blocks as GL_COMPRESSED_RGB8_ETC2.
    const uint32_t etcRGB = level == 1 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2;
    const uint32_t etcSRGB = level == 1 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_SRGB8_ETC2;

    // The position of a row is its number, used by the code tables, the sRGB pairs and
    // FormatRowFromGLFormat, so new rows belong at the end. Compressed rows leave pixel format and
    // type at 0, since glCompressedTexImage2D takes just the internal format.
    const GLFormatRecord table[kGLFormatRowCount] = {
        {},
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, imm, 3},
        {srgbI, srgbF, GL_UNSIGNED_BYTE, imm, 3},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, imm, 4},
        {srgbaI, srgbaF, GL_UNSIGNED_BYTE, imm, 4},
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, imm, 5},
        {srgbI, srgbF, GL_UNSIGNED_BYTE, imm, 5},
        {bgraInternal, bgraPixel, GL_UNSIGNED_BYTE, imm, 6},
        {srgbaI, bgraPixel, GL_UNSIGNED_BYTE, imm, 6},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, imm, 8},
        {argbSRGB, GL_RGBA, GL_UNSIGNED_BYTE, imm, 8},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, imm, 4},
        {GL_R8, GL_RED, GL_UNSIGNED_BYTE, imm, 1},
        {alphaAsRed ? static_cast<uint32_t>(GL_R8) : GL_ALPHA,
         alphaAsRed ? static_cast<uint32_t>(GL_RED) : GL_ALPHA, GL_UNSIGNED_BYTE, alphaFlags, 7},
        {GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT, imm, 7},
        {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, imm, 3},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, imm, 4},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, imm, 4},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, imm, 6},
        {GL_R16F, GL_RED, half, imm | kGLFormatFloat16, 1},
        {GL_RG16F, GL_RG, half, imm | kGLFormatFloat16, 2},
        {GL_RGBA16F, GL_RGBA, half, imm | kGLFormatFloat16, 4},
        {GL_R32F, GL_RED, GL_FLOAT, imm | kGLFormatFloat32, 1},
        {GL_RG32F, GL_RG, GL_FLOAT, imm | kGLFormatFloat32, 2},
        {GL_RGB32F, GL_RGB, GL_FLOAT, imm | kGLFormatFloat32, 3},
        {GL_RGBA32F, GL_RGBA, GL_FLOAT, imm | kGLFormatFloat32, 4},
        {GL_R32I, GL_RED_INTEGER, GL_INT, imm | kGLFormatInteger, 1},
        {GL_RG32I, GL_RG_INTEGER, GL_INT, imm | kGLFormatInteger, 2},
        {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, imm | kGLFormatInteger, 4},
        {d16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, imm | kGLFormatDepth, 4},
        {ds.internalFormat, ds.pixelFormat, ds.type, imm | kGLFormatDepth | kGLFormatStencil, 4},
        {GL_STENCIL_INDEX8, 0, 0, imm | kGLFormatStencil, 4},
        {GL_COVERAGE_COMPONENT4_NV, 0, 0, imm, 4},
        {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, compressed, 3},
        {s3tcSRGB ? static_cast<uint32_t>(GL_COMPRESSED_SRGB_S3TC_DXT1_EXT) : GL_COMPRESSED_RGB_S3TC_DXT1_EXT,
         0, 0, compressed, 3},
        {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, compressed, 4},
        {s3tcSRGB ? static_cast<uint32_t>(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT)
                  : GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
         0, 0, compressed, 4},
        {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, compressed, 4},
        {s3tcSRGB ? static_cast<uint32_t>(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT)
                  : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
         0, 0, compressed, 4},
        {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, compressed, 3},
        {pvrtcSRGB ? static_cast<uint32_t>(GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT)
                   : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,
         0, 0, compressed, 3},
        {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, compressed, 3},
        {pvrtcSRGB ? static_cast<uint32_t>(GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT)
                   : GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,
         0, 0, compressed, 3},
        {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, compressed, 4},
        {pvrtcSRGB ? static_cast<uint32_t>(GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT)
                   : GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
         0, 0, compressed, 4},
        {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, compressed, 4},
        {pvrtcSRGB ? static_cast<uint32_t>(GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT)
                   : GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG,
         0, 0, compressed, 4},
        {GL_ATC_RGB_AMD, 0, 0, compressed, 3},
        {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, compressed, 4},
        {etcRGB, 0, 0, etcFlags, 3},
        {etcSRGB, 0, 0, etcFlags, 3},
        {GL_COMPRESSED_RGB8_ETC2, 0, 0, etcFlags, 3},
        {GL_COMPRESSED_SRGB8_ETC2, 0, 0, etcFlags, 3},
        {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, etcFlags, 4},
        {GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, etcFlags, 4},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, etcFlags, 4},
        {GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, etcFlags, 4},
        {GL_COMPRESSED_R11_EAC, 0, 0, etcFlags, 1},
        {GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, etcFlags, 1},
        {GL_COMPRESSED_RG11_EAC, 0, 0, etcFlags, 2},
        {GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, etcFlags, 2},
        {GL_COMPRESSED_RGBA_ASTC_4x4, 0, 0, compressed, 4},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4, 0, 0, compressed, 4},
        {GL_COMPRESSED_RGBA_ASTC_5x5, 0, 0, compressed, 4},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5, 0, 0, compressed, 4},
        {GL_COMPRESSED_RGBA_ASTC_6x6, 0, 0, compressed, 4},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6, 0, 0, compressed, 4},
        {GL_COMPRESSED_RGBA_ASTC_8x8, 0, 0, compressed, 4},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8, 0, 0, compressed, 4},
        {GL_COMPRESSED_RGBA_ASTC_10x10, 0, 0, compressed, 4},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10, 0, 0, compressed, 4},
        {GL_COMPRESSED_RGBA_ASTC_12x12, 0, 0, compressed, 4},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12, 0, 0, compressed, 4},
    };
    for (int32_t row = 0; row < kGLFormatRowCount; ++row)
        rows[row] = table[row];
}
} // namespace

GLEnumTablesGLES::GLEnumTablesGLES()
    : m_FramebufferTargets{GL_FRAMEBUFFER, GL_FRAMEBUFFER}, m_TextureTargets{N, N, GL_TEXTURE_2D, N,
                                                                             GL_TEXTURE_CUBE_MAP},
      m_VertexFormats{GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_INT}
{
}

// Reads caps and keeps no reference to it, so a later change in the capabilities needs another
// call.
void GLEnumTablesGLES::Fill(const GraphicsCaps& caps, int32_t level)
{
    FillRows(m_Rows, caps, level);
    m_TextureTargets[3] = caps.has3DTextures ? GL_TEXTURE_3D : N;
    m_VertexFormats[1] = level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    // Separate read and draw targets are used only when multisample resolve is available, as
    // resolving copies from one framebuffer to another; otherwise both kinds name GL_FRAMEBUFFER,
    // and binding one replaces the other.
    const bool separate = caps.gles.hasMultisampleResolve;
    m_FramebufferTargets[0] = separate ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_FramebufferTargets[1] = separate ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
}

uint32_t GLEnumTablesGLES::ComparisonFunction(int32_t index) const
{
    return At(kComparison, index, N);
}
uint32_t GLEnumTablesGLES::StencilOperation(int32_t index) const
{
    return At(kStencilOp, index, N);
}
uint32_t GLEnumTablesGLES::BlendFactor(int32_t index) const
{
    return At(kBlendFactor, index, N);
}
uint32_t GLEnumTablesGLES::BlendEquation(int32_t index) const
{
    return At(kBlendEquation, index, N);
}
uint32_t GLEnumTablesGLES::ShaderStage(int32_t index) const
{
    return At(kShaderStage, index, N);
}
uint32_t GLEnumTablesGLES::Topology(int32_t index) const
{
    return At(kTopology, index, N);
}
uint32_t GLEnumTablesGLES::ColorBuffer(int32_t index) const
{
    return At(kColorBuffer, index, N);
}
uint32_t GLEnumTablesGLES::MinFilter(int32_t filter, bool mipmaps) const
{
    return At(kMinFilter[mipmaps ? 1 : 0], filter, N);
}
uint32_t GLEnumTablesGLES::MagFilter(int32_t filter) const
{
    return At(kMagFilter, filter, N);
}
uint32_t GLEnumTablesGLES::WrapMode(int32_t index) const
{
    return At(kWrapMode, index, N);
}
uint32_t GLEnumTablesGLES::BlitMask(int32_t index) const
{
    return At(kBlitMask, index, N);
}
uint32_t GLEnumTablesGLES::Capability(int32_t index) const
{
    return At(kCapability, index, N);
}
uint32_t GLEnumTablesGLES::MemoryBarrier(int32_t index) const
{
    return At(kMemoryBarrier, index, N);
}
// A bad index gives the identity instead of the no-value marker, since the result is four GL
// constants rather than one.
GLSwizzle GLEnumTablesGLES::TextureSwizzle(int32_t index) const
{
    return At(kSwizzle, index, kSwizzle[4]);
}
uint32_t GLEnumTablesGLES::BufferTarget(int32_t index) const
{
    return At(kBufferTarget, index, N);
}
uint32_t GLEnumTablesGLES::ObjectLabelKind(int32_t index) const
{
    return At(kObjectLabelKind, index, N);
}
uint32_t GLEnumTablesGLES::FramebufferTarget(int32_t kind) const
{
    return At(m_FramebufferTargets, kind, N);
}
uint32_t GLEnumTablesGLES::TextureTarget(int32_t dimension) const
{
    return At(m_TextureTargets, dimension, N);
}
uint32_t GLEnumTablesGLES::VertexFormat(int32_t index) const
{
    return At(m_VertexFormats, index, N);
}

// The inverse of ShaderStage, by linear search: GL_FRAGMENT_SHADER gives 4. An unknown type gives
// the no-value marker, which must not be used as an array index.
uint32_t GLEnumTablesGLES::StageIndexFromGLType(uint32_t glType) const
{
    for (uint32_t stage = 0; stage < std::size(kShaderStage); ++stage)
        if (kShaderStage[stage] == glType)
            return stage;
    return N;
}

// A row without an sRGB partner comes back unchanged, so asking for sRGB on the half-float row 21
// still gives 21. An sRGB row is unchanged too, so applying this twice gives the same result.
int32_t GLEnumTablesGLES::SRGBRow(int32_t row, bool sRGB) const
{
    if (sRGB)
        for (const SRGBPair& pair : kSRGBPairs)
            if (pair.row == row)
                return pair.sRGBRow;
    return row;
}

// Texture format 4 is row 3, and row 4 when sRGB is asked for. A code out of range gives row 0,
// the empty record.
int32_t GLEnumTablesGLES::GetFormatRow(int32_t textureFormat, bool sRGB) const
{
    return SRGBRow(At(kTextureFormatRow, textureFormat, 0), sRGB);
}

GLFormatRecord GLEnumTablesGLES::GetFormatRecord(int32_t textureFormat, bool sRGB) const
{
    return GetRowRecord(GetFormatRow(textureFormat, sRGB));
}

// A code out of range gives row 0, but a known code without a GL format gives -1, so callers can
// tell the two apart.
int32_t GLEnumTablesGLES::GetRenderTextureFormatRow(int32_t renderTextureFormat, bool sRGB) const
{
    const int32_t row = At(kRenderTextureFormatRow, renderTextureFormat, 0);
    return row < 0 ? row : SRGBRow(row, sRGB);
}

// The -1 does not survive here: GetRowRecord turns it into the empty record of row 0.
GLFormatRecord GLEnumTablesGLES::GetRenderTextureFormatRecord(int32_t renderTextureFormat, bool sRGB) const
{
    return GetRowRecord(GetRenderTextureFormatRow(renderTextureFormat, sRGB));
}

int32_t GLEnumTablesGLES::GetDepthFormatRow(int32_t depthFormat) const
{
    return At(kDepthFormatRow, depthFormat, 0);
}

// Returns a copy, so the caller's record stays as it was when Fill runs again. Any row out of
// range, negative ones included, gives row 0.
GLFormatRecord GLEnumTablesGLES::GetRowRecord(int32_t row) const
{
    return At(m_Rows, row, m_Rows[0]);
}

// Searches a fixed list rather than the filled table, so its answer does not depend on Fill. It is
// not an exact inverse: rows 1 and 5 both use GL_RGB8, and it answers 1.
int32_t GLEnumTablesGLES::FormatRowFromGLFormat(uint32_t internalFormat)
{
    struct Inverse
    {
        uint32_t format;
        int32_t row;
    };
    static const Inverse kInverse[] = {
        {GL_ALPHA, 13},
        {GL_ALPHA8_EXT, 13},
        {GL_ALPHA16, 14},
        {GL_RGB8, 1},
        {GL_SRGB8, 2},
        {GL_SRGB_ALPHA_EXT, 4},
        {GL_SRGB8_ALPHA8, 4},
        {GL_BGRA8_EXT, 7},
        {GL_RGB10_A2, 11},
        {GL_RGB565, 15},
        {GL_RGB5_A1, 16},
        {GL_RGBA4, 17},
        {GL_R16_EXT, 19},
        {GL_R16F, 19},
        {GL_RG16F, 20},
        {GL_RGBA16F, 21},
        {GL_R32F, 22},
        {GL_RG32F, 23},
        {GL_RGB32F, 24},
        {GL_RGBA32F, 25},
        {GL_DEPTH_COMPONENT16, 29},
        {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 29},
        {GL_DEPTH_COMPONENT24, 30},
        {GL_DEPTH24_STENCIL8, 30},
        {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 33},
        {GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 34},
        {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 35},
        {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 36},
        {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 37},
        {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 38},
        {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 39},
        {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, 40},
        {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 41},
        {GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, 42},
        {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 43},
        {GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, 44},
        {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 45},
        {GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, 46},
        {GL_ATC_RGB_AMD, 47},
        {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 48},
        {GL_ETC1_RGB8_OES, 49},
        {GL_COMPRESSED_RGB8_ETC2, 51},
        {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 53},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 55},
        {GL_COMPRESSED_R11_EAC, 57},
        {GL_COMPRESSED_SIGNED_R11_EAC, 58},
        {GL_COMPRESSED_RG11_EAC, 59},
        {GL_COMPRESSED_SIGNED_RG11_EAC, 60},
        {GL_COMPRESSED_RGBA_ASTC_4x4, 61},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4, 62},
        {GL_COMPRESSED_RGBA_ASTC_5x5, 63},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5, 64},
        {GL_COMPRESSED_RGBA_ASTC_6x6, 65},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6, 66},
        {GL_COMPRESSED_RGBA_ASTC_8x8, 67},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8, 68},
        {GL_COMPRESSED_RGBA_ASTC_10x10, 69},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10, 70},
        {GL_COMPRESSED_RGBA_ASTC_12x12, 71},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12, 72},
    };
    for (const Inverse& entry : kInverse)
        if (entry.format == internalFormat)
            return entry.row;
    // Unlisted formats count as row 3. GL_RGBA8 itself takes this path.
    return 3;
}

// Being the second of a pair is not enough: a row whose sRGB form the context lacks can hold the
// linear format. At level 1 rows 49 and 50 are both GL_ETC1_RGB8_OES, so row 50 answers false.
bool GLEnumTablesGLES::IsSRGBRow(int32_t row) const
{
    for (const SRGBPair& pair : kSRGBPairs)
        if (pair.sRGBRow == row)
            return GetRowRecord(row).internalFormat != GetRowRecord(pair.row).internalFormat;
    return false;
}

// Expects an unsized pixel format, as in a record's pixelFormat; a sized one such as GL_RGBA8
// falls to the default. The result holds whether the format is known, its number of color channels
// and whether it has alpha.
GLFormatChannels GLEnumTablesGLES::GetFormatChannels(uint32_t baseFormat)
{
    switch (baseFormat)
    {
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_STENCIL:
        return {true, 0, false};
    case GL_RGB:
    case GL_RGB_INTEGER:
        return {true, 3, false};
    case GL_RGBA:
    case GL_RGBA_INTEGER:
        return {true, 3, true};
    case GL_RG:
    case GL_RG_INTEGER:
        return {true, 2, false};
    case GL_RED:
    case GL_RED_INTEGER:
        return {true, 1, false};
    case GL_ALPHA:
        return {true, 0, true};
    default:
        return {};
    }
}

// Needs both bits, so the combined row 30 answers true and the stencil-only row 31 false.
bool GLEnumTablesGLES::FormatHasStencil(const GLFormatRecord& record)
{
    const uint32_t both = kGLFormatDepth | kGLFormatStencil;
    return (record.flags & both) == both;
}

bool GLEnumTablesGLES::FormatIsFloat(const GLFormatRecord& record)
{
    return (record.flags & (kGLFormatFloat32 | kGLFormatFloat16)) != 0;
}

// True for rows 26 to 28, whose pixel formats are the _INTEGER ones; shaders read these through
// integer samplers, and they cannot be filtered linearly.
bool GLEnumTablesGLES::FormatIsInteger(const GLFormatRecord& record)
{
    return (record.flags & kGLFormatInteger) != 0;
}
