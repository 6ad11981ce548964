/*
 * Keeps GL textures and render surfaces behind engine texture IDs. A shared ID map leads from an
 * ID to a record holding the GL name and dimension, and uploads, parameters and surfaces create
 * the record on first use. An upload picks a target format and a format table row, checks the
 * sizes, allocates storage, then converts each level as needed and sends it. GL calls that take
 * only a dimension act on the bound texture, so unit 0 is bound first. Units remember what they
 * hold, so a name must be forgotten there before its record goes.
 */
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/TextureConversionGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Platform/iOS/ExternalSurfaceStorageGLES.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kDimension2D = 2;
// Kinds of use passed to MarkPending next to a texture's last write: this one before a shader
// samples it, the next before its contents are uploaded.
constexpr int32_t kBarrierTextureFetch = 3;
constexpr int32_t kBarrierTextureUpdate = 7;
constexpr int32_t kFilterBilinear = 1;
constexpr int32_t kFilterTrilinear = 2;
constexpr int32_t kDimension3D = 3;
constexpr int32_t kDimensionCube = 4;
constexpr int32_t kFormatDXT3 = 11;
constexpr int32_t kFormatDXT5 = 12;
// Surface flags: a full mip chain; a shadow map; sRGB colours; storage
// the shell supplies.
constexpr uint32_t kSurfaceMipmapsFlag = 0x02;
constexpr uint32_t kSurfaceShadowMapFlag = 0x08;
constexpr uint32_t kSurfaceSRGBFlag = 4;
constexpr uint32_t kSurfaceExternalStorageFlag = 0x400;
constexpr int32_t kWrapClamp = 1;
// Zero turns the comparison on and one turns it off, so these cannot be treated as a plain
// boolean.
constexpr int32_t kShadowCompareOn = 0;
constexpr int32_t kShadowCompareOff = 1;
// Larger than any side GL takes, small enough that no level size overflows.
constexpr int32_t kMaxTextureSide = 1 << 16;
// The stencil-only row of the format table.
constexpr int32_t kRowStencil8 = 31;
// Leaves a texture's sRGB decoding as GL has it.
constexpr int32_t kSRGBDecodeUnchanged = -1;

// Gives null both for an unknown ID and before the map exists, so lookups are possible before the
// first texture is made.
TextureGLES* FindTexture(TextureID id)
{
    TextureIdMap* map = GetTextureIdMap();
    return map != nullptr ? static_cast<TextureGLES*>(map->Find(id)) : nullptr;
}

// Null for an ID the map cannot hold. A new record has no GL name.
TextureGLES* FindOrCreateRecord(TextureID id)
{
    // The map has to exist before the next line dereferences it, and this may be the first texture
    // of all.
    CreateTextureIdMap();
    TextureIdMap& map = *GetTextureIdMap();
    auto* record = static_cast<TextureGLES*>(map.Find(id));
    if (record != nullptr)
        return record;
    record = OrvelNew<TextureGLES>(kMemGfxDevice);
    if (!map.Set(id, record))
    {
        // The map did not take the record, so nothing else points to it and it is freed here.
        OrvelDelete(record, kMemGfxDevice);
        return nullptr;
    }
    return record;
}

// Generates a GL name only for a record that has none. A record already named, by an earlier call
// or by RegisterNativeTexture, keeps its own dimension and the argument is ignored; callers
// therefore go on with record->dimension.
TextureGLES* FindOrCreateTexture(GLWrapperGLES& gl, TextureID id, int32_t dimension)
{
    TextureGLES* record = FindOrCreateRecord(id);
    if (record != nullptr && record->name == 0)
    {
        record->name = gl.GenTexture();
        record->dimension = dimension;
    }
    return record;
}

// Halves a side per level, rounding down but never below 1: a side of 5 gives 5, 2, 1, and still 1
// at level 3, where the shift alone would give 0.
int32_t LevelSide(int32_t side, int32_t level)
{
    return std::max(1, side >> level);
}

