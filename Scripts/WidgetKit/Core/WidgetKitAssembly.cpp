#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/PanelRegistration.h"
#include "Scripts/WidgetKit/Core/ToolsRegistration.h"
#include "Scripts/WidgetKit/Core/UI2DSprite.h"
#include "Scripts/WidgetKit/Core/UISpriteBase.h"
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
    a.Enum<UISpriteBase::DrawType>(kManagedNamespace, "UISpriteBase/DrawType");
    a.Enum<UISpriteBase::FillMode>(kManagedNamespace, "UISpriteBase/FillMode");
    a.Enum<UISpriteBase::EdgeType>(kManagedNamespace, "UISpriteBase/EdgeType");
    a.Enum<UISpriteBase::FlipMode>(kManagedNamespace, "UISpriteBase/FlipMode");
    a.Class<UISpriteBase>(kManagedNamespace, "UISpriteBase", calvex::TA::Public | calvex::TA::Abstract);
    a.Class<UI2DSprite>(kManagedNamespace, "UI2DSprite");
    RegisterToolClasses(a);
}

calvex::AssemblyEntry GetWidgetKitAssemblyEntry()
{
    return calvex::AssemblyEntry{kAssemblyFileName, &RegisterWidgetKitAssembly};
}
} // namespace WidgetKit
