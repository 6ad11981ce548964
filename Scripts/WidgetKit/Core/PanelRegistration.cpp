/*
 * Adds the panel's two enums, the draw call and panel classes, and the buffer lists of widgets,
 * draw calls and panels to the assembly builder.
 */
#include "Scripts/WidgetKit/Core/PanelRegistration.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIDrawCall.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

namespace WidgetKit
{
void RegisterPanelClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* bufferLists)
{
    a.Enum<UIPanel::Clipping>(kManagedNamespace, "UIPanel/Clipping");
    a.Enum<UIPanel::RenderQueueMode>(kManagedNamespace, "UIPanel/RenderQueueMode");
    a.Class<UIDrawCall>(kManagedNamespace, "UIDrawCall");
    a.Class<UIPanel>(kManagedNamespace, "UIPanel");
    // Each list takes its element's class, so the lists follow the draw call and panel
    // registrations above; the widget class must already be there.
    RegisterBufferListOf<calvex::Ref<UIWidget>>(a, bufferLists, calvex::ClassOf<UIWidget>());
    RegisterBufferListOf<calvex::Ref<UIDrawCall>>(a, bufferLists, calvex::ClassOf<UIDrawCall>());
    RegisterBufferListOf<calvex::Ref<UIPanel>>(a, bufferLists, calvex::ClassOf<UIPanel>());
}
} // namespace WidgetKit
