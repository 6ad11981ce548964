/*
 * Maps each canvas's address to an entry holding the canvas and its list of graphics. Registering
 * finds or creates the entry, unregistering only takes the graphic out of it, and a lookup returns
 * the list by reference without creating one.
 */
#include "Scripts/EngineUI/Core/GraphicRegistry.h"

#include "Scripts/EngineUI/Core/Graphic.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
GraphicRegistry& GraphicRegistry::instance()
{
    // Allocated once and not deleted, so a call made during static destruction still finds the
    // map.
    static GraphicRegistry* registry = new GraphicRegistry();
    return *registry;
}

void GraphicRegistry::RegisterGraphicForCanvas(const Ref<Canvas>& canvas, const Ref<Graphic>& graphic)
{
    if (canvas == nullptr)
        return;
    GraphicRegistry& registry = instance();
    const auto found = registry.m_Graphics.find(canvas.Object());
    if (found != registry.m_Graphics.end())
    {
        found->second.graphics.AddUnique(graphic);
        return;
    }
    // The sweep must not fall between the next two lines: operator[] creates the entry with a null
    // canvas, which it would erase.
    registry.SweepDestroyedCanvases();
    Entry& entry = registry.m_Graphics[canvas.Object()];
    entry.canvas = canvas;
    entry.graphics.AddUnique(graphic);
}

void GraphicRegistry::UnregisterGraphicForCanvas(const Ref<Canvas>& canvas, const Ref<Graphic>& graphic)
{
    if (canvas == nullptr)
        return;
    GraphicRegistry& registry = instance();
    const auto found = registry.m_Graphics.find(canvas.Object());
    if (found != registry.m_Graphics.end())
        found->second.graphics.Remove(graphic);
}

const GraphicRegistry::Graphics& GraphicRegistry::GetGraphicsForCanvas(const Ref<Canvas>& canvas)
{
    static const Graphics empty;
    GraphicRegistry& registry = instance();
    const auto found = registry.m_Graphics.find(canvas.Object());
    return found == registry.m_Graphics.end() ? empty : found->second.graphics;
}

void GraphicRegistry::SweepDestroyedCanvases()
{
    // The key is a bare address and cannot tell a destroyed canvas, so the stored reference is
    // asked.
    std::erase_if(m_Graphics, [](const auto& item) { return item.second.canvas == nullptr; });
}
} // namespace OrvelEngine::UI
