/*
 * Switches two lists of components in opposite directions when the toggle on the same object
 * changes. Awake settles the older single target and subscribes Toggle, which then runs inside the
 * toggle's callbacks.
 */
#include "Scripts/WidgetKit/Controls/UIToggledComponents.h"

#include "Scripts/WidgetKit/Controls/UIToggle.h"

using calvex::Ref;

namespace WidgetKit
{
void UIToggledComponents::Reflect(calvex::ClassBuilder<UIToggledComponents>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field("activate", &UIToggledComponents::activate, Public);
    r.Field("deactivate", &UIToggledComponents::deactivate, Public);
    r.Field("target", &UIToggledComponents::target, Private);
    r.Field("inverse", &UIToggledComponents::inverse, Private);
    r.Method(".ctor", &UIToggledComponents::Ctor);
    r.Method<&UIToggledComponents::Awake>("Awake");
    r.Method("Toggle", &UIToggledComponents::Toggle);
}

void UIToggledComponents::Ctor()
{
    activate = ComponentList::New();
    deactivate = ComponentList::New();
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIToggledComponents::Awake()
{
    if (target)
    {
        // The older target is used only when both lists are empty, and inverse picks the list.
        // Otherwise the lists win and target is cleared.
        if (activate->Count() == 0 && deactivate->Count() == 0)
            (inverse ? deactivate : activate)->Add(target);
        else
            target = Ref<OrvelEngine::MonoBehaviour>();
    }
    // Subscribing in Awake comes before the toggle's Start, so its first notification already sets
    // the components to the starting state.
    EventDelegate::Add(GetComponent<UIToggle>()->onChange,
                       EventDelegate::Handler::Bind<&UIToggledComponents::Toggle>(this));
}

void UIToggledComponents::Toggle()
{
    if (!get_enabled())
        return;
    // current is set only while a toggle's callbacks run, so Toggle must not be called from
    // elsewhere.
    const bool state = UIToggle::current->get_value();
    for (int32_t i = 0; i < activate->Count(); ++i)
        activate->At(i)->set_enabled(state);
    for (int32_t i = 0; i < deactivate->Count(); ++i)
        deactivate->At(i)->set_enabled(!state);
}
} // namespace WidgetKit
