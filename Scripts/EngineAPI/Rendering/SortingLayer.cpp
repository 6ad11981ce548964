/*
 * Forwards one static query, from a sorting layer's ID to its order value, to the engine through a
 * single call slot; integers go both ways, so no object is wrapped or unwrapped.
 */
#include "Scripts/EngineAPI/Rendering/SortingLayer.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<int32_t(int32_t)> s_GetLayerValueFromID{
    "OrvelEngine.SortingLayer::GetLayerValueFromID(System.Int32)"};
} // namespace

void SortingLayer::Reflect(calvex::ClassBuilder<SortingLayer>& r)
{
    r.Method("GetLayerValueFromID", &SortingLayer::GetLayerValueFromID, Public | Static);
}

int32_t SortingLayer::GetLayerValueFromID(int32_t id)
{
    return s_GetLayerValueFromID(id);
}
} // namespace OrvelEngine
