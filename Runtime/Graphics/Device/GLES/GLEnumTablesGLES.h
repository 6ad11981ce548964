#pragma once

#include <cstdint>

struct GraphicsCaps;

// The translation from the engine's enumerations to GL values. Most tables
// are constant; the format rows, texture targets, vertex formats and
// framebuffer targets depend on the device and are filled by Fill from the
// detected capabilities. Every lookup checks its index: an engine value
// outside a table answers kGLNoValue (GL rejects it), a format code outside
// its table answers row 0 (no format).

// An engine value with no GL counterpart; passed on unchanged, GL rejects it.
constexpr uint32_t kGLNoValue = 0xBEEFBEEF;

enum GLFormatFlags : uint32_t
{
    kGLFormatCompressed = 1,
    // A block format whose mip chain stops at 4 pixels.
    kGLFormatBlock4 = 2,
    kGLFormatImmutable = 4,
    kGLFormatDepth = 8,
    kGLFormatStencil = 16,
    kGLFormatFloat32 = 32,
    kGLFormatFloat16 = 64,
    kGLFormatInteger = 128,
};

// One GL pixel format the engine can use. Compressed rows have no pixel
// format or type; row 0 is "no format" (all zero).
struct GLFormatRecord
{
    uint32_t internalFormat = 0;
    // Also the internal format on ES 2.0, where only unsized formats exist.
    uint32_t pixelFormat = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    // Index into the texture swizzle table.
    uint32_t swizzle = 0;
};

constexpr int32_t kGLFormatRowCount = 73;
constexpr int32_t kGLCapabilityCount = 27;
constexpr int32_t kGLBufferTargetCount = 14;
constexpr int32_t kGLShaderStageCount = 6;

// Engine indices of the capabilities the state cache tracks.
enum GLCapability : int32_t
{
    kGLCapBlend = 0,
    kGLCapCullFace = 2,
    kGLCapDepthTest = 6,
    kGLCapDither = 7,
    kGLCapFramebufferSRGB = 8,
    kGLCapMultisample = 10,
    kGLCapPolygonOffsetFill = 11,
    kGLCapPolygonOffsetLine = 12,
    kGLCapRasterizerDiscard = 17,
    kGLCapScissorTest = 23,
    kGLCapStencilTest = 24,
    kGLCapCubeMapSeamless = 25,
};

// Texture swizzle sources per channel: GL_RED ... GL_ALPHA, GL_ZERO, GL_ONE.
struct GLSwizzle
{
    uint32_t r, g, b, a;
};

// What a GL base format holds: colour components (alpha not counted) and
// whether it has alpha; not known for formats outside the summary.
struct GLFormatChannels
{
    bool known = false;
    int32_t components = 0;
    bool alpha = false;
};

class GLEnumTablesGLES
{
public:
    GLEnumTablesGLES();

    // The device-dependent parts, from the detected capabilities at `level`.
    void Fill(const GraphicsCaps& caps, int32_t level);

    uint32_t ComparisonFunction(int32_t index) const; // 9: 0 disabled, 1 never ... 8 always
    uint32_t StencilOperation(int32_t index) const;   // 8
    uint32_t BlendFactor(int32_t index) const;        // 11
    uint32_t BlendEquation(int32_t index) const;      // 36
    uint32_t ShaderStage(int32_t index) const;        // 6
    uint32_t Topology(int32_t index) const;           // 6
    uint32_t ColorBuffer(int32_t index) const;        // 11
    uint32_t MinFilter(int32_t filter, bool mipmaps) const;
    uint32_t MagFilter(int32_t filter) const;
    uint32_t WrapMode(int32_t index) const;
    uint32_t BlitMask(int32_t index) const;
    uint32_t Capability(int32_t index) const;    // GLCapability
    uint32_t MemoryBarrier(int32_t index) const; // 13
    GLSwizzle TextureSwizzle(int32_t index) const;
    uint32_t BufferTarget(int32_t index) const; // 14
    uint32_t ObjectLabelKind(int32_t index) const;
    // 0 draw, 1 read.
    uint32_t FramebufferTarget(int32_t kind) const;
    // 2 2D, 3 3D, 4 cube.
    uint32_t TextureTarget(int32_t dimension) const;
    uint32_t VertexFormat(int32_t index) const; // 5
    // The stage index of a GL shader type; kGLNoValue when it is none.
    uint32_t StageIndexFromGLType(uint32_t glType) const;

    // Format rows by texture format, render-texture format and depth format.
    // A code outside its table answers row 0. With sRGB the row's sRGB
    // counterpart. A render-texture format with no GL format answers -1
    // (unsupported); its record is row 0's.
    int32_t GetFormatRow(int32_t textureFormat, bool sRGB) const;
    GLFormatRecord GetFormatRecord(int32_t textureFormat, bool sRGB) const;
    int32_t GetRenderTextureFormatRow(int32_t renderTextureFormat, bool sRGB) const;
    GLFormatRecord GetRenderTextureFormatRecord(int32_t renderTextureFormat, bool sRGB) const;
    int32_t GetDepthFormatRow(int32_t depthFormat) const;
    // Row 0 for a negative or too large row.
    GLFormatRecord GetRowRecord(int32_t row) const;
    // The row of a GL internal format (read-back of existing textures); row 3
    // for formats it does not know.
    static int32_t FormatRowFromGLFormat(uint32_t internalFormat);

    // Whether the row stores sRGB-encoded colour on this device (rows whose
    // sRGB form falls back to the linear format are not).
    bool IsSRGBRow(int32_t row) const;
    // Depth and depth-stencil hold no colour; RGB(A), RG, RED and their
    // integer forms 3, 3 with alpha, 2 and 1; ALPHA only alpha.
    static GLFormatChannels GetFormatChannels(uint32_t baseFormat);

    static bool FormatHasStencil(const GLFormatRecord& record);
    static bool FormatIsFloat(const GLFormatRecord& record);
    static bool FormatIsInteger(const GLFormatRecord& record);

private:
    int32_t SRGBRow(int32_t row, bool sRGB) const;

    GLFormatRecord m_Rows[kGLFormatRowCount];
    uint32_t m_FramebufferTargets[2];
    uint32_t m_TextureTargets[5];
    uint32_t m_VertexFormats[5];
};
