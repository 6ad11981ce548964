#pragma once

#include <cstdint>

namespace mtl
{
class Bundle;
class CommandQueue;
class Device;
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
};

void SetMetalShellCalls(const MetalShellCalls& calls);
mtl::Device* ShellMetalDevice();
mtl::Bundle* ShellMetalBundle();
mtl::CommandQueue* ShellMainDisplayCommandQueue();
// 0 x 0 without a shell.
void ShellScreenSize(uint32_t& width, uint32_t& height);
