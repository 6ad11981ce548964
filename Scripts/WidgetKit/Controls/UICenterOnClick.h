#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Sits on a scroll view's item and centres the view on it when it is
// clicked: through the centring component above it when there is one (and
// it is enabled), else by springing a clipping panel with a scroll view
// straight to the item. Under a panel that does not clip it does nothing.
class UICenterOnClick : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UICenterOnClick, OrvelEngine::MonoBehaviour);

public:
    void OnClick();
};
} // namespace WidgetKit
