#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// A click on the object's label opens the link under the event camera's last hit point with the
// system; a click beside every link, or an object without a label, does nothing.
class OpenURLOnClick : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(OpenURLOnClick, OrvelEngine::MonoBehaviour);

public:
    void OnClick();
};
} // namespace WidgetKit
