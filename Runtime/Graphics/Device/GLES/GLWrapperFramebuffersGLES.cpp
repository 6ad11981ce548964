#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Shaders/GraphicsCaps.h"

uint32_t GLWrapperGLES::GenFramebuffer()
{
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    return framebuffer;
}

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
    if (replacement == framebuffer)
        replacement = 0;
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
    if (gl.DrawBuffers != nullptr && (count > 1 || gl.DrawBuffer == nullptr))
        gl.DrawBuffers(count, attachments);
    else if (gl.DrawBuffer != nullptr && count > 0)
        gl.DrawBuffer(attachments[0]);
}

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
