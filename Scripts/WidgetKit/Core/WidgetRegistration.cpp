/*
 * Registers the rect and widget types with the kit's assembly in a fixed order, with UIRectBase
 * ahead of both the buffer list over it and UIWidget.
 */
#include "Scripts/WidgetKit/Core/WidgetRegistration.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

namespace WidgetKit
{
void RegisterWidgetClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* bufferLists)
{
    // Of the types registered here, only RectAnchor is given the serializable flag.
    const uint32_t stored = calvex::TA::Public | calvex::TA::Serializable;
    a.Class<RectAnchor>(kManagedNamespace, "RectAnchor", stored);
    a.Enum<UIRectBase::AnchorUpdateMode>(kManagedNamespace, "UIRectBase/AnchorUpdateMode");
    a.Class<UIRectBase>(kManagedNamespace, "UIRectBase", calvex::TA::Public | calvex::TA::Abstract);
    // The list's element class is looked up here, so this follows the registration of UIRectBase.
    RegisterBufferListOf<calvex::Ref<UIRectBase>>(a, bufferLists, calvex::ClassOf<UIRectBase>());
    a.Class<WidgetGeometry>(kManagedNamespace, "WidgetGeometry");
    a.Enum<UIWidget::Pivot>(kManagedNamespace, "UIWidget/Pivot");
    a.Enum<UIWidget::AspectRatioMode>(kManagedNamespace, "UIWidget/AspectRatioMode");
    a.Class<UIWidget>(kManagedNamespace, "UIWidget");
}
} // namespace WidgetKit
