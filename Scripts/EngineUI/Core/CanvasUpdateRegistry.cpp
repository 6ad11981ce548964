/*
 * Queues changed UI elements and rebuilds them in one pass when the canvases are about to render.
 * Registration fills a layout queue and a graphic queue; PerformUpdate drops dead entries, runs
 * the layout stages, calls the clipping step, then runs the graphic stages. After its stages each
 * queue is told of completion and emptied. The performing flags steer it all: they decide which
 * registrations are refused and stop a pass from starting inside another.
 */
#include "Scripts/EngineUI/Core/CanvasUpdateRegistry.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineUI/Core/UITexts.h"

#include <string>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// The element as the error texts name it: its object's name, or its class for a plain element.
std::string ElementName(const CanvasUpdateRegistry::Element& element)
{
    // Elements may be engine objects or plain classes. Only an Object can be destroyed while still
    // referenced, which its null comparison shows; its name is then not asked for and the class
    // name is used.
    if (calvex::IsInstanceOf(element.Object(), calvex::ClassOf<Object>()))
    {
        auto* object = static_cast<Object*>(element.Object());
        if (Ref<Object>(object) != nullptr)
            return object->get_name()->ToUtf8();
    }
    return calvex::FullNameOf(element.Object()->GetClass());
}

void LogNaming(const char* format, const CanvasUpdateRegistry::Element& element)
{
    std::string text = format;
    // The format must contain {0}: without it find gives npos and replace throws
    // std::out_of_range.
    text.replace(text.find("{0}"), 3, ElementName(element));
    Debug::LogError(Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()));
}

bool IsValidForUpdate(const CanvasUpdateRegistry::Element& element)
{
    if (element.IsNull())
        return false;
    // The interface reference can be non-null while its engine object is destroyed, so the test is
    // repeated through Ref<Object>.
    if (calvex::IsInstanceOf(element.Object(), calvex::ClassOf<Object>()))
        return Ref<Object>(static_cast<Object*>(element.Object())) != nullptr;
    return true;
}

int32_t ParentCount(const Ref<Transform>& transform)
{
    // Counts ancestors: a root gives 0 and its grandchild 2.
    int32_t count = 0;
    if (transform == nullptr)
        return 0;
    for (Ref<Transform> t = transform->get_parent(); t != nullptr; t = t->get_parent())
        ++count;
    return count;
}

int32_t SortByDepth(const CanvasUpdateRegistry::Element& a, const CanvasUpdateRegistry::Element& b)
{
    // Negative when a is nearer the root: a parent at depth 1 against its child at depth 2 gives
    // -1, so the parent is rebuilt first.
    return ParentCount(a->get_transform()) - ParentCount(b->get_transform());
}
} // namespace

void ICanvasElement::Reflect(calvex::ClassBuilder<ICanvasElement>&)
{
}

CanvasUpdateRegistry& CanvasUpdateRegistry::instance()
{
    // Never deleted, so the registry stays valid while static objects are destroyed at exit.
    static CanvasUpdateRegistry* registry = new CanvasUpdateRegistry();
    return *registry;
}

CanvasUpdateRegistry::CanvasUpdateRegistry()
{
    // Creating the registry is what hooks PerformUpdate to the render event, so no pass runs
    // before the first call to instance().
    Canvas::AddWillRenderCanvasesHandler(
        Canvas::WillRenderCanvases::Bind<&CanvasUpdateRegistry::PerformUpdate>());
}

CanvasUpdateRegistry::ClipperCull CanvasUpdateRegistry::SetClipperCull(ClipperCull cull)
{
    ClipperCull previous = instance().m_ClipperCull;
    instance().m_ClipperCull = cull;
    return previous;
}

bool CanvasUpdateRegistry::AddToLayout(const Element& element)
{
    // Tested before the flag, so asking again for an element already queued is refused without an
    // error even while the layout stages run.
    if (m_LayoutRebuildQueue.Contains(element))
        return false;
    if (m_PerformingLayoutUpdate)
    {
        LogNaming(kLayoutRegisterDuringLayout, element);
        return false;
    }
    return m_LayoutRebuildQueue.AddUnique(element);
}

bool CanvasUpdateRegistry::AddToGraphics(const Element& element)
{
    if (m_PerformingGraphicUpdate)
    {
        LogNaming(kGraphicRegisterDuringGraphics, element);
        return false;
    }
    return m_GraphicRebuildQueue.AddUnique(element);
}

