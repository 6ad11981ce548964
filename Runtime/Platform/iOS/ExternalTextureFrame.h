#pragma once

#include <cstdint>

// The engine's side of a texture fed from outside (a camera): each frame's
// native texture is stored in the record, its new-frame flag set, and the
// texture registered with the graphics device under the record's own ID.
struct ExternalTextureRecord
{
    int64_t nativeTexture = 0;
    int32_t textureID = 0;
    int32_t newFrame = 0;
};

// How a native texture reaches the graphics device (2: two-dimensional);
// the graphics layer installs it, and without it nothing is registered.
using NativeTextureRegistrar = void (*)(int32_t textureID, intptr_t nativeTexture, int32_t dimension);
void SetNativeTextureRegistrar(NativeTextureRegistrar registrar);
NativeTextureRegistrar GetNativeTextureRegistrar();

// `record` is the ExternalTextureRecord the frames go to; null does nothing.
void ExternalTextureFrameArrived(uint64_t texture, void* record);
