#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The runtime's colour operation on 32-bit ARGB values (alpha in the top byte).
namespace Puppet
{
class PuppetColor : public calvex::MObject
{
    CALVEX_CLASS(PuppetColor, calvex::MObject);

    // The colour unchanged when it has alpha, else with its alpha byte forced to 255.
    static int32_t OpaqueColor(int32_t argb, bool hasAlpha);
};
} // namespace Puppet
