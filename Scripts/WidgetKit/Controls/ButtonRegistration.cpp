/*
 * Makes the button and key navigation classes known to the kit's assembly and connects them to the
 * core through function pointers. Registration ends by installing the hooks, so once it has run,
 * core code can add a navigation stop or change a button's sprite without naming the control
 * classes. The sprite hook is the local function here; the navigation hook goes straight to
 * UIKeyNavigation.
 */
#include "Scripts/WidgetKit/Controls/ButtonRegistration.h"

#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UIButtonActivate.h"
#include "Scripts/WidgetKit/Controls/UIButtonColor.h"
#include "Scripts/WidgetKit/Controls/UIButtonKeys.h"
#include "Scripts/WidgetKit/Controls/UIButtonMessage.h"
#include "Scripts/WidgetKit/Controls/UIButtonOffset.h"
#include "Scripts/WidgetKit/Controls/UIButtonRotation.h"
#include "Scripts/WidgetKit/Controls/UIButtonScale.h"
#include "Scripts/WidgetKit/Controls/UIImageButton.h"
#include "Scripts/WidgetKit/Controls/UIKeyBinding.h"
#include "Scripts/WidgetKit/Controls/UIKeyNavigation.h"
#include "Scripts/WidgetKit/Controls/UIWidgetContainer.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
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
    // The search goes up from the sprite's object, so the nearest button found may belong to a
    // parent.
    calvex::Ref<UIButton> button = WidgetTools::FindUpward<UIButton>(spriteObject);
    if (button.IsNull())
        return false;
    // Set-up makes the own object the target when none is set.
    const bool ownTarget =
        !OrvelEngine::Object::Exists(calvex::Ref<OrvelEngine::Object>(button->target.Get()));
    const calvex::Ref<OrvelEngine::GameObject> target = ownTarget ? button->get_gameObject() : button->target;
    // Finding a button is not enough, since it may tint another object. If a button tints its
    // background and the localized sprite is an icon below it, the result is false and the button
    // stays as it was.
    if (target.Get() != spriteObject.Get())
        return false;
    // Going through the button, not the sprite alone, lets it keep the new name as its normal
    // state.
    button->SetNormalSprite(name);
    return true;
}
} // namespace

// Each nested enum is registered just before the class that holds it, under the holder's name, a
// slash and its own name. Names here are the managed ones, so renaming a C++ type does not call
// for changing its string.
void RegisterButtonClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* lists)
{
    a.Class<UIWidgetContainer>(kManagedNamespace, "UIWidgetContainer");
    a.Enum<UIButtonColor::ButtonState>(kManagedNamespace, "UIButtonColor/ButtonState");
    a.Class<UIButtonColor>(kManagedNamespace, "UIButtonColor");
    a.Class<UIButton>(kManagedNamespace, "UIButton");
    a.Class<UIImageButton>(kManagedNamespace, "UIImageButton");
    a.Enum<UIKeyBinding::Modifier>(kManagedNamespace, "UIKeyBinding/Modifier");
    a.Enum<UIKeyBinding::Action>(kManagedNamespace, "UIKeyBinding/Action");
    a.Class<UIKeyBinding>(kManagedNamespace, "UIKeyBinding");
    a.Enum<UIKeyNavigation::Constraint>(kManagedNamespace, "UIKeyNavigation/Constraint");
    a.Class<UIKeyNavigation>(kManagedNamespace, "UIKeyNavigation");
    // Follows the registration of UIKeyNavigation because the list of its references is given that
    // class as its element type. The lists class must already exist when this function is called.
    RegisterBufferListOf<calvex::Ref<UIKeyNavigation>>(a, lists, calvex::ClassOf<UIKeyNavigation>());
    // The companions that sit beside a button.
    a.Class<UIButtonKeys>(kManagedNamespace, "UIButtonKeys");
    a.Class<UIButtonActivate>(kManagedNamespace, "UIButtonActivate");
    a.Enum<UIButtonMessage::MessageTrigger>(kManagedNamespace, "UIButtonMessage/MessageTrigger");
    a.Class<UIButtonMessage>(kManagedNamespace, "UIButtonMessage");
    a.Class<UIButtonOffset>(kManagedNamespace, "UIButtonOffset");
    a.Class<UIButtonRotation>(kManagedNamespace, "UIButtonRotation");
    a.Class<UIButtonScale>(kManagedNamespace, "UIButtonScale");
    // Part of registration, so callers need no separate step to connect the hooks.
    InstallButtonHooks();
}

void InstallButtonHooks()
{
    // Taken by reference, so the assignments change the shared table. Only these two entries are
    // touched, and a repeated call stores the same pointers again.
    ControlHooks& hooks = GetControlHooks();
    hooks.addKeyNavigationDown = &UIKeyNavigation::AddDownStop;
    hooks.setButtonNormalSprite = &SetButtonNormalSprite;
}
} // namespace WidgetKit
