#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;

// Choosing, creating and publishing the graphics device: the factory, above
// the back ends it makes (they, the render worker and everything that draws
// read the published device through CurrentGfxDevice, below them). Start-up
// creates the back end directly on the main thread and makes it current,
// unless the player asks for the threaded device: then start-up makes a
// threaded client whose render worker creates the back end. Creation without
// the direct flag makes a client (with no back end under flag 8, with its
// worker run on the calling thread under flag 16).

enum GfxDeviceCreationFlags : uint32_t
{
    kGfxCreateThreaded = 1,
    kGfxCreateWorkerFlag = 2,
    kGfxCreateDirect = 4,
    kGfxCreateNoBackend = 8,
    kGfxCreateNoWorkerThread = 16,
    kGfxCreateDontMakeCurrent = 32,
};

// Asked first by CreateBackendGfxDevice for every renderer, with the API
// level the back end would be initialised at (0 where it takes none). A
// null answer lets creation go on as without the hook. Tests, benchmarks,
// fuzz targets and the player's device option install one. The device must
// be made with OrvelNew under kMemGfxDevice: it is destroyed that way.
using GfxDeviceFactory = GfxDevice* (*)(int32_t renderer, int32_t level, void* user);
void SetGfxDeviceFactory(GfxDeviceFactory factory, void* user);

// Start-up makes a threaded client with its render worker (flag 1 without
// flag 4) instead of the direct back end; the player's option sets it.
void SetGfxDeviceThreadedStartup(bool threaded);

// The renderer a shell API id selects: 2 -> 8, 3 -> 11, 4 -> 16, others -> 4.
int32_t RendererForShellAPI(int32_t shellAPI);
// The GL API level an OpenGL ES device starts at for a level hint: hint 4
// ("automatic") gives shell API id - 1 for ids 2 to 5, else 4; others pass.
int32_t GLESLevelForHint(int32_t hint, int32_t shellAPI);

// Start-up: runs the hooks registered to run before creation, creates the
// device for the shell's API (always directly), makes it current unless
// flag 32 is given, finishes the capability record, creates the texture ID
// map and binds the back buffer. Null when no device could be made.
GfxDevice* InitializeGfxDevice(uint32_t flags);
// The same with the processor count and whether a person runs the program
// given instead of read from the system and the command line.
GfxDevice* InitializeGfxDeviceWith(uint32_t flags, int32_t processorCount, bool humanControlling);

GfxDevice* CreateGfxDevice(int32_t renderer, uint32_t flags);
GfxDevice* CreateBackendGfxDevice(int32_t renderer, int32_t flag);

// Destroys the back end a render worker made, and clears it.
void DestroyBackendGfxDevice();
// Destroys the current device and clears it (engine shutdown and tests).
void DestroyGfxDevice();