// Bytes of one face's first `levels` levels, 3D levels counting their slices.
uint64_t FaceBytes(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t levels)
{
    // Summed in 64 bits so that large sizes do not wrap. For 4x4x1 at four bytes a pixel and three
    // levels the sum is 64 + 16 + 4 = 84.
    uint64_t total = 0;
    for (int32_t level = 0; level < levels; ++level)
        total += ComputeTextureLevelSize(LevelSide(width, level), LevelSide(height, level), format) *
                 uint64_t(LevelSide(depth, level));
    return total;
}

// One level decoded into RGBA32 rows of exactly `width` pixels; false when
// no decoder takes the format.
bool DecodeLevel(int32_t format, int32_t width, int32_t height, const uint8_t* source, uint8_t* destination)
{
    if (!DecompressTextureLevel(format, width, height, source, destination))
        return false;
    // These decoders leave each pixel's bytes in the reverse of GL's order.
    if (format == kFormatDXT3 || format == kFormatDXT5)
        for (size_t i = 0; i + 3 < size_t(width) * size_t(height) * 4; i += 4)
        {
            // Two swaps reverse the four bytes in place, so 1 2 3 4 becomes 4 3 2 1.
            std::swap(destination[i], destination[i + 3]);
            std::swap(destination[i + 1], destination[i + 2]);
        }
    return true;
}

// One level (`depth` slices) of `from` into `to`: decoded when the driver
// cannot sample `from`, else converted pixel by pixel. A level that cannot be
// decoded is left filled with 0xCD, never unset memory.
bool ConvertLevel(int32_t from, int32_t to, bool decompress, int32_t width, int32_t height, int32_t depth,
                  const uint8_t* source, uint8_t* destination)
{
    // Plain conversion keeps one pixel for one pixel, so all slices go through in a single call as
    // one run of width * height * depth pixels.
    if (!decompress)
        return ConvertUploadPixels(from, to, source, destination,
                                   size_t(width) * size_t(height) * size_t(depth));
    // Source and destination slices advance by different sizes. An 8x8 DXT5 slice takes 64 bytes
    // as four 16-byte blocks but 256 bytes once decoded to four bytes a pixel.
    const uint64_t sliceBytes = ComputeTextureLevelSize(width, height, from);
    const size_t targetSlice = size_t(width) * size_t(height) * 4;
    for (int32_t slice = 0; slice < depth; ++slice)
    {
        if (!DecodeLevel(from, width, height, source + sliceBytes * uint64_t(slice),
                         destination + targetSlice * size_t(slice)))
        {
            // Fills every slice, including those already decoded, so a failed level is uniform
            // rather than half an image.
            std::memset(destination, 0xCD, targetSlice * size_t(depth));
            return false;
        }
    }
    return true;
}

// Once per texture: its levels go up unset because nothing decodes the format.
void LogNoSoftwareDecoder(const char* what, int32_t format)
{
    // The family name may be null, and a null pointer must not reach the %s below.
    const char* family = GetTextureFormatFamilyName(format);
    ConsolePrintf("ERROR: %s: %s texture format %d has no software decoder; its levels are uploaded unset\n",
                  what, family != nullptr ? family : "compressed", format);
}
} // namespace

