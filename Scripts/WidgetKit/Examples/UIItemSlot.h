#pragma once

#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Examples/GameItem.h"

namespace WidgetKit
{
class UILabel;
class UISprite;
class UIWidget;

// A widget slot that shows one item (its name, icon and quality colour) of the equipment or a
// storage, and lets the player take it out and put an item in by a click or a drag. The item in
// hand is shared by every slot (`draggedItem`) and shown by the cursor. Subclasses say which item
// the slot observes and how an item is put in.
class UIItemSlot : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIItemSlot, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<UISprite> icon;
    calvex::Ref<UIWidget> background;
    calvex::Ref<UILabel> label;
    calvex::Ref<OrvelEngine::AudioClip> grabSound;
    calvex::Ref<OrvelEngine::AudioClip> placeSound;
    calvex::Ref<OrvelEngine::AudioClip> errorSound;
    calvex::Ref<GameItem> shownItem;
    calvex::Ref<calvex::String> initialText;

    // The item in hand, null when none.
    static inline calvex::Ref<GameItem> draggedItem;

    void Ctor();
    virtual calvex::Ref<GameItem> GetObservedItem() { return {}; }
    // Puts the item in and returns the previous one (or the item itself when refused).
    virtual calvex::Ref<GameItem> Replace(const calvex::Ref<GameItem>& item) { return item; }

    void OnTooltip(bool show);
    void OnClick();
    void OnDrag(OrvelEngine::Vector2 delta);
    void OnDrop(const calvex::Ref<OrvelEngine::GameObject>& dropped);
    void Update();

    // The tooltip text of an item with a template.
    static calvex::Ref<calvex::String> DescribeItem(const calvex::Ref<GameItem>& item);

private:
    void Drop();
    void TakeOut();
    static void UpdateCursor();
    void Show(const calvex::Ref<GameItem>& item);
};
} // namespace WidgetKit
