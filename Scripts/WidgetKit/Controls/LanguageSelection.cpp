/*
 * Fills a popup list from the localization's languages in Awake and, from Start on, carries each
 * pick back to Localization through a static callback.
 */
#include "Scripts/WidgetKit/Controls/LanguageSelection.h"

#include "Scripts/WidgetKit/Controls/UIPopupList.h"
#include "Scripts/WidgetKit/Core/Localization.h"

using calvex::Ref;

namespace WidgetKit
{
namespace
{
void SelectPickedLanguage()
{
    // The callback takes no arguments, so the picked value comes from the list that is current;
    // with none it does nothing.
    if (UIPopupList::current)
        Localization::SetLanguage(UIPopupList::current->get_value());
}
} // namespace

void LanguageSelection::Reflect(calvex::ClassBuilder<LanguageSelection>& r)
{
    r.Field("mList", &LanguageSelection::mList, calvex::FA::Private);
    r.Method<&LanguageSelection::Awake>("Awake");
    r.Method<&LanguageSelection::Start>("Start");
    r.Method("Refresh", &LanguageSelection::Refresh);
}

void LanguageSelection::Awake()
{
    mList = GetComponent<UIPopupList>();
    Refresh();
}

void LanguageSelection::Start()
{
    if (mList.IsNull())
        return;
    // Added only after Awake has filled the list and set its value, so that first set_value comes
    // before this component's callback is there.
    EventDelegate::Add(mList->onChange, EventDelegate::Handler::Bind<&SelectPickedLanguage>());
}

void LanguageSelection::Refresh()
{
    if (mList.IsNull())
        return;
    const Ref<calvex::Array<Ref<calvex::String>>> known = Localization::GetKnownLanguages();
    if (known.IsNull())
        return;
    mList->items->Clear();
    for (uint32_t i = 0; i < known->Length(); ++i)
        mList->items->Add((*known)[i]);
    mList->set_value(Localization::GetLanguage());
}
} // namespace WidgetKit
