#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/Game/Screens/ShowHideEffect.h"

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace WidgetKit
{
class UIWidget;
}

namespace TouchGame
{
// One named element of the builder: its root object (a clone of a prefab), the kit widget on it, the
// show and hide effect found there when shown (state 0 idle, 1 showing, 2 shown, 3 hiding) and, for a
// number, its digit sprites left to right.
class ScreenElement : public calvex::MObject
{
    CALVEX_CLASS(ScreenElement, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;

    bool touched;
    int32_t x;
    int32_t y;
    Ref<WidgetKit::UIWidget> widget;
    Ref<ShowHideEffect> effect;
    int32_t state;
    Ref<calvex::String> digitPrefix;
    float lastNumber;
    Ref<OrvelEngine::Transform> root;
    Ref<calvex::List<Ref<OrvelEngine::Transform>>> digitSlots;

    void Ctor(int32_t atX, int32_t atY);

    // Starts the root's effect (state 1); an element without one stays idle.
    void Show();
    void Hide();
    // Showing becomes shown, and hiding idle, once the effect no longer plays.
    void UpdateState();
};

// Labels, sprites and sprite-digit numbers drawn in an immediate style: screen code names every element
// it wants each frame, with its place (whole units, y downward: local (x, -y, z)) and content; the first
// naming clones a registered prefab under the view manager's layer root number layer, later ones update
// it, and Sweep (once a frame, after the set calls) hides every element not named that frame through its
// effect and destroys it once the hide is over (at once without an effect), at most 100 a sweep. An
// empty prefab slot is one error and no element; a prefab of the wrong widget kind raises
// InvalidCastException. Numbers take 1 to 10 digits and 0 to 6 decimals (other counts are clamped, with
// a warning). One instance, published in Instance; a second construction raises.
class ScreenElementBuilder : public calvex::MObject
{
    CALVEX_CLASS(ScreenElementBuilder, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Text = Ref<calvex::String>;

    static constexpr int32_t MaxRemovalsPerSweep = 100;
    static constexpr int32_t kPrefabSlots = 10;
    static constexpr int32_t kMaxDigits = 10;
    static constexpr int32_t kMaxDecimals = 6;
    static inline Ref<ScreenElementBuilder> Instance;

    Ref<calvex::Array<Text>> removalBuffer;
    int32_t layer;
    Ref<calvex::Array<Ref<OrvelEngine::GameObject>>> prefabs;
    int32_t prefabCount;
    int32_t depth;
    float z;
    int32_t defaultLabelPrefab;
    int32_t defaultSpritePrefab;
    int32_t defaultDigitsPrefab;

    void Ctor();

    // The slot index; an eleventh registration raises IndexOutOfRangeException.
    int32_t RegisterPrefab(const Ref<OrvelEngine::GameObject>& prefab);
    void SetLabel(const Text& name, int32_t atX, int32_t atY, const Text& text, int32_t prefab);
    void SetLabel(const Text& name, int32_t atX, int32_t atY, const Text& text);
    // The sprite name is taken when the element is made only.
    void SetSprite(const Text& name, int32_t atX, int32_t atY, const Text& spriteName, int32_t prefab);
    void SetSprite(const Text& name, int32_t atX, int32_t atY, const Text& spriteName);
    void SetNumber(const Text& name, int32_t atX, int32_t atY, const Text& prefix, int32_t digits,
                   int32_t decimals, float value, float spacing);
    void Sweep();
    void RemoveElement(const Text& name);

    // The live element of the name, or null; the number of live elements.
    Ref<ScreenElement> Find(const Text& name) const;
    int32_t Count() const { return static_cast<int32_t>(m_Order.size()); }

private:
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::u16string_view text) const noexcept
        {
            return std::hash<std::u16string_view>{}(text);
        }
    };
    struct Item
    {
        Text name;
        Ref<ScreenElement> element;
    };
    using Order = std::list<Item>;

    // The elements in the order they were made, and by name.
    Order m_Order;
    std::unordered_map<std::u16string, Order::iterator, TextHash, std::equal_to<>> m_Index;
    // Where the next name is looked for first; the start of the order after each sweep.
    mutable Order::iterator m_Cursor = m_Order.end();

    // The live element of the name, or null, without a counted reference.
    ScreenElement* Lookup(const Text& name) const;
    // A new element from the prefab slot under the name (replacing one of that name), or null with one
    // error when the slot is empty; a widget not of the kind (when given) raises, and nothing is kept.
    Ref<ScreenElement> Create(const Text& name, int32_t atX, int32_t atY, int32_t prefab,
                              const calvex::ClassInfo* widgetKind);
    void Place(ScreenElement& element, int32_t atX, int32_t atY);
    void MakeDigitSlots(ScreenElement& element, const Text& prefix, int32_t total, float spacing);
    void ShowNumber(ScreenElement& element, int32_t digits, int32_t decimals, float value);
};
} // namespace TouchGame
