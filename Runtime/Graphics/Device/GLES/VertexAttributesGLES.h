#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstdint>

class ChannelAssigns;
class GLWrapperGLES;

// The vertex streams one draw reads, and the device's buffers of default
// channel values for channels the mesh lacks (index 1: normal and tangent,
// index 0: every other channel; either may be null).
struct VertexInputSourcesGLES
{
    const GfxVertexStream* streams = nullptr;
    int32_t streamCount = 0;
    GfxBuffer* defaults[2] = {};
};

// Turns a draw's channel assignments (which mesh channel feeds which shader
// input, inputs 0-27), the declaration's channel layout and the streams into
// GL vertex attributes starting at `firstVertex`, then disables every
// attribute above 0 the draw does not use. A channel in the stream one past
// the last reads the default buffer when `allowDefaults`; absent channels and
// buffers are skipped.
void SetupVertexAttributes(GLWrapperGLES& wrapper, const ChannelAssigns& channels,
                           const VertexChannelsLayout& layout, const VertexInputSourcesGLES& sources,
                           uint32_t firstVertex, bool allowDefaults);
