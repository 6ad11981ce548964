#pragma once

struct GraphicsCaps;
namespace mtl
{
class Device;
}

// Fills the capability record for Metal over the given device: fixed limits
// and feature flags, the device's name as the renderer string ("Apple" and
// "Metal" for the others), the video-memory estimate and the texture and
// render-texture formats Metal takes. Prints "Initializing Metal device
// caps".
void InitializeMetalCaps(GraphicsCaps& caps, const mtl::Device& device);
