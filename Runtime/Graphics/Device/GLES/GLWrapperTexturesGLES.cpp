/*
 * Creates, fills, configures and deletes GL textures and samplers, choosing the GL call from a
 * format record's flags and the texture dimension. A row number is turned into a record by
 * m_Tables, and the immutable and compressed flags then decide between storage, image and
 * sub-image calls. Methods that are given a texture name to fill bind it on the active unit and
 * put the earlier binding back. The sparse, image upload, parameter and swizzle methods take no
 * name and act on whatever the caller has bound to the target, so the bind must come first.
 */
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/GLES/TextureStorageGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <algorithm>

namespace
{
constexpr int32_t kDimension2D = 2;
constexpr int32_t kDimension3D = 3;
constexpr int32_t kDimensionCube = 4;
constexpr uint32_t kTextureLodBias = 0x8501;

bool IsCompressed(const GLFormatRecord& record)
{
    return (record.flags & kGLFormatCompressed) != 0;
}
bool IsImmutable(const GLFormatRecord& record)
{
    return (record.flags & kGLFormatImmutable) != 0;
}

// GL takes no negative extent, offset, level or image size; a zero extent is
// a legal empty upload.
bool ValidRegion(const char* operation, int32_t level, int32_t x, int32_t y, int32_t z, int32_t width,
                 int32_t height, int32_t depth, int32_t imageSize)
{
    // Zero passes on purpose, for example a 0x4x1 region at level 0, while a width of -1 is logged
    // and refused. Callers return without touching GL when this is false.
    if (level >= 0 && x >= 0 && y >= 0 && z >= 0 && width >= 0 && height >= 0 && depth >= 0 && imageSize >= 0)
        return true;
    ConsolePrintf("ERROR: %s: invalid texture region (level %d, %d,%d,%d size %dx%dx%d, %d bytes)\n",
                  operation, level, x, y, z, width, height, depth, imageSize);
    return false;
}
} // namespace

// Reads the wrapper's own record of the active unit instead of querying GL. When the active unit
// is out of range there is no entry to index, so the answer is texture 0 as 2D, and RestoreTexture
// then leaves that target unbound.
GLWrapperGLES::TextureBinding GLWrapperGLES::RememberTexture() const
{
    if (m_ActiveUnit < 0 || m_ActiveUnit >= kMaxTextureUnits)
        return {0, kDimension2D};
    return {m_Textures[m_ActiveUnit], m_TextureDimensions[m_ActiveUnit]};
}

// The dimension travels with the name because GL keeps a separate binding for each target of a
// unit. Restoring a cube map as 2D would be a GL error.
void GLWrapperGLES::RestoreTexture(const TextureBinding& binding)
{
    // An unknown binding cannot be put back; 0 is the safe stand-in.
    BindTexture(binding.texture == kUnknown ? 0 : binding.texture, binding.dimension);
}

uint32_t GLWrapperGLES::GenTexture()
{
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    return texture;
}

// The name comes back even when the size is refused. In that case levels is 0, no storage exists
// and the caller still has a name to delete.
uint32_t GLWrapperGLES::CreateTexture(int32_t dimension, int32_t row, int32_t mipCount, int32_t width,
                                      int32_t height, int32_t depth, bool generateMipmaps, int32_t& levels)
{
    const uint32_t texture = GenTexture();
    levels = CreateTextureStorage(texture, dimension, row, mipCount, width, height, depth, generateMipmaps);
    return texture;
}

