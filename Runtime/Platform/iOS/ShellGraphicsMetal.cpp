/*
 * Keeps the shell's Metal functions in one table and calls them for the back end, with a neutral
 * answer for each missing entry. In a frame, ShellStartMetalFrame comes first, then
 * ShellPreparePresent, then ShellPresentDrawable with the command buffer current at that point.
 */
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"

namespace
{
MetalShellCalls s_Calls;
}

void SetMetalShellCalls(const MetalShellCalls& calls)
{
    s_Calls = calls;
}

mtl::Device* ShellMetalDevice()
{
    return s_Calls.metalDevice != nullptr ? s_Calls.metalDevice() : nullptr;
}

mtl::Bundle* ShellMetalBundle()
{
    return s_Calls.metalBundle != nullptr ? s_Calls.metalBundle() : nullptr;
}

mtl::CommandQueue* ShellMainDisplayCommandQueue()
{
    return s_Calls.mainDisplayCommandQueue != nullptr ? s_Calls.mainDisplayCommandQueue() : nullptr;
}

void ShellScreenSize(uint32_t& width, uint32_t& height)
{
    width = 0;
    height = 0;
    if (s_Calls.screenSize != nullptr)
        s_Calls.screenSize(width, height);
}

void ShellStartMetalFrame(RenderSurfaceBase*& color, RenderSurfaceBase*& depth)
{
    // Cleared first, so surfaces of an earlier frame cannot linger in the caller's variables when
    // the shell gives none.
    color = nullptr;
    depth = nullptr;
    if (s_Calls.startFrameRendering != nullptr)
        s_Calls.startFrameRendering(color, depth);
}

void ShellPreparePresent()
{
    if (s_Calls.preparePresent != nullptr)
        s_Calls.preparePresent();
}

void ShellPresentDrawable(mtl::CommandBuffer* commands)
{
    if (s_Calls.presentDrawable != nullptr)
        s_Calls.presentDrawable(commands);
}

void ShellReleaseMetalSurfaces()
{
    if (s_Calls.releaseSurfaces != nullptr)
        s_Calls.releaseSurfaces();
}

bool ShellSystemAtLeast8_1()
{
    // A missing function counts as yes, unlike the other queries, whose default is null or zero.
    return s_Calls.systemAtLeast8_1 == nullptr || s_Calls.systemAtLeast8_1();
}
