/*
 * Makes a colour opaque when it carries no alpha of its own: 0x00336699 becomes 0xFF336699.
 */
#include "Scripts/CharacterModel/Runtime/PuppetColor.h"

namespace Puppet
{
void PuppetColor::Reflect(calvex::ClassBuilder<PuppetColor>& r)
{
    r.Method("OpaqueColor", &PuppetColor::OpaqueColor);
}

int32_t PuppetColor::OpaqueColor(int32_t argb, bool hasAlpha)
{
    if (hasAlpha)
        return argb;
    // Combined as unsigned, since 0xFF000000 exceeds int32_t.
    return static_cast<int32_t>(static_cast<uint32_t>(argb) | 0xFF000000u);
}
} // namespace Puppet
