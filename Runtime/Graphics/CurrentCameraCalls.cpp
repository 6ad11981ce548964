/*
 * Forwards camera queries and release notices through one installed table of calls. Only its
 * address is kept, so the table must outlive its installation.
 */
#include "Runtime/Graphics/CurrentCameraCalls.h"

namespace
{
const CurrentCameraCalls* s_Calls = nullptr;
}

void SetCurrentCameraCalls(const CurrentCameraCalls* calls)
{
    s_Calls = calls;
}

bool GetCurrentCameraView(CurrentCameraView& view)
{
    return s_Calls != nullptr && s_Calls->currentView(view);
}

void NotifyRenderTextureReleased(RenderTexture* texture)
{
    if (s_Calls != nullptr)
        s_Calls->renderTextureReleased(texture);
}
