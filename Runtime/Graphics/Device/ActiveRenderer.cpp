#include "Runtime/Graphics/Device/ActiveRenderer.h"

static ActiveRendererSource s_Source = nullptr;

void SetActiveRendererSource(ActiveRendererSource source)
{
    s_Source = source;
}

int32_t GetActiveGfxRenderer()
{
    return s_Source ? s_Source() : kGfxRendererNone;
}