// Gives an existing name its storage and returns the level count worked out for the request, or 0
// for a size that is not positive. The size test comes before any bind, so a refused call leaves
// GL untouched. Both later exits restore the caller's binding.
int32_t GLWrapperGLES::CreateTextureStorage(uint32_t texture, int32_t dimension, int32_t row,
                                            int32_t mipCount, int32_t width, int32_t height, int32_t depth,
                                            bool generateMipmaps)
{
    if (width <= 0 || height <= 0 || depth <= 0)
    {
        ConsolePrintf("ERROR: CreateTextureStorage: invalid texture size %dx%dx%d\n", width, height, depth);
        return 0;
    }
    const GLFormatRecord record = m_Tables.GetRowRecord(row);
    const int32_t levels = TextureStorageLevels(row, record, dimension, mipCount, width, height, depth);
    const uint32_t target = m_Tables.TextureTarget(dimension);
    const TextureBinding remembered = RememberTexture();
    BindTexture(texture, dimension);
    if (m_Caps.gles.hasTextureStorage)
    {
        // Immutable storage cannot be specified a second time; GL raises an error. A texture that
        // already has it keeps its storage and parameters, and the returned count is the one
        // computed from this call's arguments.
        GLint immutable = 0;
        gl.GetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable == 1)
        {
            RestoreTexture(remembered);
            return levels;
        }
    }
    // GL's default minification filter expects mipmaps, which would leave a single-level texture
    // incomplete. With levels at 1 this picks plain GL_NEAREST.
    gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (m_Caps.gles.isNotES2)
        gl.TexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // Completeness is judged only up to this level. With 5 levels the last index is 4, so a chain
    // that stops short of 1x1 can still be sampled.
    if (m_Caps.hasMipMaxLevel)
        gl.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);

    const bool immutable = IsImmutable(record);
    // OpenGL ES 2 wants the internal format of TexImage2D to equal the pixel format, so level 1
    // passes the unsized format twice. Compressed and immutable calls use record.internalFormat
    // directly.
    const uint32_t internal = GetLevel() == 1 ? record.pixelFormat : record.internalFormat;
    // The TexStorage calls allocate all levels at once, and for a cube map all six faces too. The
    // image calls below specify level 0 only, face by face for a cube, with no data.
    if (immutable && dimension == kDimension3D)
        gl.TexStorage3D(target, levels, record.internalFormat, width, height, depth);
    else if (immutable)
        gl.TexStorage2D(target, levels, record.internalFormat, width, height);
    else if (IsCompressed(record) && dimension == kDimension2D)
        gl.CompressedTexImage2D(target, 0, record.internalFormat, width, height, 0,
                                CompressedImageBytes(record.internalFormat, width, height), nullptr);
    else if (IsCompressed(record) && dimension == kDimensionCube)
        for (int32_t face = 0; face < 6; ++face)
            gl.CompressedTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, record.internalFormat, width,
                                    height, 0, CompressedImageBytes(record.internalFormat, width, height),
                                    nullptr);
    else if (IsCompressed(record))
        ; // Compressed 3D textures are specified level by level by their uploads.
    else if (dimension == kDimension3D)
        gl.TexImage3D(target, 0, internal, width, height, depth, 0, record.pixelFormat, record.type, nullptr);
    else if (dimension == kDimensionCube)
        for (int32_t face = 0; face < 6; ++face)
            gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, internal, width, height, 0,
                          record.pixelFormat, record.type, nullptr);
    else
        gl.TexImage2D(target, 0, internal, width, height, 0, record.pixelFormat, record.type, nullptr);

    // Mutable storage has only level 0 at this point, so a request for 4 mips uses GenerateMipmap
    // to define the smaller ones. Immutable storage already has its levels and gets here only when
    // generateMipmaps is set.
    if (generateMipmaps || (mipCount > 1 && !immutable))
        gl.GenerateMipmap(target);
    RestoreTexture(remembered);
    return levels;
}

