/*
 * On a click, asks the label on the same object for the link at the hit point and passes it to the
 * system to open.
 */
#include "Scripts/WidgetKit/Examples/OpenURLOnClick.h"

#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UILabel.h"

namespace WidgetKit
{
void OpenURLOnClick::Reflect(calvex::ClassBuilder<OpenURLOnClick>& r)
{
    r.Method<&OpenURLOnClick::OnClick>(kClickMessage);
}

void OpenURLOnClick::OnClick()
{
    calvex::Ref<UILabel> label = GetComponent<UILabel>();
    if (label.IsNull())
        return;
    // Null and empty results are both treated as no link under the pointer.
    calvex::Ref<calvex::String> url = label->LinkAtPosition(UICamera::lastWorldPosition);
    if (!url.IsNull() && url->Length() > 0)
        OrvelEngine::Application::OpenURL(url);
}
} // namespace WidgetKit