// Binds each texture to the unit its binding names. An ID without a record binds name 0, so the
// unit does not go on sampling whatever was there before.
void GfxDeviceGLES::SetTextures(int32_t /*shaderStage*/, int32_t count, const GfxTextureBinding* textures)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const GfxTextureBinding& binding = textures[i];
        if (const TextureGLES* record = FindTexture(binding.texture))
        {
            // The barrier is marked with the texture's last write before the bind, ahead of any
            // draw that samples it.
            m_State.barriers.MarkPending(m_Wrapper, kBarrierTextureFetch, record->lastWrite);
            m_State.textureUnits.SetTextureOnUnit(m_Wrapper, record->name, record->dimension,
                                                  binding.textureUnit, TextureUnitsGLES::kNoSampler);
        }
        else
        {
            m_State.textureUnits.SetTextureOnUnit(m_Wrapper, 0, kDimension2D, binding.textureUnit,
                                                  TextureUnitsGLES::kNoSampler);
        }
    }
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                                     int32_t anisoLevel, float mipBias, bool hasMipMaps,
                                     int32_t /*colorSpace*/, int32_t compareMode)
{
    // Parameters may arrive before any pixels do; the GL name is then generated here and a later
    // upload finds the same record.
    const TextureGLES* record = FindOrCreateTexture(m_Wrapper, texture, dimension);
    if (record == nullptr)
        return;
    // SetTextureParameters is given a dimension and no name, so the texture must be bound for the
    // settings to land on it.
    m_State.textureUnits.SetTextureOnUnit(m_Wrapper, record->name, record->dimension, 0,
                                          TextureUnitsGLES::kNoSampler);
    // Trilinear filtering blends two mip levels, so with a single level it is lowered to bilinear.
    if (filter == kFilterTrilinear && !hasMipMaps)
        filter = kFilterBilinear;
    m_Wrapper.SetTextureParameters(record->dimension, filter, wrap, anisoLevel, hasMipMaps, compareMode,
                                   kSRGBDecodeUnchanged, mipBias);
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data,
                                    int32_t dataSize, int32_t width, int32_t height, int32_t format,
                                    int32_t mipCount, uint32_t /*uploadFlags*/, int32_t /*usageMode*/,
                                    int32_t colorSpace)
{
    // A 2D texture is one face of depth 1. The face stride of 0 is not used, because a single face
    // takes its own size as the stride.
    UploadTextureImages(texture, dimension,
                        {data, dataSize, 1, 0, width, height, 1, format, mipCount, colorSpace},
                        "UploadTexture2D");
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize,
                                      int32_t faceDataSize, int32_t size, int32_t format, int32_t mipCount,
                                      uint32_t /*uploadFlags*/, int32_t colorSpace)
{
    // Six square faces, each starting faceDataSize bytes after the one before; the gap may be
    // larger than the levels need but not smaller.
    UploadTextureImages(texture, kDimensionCube,
                        {data, dataSize, 6, faceDataSize, size, size, 1, format, mipCount, colorSpace},
                        "UploadTextureCube");
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width,
                                    int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                                    uint32_t /*uploadFlags*/)
{
    // The trailing 0 is the colour space. UploadRow asks for the sRGB variant only at 1, so 3D
    // textures do not get it.
    UploadTextureImages(texture, kDimension3D,
                        {data, dataSize, 1, 0, width, height, depth, format, mipCount, 0}, "UploadTexture3D");
}

// The upload format's row, or 0 with the error logged.
int32_t GfxDeviceGLES::UploadRow(int32_t format, int32_t target, int32_t colorSpace, const char* what)
{
    const int32_t row = m_Wrapper.GetTables().GetFormatRow(target, colorSpace == 1);
    // A format whose 1x1 level has size 0 is refused as well: the byte count needed would come out
    // as 0 and any buffer would pass the later size check.
    if (row == 0 || ComputeTextureLevelSize(1, 1, format) == 0)
    {
        ConsolePrintf("ERROR: %s: texture format %d is not supported\n", what, format);
        return 0;
    }
    return row;
}

