#pragma once

#include "Platform/Calvex/Calvex.h"

// The engine drawing's settings of one texture number, kept by the renderer
// settings from the first request of that number on. The model runtime only
// hands slots out; the engine drawing gives them their contents.
namespace Puppet
{
class TextureSlot : public calvex::MObject
{
    CALVEX_CLASS(TextureSlot, calvex::MObject);
};
} // namespace Puppet
