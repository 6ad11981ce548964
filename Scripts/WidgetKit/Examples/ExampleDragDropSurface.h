#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Marks a 3D surface that an ExampleDragDropItem dropped on turns into a copy of the item's
// prefab; with rotatePlacedObject the copy stands on the surface's normal.
class ExampleDragDropSurface : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ExampleDragDropSurface, OrvelEngine::MonoBehaviour);

public:
    bool rotatePlacedObject;
};
} // namespace WidgetKit
