#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// The empty base of the kit's containers of widgets (the tinting button and
// the grid): lets code find any of them as one component type.
class UIWidgetContainer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIWidgetContainer, OrvelEngine::MonoBehaviour);
};
} // namespace WidgetKit
