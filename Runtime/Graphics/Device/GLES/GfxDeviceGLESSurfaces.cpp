/*
 * Moves pixels between render surfaces, textures and memory, and puts debug labels on GL objects.
 * The resolve, grab and readback paths first prepare the current target, then find a framebuffer
 * to read from. Grab and readback go through a temporary single-sample copy where the source
 * cannot be read directly, and they restore the read binding and free the temporary before
 * returning. Since these paths bind framebuffers behind the device's back, they call
 * ForgetBoundTarget so that the remembered target is not trusted afterwards.
 */
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GLES/TextureConversionGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageReference.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// What a GLSL program of this back end reports as its implementation.
constexpr int32_t kGlslImplementation = 6;
// Passed to IssueNow together with a texture's lastWrite, to name the kind of access that is about
// to follow.
constexpr int32_t kBarrierTextureUpdate = 7;
constexpr int32_t kBarrierFramebuffer = 9;
// Rows of the colour-buffer table: keep the read buffer; colour attachment 0.
constexpr int32_t kKeepReadBuffer = 1;
// Used where a surface's own framebuffer is the source, as opposed to the current target, whose
// read buffer is kept.
constexpr int32_t kColorAttachment0 = 3;
constexpr int32_t kBlitColor = 0;
constexpr int32_t kBlitDepth = 1;
constexpr int32_t kRowRGBA8 = 3;
// Object-label kinds.
constexpr int32_t kLabelBuffer = 0;
constexpr int32_t kLabelProgram = 2;
constexpr int32_t kLabelTexture = 8;
constexpr int32_t kLabelRenderbuffer = 9;

// Null when there is no map yet or the ID is unknown. The cast holds because the map stores
// TextureGLES records, also for native textures.
TextureGLES* FindTexture(TextureID id)
{
    TextureIdMap* map = GetTextureIdMap();
    return map != nullptr ? static_cast<TextureGLES*>(map->Find(id)) : nullptr;
}

// A surface counts as having storage through either a renderbuffer or a texture.
bool HasStorage(const RenderSurfaceGLES& surface)
{
    return surface.renderbuffer != 0 || GLTextureForID(surface.textureID) != 0;
}

int32_t RowOf(const RenderSurfaceGLES& surface)
{
    // A row of zero or less means that none was set, and the surface is then treated as RGBA8.
    return surface.formatRow > 0 ? surface.formatRow : kRowRGBA8;
}

// Whether a blit can carry the source's pixels into the destination without
// first resolving them into a surface of the source's own format: an equal
// row, or one holding no more components or alpha than the source offers in
// the same integer class. OpenGL ES resolves samples only between identical
// formats (any other is an invalid operation that copies nothing).
bool BlitsStraight(const GLEnumTablesGLES& tables, int32_t sourceRow, int32_t destinationRow,
                   bool samplesOnES)
{
    const GLFormatRecord from = tables.GetRowRecord(sourceRow);
    const GLFormatRecord to = tables.GetRowRecord(destinationRow);
    // Equal rows pass trivially. For samples on OpenGL ES, two different rows still pass if they
    // share one internal format.
    if (sourceRow == destinationRow || samplesOnES)
        return from.internalFormat == to.internalFormat;
    const GLFormatChannels offered = GLEnumTablesGLES::GetFormatChannels(from.pixelFormat);
    const GLFormatChannels needed = GLEnumTablesGLES::GetFormatChannels(to.pixelFormat);
    // Four components with alpha can fill three without, but not the other way round. Alpha is
    // tested separately because the count alone would let a three-component source without alpha
    // pass for a destination that needs only alpha. A format whose channels are not known is
    // refused.
    return offered.known && needed.known && offered.components >= needed.components &&
           (offered.alpha || !needed.alpha) &&
           GLEnumTablesGLES::FormatIsInteger(from) == GLEnumTablesGLES::FormatIsInteger(to);
}
} // namespace

// Only where multisampled targets exist and the driver does not resolve
// them by itself; a resolve then blits the samples into one. Between a
// linear and an sRGB surface a blit also converts the encoding, which a
// copy would not.
bool GfxDeviceGLES::NeedsResolve(const RenderSurfaceGLES& source, const RenderSurfaceGLES* destination)
{
    const GraphicsCaps& caps = m_Wrapper.GetCaps();
    if (!caps.hasMultiSampleRT || caps.hasMultiSampleAutoResolve)
        return false;
    const GLEnumTablesGLES& tables = m_Wrapper.GetTables();
    // Comes before the sample test, so the answer can be true for a single-sampled source. Callers
    // that care about samples have to check for them separately.
    if (destination != nullptr && caps.gles.hasBlitFramebuffer &&
        tables.IsSRGBRow(RowOf(source)) != tables.IsSRGBRow(RowOf(*destination)))
        return true;
    // The back buffer's sample count is asked of GL, which reports it for the framebuffer bound
    // for drawing, so the target must have been prepared before this call.
    if (source.backBuffer != 0)
        return m_Wrapper.GetInteger(GL_SAMPLES) > 0;
    return source.samples > 1;
}

