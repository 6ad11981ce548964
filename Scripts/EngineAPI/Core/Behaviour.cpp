/*
 * Exposes a component's on and off state to scripts as two properties, each accessor handing the
 * object straight to an engine call. No state is cached here, so every read asks the engine again.
 */
#include "Scripts/EngineAPI/Core/Behaviour.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ManagedResults.h"

using calvex::MObject;
using calvex::Ref;

namespace OrvelEngine
{
namespace
{
// The signature strings leave out the receiver, which is nevertheless the first argument of each
// call, and spell parameter types the managed way: bool becomes System.Boolean.
InternalCall<bool(ObjectPtr)> s_GetEnabled{"OrvelEngine.Behaviour::get_enabled()"};
InternalCall<void(ObjectPtr, bool)> s_SetEnabled{"OrvelEngine.Behaviour::set_enabled(System.Boolean)"};
InternalCall<bool(ObjectPtr)> s_GetIsActiveAndEnabled{"OrvelEngine.Behaviour::get_isActiveAndEnabled()"};
} // namespace

void Behaviour::Reflect(calvex::ClassBuilder<Behaviour>& r)
{
    r.Property("enabled", &Behaviour::get_enabled, &Behaviour::set_enabled);
    r.Property("isActiveAndEnabled", &Behaviour::get_isActiveAndEnabled);
}

bool Behaviour::get_enabled()
{
    return s_GetEnabled(this);
}

void Behaviour::set_enabled(bool enabled)
{
    s_SetEnabled(this, enabled);
}

bool Behaviour::get_isActiveAndEnabled()
{
    return s_GetIsActiveAndEnabled(this);
}
} // namespace OrvelEngine
