#include "Classes/ShellEngine.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/InputEntryPoints.h"

namespace
{
// The build's graphics-API preference as the shell's API numbers; OpenGL ES 2
// when the build names none the shell knows.
int SelectRenderingAPIs(int maxCount, int* out)
{
    int written = 0;
    if (const BuildSettings* build = GetBuildSettingsIfExists())
    {
        for (size_t i = 0; i < build->m_GraphicsAPIs.size() && written < maxCount; ++i)
        {
            const int32_t api = build->m_GraphicsAPIs[i];
            const int shellAPI = api == 16 ? 4 : api == 11 ? 3 : api == 8 ? 2 : 0;
            if (shellAPI != 0)
                out[written++] = shellAPI;
        }
    }
    if (written == 0 && maxCount > 0)
        out[written++] = 2;
    return written;
}

int GetAppInBackgroundBehavior()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}
} // namespace

ShellEngine EngineEntryPointsTable()
{
    ShellEngine e{};
    e.initCommandLine = &IPhoneInitCommandLine;
    e.initEngine = &IPhoneInitEngine;
    e.initGraphics = &IPhoneInitGraphics;
    e.start = &IPhoneStart;
    e.runFrame = &IPhoneRunFrame;
    e.cleanup = &IPhoneCleanup;
    e.sendApplicationFocus = &IPhoneSendApplicationFocus;
    e.setPausedAndSync = &IPhoneSetPausedAndSync;
    e.isPaused = &IPhoneIsPaused;
    e.willResignActive = &IPhoneWillResignActive;
    e.didBecomeActive = &IPhoneDidBecomeActive;
    e.updateInput = &IPhoneUpdateInput;
    e.beginFrameRendering = &IPhoneBeginFrameRendering;
    e.endFrameRendering = &IPhoneEndFrameRendering;
    e.selectRenderingAPIs = &SelectRenderingAPIs;
    e.getTargetFrameRate = &IPhoneGetTargetFrameRate;
    e.getAppInBackgroundBehavior = &GetAppInBackgroundBehavior;
    e.setScreenSize = &IPhoneSetScreenSize;
    e.touchesBegan = &IPhoneTouchesBegan;
    e.touchesMoved = &IPhoneTouchesMoved;
    e.touchesEnded = &IPhoneTouchesEnded;
    e.touchesCancelled = &IPhoneTouchesCancelled;
    e.setKeyState = &IPhoneSetKeyState;
    e.keyNameToCode = &IPhoneKeyNameToCode;
    return e;
}
