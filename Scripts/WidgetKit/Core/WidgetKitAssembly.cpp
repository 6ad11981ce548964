#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

#include "Scripts/WidgetKit/Core/BitmapFontData.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/FontSymbol.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/PanelRegistration.h"
#include "Scripts/WidgetKit/Core/ToolsRegistration.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetRegistration.h"

namespace WidgetKit
{
void RegisterWidgetKitAssembly(calvex::AssemblyBuilder& a)
{
    // Lists and math first: the classes below keep lists and call the math.
    const calvex::ClassInfo* lists = RegisterBufferLists(a);
    a.Class<WidgetMath>(kManagedNamespace, "WidgetMath", calvex::TA::Public | calvex::TA::Abstract);
    // The bitmap font records, stored in the font asset.
    const uint32_t record = calvex::TA::Public | calvex::TA::Serializable;
    a.Class<BitmapGlyph>(kManagedNamespace, "BitmapGlyph", record);
    a.Class<BitmapFontData>(kManagedNamespace, "BitmapFontData", record);
    a.Class<FontSymbol>(kManagedNamespace, "FontSymbol", record);
    a.Class<UIFont>(kManagedNamespace, kFontClassName);
    RegisterWidgetClasses(a, lists);
    RegisterPanelClasses(a, lists);
    RegisterToolClasses(a);
}

calvex::AssemblyEntry GetWidgetKitAssemblyEntry()
{
    return calvex::AssemblyEntry{kAssemblyFileName, &RegisterWidgetKitAssembly};
}
} // namespace WidgetKit
