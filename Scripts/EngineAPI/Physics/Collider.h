#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Physics/Rigidbody.h"

// A 3D collider as scripts see it: enabled, the trigger switch, the body it
// is attached to (null on a static collider). Calls on a destroyed collider
// raise a null-reference exception.
namespace OrvelEngine
{
class Collider : public Component
{
    CALVEX_CLASS(Collider, Component);

public:
    bool get_enabled();
    void set_enabled(bool enabled);
    calvex::Ref<Rigidbody> get_attachedRigidbody();
    void set_isTrigger(bool trigger);
};
} // namespace OrvelEngine
