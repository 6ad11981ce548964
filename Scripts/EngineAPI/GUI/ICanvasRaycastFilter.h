#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

// What an element of a canvas implements to say whether a point on the screen hits it: event code asks
// every filter on the way up from the element before it counts a hit there.
namespace OrvelEngine
{
class ICanvasRaycastFilter
{
public:
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, calvex::Ref<Camera> eventCamera) = 0;
    static void Reflect(calvex::ClassBuilder<ICanvasRaycastFilter>& r);

protected:
    ~ICanvasRaycastFilter() = default;
};
} // namespace OrvelEngine
