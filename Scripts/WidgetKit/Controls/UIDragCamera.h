#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Controls/UIDraggableCamera.h"

namespace WidgetKit
{
// Forwards the press, drag and scroll notifications its object (with a
// collider) receives to a draggable camera: the one set, else the nearest
// on this object or above it at wake-up. Without one it does nothing.
class UIDragCamera : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIDragCamera, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<UIDraggableCamera> draggableCamera;

    void Awake();
    void OnPress(bool isPressed);
    void OnDrag(OrvelEngine::Vector2 delta);
    void OnScroll(float delta);

private:
    bool Forwards();
};
} // namespace WidgetKit
