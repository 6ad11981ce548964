/*
 * Registers the three static switches by name; CharacterModelComponent reads DrawHitAreasEnabled
 * at each render message it handles while active.
 */
#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"

namespace Puppet
{
void ModelDebugFlags::Reflect(calvex::ClassBuilder<ModelDebugFlags>& r)
{
    using calvex::FA::Public;
    r.StaticField("LogEnabled", &ModelDebugFlags::LogEnabled, Public);
    r.StaticField("TouchLogEnabled", &ModelDebugFlags::TouchLogEnabled, Public);
    r.StaticField("DrawHitAreasEnabled", &ModelDebugFlags::DrawHitAreasEnabled, Public);
}
} // namespace Puppet
