#pragma once

#include "Scripts/EngineAPI/Core/Component.h"

namespace OrvelEngine
{
// A component that can be switched on and off.
class Behaviour : public Component
{
    CALVEX_CLASS(Behaviour, Component);
    bool get_enabled();
    void set_enabled(bool enabled);
    bool get_isActiveAndEnabled();
};
} // namespace OrvelEngine
