#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

namespace Orvel
{
class GameObject;
}

// Appends the active tagged game objects whose tag equals tag, in the order
// of the active tagged list.
void CollectActiveGameObjectsWithTag(uint16_t tag, dynamic_array<Orvel::GameObject*>& out);
