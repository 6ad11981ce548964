#pragma once

#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>

namespace WidgetKit
{
// Plays a clip once through the kit's one-shot sound on a click, a hover in
// or out, a press or release, an enable or disable, or only when asked. The
// level passed is the kit's sound volume (the volume field is kept, not
// read), which the one-shot routine applies again: the square is heard.
// Pointer notifications play only while the component is enabled and the
// object's button, if any, is usable; repeated hover-in (or press) states
// play once.
class UIPlaySound : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIPlaySound, OrvelEngine::MonoBehaviour);

    enum class Trigger : int32_t
    {
        Click = 0,
        MouseOver = 1,
        MouseOut = 2,
        Press = 3,
        Release = 4,
        Custom = 5,
        Enable = 6,
        Disable = 7,
    };

    calvex::Ref<OrvelEngine::AudioClip> audioClip;
    Trigger trigger;
    float volume;
    float pitch;
    bool mIsOver;

    void Ctor();

    bool get_canPlay();
    void Play();

    virtual void OnHover(bool isOver);
    void OnEnable();
    void OnDisable();
    void OnPress(bool isPressed);
    void OnClick();
    void OnSelect(bool isSelected);
};
} // namespace WidgetKit
