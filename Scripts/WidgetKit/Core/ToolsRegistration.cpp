/*
 * Adds the kit's tool types to the assembly builder one after another, all under the same managed
 * namespace.
 */
#include "Scripts/WidgetKit/Core/ToolsRegistration.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/SnapshotPoint.h"
#include "Scripts/WidgetKit/Core/SpringPanel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace WidgetKit
{
void RegisterToolClasses(calvex::AssemblyBuilder& a)
{
    // Shared by the two static tool classes; the abstract flag keeps managed code from creating
    // instances of them.
    const uint32_t tool = calvex::TA::Public | calvex::TA::Abstract;
    a.Class<WidgetText>(kManagedNamespace, "WidgetText", tool);
    a.Class<WidgetTools>(kManagedNamespace, "WidgetTools", tool);
    a.Class<UnscaledClock>(kManagedNamespace, "UnscaledClock");
    // A nested type is registered under its outer class's name, a slash and its own name.
    a.Enum<UIRoot::Scaling>(kManagedNamespace, "UIRoot/Scaling");
    a.Enum<UIRoot::Constraint>(kManagedNamespace, "UIRoot/Constraint");
    a.Class<UIRoot>(kManagedNamespace, "UIRoot");
    a.Class<SpringPanel>(kManagedNamespace, "SpringPanel");
    a.Class<SnapshotPoint>(kManagedNamespace, "SnapshotPoint");
}
} // namespace WidgetKit
