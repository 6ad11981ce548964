#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

namespace WidgetKit
{
class UIPopupList;

// Turns the popup list on its object into the localization's language
// chooser: it lists the known languages, shows the current one and switches
// to the picked one. Without loaded languages the list keeps its own items.
class LanguageSelection : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LanguageSelection, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

    Ref<UIPopupList> mList;
    // The change callback every language selection adds, made once.
    static Ref<EventDelegate> changeCallback;

    void Awake();
    void Start();
    // Refills the list from the known languages.
    void Refresh();
};
} // namespace WidgetKit
