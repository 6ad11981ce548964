#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/ICanvasRaycastFilter.h"

// A canvas group as scripts see it: its alpha (kept in 0..1) and the
// switches loaded with it. As a raycast filter it lets hits through where it
// blocks raycasts. Calls on a destroyed group raise a null-reference
// exception.
namespace OrvelEngine
{
class CanvasGroup : public Behaviour, public ICanvasRaycastFilter
{
    CALVEX_CLASS(CanvasGroup, Behaviour);

public:
    float get_alpha();
    void set_alpha(float value);
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    bool IsRaycastLocationValid(Vector2 screenPoint, calvex::Ref<Camera> eventCamera) override;
};
} // namespace OrvelEngine
