#pragma once

#include "Platform/AppKitLinux/Backend.h"
#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/InputScript.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace appkit
{
class GLESLayerStorage;

// A real window through SDL2: the real monotonic clock, a display link paced
// at the display's refresh rate, and the window system's mouse, touches, keys,
// text and window events as the application layer's input.
//
// Frames reach the window one of two ways, said in one line at start-up.
// Where SDL gives the window an OpenGL ES 3 context over EGL, the device's
// contexts are made on SDL's EGL display sharing with it, and each presented
// screen renderbuffer is blitted into the window's framebuffer 0 and swapped.
// Otherwise the device keeps the headless back end's surfaceless context and
// each frame is read back and shown through SDL's software renderer.
//
// Input: the left mouse button is finger 0 in window points; touch fingers
// are 1 and up (the mouse events SDL makes from touches are dropped). With
// Ctrl held when the button goes down a second finger mirrors the mouse about
// the window's centre. Keys go by the input manager's names (repeats and keys
// without a name are dropped); Ctrl+Left and Ctrl+Right turn the simulated
// device. Text input is on while an editor is first responder; typed UTF-8
// goes to it (text that is not UTF-8 is dropped), and the window hands it
// Backspace and Return. Focus resigns and
// becomes active, minimising enters the background, closing stops the main
// run loop, and a resize resizes the window's views.
class SdlBackend : public Backend
{
public:
    struct Config
    {
        Size screenSize{1136.0f, 640.0f};
        std::string title = "Orvel";
        InputScript input;
        // False keeps the read-back path even where the window could have a
        // context of its own.
        bool windowContext = true;
    };

    // Initialises SDL's video and opens the window; null with the reason in
    // error when there is no display or SDL cannot make the window.
    static std::unique_ptr<SdlBackend> Create(Config config, std::string& error);
    ~SdlBackend() override;

    Size GetScreenSize() const override { return m_Size; }
    float GetScreenScale() const override { return 1.0f; }
    double GetRefreshRate() const override { return m_RefreshRate; }
    void Start() override;
    void Stop() override;
    // Sleeps to the next refresh boundary after now: refreshes missed by a
    // slow frame are skipped, never made up.
    uint64_t WaitForNextRefresh() override;
    double GetRefreshTime() const override { return m_RefreshTime; }
    // The input script's events (--input) for that frame.
    void DeliverInput(uint64_t frame, Window& window) override;
    // Every SDL event waiting, without blocking.
    void PollInput(Window& window) override;
    bool CreateGLESContext(int version) override;
    bool CreateMetalDevice() override;
    GLESContext* GetGLESContext() const override { return m_GLESContext.get(); }
    // Shows the latest read-back frame in the window (frames blitted into
    // the window's context are shown as they are presented).
    void Present() override;
    // Whether presented frames are blitted into the window's own context.
    bool IsBlitting() const { return m_GLContext != nullptr; }

    // One SDL event as PollInput takes it (tests push their own tables).
    void HandleEvent(const SDL_Event& event, Window& window);
    SDL_Window* GetSDLWindow() const { return m_Window; }
    // Frames shown and window surfaces rebuilt by resizes so far.
    uint64_t GetShownFrameCount() const { return m_Shown; }
    uint64_t GetResizeCount() const { return m_Resizes; }
    // Whether the read-back frame's pixels are kept (answers whether one was read).
    bool CopyLastFrame(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height) const;

private:
    SdlBackend(Config config, SDL_Window* window);
    static void TakeFrame(void* user, const GLESLayerStorage& storage);
    void ReadBack(const GLESLayerStorage& storage);
    void Blit(const GLESLayerStorage& storage);
    bool StartBlitting(int version, std::string& why);
    bool StartReadingBack(int version);
    void HandleMouse(const SDL_Event& event, Window& window);
    void HandleFinger(const SDL_Event& event, Window& window);
    void HandleKey(const SDL_Event& event, Window& window);
    void HandleText(const char* text, Window& window);
    void HandleWindowEvent(const SDL_Event& event, Window& window);
    void UpdateTextInput();
    Point ClampToWindow(float x, float y) const;
    int32_t TakeFreeFinger();

    Config m_Config;
    SDL_Window* m_Window;
    SDL_Renderer* m_Renderer = nullptr;
    void* m_GLContext = nullptr;    // SDL's context of the window, blitted into
    uint32_t m_BlitFramebuffer = 0; // on m_GLContext: reads the screen renderbuffer
    std::atomic<uint64_t> m_Blits{0};
    SDL_Texture* m_Texture = nullptr;
    int32_t m_TextureWidth = 0;
    int32_t m_TextureHeight = 0;
    std::unique_ptr<GLESContext> m_GLESContext;
    Size m_Size;
    double m_RefreshRate = 60.0;
    double m_Start = 0.0;
    double m_RefreshTime = 0.0;
    uint64_t m_Refresh = 0;
    size_t m_NextEvent = 0;
    uint64_t m_Shown = 0;
    uint64_t m_Resizes = 0;
    int32_t m_Orientation = 0;

    // The frame read back on the presenting thread, shown on the main one.
    mutable std::mutex m_FrameMutex;
    std::vector<uint8_t> m_Frame;
    int32_t m_FrameWidth = 0;
    int32_t m_FrameHeight = 0;
    bool m_FrameNew = false;

    bool m_MouseDown = false;
    int32_t m_MirrorFinger = -1; // the pinch finger while the mouse is down with Ctrl
    bool m_Ctrl = false;
    std::map<int64_t, int32_t> m_TouchFingers; // SDL finger id -> window finger
    bool m_TextInput = false;
};
} // namespace appkit
