/*
 * Enters the toggle and event-forwarding components into the assembly builder, one call each,
 * under kManagedNamespace.
 */
#include "Scripts/WidgetKit/Controls/ToggleRegistration.h"

#include "Scripts/WidgetKit/Controls/UIEventTrigger.h"
#include "Scripts/WidgetKit/Controls/UIForwardEvents.h"
#include "Scripts/WidgetKit/Controls/UIToggle.h"
#include "Scripts/WidgetKit/Controls/UIToggledComponents.h"
#include "Scripts/WidgetKit/Controls/UIToggledObjects.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace WidgetKit
{
void RegisterToggleClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo*)
{
    // Type and name are given separately, so renaming a C++ class does not rename the registered
    // one.
    a.Class<UIToggle>(kManagedNamespace, "UIToggle");
    a.Class<UIToggledComponents>(kManagedNamespace, "UIToggledComponents");
    a.Class<UIToggledObjects>(kManagedNamespace, "UIToggledObjects");
    a.Class<UIEventTrigger>(kManagedNamespace, "UIEventTrigger");
    a.Class<UIForwardEvents>(kManagedNamespace, "UIForwardEvents");
}
} // namespace WidgetKit
