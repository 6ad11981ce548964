#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UISprite;

// A button that shows its state by swapping an atlas sprite's name between
// normal, hover, pressed and disabled (names the atlas lacks are ignored).
// It is enabled exactly while its object's 3D collider is; without one it is
// always disabled.
class UIImageButton : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIImageButton, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

    Ref<UISprite> target;
    Ref<calvex::String> normalSprite;
    Ref<calvex::String> hoverSprite;
    Ref<calvex::String> pressedSprite;
    Ref<calvex::String> disabledSprite;
    bool pixelSnap;

    void Ctor();

    bool get_isEnabled();
    void set_isEnabled(bool value);

    void OnEnable();
    // Empty names take the target's current one.
    void OnValidate();
    void OnHover(bool isOver);
    void OnPress(bool pressed);

private:
    void UpdateImage();
    void SetSprite(const Ref<calvex::String>& name);
};
} // namespace WidgetKit
