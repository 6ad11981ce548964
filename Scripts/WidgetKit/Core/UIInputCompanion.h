#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// A marker beside a text field: adding it adds the field (UIInput) its
// object requires; it does nothing itself.
class UIInputCompanion : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIInputCompanion, OrvelEngine::MonoBehaviour);
};
} // namespace WidgetKit
