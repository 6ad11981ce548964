/*
 * Declares UIInput as required by the companion, and registers no fields or methods.
 */
#include "Scripts/WidgetKit/Core/UIInputCompanion.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/WidgetKit/Core/UIInput.h"

namespace WidgetKit
{
void UIInputCompanion::Reflect(calvex::ClassBuilder<UIInputCompanion>& r)
{
    OrvelEngine::RequireComponent<UIInput>(r);
}
} // namespace WidgetKit