// Blits the source into a new renderbuffer of the same format row and size, and returns the
// framebuffer that holds it. The caller owns both names and must give them to ReleaseResolved. On
// return the temporary is bound for drawing and reading, so the caller also has to restore the
// read binding.
uint32_t GfxDeviceGLES::ResolveToTemporary(const RenderSurfaceGLES& source, uint32_t sourceFramebuffer,
                                           uint32_t& renderbuffer)
{
    renderbuffer = m_Wrapper.CreateRenderbuffer(1, RowOf(source), source.width, source.height);
    uint32_t framebuffer = m_Wrapper.GenFramebuffer();
    // The attachment call below acts on whatever is bound for drawing, so the new framebuffer has
    // to be bound first.
    m_Wrapper.BindFramebuffer(0, framebuffer);
    m_Wrapper.gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                         renderbuffer);
    m_Wrapper.BlitFramebufferSameRect(sourceFramebuffer, kKeepReadBuffer, framebuffer, source.width,
                                      source.height, kBlitColor);
    m_Wrapper.BindFramebuffer(1, framebuffer);
    ForgetBoundTarget();
    return framebuffer;
}

// Zero names are skipped and both are zeroed at the end, so callers may pass temporaries that were
// never created, and a second call does nothing.
void GfxDeviceGLES::ReleaseResolved(uint32_t& framebuffer, uint32_t& renderbuffer)
{
    // The default framebuffer is passed along because it is not necessarily GL's framebuffer 0 on
    // every platform.
    if (framebuffer != 0)
        m_Wrapper.DeleteFramebuffer(framebuffer, m_Contexts.GetDefaultFramebuffer());
    if (renderbuffer != 0)
        m_Wrapper.DeleteRenderbuffer(renderbuffer);
    framebuffer = renderbuffer = 0;
}

// Copies the colour of one surface into the texture of another by a blit of the source's full
// size. Both must be colour surfaces, the destination must have a GL texture and the source some
// storage; otherwise a warning is logged and nothing is copied.
void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceBase* sourceBase, RenderSurfaceBase* destinationBase)
{
    if (sourceBase == nullptr || destinationBase == nullptr)
    {
        ConsolePrintf("WARNING: RenderTexture: Resolving NULL buffers.\n");
        return;
    }
    if (sourceBase->colorSurface == 0 || destinationBase->colorSurface == 0)
    {
        ConsolePrintf("WARNING: RenderTexture: Resolving non-color surfaces.\n");
        return;
    }
    auto& source = static_cast<RenderSurfaceGLES&>(*sourceBase);
    auto& destination = static_cast<RenderSurfaceGLES&>(*destinationBase);
    const TextureGLES* record = FindTexture(destination.textureID);
    if (record == nullptr || record->name == 0 || !HasStorage(source))
    {
        ConsolePrintf("WARNING: RenderTexture: Resolving NULL buffers.\n");
        return;
    }
    m_State.barriers.IssueNow(m_Wrapper, kBarrierFramebuffer, record->lastWrite);
    Targets().Prepare();
    const GraphicsCaps& caps = m_Wrapper.GetCaps();
    // With no multisampled targets, or with a driver that resolves on its own, there is nothing to
    // blit; the barrier and the target preparation above have still taken place.
    if (!caps.hasMultiSampleRT || caps.hasMultiSampleAutoResolve)
        return;
    // Each surface's own framebuffer holds it as its first attachment.
    const uint32_t from = Targets().GetFramebufferForColour(source);
    const uint32_t to = Targets().GetFramebufferForColour(destination);
    m_Wrapper.BlitFramebufferSameRect(from, kColorAttachment0, to, source.width, source.height, kBlitColor);
    ForgetBoundTarget();
}

