#pragma once

#include <cstdint>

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
