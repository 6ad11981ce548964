#include "Scripts/WidgetKit/Controls/ListControlsRegistration.h"

#include "Scripts/WidgetKit/Controls/TypewriterEffect.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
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
} // namespace

void RegisterListControlClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* lists)
{
    const calvex::ClassInfo* fadeEntry = a.Struct<TypewriterEffect::FadeEntry>(
        kManagedNamespace, "TypewriterEffect/FadeEntry", &ReflectFadeEntry);
    RegisterBufferListOf<TypewriterEffect::FadeEntry>(a, lists, fadeEntry);
    a.Class<TypewriterEffect>(kManagedNamespace, "TypewriterEffect");
}
} // namespace WidgetKit