// Copies the depth of the current target into the given surface. The colour argument is not used,
// and without framebuffer blits the call ends with no copy.
void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceBase* /*color*/, RenderSurfaceBase* depthBase)
{
    if (depthBase == nullptr)
        return;
    auto& depth = static_cast<RenderSurfaceGLES&>(*depthBase);
    if (const TextureGLES* record = FindTexture(depth.textureID))
        m_State.barriers.IssueNow(m_Wrapper, kBarrierFramebuffer, record->lastWrite);
    Targets().Prepare();
    if (!m_Wrapper.GetCaps().gles.hasBlitFramebuffer)
        return;
    // Taken after Prepare, so that this is the framebuffer of the current target and not one left
    // over from earlier work.
    const uint32_t from = m_Wrapper.GetFramebufferBinding(0);
    const uint32_t to = Targets().GetFramebufferForDepth(depth);
    m_Wrapper.BlitFramebufferSameRect(from, kKeepReadBuffer, to, depth.width, depth.height, kBlitDepth);
    ForgetBoundTarget();
}

// Only marks the surface; the caller's pointer is left as it is, although it is passed by
// reference.
void GfxDeviceGLES::DiscardContents(RenderSurfaceBase*& surface)
{
    if (surface != nullptr)
        Targets().MarkSurfaceDiscardable(static_cast<RenderSurfaceGLES&>(*surface));
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The target records need both surfaces, while the base class is told in either case.
    if (color != nullptr && depth != nullptr)
        Targets().SetBackBufferSurfaces(static_cast<RenderSurfaceGLES&>(*color),
                                        static_cast<RenderSurfaceGLES&>(*depth),
                                        Targets().GetDefaultFramebuffer());
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
}

// Copies a rectangle of the current target to the origin of a 2D render texture. It takes one of
// three ways: a resolving blit straight into the destination, a resolve into a temporary followed
// by a copy, or a plain copy.
void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceBase* colorBase, RenderSurfaceBase* /*depth*/,
                                          int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (colorBase == nullptr || colorBase->backBuffer != 0 || width <= 0 || height <= 0)
        return;
    auto& destination = static_cast<RenderSurfaceGLES&>(*colorBase);
    // Nothing lands beyond the destination.
    width = std::min(width, destination.width);
    // Clamping comes before the whole-surface test below: a 1920x1080 grab into a 1024x1024
    // texture becomes 1024x1024 and no longer counts as whole.
    height = std::min(height, destination.height);
    TextureGLES* record = FindTexture(destination.textureID);
    if (record == nullptr || record->name == 0 || destination.dim != 2)
    {
        ConsolePrintf("ERROR: GrabIntoRenderTexture: the destination has no 2D texture\n");
        return;
    }
    Targets().Prepare();
    auto* source = static_cast<RenderSurfaceGLES*>(Targets().GetCurrent().color[0]);
    // Both bindings are noted before any resolve, which replaces them: the first is the source of
    // the pixels, the second is restored at the end.
    uint32_t read = m_Wrapper.GetFramebufferBinding(0);
    const uint32_t rememberedRead = m_Wrapper.GetFramebufferBinding(1);
    uint32_t temporary = 0, temporaryStorage = 0;
    // Reads GL's sample count for a back buffer, so it relies on the Prepare call above.
    const bool resolve = source != nullptr && NeedsResolve(*source, &destination);
    const bool whole =
        x == 0 && y == 0 && source != nullptr && width == source->width && height == source->height;
    if (resolve)
    {
        m_State.barriers.IssueNow(m_Wrapper, kBarrierFramebuffer, record->lastWrite);
        // A target the destination's format can take resolves straight into it.
        const bool multisampled =
            source->backBuffer != 0 ? m_Wrapper.GetInteger(GL_SAMPLES) > 0 : source->samples > 1;
        // The straight blit covers equal rectangles at the origin only, so source, request and
        // destination must all be the same size. The last argument applies the strict format rule
        // only where samples are really resolved on OpenGL ES; a resolve needed just for sRGB
        // conversion does not trigger it.
        if (whole && width == destination.width && height == destination.height &&
            BlitsStraight(m_Wrapper.GetTables(), RowOf(*source), RowOf(destination),
                          multisampled && !m_Wrapper.GetCaps().isDesktopGL))
        {
            m_Wrapper.BlitFramebufferSameRect(read, kKeepReadBuffer,
                                              Targets().GetFramebufferForColour(destination), width, height,
                                              kBlitColor);
            // Nothing temporary exists on this path, so restoring the read binding is all the
            // cleanup it needs.
            m_Wrapper.BindFramebuffer(1, rememberedRead);
            ForgetBoundTarget();
            return;
        }
        // From here on the copy reads the resolved pixels; the same name is kept in temporary so
        // that it is deleted afterwards.
        read = ResolveToTemporary(*source, read, temporaryStorage);
        temporary = read;
    }
    // The copy below updates the texture, which is a different access from rendering to it, so it
    // has a barrier of its own.
    m_State.barriers.IssueNow(m_Wrapper, kBarrierTextureUpdate, record->lastWrite);
    m_Wrapper.BindFramebuffer(1, read);
    CopyIntoTexture(source != nullptr ? RowOf(*source) : kRowRGBA8, destination, *record,
                    GfxRect{x, y, width, height});
    m_Wrapper.BindFramebuffer(1, rememberedRead);
    ReleaseResolved(temporary, temporaryStorage);
    ForgetBoundTarget();
}

