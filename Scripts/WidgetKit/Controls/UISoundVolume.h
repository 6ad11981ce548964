#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Makes the slider on its object show the kit's sound volume and set it as the user drags.
class UISoundVolume : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UISoundVolume, OrvelEngine::MonoBehaviour);

    void Awake();
    void OnChange();
};
} // namespace WidgetKit
