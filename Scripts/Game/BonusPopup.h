#pragma once

#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/Game/PopupBase.h"

namespace TouchGame
{
// The bonus pop-up: while shown it holds the input and the character says one of two lines (text and
// voice paired, at random); it offers the bonus at once for earlyBonusPrice coins. Close gives the input
// back. The scene gives it at least two voice clips.
class BonusPopup : public PopupBase
{
    CALVEX_CLASS(BonusPopup, PopupBase);

public:
    calvex::Ref<WidgetKit::UILabel> lineLabel;
    calvex::Ref<WidgetKit::UILabel> firstCaption;
    calvex::Ref<WidgetKit::UILabel> secondCaption;
    int32_t earlyBonusPrice;
    calvex::Ref<calvex::Array<calvex::Ref<OrvelEngine::AudioClip>>> voiceClips;
    calvex::Ref<OrvelEngine::AudioSource> voiceSource;

    void Ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnBuyEarlyBonus();
    void Close();
};
} // namespace TouchGame
