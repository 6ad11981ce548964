/*
 * Creates, checks, deletes and blits framebuffers, and manages renderbuffers. Framebuffer binds go
 * through BindFramebuffer and its two cached slots, 0 for draw and 1 for read. Helpers that need a
 * temporary binding remember the old one with GetFramebufferBinding and put it back at the end.
 * Renderbuffer bindings are not cached and are left at 0 after use.
 */
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

uint32_t GLWrapperGLES::GenFramebuffer()
{
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    return framebuffer;
}

// Completeness can be queried only for a bound framebuffer, so this one is bound for drawing
// during the query and the earlier draw binding is put back.
bool GLWrapperGLES::CheckFramebuffer(uint32_t framebuffer)
{
    const uint32_t remembered = GetFramebufferBinding(0);
    BindFramebuffer(0, framebuffer);
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    BindFramebuffer(0, remembered);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void GLWrapperGLES::DeleteFramebuffer(uint32_t& framebuffer, uint32_t replacement)
{
    if (!ValidName(framebuffer))
        return;
    // A framebuffer cannot replace itself, so the default framebuffer takes over in that case.
    if (replacement == framebuffer)
        replacement = 0;
    // GL falls back to 0 by itself when a bound framebuffer is deleted, but the cached slots would
    // keep the dead name. Rebinding first keeps the two in step.
    for (int32_t kind = 0; kind < 2; ++kind)
        if (GetFramebufferBinding(kind) == framebuffer)
            BindFramebuffer(kind, replacement);
    gl.DeleteFramebuffers(1, &framebuffer);
    framebuffer = kUnknown;
}

void GLWrapperGLES::SetDrawBuffers(int32_t count, const uint32_t* attachments)
{
    if (count < 0 || count > 8 || (count > 0 && attachments == nullptr))
    {
        ConsolePrintf("ERROR: SetDrawBuffers: invalid draw buffer count %d\n", count);
        return;
    }
    // A single attachment prefers glDrawBuffer where it is loaded, and lists of two or more use
    // glDrawBuffers. With count 1 and both entry points present, only attachments[0] is sent.
    if (gl.DrawBuffers != nullptr && (count > 1 || gl.DrawBuffer == nullptr))
        gl.DrawBuffers(count, attachments);
    else if (gl.DrawBuffer != nullptr && count > 0)
        gl.DrawBuffer(attachments[0]);
}

// Returns 0 for an empty or negative size. A row outside the format table yields record 0, which
// holds no format.
uint32_t GLWrapperGLES::CreateRenderbuffer(int32_t samples, int32_t row, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
    {
        ConsolePrintf("ERROR: CreateRenderbuffer: invalid size %dx%d\n", width, height);
        return 0;
    }
    const GLFormatRecord record = m_Tables.GetRowRecord(row);
    GLuint renderbuffer = 0;
    gl.GenRenderbuffers(1, &renderbuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // Multisampling needs more than one sample, the capability and the entry point. If one of them
    // is missing, the storage is silently single-sampled, so callers cannot assume they got the
    // count they asked for.
    if (samples > 1 && m_Caps.hasMultiSampleRT && gl.RenderbufferStorageMultisample != nullptr)
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, record.internalFormat, width, height);
    else
        gl.RenderbufferStorage(GL_RENDERBUFFER, record.internalFormat, width, height);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

void GLWrapperGLES::DeleteRenderbuffer(uint32_t& renderbuffer)
{
    if (!ValidName(renderbuffer))
        return;
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.DeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = kUnknown;
}

namespace
{
// Filter for a scaling blit straight from a multisampled source, used only where hasBlitScaled
// allows it.
constexpr uint32_t kScaledResolveNicest = 0x90BB;
// A source colour index of 1 leaves the read buffer selection alone.
constexpr int32_t kKeepReadBuffer = 1;
} // namespace

// Copies a rectangle, resolving and scaling as needed. The intermediate framebuffer is used only
// when a multisampled source changes size on a device that cannot do both in one blit. It must
// then be single-sampled and cover the source rectangle at the same coordinates.
void GLWrapperGLES::BlitFramebuffer(uint32_t source, int32_t sourceColorIndex, uint32_t destination,
                                    uint32_t intermediate, const GfxRect& sourceRect,
                                    const GfxRect& destinationRect, int32_t blitKind)
{
    if (!m_Caps.gles.hasBlitFramebuffer || gl.BlitFramebuffer == nullptr)
        return;
    const uint32_t rememberedRead = GetFramebufferBinding(1);
    const uint32_t rememberedDraw = GetFramebufferBinding(0);
    // GL_SAMPLES reports on the draw framebuffer, so the source is bound there for a moment to
    // learn its sample count.
    BindFramebuffer(0, source);
    const int32_t samples = GetInteger(GL_SAMPLES);
    if (m_Caps.gles.rebindFramebuffersForBlit)
    {
        BindFramebuffer(1, rememberedRead);
        BindFramebuffer(0, rememberedDraw);
    }
    const bool sameSize =
        sourceRect.width == destinationRect.width && sourceRect.height == destinationRect.height;
    const bool multisampled = samples > 1;
    // Equal sizes need no filtering, and a plain multisample resolve requires them. Going from
    // 100x50 to 200x100 picks linear for a single-sampled source and the scaled resolve filter for
    // a multisampled one.
    const uint32_t filter = sameSize ? GL_NEAREST : multisampled ? kScaledResolveNicest : GL_LINEAR;
    const bool twoStep = !sameSize && multisampled && !m_Caps.gles.hasBlitScaled;

    const bool setReadBuffer = sourceColorIndex != kKeepReadBuffer && gl.ReadBuffer != nullptr;
    const int32_t rememberedReadBuffer = setReadBuffer ? GetInteger(GL_READ_BUFFER) : 0;
    BindFramebuffer(1, source);
    // The default framebuffer has no colour attachments to choose from, so its back buffer is read
    // instead. The selection belongs to the bound read framebuffer, which is why the source is
    // bound first.
    if (setReadBuffer)
        gl.ReadBuffer(source == 0 ? GL_BACK : m_Tables.ColorBuffer(sourceColorIndex));
    const uint32_t mask = m_Tables.BlitMask(blitKind);
    const GfxRect& s = sourceRect;
    const GfxRect& d = destinationRect;
    if (twoStep)
    {
        BindFramebuffer(0, intermediate);
        // Resolves at unchanged size and position, the only form a plain resolve accepts. The
        // second blit then scales the single-sampled result. GL takes corners and not sizes, so x
        // 10 with width 20 is passed as 10 and 30.
        gl.BlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, s.x, s.y, s.x + s.width, s.y + s.height,
                           mask, GL_NEAREST);
        BindFramebuffer(1, intermediate);
        BindFramebuffer(0, destination);
        gl.BlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, d.x, d.y, d.x + d.width, d.y + d.height,
                           mask, GL_LINEAR);
    }
    else
    {
        BindFramebuffer(0, destination);
        gl.BlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, d.x, d.y, d.x + d.width, d.y + d.height,
                           mask, filter);
    }
    BindFramebuffer(1, rememberedRead);
    if (setReadBuffer)
        gl.ReadBuffer(static_cast<GLenum>(rememberedReadBuffer));
    BindFramebuffer(0, rememberedDraw);
}

void GLWrapperGLES::BlitFramebufferSameRect(uint32_t source, int32_t sourceColorIndex, uint32_t destination,
                                            int32_t width, int32_t height, int32_t blitKind)
{
    const GfxRect rect{0, 0, width, height};
    // Identical rectangles never take the two-step path, so 0 is enough as the intermediate
    // framebuffer.
    BlitFramebuffer(source, sourceColorIndex, destination, 0, rect, rect, blitKind);
}
