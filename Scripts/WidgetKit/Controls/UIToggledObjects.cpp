/*
 * Activates one list of objects and deactivates the other when the toggle on the same object
 * changes. Awake moves the older single target into a list if both are empty and subscribes
 * Toggle; Toggle passes the objects one by one to Set.
 */
#include "Scripts/WidgetKit/Controls/UIToggledObjects.h"

#include "Scripts/WidgetKit/Controls/UIToggle.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;

namespace WidgetKit
{
void UIToggledObjects::Reflect(calvex::ClassBuilder<UIToggledObjects>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field("activate", &UIToggledObjects::activate, Public);
    r.Field("deactivate", &UIToggledObjects::deactivate, Public);
    r.Field("target", &UIToggledObjects::target, Private);
    r.Field("inverse", &UIToggledObjects::inverse, Private);
    r.Method(".ctor", &UIToggledObjects::Ctor);
    r.Method<&UIToggledObjects::Awake>("Awake");
    r.Method("Toggle", &UIToggledObjects::Toggle);
    r.Method("Set", &UIToggledObjects::Set);
}

void UIToggledObjects::Ctor()
{
    activate = ObjectList::New();
    deactivate = ObjectList::New();
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIToggledObjects::Awake()
{
    if (target)
    {
        // With inverse set, the target joins deactivate and so is active while the toggle is off.
        if (activate->Count() == 0 && deactivate->Count() == 0)
            (inverse ? deactivate : activate)->Add(target);
        else
            target = Ref<OrvelEngine::GameObject>();
    }
    EventDelegate::Add(GetComponent<UIToggle>()->onChange,
                       EventDelegate::Handler::Bind<&UIToggledObjects::Toggle>(this));
}

void UIToggledObjects::Toggle()
{
    // Read before the enabled check, so even a disabled component needs current to be set, as it
    // is during a toggle's callbacks.
    const bool state = UIToggle::current->get_value();
    if (!get_enabled())
        return;
    for (int32_t i = 0; i < activate->Count(); ++i)
        Set(activate->At(i), state);
    for (int32_t i = 0; i < deactivate->Count(); ++i)
        Set(deactivate->At(i), !state);
}

void UIToggledObjects::Set(const Ref<OrvelEngine::GameObject>& object, bool state)
{
    // Empty list entries are skipped, so a missing object does not stop the rest.
    if (object)
        WidgetTools::SetActive(object, state);
}
} // namespace WidgetKit
