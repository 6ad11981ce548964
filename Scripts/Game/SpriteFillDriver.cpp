/*
 * Passes an animated number on to a sprite's fill amount once per Update, using the sprite fetched
 * in Awake.
 */
#include "Scripts/Game/SpriteFillDriver.h"

#include "Scripts/WidgetKit/Core/UISpriteBase.h"

namespace TouchGame
{
void SpriteFillDriver::Reflect(calvex::ClassBuilder<SpriteFillDriver>& r)
{
    r.Field("fill", &SpriteFillDriver::fill, calvex::FA::Public);
    r.Field("sprite", &SpriteFillDriver::sprite, calvex::FA::Private);
    r.Method(".ctor", &SpriteFillDriver::Ctor);
    r.Method<&SpriteFillDriver::Awake>("Awake");
    r.Method<&SpriteFillDriver::Update>("Update");
}

void SpriteFillDriver::Ctor()
{
    MonoBehaviour::Ctor();
    // Starting at 1 leaves the sprite completely filled until a scene value or an animation
    // changes it.
    fill = 1.0f;
}

void SpriteFillDriver::Awake()
{
    sprite = GetComponent<WidgetKit::UISpriteBase>();
}

void SpriteFillDriver::Update()
{
    sprite->SetFillAmount(fill);
}
} // namespace TouchGame
