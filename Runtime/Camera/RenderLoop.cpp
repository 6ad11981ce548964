/*
 * Keeps the table of temporary textures that a camera's render passes share by slot number. One
 * pass enters a texture with SetTempTexture and later ones fetch it with GetTempTexture.
 * ReleaseTempTextures then gives them back to the pool together, so it has to run after the last
 * pass that reads a slot.
 */
#include "Runtime/Camera/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingOutput.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/Vesperine/GrabPass.h"

RenderLoopState::RenderLoopState(Camera& owningCamera)
    : camera(owningCamera), opaqueItems(kMemDynamicArray), transparentItems(kMemDynamicArray)
{
}

ImageFilters& RenderLoopState::GetImageFilters()
{
    return camera.GetImageFilters();
}

void RenderLoopState::SetTempTexture(int32_t slot, RenderTexture* texture)
{
    owner->m_TempTextures[slot] = texture;
}

RenderTexture* RenderLoopState::GetTempTexture(int32_t slot) const
{
    // kTempActiveTarget is not a table index: it yields whatever texture is active at the call, so
    // the result can change between calls.
    return slot == kTempActiveTarget ? RenderTexture::GetActive() : owner->m_TempTextures[slot];
}

void RenderLoopState::ReleaseTempTextures()
{
    RenderBufferManager* pool = GetRenderBufferManager();
    // Taken by reference so that the null below lands in the table; a second call then finds
    // nothing to release.
    for (RenderTexture*& texture : owner->m_TempTextures)
    {
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    Vesperine::ReleaseGrabPassTextures();
}

int32_t RenderLoopState::GetNodeIndex(const RenderItem& item) const
{
    // A pointer difference, so item.node must point into cullingOutput->nodes; a node three places
    // after the first gives 3.
    return int32_t(item.node - cullingOutput->nodes.data());
}

RenderLoopState* CreateRenderLoopState(Camera& camera)
{
    return new RenderLoopState(camera);
}

void DeleteRenderLoopState(RenderLoopState* state)
{
    delete state;
}
