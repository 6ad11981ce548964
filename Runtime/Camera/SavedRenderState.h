#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

struct ShaderPassContext;

// The device and global state a script-driven camera render changes, taken
// before it and put back after: viewport, active render texture, sRGB
// write, the current camera (set up again when it still exists), the
// matrices with their clip planes, and the camera depth texture globals
// with their scale and offset. Objects are held by instance ID, so one
// destroyed meanwhile is simply not restored. Main thread.
struct SavedRenderState
{
    struct SavedTexture
    {
        bool present = false;
        TexturePropertyEntry entry;
        Vector4f scaleOffset;
    };

    void Save(const ShaderPassContext& context);
    void Restore(ShaderPassContext& context) const;

    GfxRect viewport;
    int32_t activeRenderTexture = 0;
    bool sRGBWrite = false;
    int32_t currentCamera = 0;
    Matrix4x4f view;
    Matrix4x4f world;
    Matrix4x4f projection;
    SavedTexture depthTexture;
    SavedTexture depthNormalsTexture;
};
