#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

namespace Widgets
{
// Runs its callback list when its object is clicked.
class ClickRelay : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ClickRelay, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::EventDelegate::List> onClick;

    void OnClick();
};

// What the menu's callback list calls.
class MenuActions : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(MenuActions, OrvelEngine::MonoBehaviour);

public:
    void OnPlay();
    void OnLevel(float level);
};
} // namespace Widgets
