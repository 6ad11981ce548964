#pragma once

#include "Classes/ShellEngine.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"

#include <functional>
#include <string>
#include <vector>

// An engine that writes down every entry point the shell calls, in order,
// and answers as configured. Installed for the life of the object.
struct RecordingHost
{
    RecordingHost();
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    static RecordingHost& Current() { return *s_Current; }

    std::vector<std::string> calls;
    bool paused = false;
    int targetFrameRate = 60;
    int backgroundBehavior = 0;
    std::vector<int> renderingAPIs = {2};
    // The start-up step that answers false: "initEngine", "initGraphics" or "start".
    std::string failingStep;
    // The screen and surface settings the shell asks for.
    int screenWidth = 0;
    int screenHeight = 0;
    int requestedWidth = 0;
    int requestedHeight = 0;
    int antiAliasing = 0;
    bool linearColor = false;
    bool noDepthStencil = false;
    // 5: automatic rotation within autorotationMask (bit o - 1 for orientation o).
    int requestedOrientation = 1;
    int autorotationMask = 15;
    // Runs inside each frame, after it was recorded (a script asking to quit, a present).
    std::function<void(int frame)> duringFrame;
    int frames = 0;

    // The calls from the first one starting with prefix on.
    std::vector<std::string> From(const std::string& prefix) const;
    size_t Count(const std::string& call) const;
    // What the engine's frame entry does when scripts asked to quit.
    static void QuitLikeTheEngine()
    {
        Current().calls.push_back("cleanup");
        ShellQuitApplication();
    }

private:
    static inline RecordingHost* s_Current = nullptr;
};
