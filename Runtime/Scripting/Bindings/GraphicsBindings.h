#pragma once

#include "Runtime/Mono/EngineValueTypes.h"

#include <cstdint>

// The arguments of a script's one-frame mesh draw, as the managed side lays
// them out (zero-filled, then filled) and passes them by address.
namespace OrvelEngine
{
struct Internal_DrawMeshMatrixArguments
{
    int32_t layer;
    int32_t subMeshIndex;
    Matrix4x4 matrix;
    int32_t castShadows;
    int32_t receiveShadows; // 0 or 1
    int32_t probeAnchor;    // instance ID of a transform; 0 none
};
static_assert(sizeof(Internal_DrawMeshMatrixArguments) == 84);
} // namespace OrvelEngine
