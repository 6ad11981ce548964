/*
 * Registers the event camera's types with the assembly: enumerations and records first, then the
 * camera class, then the buffer lists that hold cameras and hits. The lists come last because each
 * needs the class of its element type as its generic argument.
 */
#include "Scripts/WidgetKit/Core/EventCameraRegistration.h"

#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"

namespace WidgetKit
{
namespace
{
void ReflectHitEntry(calvex::ClassBuilder<UICamera::HitEntry>& r)
{
    using calvex::FA::Public;
    r.Field("depth", &UICamera::HitEntry::depth, Public);
    r.Field("hit", &UICamera::HitEntry::hit, Public);
    r.Field("point", &UICamera::HitEntry::point, Public);
    r.Field("go", &UICamera::HitEntry::go, Public);
}
} // namespace

void RegisterEventCameraClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* bufferLists)
{
    a.Enum<UICamera::ControlScheme>(kManagedNamespace, "UICamera/ControlScheme");
    a.Enum<UICamera::ClickNotification>(kManagedNamespace, "UICamera/ClickNotification");
    a.Enum<UICamera::EventType>(kManagedNamespace, "UICamera/EventType");
    a.Class<UICamera::PointerState>(kManagedNamespace, "UICamera/PointerState");
    a.Class<UICamera::Touch>(kManagedNamespace, "UICamera/Touch");
    // The returned class is kept because the list of hits below takes it as its argument.
    const calvex::ClassInfo* hitEntry =
        a.Struct<UICamera::HitEntry>(kManagedNamespace, "UICamera/HitEntry", &ReflectHitEntry);
    a.Class<UICamera>(kManagedNamespace, "UICamera");
    // The definition passed in becomes the genericDefinitionClass of both instances.
    RegisterBufferListOf<calvex::Ref<UICamera>>(a, bufferLists, calvex::ClassOf<UICamera>());
    RegisterBufferListOf<UICamera::HitEntry>(a, bufferLists, hitEntry);
}
} // namespace WidgetKit
