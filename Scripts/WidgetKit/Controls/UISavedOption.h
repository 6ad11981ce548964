#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UIPopupList;
class UIProgressBar;
class UIToggle;

// Keeps the state of the popup list, toggle or bar on its object in the
// player preferences under one key (keyName, else a fixed prefix and the
// object's name): restored on every enable through the control's value and
// saved on each change. With none of them the object holds a radio set: the
// name of its first toggle that is on is saved when the component is disabled.
class UISavedOption : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UISavedOption, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

    Ref<calvex::String> keyName;
    Ref<UIPopupList> mList;
    Ref<UIToggle> mCheck;
    Ref<UIProgressBar> mSlider;

    Ref<calvex::String> GetKey();

    void Awake();
    void OnEnable();
    void OnDisable();
    void SaveSelection();
    void SaveState();
    void SaveProgress();
};
} // namespace WidgetKit
