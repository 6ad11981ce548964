#pragma once

#include <cstdint>

struct RenderSurfaceBase;

// Storage the shell supplies for engine surfaces it backs itself (surface
// flag 0x400), such as a texture it shares with the system. The OpenGL ES
// device calls the hook with the surface's GL texture, bound on unit 0, in
// place of making the texture's storage; the hook answers whether it did.
// With no hook installed, or when it declines, the device makes the storage
// as for any surface. Device thread.
using ExternalSurfaceStorageGLES = bool (*)(RenderSurfaceBase& surface, uint32_t texture, int32_t dimension);

void SetExternalSurfaceStorageGLES(ExternalSurfaceStorageGLES hook);
// Null when the shell installed none.
ExternalSurfaceStorageGLES GetExternalSurfaceStorageGLES();
