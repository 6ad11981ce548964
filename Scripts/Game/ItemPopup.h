#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UIButton;
class UILabel;
class UISprite;
} // namespace WidgetKit

namespace TouchGame
{
// The item pop-up's widgets and the type (0..8) of the item on show.
class PopupWidgets : public calvex::MObject
{
    CALVEX_CLASS(PopupWidgets, calvex::MObject);

public:
    calvex::Ref<WidgetKit::UISprite> picture;
    calvex::Ref<WidgetKit::UILabel> priceLabel;
    calvex::Ref<WidgetKit::UILabel> descriptionLabel;
    calvex::Ref<WidgetKit::UILabel> nameLabel;
    calvex::Ref<WidgetKit::UILabel> messageLabel;
    int32_t type;
};

// The main screen's item pop-up, configured three times: to buy an item with coins, to use an unlocked
// one, and to show a message. A purchase checks the coins and finds the unlock slot before anything
// changes, then charges and unlocks together; the voice, the character's stop and the screens' refresh
// follow, each skipped with a warning when its object is missing, so a purchase is never half done.
class ItemPopup : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ItemPopup, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<PopupWidgets> widgets;
    int32_t price;
    calvex::Ref<calvex::String> key;
    calvex::Ref<WidgetKit::UILabel> captionLabel;
    calvex::Ref<WidgetKit::UIButton> buyButton;
    calvex::Ref<OrvelEngine::GameObject> okButton;

    // The price of a price text: empty is 0; false for anything but a whole number within the int range.
    static bool ParsePrice(const calvex::Ref<calvex::String>& text, int32_t& price);
    // The unlock slot (1..8) of an item key, or -1.
    static int32_t UnlockSlotOf(const calvex::Ref<calvex::String>& key);
    static void DelayInput();

    void Start();
    // A price that does not parse logs one error naming the item, changes nothing and closes the pop-up.
    void OpenBuy(const calvex::Ref<calvex::String>& name, const calvex::Ref<calvex::String>& itemKey,
                 const calvex::Ref<calvex::String>& spriteName, const calvex::Ref<calvex::String>& priceText,
                 const calvex::Ref<calvex::String>& description, int32_t type);
    void OpenUse(const calvex::Ref<calvex::String>& name, const calvex::Ref<calvex::String>& spriteName,
                 int32_t type);
    void SetMessage(const calvex::Ref<calvex::String>& text, bool showOk);
    void OnBuyWithCoins();
    void OnUse();

private:
    void AfterPurchase();
};
} // namespace TouchGame
