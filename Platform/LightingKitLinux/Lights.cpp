/*
 * Hands a command's stored light record to the update manager's overload for its type.
 */
#include "Platform/LightingKitLinux/Lights.h"

#include "Platform/LightingKitLinux/UpdateManager.h"

namespace lkit
{
template <class Record> void UpdateLightCommandGeneric<Record>::Execute(CpuUpdateManager& manager)
{
    manager.UpdateLight(m_Record);
}

// Execute's body is visible only here, so a new record type needs its own line.
template class UpdateLightCommandGeneric<SpotLightRecord>;
template class UpdateLightCommandGeneric<PointLightRecord>;
template class UpdateLightCommandGeneric<DirectionalLightRecord>;
} // namespace lkit
