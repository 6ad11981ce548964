#include "Scripts/WidgetKit/Controls/ButtonRegistration.h"

#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UIButtonColor.h"
#include "Scripts/WidgetKit/Controls/UIWidgetContainer.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace WidgetKit
{
namespace
{
// A localized sprite's name becomes the normal sprite of the button that tints that sprite.
bool SetButtonNormalSprite(const calvex::Ref<OrvelEngine::GameObject>& spriteObject,
                           const calvex::Ref<calvex::String>& name)
{
    calvex::Ref<UIButton> button = WidgetTools::FindUpward<UIButton>(spriteObject);
    if (button.IsNull())
        return false;
    // Set-up makes the own object the target when none is set.
    const bool ownTarget =
        !OrvelEngine::Object::Exists(calvex::Ref<OrvelEngine::Object>(button->target.Get()));
    const calvex::Ref<OrvelEngine::GameObject> target = ownTarget ? button->get_gameObject() : button->target;
    if (target.Get() != spriteObject.Get())
        return false;
    button->SetNormalSprite(name);
    return true;
}
} // namespace

void RegisterButtonClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo*)
{
    a.Class<UIWidgetContainer>(kManagedNamespace, "UIWidgetContainer");
    a.Enum<UIButtonColor::ButtonState>(kManagedNamespace, "UIButtonColor/ButtonState");
    a.Class<UIButtonColor>(kManagedNamespace, "UIButtonColor");
    a.Class<UIButton>(kManagedNamespace, "UIButton");
    InstallButtonHooks();
}

void InstallButtonHooks()
{
    ControlHooks& hooks = GetControlHooks();
    hooks.setButtonNormalSprite = &SetButtonNormalSprite;
}
} // namespace WidgetKit
