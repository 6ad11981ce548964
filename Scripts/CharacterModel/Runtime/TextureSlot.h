#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/TextureSettings.h"

// One texture-settings index of the renderer settings, kept from its first
// request on: it holds the settings made with it (the engine drawing hands in
// its own kind of settings).
namespace Puppet
{
class TextureSlot : public calvex::MObject
{
    CALVEX_CLASS(TextureSlot, calvex::MObject);

public:
    calvex::Ref<TextureSettings> settings;

    void Ctor();
    void Ctor(const calvex::Ref<TextureSettings>& made);
};
} // namespace Puppet