// All checks come before the record is looked up, so a rejected upload creates no record and no GL
// name. Data is read face by face, and within a face from the largest level to the smallest,
// packed without gaps.
void GfxDeviceGLES::UploadTextureImages(TextureID texture, int32_t dimension, const TextureImagesGLES& in,
                                        const char* what)
{
    const int32_t target = UploadTargetFormat(in.format, m_Wrapper.GetCaps());
    const int32_t row = UploadRow(in.format, target, in.colorSpace, what);
    if (row == 0)
        return;
    if (in.width <= 0 || in.height <= 0 || in.depth <= 0 || in.mipCount < 1 || in.width > kMaxTextureSide ||
        in.height > kMaxTextureSide || in.depth > kMaxTextureSide)
    {
        ConsolePrintf("ERROR: %s: invalid size %dx%dx%d with %d levels\n", what, in.width, in.height,
                      in.depth, in.mipCount);
        return;
    }
    // Levels past the full chain are dropped: a 16x16 texture given with 10 levels keeps 5, with
    // sides 16, 8, 4, 2 and 1.
    const int32_t levels = std::min(in.mipCount, ComputeMipCount(in.width, in.height, in.depth));
    const uint64_t faceBytes = FaceBytes(in.width, in.height, in.depth, in.format, levels);
    // A negative stride becomes 0 here and then fails the stride < faceBytes test below. The last
    // face needs only its own bytes: six faces of 84 bytes at a stride of 100 need 100 * 5 + 84 =
    // 584.
    const uint64_t stride = in.faces > 1 ? uint64_t(std::max(in.faceStride, 0)) : faceBytes;
    const uint64_t needed = stride * uint64_t(in.faces - 1) + faceBytes;
    if (in.data == nullptr || in.dataSize < 0 || uint64_t(in.dataSize) < needed || stride < faceBytes)
    {
        ConsolePrintf("ERROR: %s: %d bytes given, %llu needed for %dx%dx%d with %d levels\n", what,
                      in.dataSize, static_cast<unsigned long long>(needed), in.width, in.height, in.depth,
                      levels);
        return;
    }
    // Tells a format the driver cannot sample, which has to be decoded, from one that merely
    // differs from the target and is converted pixel by pixel. The two fail differently in the
    // loop below.
    const bool decompress =
        NeedsSoftwareDecompression(in.format, m_Wrapper.GetCaps().supportsTextureFormat, kTextureFormatCount);
    if (decompress)
        LogTextureDecompressionWarning(in.format);
    TextureGLES* record = FindOrCreateTexture(m_Wrapper, texture, dimension);
    if (record == nullptr)
        return;
    m_State.barriers.MarkPending(m_Wrapper, kBarrierTextureUpdate, record->lastWrite);
    // Returns how many levels the storage has. The loop below stops at that count, so a result of
    // 0 uploads nothing.
    const int32_t allocated = m_Wrapper.CreateTextureStorage(record->name, record->dimension, row, levels,
                                                             in.width, in.height, in.depth, false);
    // The swizzle and image calls below take a dimension instead of a name and so reach the
    // texture bound here.
    m_State.textureUnits.SetTextureOnUnit(m_Wrapper, record->name, record->dimension, 0,
                                          TextureUnitsGLES::kNoSampler);
    const GraphicsCapsGLES& gles = m_Wrapper.GetCaps().gles;
    if (gles.textureSwizzleMode == 2 && (target == 1 || target == 8 || target == 9 || target == 14))
        m_Wrapper.SetTextureSwizzle(record->dimension,
                                    int32_t(m_Wrapper.GetTables().GetRowRecord(row).swizzle));
    // Kept outside the loops so its memory is reused. Level 0 is the largest, so later levels and
    // faces fit without a new allocation.
    std::vector<uint8_t> converted;
    bool reportedUndecoded = false;
    for (int32_t face = 0; face < in.faces; ++face)
    {
        const uint8_t* source = in.data + stride * uint64_t(face);
        for (int32_t level = 0; level < std::min(allocated, levels); ++level)
        {
            // Level sizes for an 8x4 image run 8x4, 4x2, 2x1, 1x1; depth halves in the same way.
            const int32_t w = LevelSide(in.width, level), h = LevelSide(in.height, level);
            const int32_t d = LevelSide(in.depth, level);
            // Two sizes are kept because the source pointer advances in the caller's format while
            // the upload length is in the target format.
            const uint64_t sourceBytes = ComputeTextureLevelSize(w, h, in.format) * uint64_t(d);
            const uint64_t targetBytes = ComputeTextureLevelSize(w, h, target) * uint64_t(d);
            const uint8_t* pixels = source;
            if (target != in.format)
            {
                converted.resize(size_t(targetBytes));
                if (!ConvertLevel(in.format, target, decompress, w, h, d, source, converted.data()))
                {
                    if (!decompress)
                    {
                        // A failed pixel conversion ends the whole upload; levels already sent
                        // stay in the texture.
                        ConsolePrintf("ERROR: %s: texture format %d cannot be decoded here\n", what,
                                      in.format);
                        return;
                    }
                    // A failed decode does not stop the upload: ConvertLevel has filled the level,
                    // so it is still sent. exchange returns the old flag, so the message appears
                    // once per call and not for each level and face.
                    if (!std::exchange(reportedUndecoded, true))
                        LogNoSoftwareDecoder(what, in.format);
                }
                pixels = converted.data();
            }
            // The face index is passed only for textures with several faces; -1 stands for none.
            m_Wrapper.UploadTextureImage(record->dimension, in.faces > 1 ? face : -1, row, level, w, h, d,
                                         int32_t(targetBytes), pixels);
            source += sourceBytes;
        }
    }
}

