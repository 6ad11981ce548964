#pragma once

#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/EventSystem/RaycasterBase.h"

#include <vector>

// The raycaster of a canvas (on the canvas's object): the canvas's registered graphics that contain the
// pointer and let it through their raycast filters, front-most (greatest depth) first. Graphics facing
// away from the camera can be skipped, and on a canvas that is not an overlay 2D or 3D colliders in front
// can hide them. An overlay canvas casts without a camera, at distance 0, and is placed by its sorting
// order and render order.
namespace OrvelEngine::UI
{
enum class BlockingObjects : int32_t
{
    None = 0,
    TwoD = 1,
    ThreeD = 2,
    All = 3,
};

class GraphicRaycaster : public RaycasterBase
{
    CALVEX_CLASS(GraphicRaycaster, RaycasterBase);

public:
    using Graphics = std::vector<calvex::Ref<Graphic>>;
    static constexpr int32_t kOverlay = 0;
    static constexpr int32_t kScreenSpaceCamera = 1;

    void Ctor();

    bool get_ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects get_blockingObjects() { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }
    int32_t get_blockingMask() { return m_BlockingMask; }
    void set_blockingMask(int32_t value) { m_BlockingMask = value; }
    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    calvex::Ref<Camera> get_eventCamera() override;
    void Raycast(calvex::Ref<PointerEventRecord> record, calvex::Ref<Results> results) override;
    // The canvas's graphics under the point that pass their filters, greatest depth first, into results.
    static void Raycast(const calvex::Ref<Canvas>& canvas, const calvex::Ref<Camera>& eventCamera,
                        Vector2 pointerPosition, Graphics& results);

    bool m_IgnoreReversedGraphics;
    BlockingObjects m_BlockingObjects;
    int32_t m_BlockingMask;
    calvex::Ref<Canvas> m_Canvas;
    Graphics m_HitGraphics;

private:
    calvex::Ref<Canvas> CanvasOf();
    bool NormalisedPosition(Vector2 position, const calvex::Ref<Camera>& camera);
    float BlockingDistance(const calvex::Ref<Camera>& camera, const Ray& ray);
};
} // namespace OrvelEngine::UI
