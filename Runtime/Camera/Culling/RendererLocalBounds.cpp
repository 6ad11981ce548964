/*
 * Copies out a renderer's local bounds after bringing them up to date.
 */
#include "Runtime/Camera/Culling/RendererLocalBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Renderers/Renderer.h"

bool GetRendererLocalBounds(const Orvel::GameObject& gameObject, Vector3f& center, Vector3f& extent)
{
    center = Vector3f(0, 0, 0);
    extent = Vector3f(0, 0, 0);
    Renderer* renderer = static_cast<Renderer*>(gameObject.FindComponentOfClass(25));
    if (renderer == nullptr)
        return false;
    renderer->RefreshTransformInfoIfDirty();
    const AABB& bounds = renderer->GetLocalBounds();
    // Empty means zero on all three axes: a flat extent such as (1, 0, 1) still succeeds.
    if (bounds.m_Extent == Vector3f(0, 0, 0))
        return false;
    center = bounds.m_Center;
    extent = bounds.m_Extent;
    return true;
}
