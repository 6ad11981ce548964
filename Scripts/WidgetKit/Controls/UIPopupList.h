#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/Enumerator.h"
#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Text/Font.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

#include <cstdint>

namespace WidgetKit
{
class UIAtlas;
class UIFont;
class UILabel;
class UIPanel;
class UISprite;
class UIWidget;

// A drop-down choice: opening it builds, under the trigger's parent, a
// temporary list (a background, a highlight and one label per item) above or
// below the trigger and inside its panel's visible area; the pointer or the
// arrow keys pick an item, which becomes value and runs the change callbacks
// with current set to the list (a change made from inside them runs none).
// Opening with no atlas, font or items, inactive or already open closes it
// instead. Closing fades the list out for 0.15 s (when animated) and destroys it.
class UIPopupList : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIPopupList, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using String = calvex::String;
    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;
    using Color = OrvelEngine::Color;
    using GameObject = OrvelEngine::GameObject;
    using LegacySelectionCallback = calvex::Delegate<void(Ref<String>)>;

    enum class Position : int32_t
    {
        Auto = 0,
        Above = 1,
        Below = 2,
    };
    enum class OpenOn : int32_t
    {
        ClickOrTap = 0,
        RightClick = 1,
        DoubleClick = 2,
        Manual = 3,
    };

    // The list whose change callbacks are running, null otherwise.
    static Ref<UIPopupList> current;

    Ref<UIAtlas> atlas;
    Ref<UIFont> bitmapFont;
    Ref<OrvelEngine::Font> trueTypeFont;
    int32_t fontSize;
    int32_t fontStyle;
    Ref<String> backgroundSprite;
    Ref<String> highlightSprite;
    Position position;
    int32_t alignment;
    Ref<calvex::List<Ref<String>>> items;
    Ref<calvex::List<Ref<calvex::MObject>>> itemData;
    Vector2 padding;
    Color textColor;
    Color backgroundColor;
    Color highlightColor;
    bool isAnimated;
    bool isLocalized;
    OpenOn openOn;
    Ref<EventDelegate::List> onChange;
    Ref<String> mSelectedItem;
    Ref<UIPanel> mPanel;
    Ref<GameObject> mChild;
    Ref<UISprite> mBackground;
    Ref<UISprite> mHighlight;
    Ref<UILabel> mHighlightedLabel;
    Ref<calvex::List<Ref<UILabel>>> mLabelList;
    float mBgBorder;
    Ref<GameObject> mSelection;
    Ref<GameObject> eventReceiver;
    Ref<String> functionName;
    float textScale;
    Ref<UIFont> font;
    Ref<UILabel> textLabel;
    Ref<calvex::DelegateList> mLegacyEvent;
    bool mUseDynamicFont;
    bool mTweening;

    void Ctor();

    Ref<String> get_value() { return mSelectedItem; }
    void set_value(const Ref<String>& text);
    [[deprecated("Use 'value' instead")]] Ref<String> get_selection() { return get_value(); }
    [[deprecated("Use 'value' instead")]] void set_selection(const Ref<String>& text) { set_value(text); }
    Ref<calvex::MObject> get_data();
    bool get_isOpen() { return !mChild.IsNull(); }
    bool IsValid() { return !bitmapFont.IsNull() || !trueTypeFont.IsNull(); }
    Ref<calvex::MObject> get_ambigiousFont();
    void set_ambigiousFont(const Ref<calvex::MObject>& value);

    void Clear();
    void AddItem(const Ref<String>& text);
    void AddItem(const Ref<String>& text, const Ref<calvex::MObject>& data);
    void RemoveItem(const Ref<String>& text);
    void RemoveItemByData(const Ref<calvex::MObject>& data);

    void Show();
    void Close();

    void OnEnable();
    void Start();
    void OnDisable();
    void OnClick();
    void OnDoubleClick();
    void OnKey(int32_t key);
    void OnSelect(bool selected);
    void OnLocalize();

    void OnItemHover(Ref<GameObject> object, bool isOver);
    void OnItemPress(Ref<GameObject> object, bool isPressed);
    void OnItemClick(Ref<GameObject> object);

    calvex::Enumerator FollowHighlightTween();
    calvex::Enumerator CloseWhenDeselected();

private:
    void TriggerCallbacks();
    int32_t ActiveFontSize();
    float ActiveFontScale();
    bool HighlightHasSprite();
    void Highlight(const Ref<UILabel>& label, bool instant);
    Vector3 GetHighlightPosition();
    void Select(const Ref<UILabel>& label, bool instant);
    void PlayClickSounds();
    void AddLabels(float labelHeight, OrvelEngine::Vector4 border, float& x, float& y);
    void SizeLabels(float labelHeight, Vector3 min, Vector3 max, OrvelEngine::Vector4 border, float& x,
                    float& y);
    bool OpensAbove(Vector3 triggerPosition);
    void FitIntoPanel();
    void AnimateColor(const Ref<UIWidget>& widget);
    void AnimatePosition(const Ref<UIWidget>& widget, bool placeAbove, float bottom);
    void AnimateScale(const Ref<UIWidget>& widget, bool placeAbove);
};
} // namespace WidgetKit
