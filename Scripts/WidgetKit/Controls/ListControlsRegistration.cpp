/*
 * Registers the list controls with the assembly and connects them to core code that does not know
 * their types. The connection is the shared ControlHooks table: core code passes plain components,
 * and each hook checks the type at run time before it acts on a bar or scroll view. Registration
 * installs the hooks on its way, so one call to it sets up both.
 */
#include "Scripts/WidgetKit/Controls/ListControlsRegistration.h"

#include "Scripts/WidgetKit/Controls/TypewriterEffect.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Controls/UIScrollBar.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Controls/UITable.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include "Scripts/EngineAPI/Core/GameObject.h"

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

// Leaves value untouched and returns false when no bar is current, so a caller has to look at the
// result before it reads the value.
bool CurrentProgressValue(float& value)
{
    if (UIProgressBar::current.IsNull())
        return false;
    value = UIProgressBar::current->GetValue();
    return true;
}

// Checked downcast for the hooks: a component that is not a T gives null instead of a wrongly
// typed pointer, and each hook tests for that before it uses the result.
template <class T> T* As(const calvex::Ref<OrvelEngine::Component>& component)
{
    return calvex::IsInstanceOf(component.Get(), calvex::ClassOf<T>()) ? static_cast<T*>(component.Get())
                                                                       : nullptr;
}

} // namespace

void InstallListControlHooks()
{
    // The functions capture nothing and each assignment replaces the entry, so running this again
    // ends in the same table.
    ControlHooks& hooks = GetControlHooks();
    hooks.currentProgressValue = &CurrentProgressValue;
    // The result is widened to a plain component; the hooks below turn it back into a scroll view
    // with As.
    hooks.findScrollView = [](const calvex::Ref<OrvelEngine::GameObject>& object)
    { return calvex::Ref<OrvelEngine::Component>(object->GetComponent<UIScrollView>().Get()); };
    hooks.updateScrollViewPosition = [](const calvex::Ref<OrvelEngine::Component>& view)
    {
        if (UIScrollView* scrollView = As<UIScrollView>(view))
            scrollView->UpdatePosition();
    };
    hooks.updateScrollBars = [](const calvex::Ref<OrvelEngine::Component>& view, bool recalculate)
    {
        if (UIScrollView* scrollView = As<UIScrollView>(view))
            scrollView->UpdateScrollbars(recalculate);
    };
    // Gives out the bar's own list reference, so a callback added through it lands on that bar; a
    // component that is not a bar yields a null reference.
    hooks.progressChangeList = [](const calvex::Ref<OrvelEngine::Component>& bar)
    {
        UIProgressBar* progress = As<UIProgressBar>(bar);
        return progress != nullptr ? progress->onChange : calvex::Ref<EventDelegate::List>();
    };
    hooks.setProgressValue = [](const calvex::Ref<OrvelEngine::Component>& bar, float value)
    {
        if (UIProgressBar* progress = As<UIProgressBar>(bar))
            progress->SetValue(value);
    };
    hooks.setScrollBarSize = [](const calvex::Ref<OrvelEngine::Component>& bar, float size)
    {
        UIScrollBar* scrollBar = As<UIScrollBar>(bar);
        if (scrollBar != nullptr)
            scrollBar->SetBarSize(size);
        // Tells the caller whether the component was a scroll bar and took the size; the other
        // setters ignore a wrong type silently.
        return scrollBar != nullptr;
    };
}

void RegisterListControlClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* lists)
{
    a.Enum<UIProgressBar::FillDirection>(kManagedNamespace, "UIProgressBar/FillDirection");
    a.Class<UIProgressBar>(kManagedNamespace, "UIProgressBar");
    a.Class<UISlider>(kManagedNamespace, "UISlider");
    a.Class<UIScrollBar>(kManagedNamespace, "UIScrollBar");
    a.Enum<UIScrollView::Movement>(kManagedNamespace, "UIScrollView/Movement");
    a.Enum<UIScrollView::DragEffect>(kManagedNamespace, "UIScrollView/DragEffect");
    a.Enum<UIScrollView::ShowCondition>(kManagedNamespace, "UIScrollView/ShowCondition");
    a.Class<UIScrollView>(kManagedNamespace, "UIScrollView");
    // Each element type used in a buffer list needs its own list registration, built from the
    // kit's generic list class and the class info of the element.
    RegisterBufferListOf<calvex::Ref<UIScrollView>>(a, lists, calvex::ClassOf<UIScrollView>());
    InstallListControlHooks();
    a.Enum<UIGrid::Arrangement>(kManagedNamespace, "UIGrid/Arrangement");
    a.Enum<UIGrid::Sorting>(kManagedNamespace, "UIGrid/Sorting");
    a.Class<UIGrid>(kManagedNamespace, "UIGrid");
    RegisterBufferListOf<calvex::Ref<OrvelEngine::Transform>>(a, lists,
                                                              calvex::ClassOf<OrvelEngine::Transform>());
    a.Enum<UITable::Direction>(kManagedNamespace, "UITable/Direction");
    a.Enum<UITable::Sorting>(kManagedNamespace, "UITable/Sorting");
    a.Class<UITable>(kManagedNamespace, "UITable");
    // The struct has no Reflect of its own, so its fields come from ReflectFadeEntry. The returned
    // class info is the element type of the list registered next, which fixes the order of these
    // two calls.
    const calvex::ClassInfo* fadeEntry = a.Struct<TypewriterEffect::FadeEntry>(
        kManagedNamespace, "TypewriterEffect/FadeEntry", &ReflectFadeEntry);
    RegisterBufferListOf<TypewriterEffect::FadeEntry>(a, lists, fadeEntry);
    a.Class<TypewriterEffect>(kManagedNamespace, "TypewriterEffect");
}
} // namespace WidgetKit
