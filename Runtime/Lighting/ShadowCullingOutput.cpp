/*
 * Sizes one index list per renderer list from that list's count, and frees them all again.
 */
#include "Runtime/Lighting/ShadowCullingOutput.h"

void ShadowCullingOutput::AllocateVisibleLists(const RendererCullData lists[kCullingListCount])
{
    for (int32_t i = 0; i < kCullingListCount; ++i)
        visible[i].Create(lists[i].count);
}

void ShadowCullingOutput::FreeVisibleLists()
{
    for (IndexList& list : visible)
        list.Free();
}
