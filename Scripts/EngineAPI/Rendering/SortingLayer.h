#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// Sorting layers as scripts see them: the order value of a layer's unique ID.
namespace OrvelEngine
{
class SortingLayer : public calvex::MObject
{
    CALVEX_CLASS(SortingLayer, calvex::MObject);

public:
    // The layer's position relative to the default layer; 0 for ID 0 or an ID that names no layer.
    static int32_t GetLayerValueFromID(int32_t id);
};
} // namespace OrvelEngine
