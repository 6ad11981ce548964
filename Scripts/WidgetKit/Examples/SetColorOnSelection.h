#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UIWidget;

// A popup list's change callback that tints the object's widget by the colour name picked (white,
// red, green, blue, yellow, cyan, magenta); other names, or a call outside a list's callbacks,
// change nothing.
class SetColorOnSelection : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SetColorOnSelection, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<UIWidget> widget;

    void SetColorFromSelection();
};
} // namespace WidgetKit