// Works on the texture the caller has bound to the target. On success the storage is reserved but
// only the mip tail has memory; other levels need CommitSparseRegion before they hold data. The
// outputs are cleared first, so missing entry points yield zeros, while a size mismatch still
// reports the tile size.
bool GLWrapperGLES::CreateSparseTexture(int32_t dimension, int32_t row, int32_t mipCount, int32_t width,
                                        int32_t height, int32_t& tileWidth, int32_t& tileHeight,
                                        int32_t& firstNonSparseLevel)
{
    tileWidth = tileHeight = firstNonSparseLevel = 0;
    if (gl.GetInternalformativ == nullptr || gl.TexPageCommitment == nullptr || gl.TexStorage2D == nullptr)
        return false;
    const GLFormatRecord record = m_Tables.GetRowRecord(row);
    const uint32_t target = m_Tables.TextureTarget(dimension);
    gl.GetInternalformativ(target, record.internalFormat, GL_VIRTUAL_PAGE_SIZE_X_EXT, 1, &tileWidth);
    gl.GetInternalformativ(target, record.internalFormat, GL_VIRTUAL_PAGE_SIZE_Y_EXT, 1, &tileHeight);
    // A tile size of 0 (format without sparse support) would divide by zero.
    if (tileWidth <= 0 || tileHeight <= 0 || width <= 0 || height <= 0 || width % tileWidth != 0 ||
        height % tileHeight != 0)
    {
        // With 128x128 tiles a width of 1024 passes, but 1000 leaves a remainder of 104 and ends
        // here.
        ConsolePrintf(
            "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; "
            "trying to create texture of size %ix%i\n",
            tileWidth, tileHeight, width, height);
        return false;
    }
    // A mipCount of 0 or less becomes 1, and a count beyond the full chain is cut to it.
    // TexStorage2D rejects both.
    const int32_t levels = std::clamp(mipCount, 1, FullMipChainLength(width, height, 1));
    // The sparse flag has to be set before TexStorage2D, because storage that is already allocated
    // cannot be turned sparse.
    gl.TexParameteri(target, GL_TEXTURE_SPARSE_EXT, GL_TRUE);
    gl.TexStorage2D(target, levels, record.internalFormat, width, height);
    // The number of sparse levels is also the index of the first level in the mip tail. With 6
    // levels and an answer of 4, levels 0 to 3 are paged and 4 and 5 form the tail.
    gl.GetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_EXT, &firstNonSparseLevel);
    if (firstNonSparseLevel >= 0 && firstNonSparseLevel < levels)
    {
        // The tail is committed as one unit through its first level. For a 1024 wide texture and
        // level 4 the extent is 64; std::max keeps a shifted size from reaching 0. If the answer
        // equals levels there is no tail and nothing is committed.
        const int32_t level = firstNonSparseLevel;
        gl.TexPageCommitment(target, level, 0, 0, 0, std::max(width >> level, 1),
                             std::max(height >> level, 1), 1, GL_TRUE);
    }
    return true;
}

// Backs or releases the pages of a region given in texels, on the texture bound to the target.
// Offsets must be multiples of the tile size that CreateSparseTexture reported. There is no pixel
// data, so ValidRegion gets an image size of 0.
void GLWrapperGLES::CommitSparseRegion(int32_t dimension, int32_t level, int32_t x, int32_t y, int32_t z,
                                       int32_t width, int32_t height, int32_t depth, bool commit)
{
    if (gl.TexPageCommitment == nullptr ||
        !ValidRegion("CommitSparseRegion", level, x, y, z, width, height, depth, 0))
        return;
    gl.TexPageCommitment(m_Tables.TextureTarget(dimension), level, x, y, z, width, height, depth,
                         commit ? GL_TRUE : GL_FALSE);
}

