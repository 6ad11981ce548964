/*
 * Showing the pop-up pauses the game's input through GameSettings and starts one voiced line;
 * disabling it stops that voice. Resuming the input is left to Close, which also hides the pop-up.
 * A purchase goes through the MainGameController instance, which grants the bonus and changes the
 * coins, and the handler itself does not close the pop-up.
 */
#include "Scripts/Game/BonusPopup.h"

#include "Scripts/EngineAPI/Math/Random.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;

namespace TouchGame
{
namespace
{
constexpr int32_t kDefaultEarlyBonusPrice = 20;

Ref<calvex::String> Text(const char* key)
{
    return TextTable::GetInstance()->GetText(calvex::String::FromUtf8(key));
}
} // namespace

void BonusPopup::Reflect(calvex::ClassBuilder<BonusPopup>& r)
{
    r.Field("lineLabel", &BonusPopup::lineLabel, calvex::FA::Public);
    r.Field("firstCaption", &BonusPopup::firstCaption, calvex::FA::Public);
    r.Field("secondCaption", &BonusPopup::secondCaption, calvex::FA::Public);
    r.Field("earlyBonusPrice", &BonusPopup::earlyBonusPrice, calvex::FA::Public);
    r.Field("voiceClips", &BonusPopup::voiceClips, calvex::FA::Public);
    r.Field("voiceSource", &BonusPopup::voiceSource, calvex::FA::Private);
    r.Method(".ctor", &BonusPopup::Ctor);
    r.Method<&BonusPopup::Start>("Start");
    r.Method<&BonusPopup::OnEnable>("OnEnable");
    r.Method<&BonusPopup::OnDisable>("OnDisable");
    r.Method<&BonusPopup::OnBuyEarlyBonus>("OnBuyEarlyBonus");
    r.Method<&BonusPopup::Close>("Close");
}

void BonusPopup::Ctor()
{
    earlyBonusPrice = kDefaultEarlyBonusPrice;
    PopupBase::Ctor();
}

// The two captions are looked up once here, while OnEnable picks and looks up the spoken line anew
// at each showing.
void BonusPopup::Start()
{
    firstCaption->SetText(Text(kBonusPopupCaptionKeys[0]));
    secondCaption->SetText(Text(kBonusPopupCaptionKeys[1]));
}

void BonusPopup::OnEnable()
{
    const size_t line = OrvelEngine::Random::Range(0, 10) < 5 ? 0 : 1;
    lineLabel->SetText(Text(kBonusLineKeys[line]));
    // The volume argument is the kit's volume, which the kit multiplies in once more.
    voiceSource = WidgetKit::WidgetTools::PlaySound(voiceClips->At(static_cast<int64_t>(line)),
                                                    WidgetKit::WidgetTools::GetSoundVolume(), 1.0f);
    GameSettings::SetPaused(true);
}

void BonusPopup::OnDisable()
{
    if (voiceSource)
        voiceSource->Stop();
}

void BonusPopup::OnBuyEarlyBonus()
{
    const Ref<MainGameController> controller = MainGameController::instance;
    // A balance equal to the price is enough: at the default price, 20 coins buy the bonus, while
    // 19 only bring up the message and nothing is charged.
    if (GameSettings::coins < earlyBonusPrice)
    {
        controller->ShowMessage(Text(kNotEnoughCoinsKey), true);
        return;
    }
    controller->MakeBonusAvailable();
    // The amount is signed, so a price of 20 goes in as -20.
    controller->AddCoins(-earlyBonusPrice);
}

void BonusPopup::Close()
{
    Hide(Ref<OrvelEngine::Component>(this));
    GameSettings::SetPaused(false);
}
} // namespace TouchGame
