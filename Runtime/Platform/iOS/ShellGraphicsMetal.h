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
    // A frame starts: the shell takes the next drawable of its Metal layer
    // and answers its texture (null when none came) and the depth texture
    // of its size (null without one).
    void (*startFrameRendering)(mtl::Texture*& color, mtl::Texture*& depth) = nullptr;
    // The frame is presented: the shell presents its drawable on the frame's
    // command buffer and lets go of it.
    void (*presentDrawable)(mtl::CommandBuffer* commands) = nullptr;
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
void ShellStartMetalFrame(mtl::Texture*& color, mtl::Texture*& depth);
void ShellPresentDrawable(mtl::CommandBuffer* commands);
bool ShellSystemAtLeast8_1();
