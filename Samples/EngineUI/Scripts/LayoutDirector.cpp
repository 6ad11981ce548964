/*
 * Logs the layout at frames 3, 6 and 9 and changes it in between, so that successive logs show the
 * effect of each change. Update picks the step from the frame count alone and keeps no state. The
 * helpers find their objects by name on each call, so the names must match the scene's.
 */
#include "LayoutDirector.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineUI/Layout/LayoutElement.h"
#include "Scripts/EngineUI/Layout/LayoutSizeQuery.h"

#include <string>

using calvex::Ref;
using OrvelEngine::RectTransform;
using OrvelEngine::UI::LayoutElement;
using OrvelEngine::UI::LayoutSizeQuery;

namespace UISample
{
namespace
{
// Adds no frame number; callers put it in their text.
void Log(const std::string& text)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()));
}

Ref<RectTransform> RectOf(const char* name)
{
    // The result of the search is used directly, so the object must exist.
    return OrvelEngine::GameObject::Find(calvex::NewString(name))->GetComponent<RectTransform>();
}

// Each child's rect as x and y from the group's top left (y downwards), width and height.
void LogChildren(int32_t frame, const char* group)
{
    Ref<RectTransform> parent = RectOf(group);
    const OrvelEngine::Rect outer = parent->get_rect();
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        Ref<OrvelEngine::Transform> child = parent->GetChild(i);
        Ref<RectTransform> rect = child->GetComponent<RectTransform>();
        const OrvelEngine::Rect inner = rect->get_rect();
        const OrvelEngine::Vector3 at = rect->get_localPosition();
        // Local positions run from the parent's pivot and rects from their own, so both offsets
        // are needed. With an outer rect of (-100, -50, 200, 100) and a child at (-60, 20) with
        // rect (-30, -10, 60, 20), x is -60 - 30 + 100 = 10 and y is 50 - 30 = 20.
        Log(Format("frame %d: %s/%s (%.1f, %.1f, %.1f, %.1f)", frame, group,
                   child->get_name()->ToUtf8().c_str(), at.x + inner.x - outer.x,
                   outer.y + outer.height - (at.y + inner.y + inner.height), inner.width, inner.height));
    }
}

void LogTotals(int32_t frame, const char* group, int32_t axis)
{
    // These are the sizes the group asks for, not the rect it was given.
    Ref<RectTransform> rect = RectOf(group);
    Log(Format("frame %d: %s %s min %.1f preferred %.1f flexible %.1f", frame, group,
               axis == 0 ? "width" : "height", LayoutSizeQuery::MinSize(rect, axis),
               LayoutSizeQuery::PreferredSize(rect, axis), LayoutSizeQuery::FlexibleSize(rect, axis)));
}

void LogSize(int32_t frame, const char* name)
{
    Ref<RectTransform> rect = RectOf(name);
    // Size and delta differ when the anchors are apart: stretched across a parent 200 wide, a
    // delta of -20 gives a width of 180.
    const OrvelEngine::Vector2 delta = rect->get_sizeDelta();
    Log(Format("frame %d: %s size %.1f x %.1f, size delta (%.1f, %.1f)", frame, name, rect->get_rect().width,
               rect->get_rect().height, delta.x, delta.y));
}

void LogScaled(int32_t frame)
{
    Ref<RectTransform> rect = RectOf("Scaled");
    Ref<OrvelEngine::Canvas> canvas = rect->GetComponent<OrvelEngine::Canvas>();
    Log(Format("frame %d: Scaled scale %.4f rect %.1f x %.1f", frame, canvas->get_scaleFactor(),
               rect->get_rect().width, rect->get_rect().height));
}

void LogFrame(int32_t frame)
{
    for (const char* group : {"Row", "Column", "Grid"})
        LogChildren(frame, group);
    LogTotals(frame, "Row", 0);
    LogTotals(frame, "Grid", 0);
    LogTotals(frame, "Grid", 1);
    LogSize(frame, "Fitted");
    LogSize(frame, "Inside");
    LogSize(frame, "Cover");
    Log(Format("frame %d: Prio min width %.1f", frame, LayoutSizeQuery::MinWidth(RectOf("Prio"))));
    LogScaled(frame);
}
} // namespace

void LayoutDirector::Reflect(calvex::ClassBuilder<LayoutDirector>& r)
{
    r.Method(".ctor", &LayoutDirector::Ctor);
    r.Method<&LayoutDirector::Update>("Update");
}

void LayoutDirector::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    // Logging comes before the changes, so frame 3 still shows Prio's old minimum. The changes at
    // 5 and 8 come a frame before the next log, which leaves time for a rebuild.
    if (frame == 3 || frame == 6 || frame == 9)
        LogFrame(frame);
    // The element over the Prio group gives way to the group's own sizes (the padding) from the next rebuild.
    if (frame == 3)
        RectOf("Prio")->GetComponent<LayoutElement>()->set_minWidth(-1);
    if (frame == 5)
        RectOf("B")->GetComponent<LayoutElement>()->set_preferredWidth(150);
    if (frame == 8)
        RectOf("B")->GetComponent<LayoutElement>()->set_enabled(false);
}
} // namespace UISample
