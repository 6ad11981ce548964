#pragma once

#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineUI/Core/IndexedUniqueList.h"

#include <unordered_map>

// For every canvas, the graphics that draw on it, so that the raycaster tests exactly its canvas's
// graphics. A live canvas keeps its entry (empty once its last graphic left); a canvas that never had one
// yields the shared empty list. Entries of destroyed canvases, which no caller can ask for, are swept
// whenever a new canvas gains an entry. Calls with no canvas change nothing. Main thread only.
namespace OrvelEngine::UI
{
class Graphic;

class GraphicRegistry
{
public:
    using Graphics = IndexedUniqueList<Graphic>;

    static void RegisterGraphicForCanvas(const calvex::Ref<Canvas>& canvas,
                                         const calvex::Ref<Graphic>& graphic);
    static void UnregisterGraphicForCanvas(const calvex::Ref<Canvas>& canvas,
                                           const calvex::Ref<Graphic>& graphic);
    // Read only; valid until the next registration.
    static const Graphics& GetGraphicsForCanvas(const calvex::Ref<Canvas>& canvas);

private:
    struct Entry
    {
        calvex::Ref<Canvas> canvas;
        Graphics graphics;
    };

    static GraphicRegistry& instance();
    void SweepDestroyedCanvases();

    std::unordered_map<const calvex::MObject*, Entry> m_Graphics;
};
} // namespace OrvelEngine::UI
