#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UIPopupList;

// Turns the popup list on its object into the localization's language
// chooser: it lists the known languages, shows the current one and switches
// to the picked one (every selection adds the same static callback). Without
// loaded languages the list keeps its own items.
class LanguageSelection : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LanguageSelection, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

    Ref<UIPopupList> mList;

    void Awake();
    void Start();
    // Refills the list from the known languages.
    void Refresh();
};
} // namespace WidgetKit
