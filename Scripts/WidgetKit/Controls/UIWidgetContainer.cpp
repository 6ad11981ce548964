/*
 * Registers no members, since the class adds none.
 */
#include "Scripts/WidgetKit/Controls/UIWidgetContainer.h"

namespace WidgetKit
{
void UIWidgetContainer::Reflect(calvex::ClassBuilder<UIWidgetContainer>&)
{
}
} // namespace WidgetKit