// Replaces one rectangle of one level of a 2D texture. The data holds just that rectangle, in the
// caller's format, and is converted as for a full upload. No storage is allocated here.
void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize,
                                           int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                           int32_t height, int32_t format, int32_t colorSpace)
{
    const char* what = "UploadTextureSubData2D";
    const int32_t target = UploadTargetFormat(format, m_Wrapper.GetCaps());
    const int32_t row = UploadRow(format, target, colorSpace, what);
    if (row == 0)
        return;
    // The size is computed only for sides within the limit. An oversized region reports 0 bytes
    // needed but is still refused by the side checks below.
    const uint64_t needed = width <= kMaxTextureSide && height <= kMaxTextureSide
                                ? ComputeTextureLevelSize(width, height, format)
                                : 0;
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide || x < 0 || y < 0 ||
        mipLevel < 0 || data == nullptr || dataSize < 0 || uint64_t(dataSize) < needed)
    {
        ConsolePrintf("ERROR: %s: region %dx%d at %d,%d of level %d with %d bytes (%llu needed)\n", what,
                      width, height, x, y, mipLevel, dataSize, static_cast<unsigned long long>(needed));
        return;
    }
    TextureGLES* record = FindOrCreateTexture(m_Wrapper, texture, kDimension2D);
    if (record == nullptr)
        return;
    m_State.barriers.MarkPending(m_Wrapper, kBarrierTextureUpdate, record->lastWrite);
    // Declared outside the branch because pixels may point into it until the upload call is done.
    std::vector<uint8_t> converted;
    const uint8_t* pixels = data;
    const uint64_t targetBytes = ComputeTextureLevelSize(width, height, target);
    if (target != format)
    {
        converted.resize(size_t(targetBytes));
        const bool decompress = NeedsSoftwareDecompression(format, m_Wrapper.GetCaps().supportsTextureFormat,
                                                           kTextureFormatCount);
        if (!ConvertLevel(format, target, decompress, width, height, 1, data, converted.data()))
        {
            if (!decompress)
            {
                ConsolePrintf("ERROR: %s: texture format %d cannot be decoded here\n", what, format);
                return;
            }
            LogNoSoftwareDecoder(what, format);
        }
        pixels = converted.data();
    }
    m_Wrapper.UploadTextureSubImage(record->name, kDimension2D, row, mipLevel, x, y, 0, width, height, 1,
                                    int32_t(targetBytes), pixels);
}

// A unit still recorded as holding a deleted name would skip binding a new
// texture that GL hands the same name.
void GfxDeviceGLES::ForgetUnitsHolding(uint32_t name)
{
    // Stays within both the driver's unit count and the number of units that are tracked.
    const int32_t units = std::min(m_Wrapper.GetCaps().maxTextureBindings, TextureUnitsGLES::kUnitCount);
    for (int32_t unit = 0; unit < units; ++unit)
    {
        if (m_State.textureUnits.GetUnit(unit).texture == name)
            m_State.textureUnits.ResetTextureUnit(unit);
    }
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    TextureGLES* record = FindTexture(texture);
    if (record == nullptr)
        return;
    // The order matters: units forget the name and the map drops the ID while the record is still
    // alive, and the record is freed last because its name is read for the GL delete.
    ForgetUnitsHolding(record->name);
    GetTextureIdMap()->Erase(texture);
    m_Wrapper.DeleteTexture(record->name);
    OrvelDelete(record, kMemGfxDevice);
}