void CanvasUpdateRegistry::UnregisterFromRebuild(const Element& element)
{
    CanvasUpdateRegistry& registry = instance();
    // The two queues are handled apart: during the layout stages the element stays in the layout
    // queue and an error is logged, yet it still leaves the graphic queue. The completion calls
    // are made whether or not the element was queued.
    if (registry.m_PerformingLayoutUpdate)
        LogNaming(kUnregisterDuringRebuild, element);
    else
    {
        element->LayoutComplete();
        registry.m_LayoutRebuildQueue.Remove(element);
    }
    if (registry.m_PerformingGraphicUpdate)
        LogNaming(kUnregisterDuringRebuild, element);
    else
    {
        element->GraphicUpdateComplete();
        registry.m_GraphicRebuildQueue.Remove(element);
    }
}

void CanvasUpdateRegistry::CleanInvalidItems()
{
    // Runs backwards so that removing entry i does not disturb the indexes still to be visited.
    for (int32_t i = m_LayoutRebuildQueue.Count() - 1; i >= 0; --i)
    {
        Element element = m_LayoutRebuildQueue[i];
        if (element.IsNull())
            m_LayoutRebuildQueue.RemoveAt(i);
        else if (element->IsDestroyed())
        {
            // The local reference keeps the element reachable for the completion call after its
            // entry is gone.
            m_LayoutRebuildQueue.RemoveAt(i);
            element->LayoutComplete();
        }
    }
    for (int32_t i = m_GraphicRebuildQueue.Count() - 1; i >= 0; --i)
    {
        Element element = m_GraphicRebuildQueue[i];
        if (element.IsNull())
            m_GraphicRebuildQueue.RemoveAt(i);
        else if (element->IsDestroyed())
        {
            m_GraphicRebuildQueue.RemoveAt(i);
            element->GraphicUpdateComplete();
        }
    }
}

// The count is read again on every step: a stage may queue more elements (graphics during layout).
void CanvasUpdateRegistry::RunStages(IndexedUniqueList<ICanvasElement>& queue, CanvasUpdateStage first,
                                     CanvasUpdateStage last)
{
    // Stages form the outer loop, so the queued elements all pass through one stage before the
    // next begins.
    for (int32_t stage = static_cast<int32_t>(first); stage <= static_cast<int32_t>(last); ++stage)
        for (int32_t i = 0; i < queue.Count(); ++i)
        {
            Element element = queue[i];
            if (!IsValidForUpdate(element))
                continue;
            // A managed exception is logged and the loop goes on, so one failing element does not
            // hold up the others. The element stays queued and is called again in the next stage.
            try
            {
                element->Rebuild(static_cast<CanvasUpdateStage>(stage));
            }
            catch (const calvex::ManagedThrow& thrown)
            {
                Ref<Transform> context = element->get_transform();
                Debug::LogException(thrown.exception, Ref<Object>(context.Get()));
            }
        }
}

void CanvasUpdateRegistry::PerformUpdate()
{
    CanvasUpdateRegistry& registry = instance();
    if (registry.m_PerformingUpdate)
        return;
    registry.m_PerformingUpdate = true;
    registry.CleanInvalidItems();

    registry.m_PerformingLayoutUpdate = true;
    // Sorting follows the cleaning because the comparison calls get_transform on the elements and
    // cannot take a null entry.
    registry.m_LayoutRebuildQueue.Sort(&SortByDepth);
    registry.RunStages(registry.m_LayoutRebuildQueue, CanvasUpdateStage::PreLayout,
                       CanvasUpdateStage::PostLayout);
    // The layout flag is still set here, so an element that registers for layout from
    // LayoutComplete is refused rather than added and then lost in the Clear.
    for (int32_t i = 0; i < registry.m_LayoutRebuildQueue.Count(); ++i)
        registry.m_LayoutRebuildQueue[i]->LayoutComplete();
    registry.m_LayoutRebuildQueue.Clear();
    registry.m_PerformingLayoutUpdate = false;

    // Neither stage flag is set now, so the clipping step may register elements for both queues.
    // Graphic ones are rebuilt in this same pass; layout ones wait for the next.
    if (registry.m_ClipperCull != nullptr)
        registry.m_ClipperCull();

    registry.m_PerformingGraphicUpdate = true;
    registry.RunStages(registry.m_GraphicRebuildQueue, CanvasUpdateStage::PreRender,
                       CanvasUpdateStage::LatePreRender);
    for (int32_t i = 0; i < registry.m_GraphicRebuildQueue.Count(); ++i)
        registry.m_GraphicRebuildQueue[i]->GraphicUpdateComplete();
    registry.m_GraphicRebuildQueue.Clear();
    registry.m_PerformingGraphicUpdate = false;
    registry.m_PerformingUpdate = false;
}
} // namespace OrvelEngine::UI
