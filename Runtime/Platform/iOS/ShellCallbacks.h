#pragma once

// The engine's calls back into the application shell. The shell installs the
// table once at start; the engine library never links the shell itself.
// Without a shell every call does nothing and answers 0.
struct ShellCallbacks
{
    void (*quitApplication)() = nullptr;
    void (*notifyGfxInited)() = nullptr;
    void (*notifyPresent)(const void* frameStats) = nullptr;
    void (*initMainDisplayRendering)() = nullptr;
    int (*selectedRenderingAPI)() = nullptr;
};

void SetShellCallbacks(const ShellCallbacks& callbacks);

void ShellQuitApplication();
void ShellNotifyGfxInited();
void ShellNotifyPresent(const void* frameStats);
void ShellInitMainDisplayRendering();
int ShellSelectedRenderingAPI();