// From the framebuffer bound for reading to the destination's origin: a
// copy between rows GL copies between, else a blit (which converts between
// fixed-point and float), else for an RGBA8 destination through memory.
void GfxDeviceGLES::CopyIntoTexture(int32_t sourceRow, RenderSurfaceGLES& destination,
                                    const TextureGLES& texture, const GfxRect& rect)
{
    const GLEnumTablesGLES& tables = m_Wrapper.GetTables();
    const GLFormatRecord from = tables.GetRowRecord(sourceRow);
    const int32_t destinationRow = RowOf(destination);
    const GLFormatRecord to = tables.GetRowRecord(destinationRow);
    const bool sameInteger = GLEnumTablesGLES::FormatIsInteger(from) == GLEnumTablesGLES::FormatIsInteger(to);
    const bool sameFloat = GLEnumTablesGLES::FormatIsFloat(from) == GLEnumTablesGLES::FormatIsFloat(to);
    const bool canBlit = m_Wrapper.GetCaps().gles.hasBlitFramebuffer;
    // Different rows are copied directly only if blitting is missing and both agree on being
    // integer and on being float.
    if (sourceRow == destinationRow || (sameInteger && sameFloat && !canBlit))
    {
        // CopyTexSubImage2D writes to the bound texture, so the destination goes onto unit 0
        // first. Doing this through textureUnits keeps the device's record of the unit correct.
        m_State.textureUnits.SetTextureOnUnit(m_Wrapper, texture.name, texture.dimension, 0,
                                              TextureUnitsGLES::kNoSampler);
        m_Wrapper.gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rect.x, rect.y, rect.width, rect.height);
    }
    else if (canBlit && sameInteger)
        m_Wrapper.BlitFramebuffer(m_Wrapper.GetFramebufferBinding(1), kKeepReadBuffer,
                                  Targets().GetFramebufferForColour(destination), 0, rect,
                                  GfxRect{0, 0, rect.width, rect.height}, kBlitColor);
    else if (destinationRow == kRowRGBA8 && !GLEnumTablesGLES::FormatIsInteger(from))
    {
        // Serves a float source on a context without blits, for example: the float classes differ,
        // so neither branch above applies. Four bytes per pixel keep each row a multiple of GL's
        // default pack alignment of 4, so a 256x256 read needs exactly 262144 bytes.
        std::vector<uint8_t> pixels(size_t(rect.width) * size_t(rect.height) * 4);
        m_Wrapper.gl.ReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
                                pixels.data());
        m_Wrapper.UploadTextureSubImage(texture.name, texture.dimension, kRowRGBA8, 0, 0, 0, 0, rect.width,
                                        rect.height, 1, int32_t(pixels.size()), pixels.data());
    }
    else
        ConsolePrintf("ERROR: Unsupported render texture format :%d\n", destinationRow);
}