void GLWrapperGLES::UploadTextureImage(int32_t dimension, int32_t face, int32_t row, int32_t level,
                                       int32_t width, int32_t height, int32_t depth, int32_t imageSize,
                                       const void* data)
{
    if (!ValidRegion("UploadTextureImage", level, 0, 0, 0, width, height, depth, imageSize))
        return;
    const GLFormatRecord record = m_Tables.GetRowRecord(row);
    // A face from 0 to 5 selects one cube side, for example 2 gives positive Y. Values outside
    // that range mean the texture is not addressed by face.
    const uint32_t target = face >= 0 && face < 6
                                ? static_cast<uint32_t>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face)
                                : m_Tables.TextureTarget(dimension);
    const uint32_t internal = GetLevel() == 1 ? record.pixelFormat : record.internalFormat;
    // Image calls on immutable storage are GL errors, so the data goes into the existing level
    // through sub-image calls at offset 0.
    if (IsImmutable(record))
    {
        if (IsCompressed(record))
            gl.CompressedTexSubImage2D(target, level, 0, 0, width, height, record.internalFormat, imageSize,
                                       data);
        else if (dimension == kDimension3D)
            gl.TexSubImage3D(target, level, 0, 0, 0, width, height, depth, record.pixelFormat, record.type,
                             data);
        else
            gl.TexSubImage2D(target, level, 0, 0, width, height, record.pixelFormat, record.type, data);
        return;
    }
    // Mutable storage is specified again by each upload, so the level takes the width and height
    // passed here.
    if (IsCompressed(record))
        gl.CompressedTexImage2D(target, level, record.internalFormat, width, height, 0, imageSize, data);
    else if (dimension == kDimension3D)
        gl.TexImage3D(target, level, internal, width, height, depth, 0, record.pixelFormat, record.type,
                      data);
    else
        gl.TexImage2D(target, level, internal, width, height, 0, record.pixelFormat, record.type, data);
}

// Replaces part of a level that must already be specified, whether its storage is mutable or
// immutable. Unlike UploadTextureImage it binds the texture itself and restores the previous one.
void GLWrapperGLES::UploadTextureSubImage(uint32_t texture, int32_t dimension, int32_t row, int32_t level,
                                          int32_t x, int32_t y, int32_t z, int32_t width, int32_t height,
                                          int32_t depth, int32_t imageSize, const void* data)
{
    if (!ValidRegion("UploadTextureSubImage", level, x, y, z, width, height, depth, imageSize))
        return;
    const GLFormatRecord record = m_Tables.GetRowRecord(row);
    const uint32_t target = m_Tables.TextureTarget(dimension);
    const TextureBinding remembered = RememberTexture();
    BindTexture(texture, dimension);
    if (IsCompressed(record))
        gl.CompressedTexSubImage2D(target, level, x, y, width, height, record.internalFormat, imageSize,
                                   data);
    else if (dimension == kDimension3D)
        gl.TexSubImage3D(target, level, x, y, z, width, height, depth, record.pixelFormat, record.type, data);
    else
        gl.TexSubImage2D(target, level, x, y, width, height, record.pixelFormat, record.type, data);
    RestoreTexture(remembered);
}

// Level 0 must hold its final pixels before this call, since the smaller levels are computed from
// it and overwritten.
void GLWrapperGLES::GenerateMipmaps(uint32_t texture, int32_t dimension)
{
    const TextureBinding remembered = RememberTexture();
    BindTexture(texture, dimension);
    gl.GenerateMipmap(m_Tables.TextureTarget(dimension));
    RestoreTexture(remembered);
}

// Changes the texture currently bound to the target. Optional settings are sent only when the
// capability exists and the value is in range; otherwise the texture keeps what it had.
void GLWrapperGLES::SetTextureParameters(int32_t dimension, int32_t filter, int32_t wrap, int32_t anisotropy,
                                         bool hasMipmaps, int32_t shadowCompare, int32_t sRGBDecode,
                                         float mipBias)
{
    const uint32_t target = m_Tables.TextureTarget(dimension);
    const GLint wrapMode = static_cast<GLint>(m_Tables.WrapMode(wrap));
    gl.TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    gl.TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (m_Caps.has3DTextures)
        gl.TexParameteri(target, GL_TEXTURE_WRAP_R, wrapMode);
    gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_Tables.MagFilter(filter)));
    gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER,
                     static_cast<GLint>(m_Tables.MinFilter(filter, hasMipmaps)));
    // A request of 16 with a limit of 8 sets 8. A request of 0 sends nothing, so an earlier value
    // stays in force.
    if (anisotropy >= 1 && m_Caps.hasAnisoFilter)
        gl.TexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(m_Caps.maxAnisotropy, anisotropy));
    if (m_Caps.hasMipLevelBias)
        gl.TexParameterf(target, kTextureLodBias, mipBias);
    // The value 0 turns depth comparison on and 1 turns it off. Other values leave the mode alone.
    if (m_Caps.hasShadowSamplers && (shadowCompare == 0 || shadowCompare == 1))
    {
        gl.TexParameteri(target, GL_TEXTURE_COMPARE_MODE,
                         shadowCompare == 0 ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
        if (shadowCompare == 0)
            gl.TexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    // The value 1 makes sampling return the stored sRGB values undecoded, and 0 restores decoding.
    if (m_Caps.gles.hasSRGBDecode && (sRGBDecode == 0 || sRGBDecode == 1))
        gl.TexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT,
                         sRGBDecode == 1 ? GL_SKIP_DECODE_EXT : GL_DECODE_EXT);
}

