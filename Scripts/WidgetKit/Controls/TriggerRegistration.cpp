/*
 * Enters the trigger components and the enums that go with them into the assembly builder, under
 * kManagedNamespace.
 */
#include "Scripts/WidgetKit/Controls/TriggerRegistration.h"

#include "Scripts/WidgetKit/Controls/PlayTrigger.h"
#include "Scripts/WidgetKit/Controls/UIPlayAnimation.h"
#include "Scripts/WidgetKit/Controls/UIPlaySound.h"
#include "Scripts/WidgetKit/Controls/UIPlayTween.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace WidgetKit
{
void RegisterTriggerClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo*)
{
    // These three enums stand at namespace level and go by plain names; Trigger below is nested in
    // UIPlaySound, so its name starts with its owner's.
    a.Enum<PlayTrigger>(kManagedNamespace, "PlayTrigger");
    a.Enum<EnableCondition>(kManagedNamespace, "EnableCondition");
    a.Enum<DisableCondition>(kManagedNamespace, "DisableCondition");
    a.Enum<UIPlaySound::Trigger>(kManagedNamespace, "UIPlaySound/Trigger");
    a.Class<UIPlaySound>(kManagedNamespace, "UIPlaySound");
    a.Class<UIPlayAnimation>(kManagedNamespace, "UIPlayAnimation");
    a.Class<UIPlayTween>(kManagedNamespace, "UIPlayTween");
}
} // namespace WidgetKit
