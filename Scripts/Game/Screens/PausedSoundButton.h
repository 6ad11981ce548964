#pragma once

#include "Scripts/WidgetKit/Controls/UIPlaySound.h"

namespace TouchGame
{
// A button sound that knows whether a pop-up holds the input: a click plays the kit's clip (audioClip)
// while the game is paused and normalClip otherwise, at the kit's sound volume and the component's pitch.
// Only the click trigger plays on a click; the other triggers are the kit's.
class PausedSoundButton : public WidgetKit::UIPlaySound
{
    CALVEX_CLASS(PausedSoundButton, WidgetKit::UIPlaySound);

public:
    calvex::Ref<OrvelEngine::AudioClip> normalClip;

    void OnClick();
};
} // namespace TouchGame
