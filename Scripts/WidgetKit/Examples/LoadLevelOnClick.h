#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// A click loads the named scene in place of the loaded ones; an empty name does nothing.
class LoadLevelOnClick : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LoadLevelOnClick, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> levelName;

    void OnClick();
};
} // namespace WidgetKit
