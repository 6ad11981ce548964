#pragma once

#include "Runtime/Graphics/Device/Recording/GfxLog.h"

#include <cstdint>
#include <string>

// The graphics device the player runs on. Installed as the device factory
// for one run: it makes the device --gfx-api names ("gles", the OpenGL ES
// device on the shell's context, "metal", the Metal device over the shell's
// Metal layer, or "recording", which draws nothing) and, when --gfx-log
// asked for one, puts a logging layer in front of it that records every
// call the engine makes on the device.
class PlayerGfxOption
{
public:
    // `threaded`: start-up makes the threaded client, whose render worker makes the device.
    PlayerGfxOption(const std::string& api, int32_t width, int32_t height, bool logging, bool threaded);
    ~PlayerGfxOption();
    PlayerGfxOption(const PlayerGfxOption&) = delete;
    PlayerGfxOption& operator=(const PlayerGfxOption&) = delete;

    // The log as text; false with the reason when it cannot be read.
    bool GetLogText(std::string& text, std::string& error) const;
    // Whether a device was made behind the logging layer (else the log is empty).
    bool MadeLog() const { return m_MadeLog; }

private:
    static class GfxDevice* Create(int32_t renderer, int32_t level, void* user);
    class GfxDevice* LogMetalDevice();

    std::string m_API;
    int32_t m_Width;
    int32_t m_Height;
    bool m_Logging;
    bool m_MadeLog = false;
    GfxLogWriter m_Log;
};
