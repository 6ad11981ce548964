#pragma once

#include <cstdint>

class GfxBuffer;

// The bone poses of one skinned renderer as a back end keeps them for GPU
// skinning; made and destroyed by the device.
struct GPUSkinPoseBuffer
{
    GPUSkinPoseBuffer() = default;
    virtual ~GPUSkinPoseBuffer() = default;
    GPUSkinPoseBuffer(const GPUSkinPoseBuffer&) = delete;
    GPUSkinPoseBuffer& operator=(const GPUSkinPoseBuffer&) = delete;

    virtual int32_t GetBoneCount() const = 0;
};

// What SkinOnGPU's source stream description points at: the buffer of bone
// influences per vertex (4 bones: four float weights then four 32-bit
// indices; 2 bones: two and two; 1 bone: one index).
struct GPUSkinSourceStreams
{
    GfxBuffer* bones = nullptr;
};
