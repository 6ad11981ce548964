#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/PanelRegistration.h"
#include "Scripts/WidgetKit/Core/ToolsRegistration.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetRegistration.h"

namespace WidgetKit
{
void RegisterWidgetKitAssembly(calvex::AssemblyBuilder& a)
{
    // Lists and math first: the classes below keep lists and call the math.
    const calvex::ClassInfo* lists = RegisterBufferLists(a);
    a.Class<WidgetMath>(kManagedNamespace, "WidgetMath", calvex::TA::Public | calvex::TA::Abstract);
    RegisterWidgetClasses(a, lists);
    RegisterPanelClasses(a, lists);
    RegisterToolClasses(a);
}

calvex::AssemblyEntry GetWidgetKitAssemblyEntry()
{
    return calvex::AssemblyEntry{kAssemblyFileName, &RegisterWidgetKitAssembly};
}
} // namespace WidgetKit