void GLWrapperGLES::SetTextureSwizzle(int32_t dimension, int32_t swizzle)
{
    const uint32_t target = m_Tables.TextureTarget(dimension);
    const GLSwizzle entry = m_Tables.TextureSwizzle(swizzle);
    // Each channel is set separately because OpenGL ES has no combined RGBA swizzle parameter.
    gl.TexParameteri(target, GL_TEXTURE_SWIZZLE_R, static_cast<GLint>(entry.r));
    gl.TexParameteri(target, GL_TEXTURE_SWIZZLE_G, static_cast<GLint>(entry.g));
    gl.TexParameteri(target, GL_TEXTURE_SWIZZLE_B, static_cast<GLint>(entry.b));
    gl.TexParameteri(target, GL_TEXTURE_SWIZZLE_A, static_cast<GLint>(entry.a));
}

// Takes the name by reference and overwrites it with kUnknown, so a second call with the same
// variable is meant to stop at ValidName.
void GLWrapperGLES::DeleteTexture(uint32_t& texture)
{
    if (!ValidName(texture))
        return;
    // Clearing a unit can move the active unit, so it is noted first and put back after the loop.
    // The units must drop the name because GL may hand the same number to a new texture, and
    // m_Textures would then describe the wrong object.
    const int32_t active = m_ActiveUnit;
    for (int32_t unit = 0; unit < kMaxTextureUnits; ++unit)
        if (m_Textures[unit] == texture)
            BindTextureOnUnit(unit, 0, m_TextureDimensions[unit]);
    if (active >= 0 && active < kMaxTextureUnits)
        SetActiveTexture(active);
    gl.DeleteTextures(1, &texture);
    texture = kUnknown;
}

// Returns 0 where sampler objects are missing. GL reads sampler 0 as no sampler, so the texture's
// own parameters apply.
uint32_t GLWrapperGLES::CreateSampler(int32_t filter, int32_t wrap, int32_t anisotropy)
{
    if (gl.GenSamplers == nullptr)
        return 0;
    GLuint sampler = 0;
    gl.GenSamplers(1, &sampler);
    const GLint wrapMode = static_cast<GLint>(m_Tables.WrapMode(wrap));
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrapMode);
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrapMode);
    if (m_Caps.has3DTextures)
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R, wrapMode);
    gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_Tables.MagFilter(filter)));
    // Passing false asks for a minification filter without mipmaps, whatever texture the sampler
    // is later paired with.
    gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                         static_cast<GLint>(m_Tables.MinFilter(filter, false)));
    if (anisotropy > 0 && m_Caps.hasAnisoFilter)
        gl.SamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                             std::min(m_Caps.maxAnisotropy, anisotropy));
    return sampler;
}

// Without the GL entry point the name is left unchanged; it becomes kUnknown only after a real
// delete.
void GLWrapperGLES::DeleteSampler(uint32_t& sampler)
{
    if (!ValidName(sampler) || gl.DeleteSamplers == nullptr)
        return;
    gl.DeleteSamplers(1, &sampler);
    sampler = kUnknown;
}
