/*
 * Shows the kit's sound volume on the slider of the same object at Awake, then writes the slider's
 * later changes back to the kit.
 */
#include "Scripts/WidgetKit/Controls/UISoundVolume.h"

#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace WidgetKit
{
void UISoundVolume::Reflect(calvex::ClassBuilder<UISoundVolume>& r)
{
    r.Method<&UISoundVolume::Awake>("Awake");
    r.Method("OnChange", &UISoundVolume::OnChange);
}

void UISoundVolume::Awake()
{
    const calvex::Ref<UISlider> slider = GetComponent<UISlider>();
    if (slider.IsNull())
        return;
    // Set before OnChange is added, so that showing the stored volume does not call back and store
    // it again.
    slider->SetValue(WidgetTools::GetSoundVolume());
    EventDelegate::Add(slider->onChange, EventDelegate::Handler::Bind<&UISoundVolume::OnChange>(this));
}

void UISoundVolume::OnChange()
{
    if (UIProgressBar::current)
        WidgetTools::SetSoundVolume(UIProgressBar::current->GetValue());
}
} // namespace WidgetKit
