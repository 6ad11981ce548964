/*
 * Fills the item pop-up for a purchase, a use or a message, and carries out the coin purchase.
 * OpenBuy leaves the parsed price and the item key in fields that OnBuyWithCoins reads later, so a
 * successful OpenBuy has to come before the buy handler. OpenUse leaves the type that OnUse passes
 * on. Coins, unlocks and the resume time are shared state in GameSettings, not in the pop-up.
 */
#include "Scripts/Game/ItemPopup.h"

#include "Scripts/CharacterModel/Character/CharacterModel.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/Game/Screens/VariantSelectScreen.h"
#include "Scripts/Game/Screens/VoicePlayer.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

#include <charconv>
#include <cstdio>
#include <string>

using calvex::Ref;
using calvex::String;

namespace TouchGame
{
namespace
{
constexpr float kInputDelaySeconds = 8.0f;
// Item 8 is not sold for coins.
constexpr int32_t kUnsoldType = 8;
constexpr const char* kWhiteSpace = " \t\r\n\v\f";

Ref<String> Text(const char* key)
{
    return TextTable::GetInstance()->GetText(String::FromUtf8(key));
}

// Null and empty texts become the same here, which is why a null price parses as 0 and a null key
// counts as an empty one.
std::string Utf8Of(const Ref<String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

// The caller picks the severity by passing the Debug function; the text is wrapped as a managed
// string because those functions take an object.
void Log(void (*log)(Ref<calvex::MObject>), const std::string& text)
{
    log(Ref<calvex::MObject>(String::FromUtf8(text).Get()));
}
} // namespace

void PopupWidgets::Reflect(calvex::ClassBuilder<PopupWidgets>& r)
{
    r.Field("picture", &PopupWidgets::picture, calvex::FA::Public);
    r.Field("priceLabel", &PopupWidgets::priceLabel, calvex::FA::Public);
    r.Field("descriptionLabel", &PopupWidgets::descriptionLabel, calvex::FA::Public);
    r.Field("nameLabel", &PopupWidgets::nameLabel, calvex::FA::Public);
    r.Field("messageLabel", &PopupWidgets::messageLabel, calvex::FA::Public);
    r.Field("type", &PopupWidgets::type, calvex::FA::Public);
}

void ItemPopup::Reflect(calvex::ClassBuilder<ItemPopup>& r)
{
    r.Field("widgets", &ItemPopup::widgets, calvex::FA::Public);
    r.Field("price", &ItemPopup::price, calvex::FA::Public);
    r.Field("key", &ItemPopup::key, calvex::FA::Public);
    r.Field("captionLabel", &ItemPopup::captionLabel, calvex::FA::Public);
    r.Field("buyButton", &ItemPopup::buyButton, calvex::FA::Public);
    r.Field("okButton", &ItemPopup::okButton, calvex::FA::Public);
    r.Method<&ItemPopup::Start>("Start");
    r.Method("OpenBuy", &ItemPopup::OpenBuy);
    r.Method("OpenUse", &ItemPopup::OpenUse);
    r.Method("SetMessage", &ItemPopup::SetMessage);
    r.Method<&ItemPopup::OnBuyWithCoins>("OnBuyWithCoins");
    r.Method<&ItemPopup::OnUse>("OnUse");
    r.Method("DelayInput", &ItemPopup::DelayInput);
}

// On failure the output keeps its old value. " 12 " gives 12, "+5" gives 5 and "-3" gives -3,
// while "+-5", "1.5" and "12a" fail. A negative result counts as parsed; OnBuyWithCoins is what
// refuses it.
bool ItemPopup::ParsePrice(const Ref<String>& text, int32_t& parsed)
{
    const std::string whole = Utf8Of(text);
    if (whole.empty())
    {
        parsed = 0;
        return true;
    }
    // White space around the number is allowed, as the runtime's own integer parse allows it.
    const size_t begin = whole.find_first_not_of(kWhiteSpace);
    // Text made of white space alone is an error, unlike the empty text accepted above.
    if (begin == std::string::npos)
        return false;
    const std::string digits = whole.substr(begin, whole.find_last_not_of(kWhiteSpace) - begin + 1);
    const char* first = digits.data();
    const char* last = first + digits.size();
    // One sign at most: from_chars takes a minus but not a plus.
    if (*first == '+' && ++first != last && *first == '-')
        return false;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The end test rejects trailing characters, and the error code covers overflow: 2147483648 is
    // one past the int range and fails.
    if (error != std::errc() || end != last || first == last)
        return false;
    parsed = value;
    return true;
}

// The search starts at slot 1, so slot 0 is never returned, and a negative result is the one sign
// of an unknown key.
int32_t ItemPopup::UnlockSlotOf(const Ref<String>& itemKey)
{
    const std::string text = Utf8Of(itemKey);
    for (size_t slot = 1; slot < kItemKeys.size(); ++slot)
        if (text == kItemKeys[slot])
            return static_cast<int32_t>(slot);
    return -1;
}

// The delay is added to the stored resume time, not to the present time, so two calls in a row
// move it by 16 seconds.
void ItemPopup::DelayInput()
{
    GameSettings::resumeTime += kInputDelaySeconds;
}

void ItemPopup::Start()
{
    if (captionLabel)
        captionLabel->SetText(Text(kItemPopupCaptionKey));
}

void ItemPopup::OpenBuy(const Ref<String>& name, const Ref<String>& itemKey, const Ref<String>& spriteName,
                        const Ref<String>& priceText, const Ref<String>& description, int32_t type)
{
    int32_t parsed = 0;
    // Parsing comes before the first assignment, so price, key and widgets still belong together
    // after a bad text.
    if (!ParsePrice(priceText, parsed))
    {
        char message[512];
        std::snprintf(message, sizeof message, kBadPriceFormat, Utf8Of(name).c_str(),
                      Utf8Of(priceText).c_str());
        Log(&OrvelEngine::Debug::LogError, message);
        get_gameObject()->SetActive(false);
        return;
    }
    price = parsed;
    key = itemKey;
    widgets->picture->SetSpriteName(spriteName);
    // The label shows the text as it was given, spaces and sign included; the number in price is
    // what gets charged.
    widgets->priceLabel->SetText(priceText);
    widgets->descriptionLabel->SetText(description);
    widgets->nameLabel->SetText(name);
    widgets->type = type;
    // Set in both directions, because the same button serves the next item after an unsold one was
    // shown.
    if (buyButton)
        buyButton->SetUsable(type != kUnsoldType);
}

// Price, key and the buy button keep what the last OpenBuy gave them; the use path needs just the
// type.
void ItemPopup::OpenUse(const Ref<String>& name, const Ref<String>& spriteName, int32_t type)
{
    widgets->nameLabel->SetText(name);
    widgets->picture->SetSpriteName(spriteName);
    widgets->type = type;
}

void ItemPopup::SetMessage(const Ref<String>& text, bool showOk)
{
    widgets->messageLabel->SetText(text);
    if (okButton)
        okButton->SetActive(showOk);
}

void ItemPopup::OnBuyWithCoins()
{
    const Ref<MainGameController> controller = MainGameController::instance;
    // A price below 1 is refused with the same message. An empty price text parses to 0, and a
    // price of -3 would hand +3 to AddCoins below.
    if (price < 1 || GameSettings::coins < price)
    {
        controller->ShowMessage(Text(kNotEnoughCoinsKey), true);
        return;
    }
    if (Utf8Of(key).empty())
    {
        Log(&OrvelEngine::Debug::Log, kEmptyItemKeyMessage);
        return;
    }
    // The slot is resolved while the coins are still untouched, so an unknown key costs the player
    // nothing.
    const int32_t slot = UnlockSlotOf(key);
    if (slot < 0)
    {
        char message[512];
        std::snprintf(message, sizeof message, kUnknownItemKeyFormat, Utf8Of(key).c_str());
        Log(&OrvelEngine::Debug::LogError, message);
        return;
    }
    // Charged and unlocked together: the unlock stands only on coins that were taken.
    const int32_t before = GameSettings::coins;
    controller->AddCoins(-price);
    // The balance is read back after the charge: with 100 coins and a price of 30 it must be
    // exactly 70, otherwise the unlock is not given.
    if (GameSettings::coins != before - price)
    {
        Log(&OrvelEngine::Debug::LogError, kUnchargedPurchaseMessage);
        return;
    }
    // The unlock is stored before AfterPurchase runs, because that method asks the screen to
    // refresh its locks.
    GameSettings::itemUnlocks[static_cast<size_t>(slot)] = 1;
    AfterPurchase();
}

void ItemPopup::AfterPurchase()
{
    if (const Ref<Puppet::CharacterModel> model = MainGameController::CurrentModel(); model)
    {
        model->StopAllMotions();
        model->ResetIdleTimer();
    }
    else
        Log(&OrvelEngine::Debug::LogWarning, kNoCharacterMessage);
    const Ref<VoicePlayer> voice = VoicePlayer::Current;
    // One warning stands for three cases: no player, no clip array, or an array with no clips to
    // pick from.
    if (voice && voice->clips && voice->clips->GetLength() > 0)
        voice->PlayRandom();
    else
        Log(&OrvelEngine::Debug::LogWarning, kNoVoiceMessage);
    DelayInput();
    const Ref<MainGameController> controller = MainGameController::instance;
    // Closing comes before ShowMessage, so the call acts on whatever was on top before the message
    // is requested.
    controller->CloseTopPopup();
    if (const Ref<VariantSelectScreen> screen = VariantSelectScreen::Current; screen)
        screen->RefreshLocks();
    controller->ShowMessage(Text(kPurchaseDoneKey), true);
}

void ItemPopup::OnUse()
{
    // Type 0 is a real item and passes; a negative type selects nothing.
    if (widgets->type >= 0)
        VariantSelectScreen::Current->SelectVariant(widgets->type);
}
} // namespace TouchGame
