#pragma once

#include "Runtime/Graphics/Device/GPUSkinPoseBuffer.h"

#include <memory>

struct GraphicsCaps;

// The pose data the transform-feedback skinning path attaches to a pose
// buffer; the buffer owns and destroys it.
class SkinPoseDataGLES
{
public:
    virtual ~SkinPoseDataGLES() = default;
};

// A pose buffer of the OpenGL ES device, for skinning by transform feedback.
// Starts with no bones and no pose data; the skinning code fills both.
struct TransformFeedbackSkinPoseBuffer : GPUSkinPoseBuffer
{
    int32_t GetBoneCount() const override { return boneCount; }

    int32_t boneCount = 0;
    std::unique_ptr<SkinPoseDataGLES> poseData;
};

// A new pose buffer, or null when the device has no transform feedback.
TransformFeedbackSkinPoseBuffer* CreateTransformFeedbackSkinPoseBuffer(const GraphicsCaps& caps);
