/*
 * Keeps the one table of control hooks, looks up scroll views through it, and reports a tween that
 * could not be added to an object.
 */
#include "Scripts/WidgetKit/Core/ControlHooks.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace WidgetKit
{
ControlHooks& GetControlHooks()
{
    // Built on the first call, so an installer that runs during static initialisation still gets a
    // constructed table, whatever order the source files are initialised in.
    static ControlHooks hooks;
    return hooks;
}

calvex::Ref<OrvelEngine::Component> FindScrollView(const calvex::Ref<OrvelEngine::GameObject>& object)
{
    const ControlHooks& hooks = GetControlHooks();
    return hooks.findScrollView == nullptr ? calvex::Ref<OrvelEngine::Component>()
                                           : hooks.findScrollView(object);
}

void LogTweenNotAdded(const calvex::ClassInfo* tweenType, const calvex::Ref<OrvelEngine::GameObject>& object)
{
    const std::string text = kTweenNotAddedBefore + calvex::FullNameOf(tweenType) + kTweenNotAddedAfter +
                             WidgetTools::GetHierarchyPath(object)->ToUtf8();
    OrvelEngine::Debug::LogError(
        calvex::Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()),
        calvex::Ref<OrvelEngine::Object>(object.Get()));
}
} // namespace WidgetKit
