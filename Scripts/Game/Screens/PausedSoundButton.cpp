/*
 * Picks one of two clips when the kit's click message, under whose name Reflect registers OnClick,
 * reaches the component.
 */
#include "Scripts/Game/Screens/PausedSoundButton.h"

#include "Scripts/Game/GameSettings.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace TouchGame
{
void PausedSoundButton::Reflect(calvex::ClassBuilder<PausedSoundButton>& r)
{
    r.Field("normalClip", &PausedSoundButton::normalClip, calvex::FA::Public);
    r.Method(WidgetKit::kClickMessage, &PausedSoundButton::OnClick);
}

void PausedSoundButton::OnClick()
{
    // Tested before a clip is chosen, so a component set to another trigger stays silent here.
    if (!get_canPlay() || trigger != Trigger::Click)
        return;
    WidgetKit::WidgetTools::PlaySound(GameSettings::IsPaused() ? audioClip : normalClip,
                                      WidgetKit::WidgetTools::GetSoundVolume(), pitch);
}
} // namespace TouchGame
