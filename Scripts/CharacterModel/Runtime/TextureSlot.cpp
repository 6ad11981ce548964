/*
 * Lets a slot either make its own default settings or share an object handed to it.
 */
#include "Scripts/CharacterModel/Runtime/TextureSlot.h"

namespace Puppet
{
void TextureSlot::Reflect(calvex::ClassBuilder<TextureSlot>& r)
{
    r.Field("settings", &TextureSlot::settings, calvex::FA::Public);
    // The cast picks the parameterless overload; the one taking settings is not registered.
    r.Method(".ctor", static_cast<void (TextureSlot::*)()>(&TextureSlot::Ctor));
}

void TextureSlot::Ctor()
{
    settings = calvex::New<TextureSettings>();
}

void TextureSlot::Ctor(const calvex::Ref<TextureSettings>& made)
{
    settings = made;
}
} // namespace Puppet
