#include "Scripts/CharacterModel/Runtime/TextureSlot.h"

namespace Puppet
{
void TextureSlot::Reflect(calvex::ClassBuilder<TextureSlot>&)
{
}
} // namespace Puppet
