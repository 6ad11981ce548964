#pragma once

#include "Runtime/Math/Vector3f.h"

namespace Orvel
{
class GameObject;
}

// The bounds of a game object's first renderer (class 25 or derived) in the
// game object's local space, refreshed first when they are dirty; what a
// collider fits itself to. False with zeros without a renderer or when its
// bounds are empty.
bool GetRendererLocalBounds(const Orvel::GameObject& gameObject, Vector3f& center, Vector3f& extent);
