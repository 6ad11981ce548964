#include "Scripts/WidgetKit/Controls/ListControlsRegistration.h"

#include "Scripts/WidgetKit/Controls/TypewriterEffect.h"
#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Controls/UIScrollBar.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace WidgetKit
{
namespace
{
void ReflectFadeEntry(calvex::ClassBuilder<TypewriterEffect::FadeEntry>& r)
{
    using calvex::FA::Public;
    r.Field("index", &TypewriterEffect::FadeEntry::index, Public);
    r.Field("text", &TypewriterEffect::FadeEntry::text, Public);
    r.Field("alpha", &TypewriterEffect::FadeEntry::alpha, Public);
}

bool CurrentProgressValue(float& value)
{
    if (UIProgressBar::current.IsNull())
        return false;
    value = UIProgressBar::current->GetValue();
    return true;
}
} // namespace

void RegisterListControlClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* lists)
{
    a.Enum<UIProgressBar::FillDirection>(kManagedNamespace, "UIProgressBar/FillDirection");
    a.Class<UIProgressBar>(kManagedNamespace, "UIProgressBar");
    a.Class<UISlider>(kManagedNamespace, "UISlider");
    a.Class<UIScrollBar>(kManagedNamespace, "UIScrollBar");
    GetControlHooks().currentProgressValue = &CurrentProgressValue;
    const calvex::ClassInfo* fadeEntry = a.Struct<TypewriterEffect::FadeEntry>(
        kManagedNamespace, "TypewriterEffect/FadeEntry", &ReflectFadeEntry);
    RegisterBufferListOf<TypewriterEffect::FadeEntry>(a, lists, fadeEntry);
    a.Class<TypewriterEffect>(kManagedNamespace, "TypewriterEffect");
}
} // namespace WidgetKit
