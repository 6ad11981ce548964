#pragma once

#include "Platform/AppKitLinux/GLESContext.h"

#include <cstdint>

namespace appkit
{
// The storage behind a view's OpenGL ES layer on a headless context: an RGBA8
// renderbuffer of the view's pixel size, made on the context current when it
// is attached. Presenting counts the frame; the pixels stay in the
// renderbuffer for whoever reads them back.
class GLESLayerStorage
{
public:
    GLESLayerStorage() = default;
    ~GLESLayerStorage();
    GLESLayerStorage(const GLESLayerStorage&) = delete;
    GLESLayerStorage& operator=(const GLESLayerStorage&) = delete;

    // (Re)allocates the renderbuffer at width x height pixels. Needs a current
    // context; a size of 0 or above the driver's renderbuffer limit is
    // refused and leaves any earlier storage as it was.
    GLESStatus Attach(int32_t width, int32_t height);
    // Deletes the renderbuffer (on its context, when that is current) and
    // leaves no storage.
    void Detach();
    // The renderbuffer name, 0 before a successful Attach.
    uint32_t GetRenderbuffer() const { return m_Renderbuffer; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }

    // Hands the finished frame on: flushes the context's commands, passes the
    // storage to the installed presenter (with its context current) and
    // counts it.
    void Present();
    uint64_t GetPresentCount() const { return m_Presents; }

    // Whoever shows presented frames (a window); null: nobody. It is called
    // on the thread that presents.
    using Presenter = void (*)(void* user, const GLESLayerStorage& storage);
    static void SetPresenter(Presenter presenter, void* user);

private:
    void Release();

    uint32_t m_Renderbuffer = 0;
    GLESContext* m_Context = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint64_t m_Presents = 0;
};
} // namespace appkit
