/*
 * Adds the example classes and their enums to the assembly under one managed namespace, pairing
 * each C++ type with the name it has at run time. It is a flat list in a fixed order: the stat,
 * template and item types first, then the components that work with them, then the demonstrations.
 * Nothing is discovered automatically here, so a new example needs its include above and its own
 * line below.
 */
#include "Scripts/WidgetKit/Examples/ExampleRegistration.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Examples/BaseItem.h"
#include "Scripts/WidgetKit/Examples/ChatInput.h"
#include "Scripts/WidgetKit/Examples/DownloadTexture.h"
#include "Scripts/WidgetKit/Examples/EnvelopContent.h"
#include "Scripts/WidgetKit/Examples/EquipItems.h"
#include "Scripts/WidgetKit/Examples/EquipRandomItem.h"
#include "Scripts/WidgetKit/Examples/Equipment.h"
#include "Scripts/WidgetKit/Examples/ExampleDragDropItem.h"
#include "Scripts/WidgetKit/Examples/ExampleDragDropSurface.h"
#include "Scripts/WidgetKit/Examples/GameItem.h"
#include "Scripts/WidgetKit/Examples/ItemAttachmentPoint.h"
#include "Scripts/WidgetKit/Examples/ItemDatabase.h"
#include "Scripts/WidgetKit/Examples/ItemStat.h"
#include "Scripts/WidgetKit/Examples/LagPosition.h"
#include "Scripts/WidgetKit/Examples/LagRotation.h"
#include "Scripts/WidgetKit/Examples/LoadLevelOnClick.h"
#include "Scripts/WidgetKit/Examples/LookAtTarget.h"
#include "Scripts/WidgetKit/Examples/OpenURLOnClick.h"
#include "Scripts/WidgetKit/Examples/PanWithMouse.h"
#include "Scripts/WidgetKit/Examples/PlayIdleAnimations.h"
#include "Scripts/WidgetKit/Examples/SetColorOnSelection.h"
#include "Scripts/WidgetKit/Examples/Spin.h"
#include "Scripts/WidgetKit/Examples/SpinWithMouse.h"
#include "Scripts/WidgetKit/Examples/TweenDurationFromBar.h"
#include "Scripts/WidgetKit/Examples/UICursor.h"
#include "Scripts/WidgetKit/Examples/UIEquipmentSlot.h"
#include "Scripts/WidgetKit/Examples/UIItemSlot.h"
#include "Scripts/WidgetKit/Examples/UIItemStorage.h"
#include "Scripts/WidgetKit/Examples/UISliderColors.h"
#include "Scripts/WidgetKit/Examples/UIStorageSlot.h"
#include "Scripts/WidgetKit/Examples/WindowAutoYaw.h"
#include "Scripts/WidgetKit/Examples/WindowDragTilt.h"

namespace WidgetKit
{
// Each call gives its type twice, as a template argument and as text. The compiler does not
// compare the two, so a renamed class needs its text checked by hand.
void RegisterExampleClasses(calvex::AssemblyBuilder& a)
{
    // The inventory: records (stored in the databases), then the components.
    const uint32_t record = calvex::TA::Public | calvex::TA::Serializable;
    // A nested enum is named by its owner, a slash and its own name, so ItemStat::Identifier
    // becomes ItemStat/Identifier. Its line stands ahead of the owner's.
    a.Enum<ItemStat::Identifier>(kManagedNamespace, "ItemStat/Identifier");
    a.Enum<ItemStat::Modifier>(kManagedNamespace, "ItemStat/Modifier");
    a.Class<ItemStat>(kManagedNamespace, "ItemStat", record);
    a.Enum<BaseItem::Slot>(kManagedNamespace, "BaseItem/Slot");
    // Follows ItemStat, which the template's stats list refers to.
    a.Class<BaseItem>(kManagedNamespace, "BaseItem", record);
    a.Enum<GameItem::Quality>(kManagedNamespace, "GameItem/Quality");
    // Unlike ItemStat and BaseItem, this class is given Public without Serializable. Equipment
    // likewise marks its array of these items as not serialized.
    a.Class<GameItem>(kManagedNamespace, "GameItem", calvex::TA::Public);
    a.Class<ItemDatabase>(kManagedNamespace, "ItemDatabase");
    a.Class<ItemAttachmentPoint>(kManagedNamespace, "ItemAttachmentPoint");
    // Stands after the two types its fields refer to, GameItem and ItemAttachmentPoint.
    a.Class<Equipment>(kManagedNamespace, "Equipment");
    // Abstract means that no object of this class itself can be created, only of a class derived
    // from it.
    a.Class<UIItemSlot>(kManagedNamespace, "UIItemSlot", calvex::TA::Public | calvex::TA::Abstract);
    a.Class<UIEquipmentSlot>(kManagedNamespace, "UIEquipmentSlot");
    a.Class<UIItemStorage>(kManagedNamespace, "UIItemStorage");
    a.Class<UIStorageSlot>(kManagedNamespace, "UIStorageSlot");
    a.Class<UICursor>(kManagedNamespace, "UICursor");
    a.Class<EquipItems>(kManagedNamespace, "EquipItems");
    // Its field refers to an Equipment, which is registered above.
    a.Class<EquipRandomItem>(kManagedNamespace, "EquipRandomItem");
    // The small demonstrations.
    a.Class<DownloadTexture>(kManagedNamespace, "DownloadTexture");
    a.Class<LagPosition>(kManagedNamespace, "LagPosition");
    a.Class<LagRotation>(kManagedNamespace, "LagRotation");
    a.Class<PanWithMouse>(kManagedNamespace, "PanWithMouse");
    a.Class<Spin>(kManagedNamespace, "Spin");
    a.Class<UISliderColors>(kManagedNamespace, "UISliderColors");
    a.Class<LoadLevelOnClick>(kManagedNamespace, "LoadLevelOnClick");
    a.Class<LookAtTarget>(kManagedNamespace, "LookAtTarget");
    a.Class<PlayIdleAnimations>(kManagedNamespace, "PlayIdleAnimations");
    a.Class<SetColorOnSelection>(kManagedNamespace, "SetColorOnSelection");
    a.Class<SpinWithMouse>(kManagedNamespace, "SpinWithMouse");
    a.Class<TweenDurationFromBar>(kManagedNamespace, "TweenDurationFromBar");
    a.Class<WindowAutoYaw>(kManagedNamespace, "WindowAutoYaw");
    a.Class<WindowDragTilt>(kManagedNamespace, "WindowDragTilt");
    a.Class<ChatInput>(kManagedNamespace, "ChatInput");
    a.Class<EnvelopContent>(kManagedNamespace, "EnvelopContent");
    // The surface is listed ahead of the item that looks for it on release.
    a.Class<ExampleDragDropSurface>(kManagedNamespace, "ExampleDragDropSurface");
    a.Class<ExampleDragDropItem>(kManagedNamespace, "ExampleDragDropItem");
    a.Class<OpenURLOnClick>(kManagedNamespace, "OpenURLOnClick");
}
} // namespace WidgetKit
