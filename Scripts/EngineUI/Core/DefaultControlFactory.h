#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineAPI/Rendering/Sprite.h"

// Builds the module's standard controls as small object trees with their standard sizes, anchors, sprites
// and colours. Each builder returns the unparented root; every child takes its parent's layer as it is
// attached. Any sprite of the resources may be none: the images then draw without one.
namespace OrvelEngine::UI
{
class Selectable;
class Text;

struct DefaultControlResources
{
    calvex::Ref<Sprite> standardSprite;
    calvex::Ref<Sprite> backgroundSprite;
    calvex::Ref<Sprite> inputFieldSprite;
    calvex::Ref<Sprite> knobSprite;
    calvex::Ref<Sprite> checkmarkSprite;
    calvex::Ref<Sprite> dropdownArrowSprite;
    calvex::Ref<Sprite> maskSprite;
};

class DefaultControlFactory
{
public:
    using Resources = DefaultControlResources;
    static constexpr Vector2 kTallElementSize{160.0f, 30.0f};
    static constexpr Vector2 kShortElementSize{160.0f, 20.0f};
    static constexpr Vector2 kImageElementSize{100.0f, 100.0f};

    static calvex::Ref<GameObject> CreatePanel(const Resources& resources);
    static calvex::Ref<GameObject> CreateButton(const Resources& resources);
    static calvex::Ref<GameObject> CreateText(const Resources& resources);
    static calvex::Ref<GameObject> CreateImage(const Resources& resources);
    static calvex::Ref<GameObject> CreateRawImage(const Resources& resources);
    static calvex::Ref<GameObject> CreateSlider(const Resources& resources);
    static calvex::Ref<GameObject> CreateScrollbar(const Resources& resources);
    static calvex::Ref<GameObject> CreateToggle(const Resources& resources);
    static calvex::Ref<GameObject> CreateInputField(const Resources& resources);
    static calvex::Ref<GameObject> CreateDropdown(const Resources& resources);
    static calvex::Ref<GameObject> CreateScrollView(const Resources& resources);

    static calvex::Ref<GameObject> CreateRoot(const char* name, Vector2 size);
    static calvex::Ref<GameObject> CreateChild(const char* name, const calvex::Ref<GameObject>& parent);
    // No parent leaves the child where it is, with its layer.
    static void ParentAndAlign(const calvex::Ref<GameObject>& child, const calvex::Ref<GameObject>& parent);
    static void SetLayerRecursively(const calvex::Ref<GameObject>& object, int32_t layer);
    static void ApplyDefaultTextColor(const calvex::Ref<Text>& text);
    // Deliberately applies nothing: each control keeps its own default transition colours.
    static void ApplyDefaultTransitionColors(const calvex::Ref<Selectable>& selectable);
};
} // namespace OrvelEngine::UI