// Points an ID at a GL texture made elsewhere. As the name is then nonzero, later uploads and
// parameter calls use that texture instead of generating one.
void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension)
{
    TextureGLES* record = FindOrCreateRecord(texture);
    if (record == nullptr)
        return;
    // Registering the same name again leaves the units as they are; only a replaced name has to be
    // forgotten.
    if (record->name != uint32_t(nativeTexture))
        ForgetUnitsHolding(record->name);
    record->name = uint32_t(nativeTexture);
    record->dimension = dimension;
}

// The GL texture stays its creator's to delete.
void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    TextureGLES* record = FindTexture(texture);
    if (record == nullptr)
        return;
    ForgetUnitsHolding(record->name);
    GetTextureIdMap()->Erase(texture);
    OrvelDelete(record, kMemGfxDevice);
}

// Returns 0 for an unknown ID, and also for a record that has no GL name yet.
intptr_t GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    const TextureGLES* record = FindTexture(texture);
    return record != nullptr ? intptr_t(record->name) : 0;
}

void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    const bool force = (setup.flags & kRenderTargetForceBind) != 0;
    const FramebufferKeyGLES requested = FramebufferKeyGLES::Of(setup);
    const FramebufferKeyGLES pending = FramebufferKeyGLES::Of(Targets().GetPending());
    // The keys offer only an ordering, so two are equal when neither is less than the other. An
    // equal request is dropped without being counted, unless the force flag is set.
    if (!force && !(requested < pending) && !(pending < requested))
        return;
    m_Stats.AddRenderTargetChange();
    Targets().SetRenderTargets(setup);
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderColorSurface(int32_t index) const
{
    // Answers from the pending setup, the one last requested, and gives null for an index outside
    // its colour count.
    const RenderTargetSetup& pending = Targets().GetPending();
    return index >= 0 && index < pending.colorCount ? pending.color[index] : nullptr;
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return Targets().GetPending().depth;
}

int32_t GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    return Targets().GetPending().colorCount;
}

bool GfxDeviceGLES::CreateColorSurfacePlatform(RenderSurfaceBase* base, int32_t colorFormat)
{
    auto& surface = static_cast<RenderSurfaceGLES&>(*base);
    // A depth texture's colour surface is asked for without storage: nothing is made.
    if ((surface.flags & kSurfaceNotCreated) != 0)
        return true;
    const int32_t row =
        m_Wrapper.GetTables().GetRenderTextureFormatRow(colorFormat, (surface.flags & kSurfaceSRGBFlag) != 0);
    if (row <= 0)
    {
        ConsolePrintf("ERROR: Render texture format %d is not supported\n", colorFormat);
        return false;
    }
    // The row must be stored before CreateSurfaceStorage, which reads it for both textures and
    // renderbuffers.
    surface.formatRow = row;
    return CreateSurfaceStorage(surface);
}

bool GfxDeviceGLES::CreateDepthSurfacePlatform(RenderSurfaceBase* base, int32_t depthFormat)
{
    auto& surface = static_cast<RenderSurfaceGLES&>(*base);
    surface.formatRow = m_Wrapper.GetTables().GetDepthFormatRow(depthFormat);
    // A target without a depth buffer: nothing is made and nothing is drawn into it.
    if (surface.formatRow == 0)
    {
        // Returning true with this flag set lets creation succeed without storage.
        surface.flags |= kSurfaceNotCreated;
        return true;
    }
    return CreateSurfaceStorage(surface);
}