// Reads a rectangle of the current target into an image in memory, converting to the image's
// format row by row. It returns false for bad arguments or a GL error, and in both cases the image
// is left untouched.
bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                                  int32_t destX, int32_t destY)
{
    const int32_t pixelBytes = ReadbackPixelBytes(image.format);
    // The destination is tested by subtraction so that the sum cannot overflow: reading 64 pixels
    // into an image 256 wide allows destX up to 192. The row size is compared in 64 bits for the
    // same reason. A pixel size of 0 marks a format that cannot be read back.
    if (pixelBytes == 0 || image.data == nullptr || image.width <= 0 || image.height <= 0 || width <= 0 ||
        height <= 0 || x < 0 || y < 0 || destX < 0 || destY < 0 || destX > image.width - width ||
        destY > image.height - height || int64_t(image.rowBytes) < int64_t(image.width) * pixelBytes)
    {
        ConsolePrintf("ERROR: ReadbackImage: cannot read %dx%d into image %dx%d of format %d at %d,%d\n",
                      width, height, image.width, image.height, image.format, destX, destY);
        return false;
    }
    Targets().Prepare();
    auto* source = static_cast<RenderSurfaceGLES*>(Targets().GetCurrent().color[0]);
    const uint32_t rememberedRead = m_Wrapper.GetFramebufferBinding(1);
    uint32_t read = m_Wrapper.GetFramebufferBinding(0);
    uint32_t temporary = 0, temporaryStorage = 0;
    // No destination surface is given, so only the sample count can call for a resolve here, not a
    // difference in sRGB encoding.
    if (source != nullptr && NeedsResolve(*source, nullptr))
        read = temporary = ResolveToTemporary(*source, read, temporaryStorage);
    m_Wrapper.BindFramebuffer(1, read);
    ForgetBoundTarget();
    // Float targets read as floats (any float buffer can), others as bytes.
    const bool floatTarget = source != nullptr && GLEnumTablesGLES::FormatIsFloat(
                                                      m_Wrapper.GetTables().GetRowRecord(RowOf(*source)));
    const int32_t kind = floatTarget ? 1 : 0;
    // Four floats or four bytes per pixel, so 100x50 pixels take 80000 bytes from a float target
    // and 20000 from any other.
    const size_t readBytes = floatTarget ? 16 : 4;
    // Errors left by earlier calls are cleared first, so that the check after ReadPixels reports
    // on that call alone. The limit of 16 keeps an error that is raised again and again from
    // hanging the loop.
    for (int32_t i = 0; i < 16 && m_Wrapper.gl.GetError() != GL_NO_ERROR; ++i)
    {
    }
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * readBytes);
    m_Wrapper.gl.ReadPixels(x, y, width, height, GL_RGBA, floatTarget ? GL_FLOAT : GL_UNSIGNED_BYTE,
                            pixels.data());
    const bool read_ok = m_Wrapper.gl.GetError() == GL_NO_ERROR;
    if (read_ok)
    {
        // Rows keep GL's order, in which the first row read is the lowest, and it lands at destY.
        // With 1024 bytes per row, 4 bytes per pixel, destX 3 and destY 2, writing starts at byte
        // 2 * 1024 + 3 * 4 = 2060.
        for (int32_t row = 0; row < height; ++row)
            WriteReadbackPixels(kind, pixels.data() + size_t(row) * size_t(width) * readBytes, image.format,
                                image.data + size_t(destY + row) * size_t(image.rowBytes) +
                                    size_t(destX) * size_t(pixelBytes),
                                size_t(width));
    }
    // Runs after success and failure alike, and before the temporary is deleted, so that the
    // deleted framebuffer is not the one left bound for reading.
    m_Wrapper.BindFramebuffer(1, rememberedRead);
    ReleaseResolved(temporary, temporaryStorage);
    return read_ok;
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    if (const TextureGLES* record = FindTexture(texture);
        record != nullptr && record->name != 0 && name != nullptr)
        m_Wrapper.SetObjectLabel(kLabelTexture, record->name, 0, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* base, const char* name)
{
    if (base == nullptr || name == nullptr || !m_Wrapper.GetCaps().gles.hasDebugLabel)
        return;
    const auto& surface = static_cast<const RenderSurfaceGLES&>(*base);
    // A renderbuffer takes precedence: the texture is labelled only when the surface has no
    // renderbuffer.
    if (const uint32_t texture = GLTextureForID(surface.textureID); texture != 0 && surface.renderbuffer == 0)
        m_Wrapper.SetObjectLabel(kLabelTexture, texture, 0, name);
    else if (surface.renderbuffer != 0)
        m_Wrapper.SetObjectLabel(kLabelRenderbuffer, surface.renderbuffer, 0, name);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer == nullptr || name == nullptr)
        return;
    // The label goes to the GL buffer in use at the moment, so a buffer that has no storage yet
    // gets none.
    if (const DataBufferGLES* storage = static_cast<DrawBufferGLES*>(buffer)->GetDataBuffer())
        m_Wrapper.SetObjectLabel(kLabelBuffer, storage->GetName(), 0, name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // The implementation is checked before the cast below, since only a GLSL program has the GL
    // name that is to be labelled.
    if (program == nullptr || name == nullptr || !program->IsSupported() ||
        program->GetImplementationValue() != kGlslImplementation)
        return;
    if (const uint32_t glName = static_cast<GlslGpuProgramGLES*>(program)->GetProgram(); glName != 0)
        m_Wrapper.SetObjectLabel(kLabelProgram, glName, 0, name);
}
