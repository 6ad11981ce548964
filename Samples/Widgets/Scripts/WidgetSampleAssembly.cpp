// The sample's script assembly "WidgetSample.dll", built on the widget kit "WidgetKit.dll".
#include "AnchorProbe.h"
#include "AssetKeeper.h"
#include "ControlsLog.h"
#include "DragLog.h"
#include "EventLog.h"
#include "FormFields.h"
#include "FormTexts.h"
#include "InventoryLog.h"
#include "LayoutProbe.h"
#include "ListsLog.h"
#include "MenuActions.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
// Registers every script class of the sample under a namespace and name given as text. The text is
// separate from the C++ type, so renaming a class in C++ leaves its registered name unchanged
// until the string is edited too. One header can supply several classes, as ListsLog.h does with
// ListsLog and ItemLog.
void RegisterWidgetSample(calvex::AssemblyBuilder& a)
{
    a.Class<Widgets::LayoutProbe>("Widgets", "LayoutProbe");
    a.Class<Widgets::EventLog>("Widgets", "EventLog");
    a.Class<Widgets::TouchReceiver>("Widgets", "TouchReceiver");
    a.Class<Widgets::ClickRelay>("Widgets", "ClickRelay");
    a.Class<Widgets::MenuActions>("Widgets", "MenuActions");
    a.Class<Widgets::AnchorProbe>("Widgets", "AnchorProbe");
    a.Class<Widgets::ControlsLog>("Widgets", "ControlsLog");
    a.Class<Widgets::PressLog>("Widgets", "PressLog");
    a.Class<Widgets::Menu>("Widgets", "Menu");
    a.Class<Widgets::FormTexts>("Widgets", "FormTexts");
    a.Class<Widgets::AssetKeeper>("Widgets", "AssetKeeper");
    a.Class<Widgets::FormFields>("Widgets", "FormFields");
    a.Class<Widgets::ListsLog>("Widgets", "ListsLog");
    a.Class<Widgets::ItemLog>("Widgets", "ItemLog");
    a.Class<Widgets::DragLog>("Widgets", "DragLog");
    a.Class<Widgets::InventoryLog>("Widgets", "InventoryLog");
}
} // namespace

// Hands over the function's address without calling it; the function is local to this file, so
// this line is what makes it reachable.
ORVEL_SCRIPT_ASSEMBLY("WidgetSample.dll", &RegisterWidgetSample)