// A surface with a texture ID and one sample is a texture; any other a
// renderbuffer. Samples are capped at what the driver offers.
bool GfxDeviceGLES::CreateSurfaceStorage(RenderSurfaceGLES& surface)
{
    const GraphicsCaps& caps = m_Wrapper.GetCaps();
    // The inner max keeps the upper bound at 1 or more, as clamp needs. With a driver limit of 4,
    // a request for 8 becomes 4 and 0 becomes 1. Clamping comes before the test below, so a
    // multisampled request on a driver limited to 1 becomes a plain texture.
    surface.samples = std::clamp(surface.samples, 1, std::max(caps.gles.maxSamples, 1));
    if (surface.textureID.IsValid() && surface.samples <= 1)
    {
        TextureGLES* record = FindOrCreateTexture(m_Wrapper, surface.textureID, surface.dim);
        if (record == nullptr)
            return false;
        const bool mipmapped = (surface.flags & kSurfaceMipmapsFlag) != 0;
        const int32_t levels = mipmapped ? ComputeMipCount(surface.width, surface.height, surface.depth) : 1;
        // The shell is asked first, and GL storage is created only when it declines. Sampling is
        // set after either path.
        if (!ShellSuppliesStorage(surface, *record) &&
            m_Wrapper.CreateTextureStorage(record->name, record->dimension, surface.formatRow, levels,
                                           surface.width, surface.height, surface.depth, false) <= 0)
            return false;
        SetSurfaceSampling(surface, *record, mipmapped);
        return true;
    }
    surface.renderbuffer =
        m_Wrapper.CreateRenderbuffer(surface.samples, surface.formatRow, surface.width, surface.height);
    // Where depth and stencil cannot share one buffer, stencil gets its own.
    const GLFormatRecord format = m_Wrapper.GetTables().GetRowRecord(surface.formatRow);
    // An existing stencil buffer is kept. A new one takes the same sample count and size as the
    // main buffer, since GL wants equal sample counts across a framebuffer's attachments.
    if (surface.stencilRenderbuffer == 0 && caps.hasDepthCubemap && !caps.gles.hasPackedDepthStencilExt &&
        GLEnumTablesGLES::FormatHasStencil(format))
        surface.stencilRenderbuffer =
            m_Wrapper.CreateRenderbuffer(surface.samples, kRowStencil8, surface.width, surface.height);
    return surface.renderbuffer != 0;
}

// Only for a surface the shell backs, and only when the shell's hook takes it.
bool GfxDeviceGLES::ShellSuppliesStorage(RenderSurfaceGLES& surface, const TextureGLES& record)
{
    const ExternalSurfaceStorageGLES hook = GetExternalSurfaceStorageGLES();
    if ((surface.flags & kSurfaceExternalStorageFlag) == 0 || hook == nullptr)
        return false;
    // Bound before the hook runs, so that the hook can attach storage to the current texture. If
    // it returns false, the caller allocates storage itself.
    m_State.textureUnits.SetTextureOnUnit(m_Wrapper, record.name, record.dimension, 0,
                                          TextureUnitsGLES::kNoSampler);
    return hook(surface, record.name, record.dimension);
}

// Bilinear, clamped sampling; a shadow map's depth texture compares.
void GfxDeviceGLES::SetSurfaceSampling(const RenderSurfaceGLES& surface, const TextureGLES& record,
                                       bool mipmapped)
{
    // Only a surface not marked as a colour surface can count as the shadow map. Other surfaces
    // that are not 2D return below with their sampling parameters untouched.
    const bool shadowMap = surface.colorSurface == 0 && (surface.flags & kSurfaceShadowMapFlag) != 0;
    if (surface.dim != kDimension2D && !shadowMap)
        return;
    m_State.textureUnits.SetTextureOnUnit(m_Wrapper, record.name, record.dimension, 0,
                                          TextureUnitsGLES::kNoSampler);
    m_Wrapper.SetTextureParameters(record.dimension, kFilterBilinear, kWrapClamp, 1, mipmapped,
                                   shadowMap ? kShadowCompareOn : kShadowCompareOff, kSRGBDecodeUnchanged,
                                   0.0f);
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    TextureGLES* record = FindTexture(surface->textureID);
    // The name is copied before the release so that the units can still be searched for it
    // afterwards.
    const uint32_t name = record != nullptr ? record->name : 0;
    Targets().ReleaseSurface(static_cast<RenderSurfaceGLES&>(*surface), &m_Contexts);
    // Releasing deleted the surface's texture and forgot its ID; the record is the device's to free.
    if (record != nullptr && FindTexture(surface->textureID) != record)
    {
        ForgetUnitsHolding(name);
        OrvelDelete(record, kMemGfxDevice);
    }
}
