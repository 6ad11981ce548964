#include "Platform/AppKitLinux/GLESLayerStorage.h"

#include <GLES2/gl2.h>

namespace appkit
{
namespace
{
GLESLayerStorage::Presenter s_Presenter = nullptr;
void* s_PresenterUser = nullptr;
} // namespace

void GLESLayerStorage::SetPresenter(Presenter presenter, void* user)
{
    s_Presenter = presenter;
    s_PresenterUser = user;
}

GLESLayerStorage::~GLESLayerStorage()
{
    Release();
}

void GLESLayerStorage::Release()
{
    // The renderbuffer belongs to the context it was made on; with another one
    // current its name would mean something else, so it is left to that
    // context's destruction.
    if (m_Renderbuffer != 0 && m_Context != nullptr && GLESContext::GetCurrent() == m_Context)
        glDeleteRenderbuffers(1, &m_Renderbuffer);
    m_Renderbuffer = 0;
    m_Context = nullptr;
}

void GLESLayerStorage::Detach()
{
    Release();
    m_Width = 0;
    m_Height = 0;
}

GLESStatus GLESLayerStorage::Attach(int32_t width, int32_t height)
{
    GLESContext* context = GLESContext::GetCurrent();
    if (context == nullptr)
        return GLESStatus::NoCurrentContext;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    if (width < 1 || height < 1 || width > limit || height > limit)
        return GLESStatus::BadSize;

    Release();
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    glGenRenderbuffers(1, &m_Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
    // GL_RGBA8 (0x8058): core in ES 3, GL_RGBA8_OES on ES 2 drivers.
    glRenderbufferStorage(GL_RENDERBUFFER, 0x8058, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    m_Context = context;
    m_Width = width;
    m_Height = height;
    return GLESStatus::Ok;
}

void GLESLayerStorage::Present()
{
    if (GLESContext::GetCurrent() != nullptr)
    {
        glFlush();
        if (s_Presenter != nullptr && m_Renderbuffer != 0 && GLESContext::GetCurrent() == m_Context)
            s_Presenter(s_PresenterUser, *this);
    }
    ++m_Presents;
}
} // namespace appkit
