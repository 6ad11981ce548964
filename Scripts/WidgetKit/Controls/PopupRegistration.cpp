/*
 * Registers the popup classes and lets core code read the current popup selection without
 * including the popup list, through a function pointer in the shared ControlHooks that answers
 * from UIPopupList::current.
 */
#include "Scripts/WidgetKit/Controls/PopupRegistration.h"

#include "Scripts/WidgetKit/Controls/LanguageSelection.h"
#include "Scripts/WidgetKit/Controls/UIPopupList.h"
#include "Scripts/WidgetKit/Controls/UISavedOption.h"
#include "Scripts/WidgetKit/Controls/UISoundVolume.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace WidgetKit
{
namespace
{
// Fills both outputs and returns true when a popup list is current; otherwise it leaves them
// untouched, so callers have to test the result first.
bool CurrentPopupSelection(calvex::Ref<calvex::String>& value, bool& localized)
{
    const calvex::Ref<UIPopupList>& list = UIPopupList::current;
    if (list.IsNull())
        return false;
    value = list->get_value();
    localized = list->isLocalized;
    return true;
}
} // namespace

void RegisterPopupClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo*)
{
    a.Enum<UIPopupList::Position>(kManagedNamespace, "UIPopupList/Position");
    a.Enum<UIPopupList::OpenOn>(kManagedNamespace, "UIPopupList/OpenOn");
    a.Class<UIPopupList>(kManagedNamespace, "UIPopupList");
    a.Class<UISavedOption>(kManagedNamespace, "UISavedOption");
    a.Class<UISoundVolume>(kManagedNamespace, "UISoundVolume");
    a.Class<LanguageSelection>(kManagedNamespace, "LanguageSelection");
    InstallPopupHooks();
}

void InstallPopupHooks()
{
    // Writes this one entry only, so hooks filled by other registrations stay in place.
    GetControlHooks().currentPopupSelection = &CurrentPopupSelection;
}
} // namespace WidgetKit
