#pragma once

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineUI/Core/IndexedUniqueList.h"

#include <cstdint>

// The once-a-frame rebuild of changed UI elements, run on the canvases' will-render event: the layout
// stages over the layout queue (parents before children), then the clipping step, then the graphic
// stages over the graphic queue. Each queue holds an element once, so any number of changes in a frame
// cost one rebuild. Registering (or unregistering) while the matching stages run is refused with a
// logged error; a pass started while one runs (UpdateCanvasesNow inside a rebuild) does nothing.
// One registry for the program, made on first use; main thread only.
namespace OrvelEngine::UI
{
enum class CanvasUpdateStage : int32_t
{
    PreLayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
};

class ICanvasElement
{
public:
    virtual void Rebuild(CanvasUpdateStage stage) = 0;
    virtual calvex::Ref<Transform> get_transform() = 0;
    // The element left the layout queue, respectively the graphic queue.
    virtual void LayoutComplete() = 0;
    virtual void GraphicUpdateComplete() = 0;
    virtual bool IsDestroyed() = 0;
    static void Reflect(calvex::ClassBuilder<ICanvasElement>& r);

protected:
    ~ICanvasElement() = default;
};

class CanvasUpdateRegistry
{
public:
    using Element = calvex::Ref<ICanvasElement>;
    // The clipping step between the layout and the graphic stages; the clipping code installs it.
    using ClipperCull = void (*)();

    static CanvasUpdateRegistry& instance();

    static bool RegisterForLayoutRebuild(const Element& element) { return instance().AddToLayout(element); }
    static bool TryRegisterForLayoutRebuild(const Element& element)
    {
        return instance().AddToLayout(element);
    }
    static bool RegisterForGraphicRebuild(const Element& element)
    {
        return instance().AddToGraphics(element);
    }
    static bool TryRegisterForGraphicRebuild(const Element& element)
    {
        return instance().AddToGraphics(element);
    }
    static void UnregisterFromRebuild(const Element& element);
    static bool IsRebuildingLayout() { return instance().m_PerformingLayoutUpdate; }
    static bool IsRebuildingGraphics() { return instance().m_PerformingGraphicUpdate; }

    // Installs the clipping step and answers the one it replaces (none at first).
    static ClipperCull SetClipperCull(ClipperCull cull);

private:
    CanvasUpdateRegistry();
    static void PerformUpdate();
    bool AddToLayout(const Element& element);
    bool AddToGraphics(const Element& element);
    void CleanInvalidItems();
    void RunStages(IndexedUniqueList<ICanvasElement>& queue, CanvasUpdateStage first, CanvasUpdateStage last);

    bool m_PerformingLayoutUpdate = false;
    bool m_PerformingGraphicUpdate = false;
    bool m_PerformingUpdate = false;
    IndexedUniqueList<ICanvasElement> m_LayoutRebuildQueue;
    IndexedUniqueList<ICanvasElement> m_GraphicRebuildQueue;
    ClipperCull m_ClipperCull = nullptr;
};
} // namespace OrvelEngine::UI
