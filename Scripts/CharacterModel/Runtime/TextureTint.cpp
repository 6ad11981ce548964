/*
 * Registers a colour's four channels and starts each at full value.
 */
#include "Scripts/CharacterModel/Runtime/TextureTint.h"

namespace Puppet
{
void TextureTint::Reflect(calvex::ClassBuilder<TextureTint>& r)
{
    using calvex::FA::Public;
    r.Field("red", &TextureTint::red, Public);
    r.Field("green", &TextureTint::green, Public);
    r.Field("blue", &TextureTint::blue, Public);
    r.Field("alpha", &TextureTint::alpha, Public);
    r.Method(".ctor", &TextureTint::Ctor);
}

void TextureTint::Ctor()
{
    // Alpha must start at 1 like the colours, since a tint left at zero would be transparent
    // black.
    red = 1.0f;
    green = 1.0f;
    blue = 1.0f;
    alpha = 1.0f;
}
} // namespace Puppet
