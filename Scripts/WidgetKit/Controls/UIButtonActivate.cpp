/*
 * Turns a click on the object into one activation call: Reflect registers OnClick under the click
 * message's name, and OnClick passes the configured target and activeState on.
 */
#include "Scripts/WidgetKit/Controls/UIButtonActivate.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace WidgetKit
{
void UIButtonActivate::Reflect(calvex::ClassBuilder<UIButtonActivate>& r)
{
    using calvex::FA::Public;
    r.Field("target", &UIButtonActivate::target, Public);
    r.Field("activeState", &UIButtonActivate::activeState, Public);
    r.Method(".ctor", &UIButtonActivate::Ctor);
    r.Method<&UIButtonActivate::OnClick>(kClickMessage);
}

void UIButtonActivate::Ctor()
{
    // Activating is the default; a component meant to deactivate its target must clear this flag.
    activeState = true;
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIButtonActivate::OnClick()
{
    if (OrvelEngine::Object::Exists(calvex::Ref<OrvelEngine::Object>(target.Get())))
        WidgetTools::SetActive(target, activeState);
}
} // namespace WidgetKit
