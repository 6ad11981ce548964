#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// A 2D rigid body as scripts see it. The 2D collider members and records
// hand it out; it adds nothing of its own to the component.
namespace OrvelEngine
{
class Rigidbody2D : public Component
{
    CALVEX_CLASS(Rigidbody2D, Component);
};
} // namespace OrvelEngine
