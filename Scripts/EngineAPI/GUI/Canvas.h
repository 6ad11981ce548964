#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineAPI/Rendering/Material.h"

// The root of a retained-mode UI as scripts see it: render mode, scaling,
// sorting and the default UI material. Values a nested canvas reads from its
// root or its sorting canvas come back as those. Calls on a destroyed canvas
// raise a null-reference exception. The will-render event runs once a frame
// before canvases update their batches (the engine calls
// SendWillRenderCanvases by name), and at once from UpdateCanvasesNow.
namespace OrvelEngine
{
class Canvas : public Behaviour
{
    CALVEX_CLASS(Canvas, Behaviour);

public:
    using WillRenderCanvases = calvex::Delegate<void()>;

    int32_t get_renderMode();
    bool get_isRootCanvas();
    calvex::Ref<Camera> get_worldCamera();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    int32_t get_sortingOrder();
    // Stored in 16 bits: 70000 reads back as 4464.
    void set_sortingOrder(int32_t value);
    int32_t get_targetDisplay();
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    static calvex::Ref<Material> GetDefaultCanvasMaterial();
    static void AddWillRenderCanvasesHandler(WillRenderCanvases handler);
    static void RemoveWillRenderCanvasesHandler(WillRenderCanvases handler);
    static void SendWillRenderCanvases();
    static void UpdateCanvasesNow();
};
} // namespace OrvelEngine
