#pragma once

#include <cstdint>

namespace mtl
{
class Bundle;
class CommandBuffer;
class CommandQueue;
class Device;
class Texture;
} // namespace mtl
struct RenderSurfaceBase;

// What the Metal back end asks of the application shell beyond the shell
// callbacks (which start the main display's rendering). The shell installs
// these when it uses Metal; without them there is no Metal device, so the
// back end is never made. Answers stay the shell's: no retain is handed over.
struct MetalShellCalls
{
    mtl::Device* (*metalDevice)() = nullptr;
    // The framework bundle the descriptor classes are looked up in.
    mtl::Bundle* (*metalBundle)() = nullptr;
    // The command queue of the main display's surface; asked each time a
    // command buffer is made.
    mtl::CommandQueue* (*mainDisplayCommandQueue)() = nullptr;
    // The main screen's size in pixels, valid once rendering started.
    void (*screenSize)(uint32_t& width, uint32_t& height) = nullptr;
    // A frame starts: every display surface takes the next drawable of its
    // Metal layer, and the shell answers the main display's engine colour
    // and depth surfaces for the frame (null when it has none), which become
    // the device's back buffer.
    void (*startFrameRendering)(RenderSurfaceBase*& color, RenderSurfaceBase*& depth) = nullptr;
    // The frame is about to be presented: the shell takes a requested
    // screenshot and copies an offscreen target to the drawable. A screenshot
    // reads back, which commits the frame's command buffer and starts
    // another, so this comes before the drawable is given a buffer.
    void (*preparePresent)() = nullptr;
    // The frame is presented: the shell presents the drawable on the frame's
    // command buffer (the one current after preparePresent) and lets go of it.
    void (*presentDrawable)(mtl::CommandBuffer* commands) = nullptr;
    // The device is about to go: the shell destroys its display surfaces
    // (records of the device) and keeps its textures.
    void (*releaseSurfaces)() = nullptr;
    // Whether the system is 8.1 or later (stencil faces follow the winding
    // as given); true without an answer.
    bool (*systemAtLeast8_1)() = nullptr;
};

void SetMetalShellCalls(const MetalShellCalls& calls);
mtl::Device* ShellMetalDevice();
mtl::Bundle* ShellMetalBundle();
mtl::CommandQueue* ShellMainDisplayCommandQueue();
// 0 x 0 without a shell.
void ShellScreenSize(uint32_t& width, uint32_t& height);
// Both null without a shell.
void ShellStartMetalFrame(RenderSurfaceBase*& color, RenderSurfaceBase*& depth);
void ShellPreparePresent();
void ShellPresentDrawable(mtl::CommandBuffer* commands);
void ShellReleaseMetalSurfaces();
bool ShellSystemAtLeast8_1();
