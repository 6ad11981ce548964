#pragma once

#include <cstdint>

// Whether a physics query hits trigger colliders: as the physics settings
// say, never, or always.
namespace OrvelEngine
{
enum class QueryTriggerInteraction : int32_t
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};
} // namespace OrvelEngine
