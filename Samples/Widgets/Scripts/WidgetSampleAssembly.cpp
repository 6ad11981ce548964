// The sample's script assembly "WidgetSample.dll", built on the widget kit "WidgetKit.dll".
#include "LayoutProbe.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterWidgetSample(calvex::AssemblyBuilder& a)
{
    a.Class<Widgets::LayoutProbe>("Widgets", "LayoutProbe");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("WidgetSample.dll", &RegisterWidgetSample)
