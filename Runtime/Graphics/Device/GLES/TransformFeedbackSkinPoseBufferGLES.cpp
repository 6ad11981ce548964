/*
 * Hands out pose buffers made with new, so whoever receives a non-null one must see it deleted.
 */
#include "Runtime/Graphics/Device/GLES/TransformFeedbackSkinPoseBufferGLES.h"

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

TransformFeedbackSkinPoseBuffer* CreateTransformFeedbackSkinPoseBuffer(const GraphicsCaps& caps)
{
    return caps.hasTransformFeedback ? new TransformFeedbackSkinPoseBuffer() : nullptr;
}
