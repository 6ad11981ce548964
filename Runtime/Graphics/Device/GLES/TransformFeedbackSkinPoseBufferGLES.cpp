#include "Runtime/Graphics/Device/GLES/TransformFeedbackSkinPoseBufferGLES.h"

#include "Runtime/Shaders/GraphicsCaps.h"

TransformFeedbackSkinPoseBuffer* CreateTransformFeedbackSkinPoseBuffer(const GraphicsCaps& caps)
{
    return caps.hasTransformFeedback ? new TransformFeedbackSkinPoseBuffer() : nullptr;
}
