/*
 * Hands the drag controls' classes and their nested enums to the assembly builder in one straight
 * run of calls, all under kManagedNamespace and keyed by their managed names.
 */
#include "Scripts/WidgetKit/Controls/DragRegistration.h"

#include "Scripts/WidgetKit/Controls/UIDragCamera.h"
#include "Scripts/WidgetKit/Controls/UIDragDropContainer.h"
#include "Scripts/WidgetKit/Controls/UIDragDropItem.h"
#include "Scripts/WidgetKit/Controls/UIDragDropRoot.h"
#include "Scripts/WidgetKit/Controls/UIDragObject.h"
#include "Scripts/WidgetKit/Controls/UIDraggableCamera.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace WidgetKit
{
void RegisterDragClasses(calvex::AssemblyBuilder& a)
{
    // A nested type is entered under its owner's name, a slash and its own name; the text is
    // separate from the C++ type, so the two have to be kept in step by hand.
    a.Enum<UIDragDropItem::Restriction>(kManagedNamespace, "UIDragDropItem/Restriction");
    a.Class<UIDragDropItem>(kManagedNamespace, "UIDragDropItem");
    a.Class<UIDragDropContainer>(kManagedNamespace, "UIDragDropContainer");
    a.Class<UIDragDropRoot>(kManagedNamespace, "UIDragDropRoot");
    a.Enum<UIDragObject::DragEffect>(kManagedNamespace, "UIDragObject/DragEffect");
    a.Class<UIDragObject>(kManagedNamespace, "UIDragObject");
    a.Class<UIDraggableCamera>(kManagedNamespace, "UIDraggableCamera");
    a.Class<UIDragCamera>(kManagedNamespace, "UIDragCamera");
}
} // namespace WidgetKit
