#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class Camera;

namespace UI
{
class Canvas;
class CanvasRenderer;

// The one object that ties canvases into the frame: the list of canvases
// drawn on their own (roots and nested canvases that override sorting),
// overlay canvases kept in sorting-order position, and the renderers queued
// for sync per canvas. Main thread only.
class CanvasManager
{
public:
    // Overlay canvases go before the first listed canvas of a greater sorting order; others are appended.
    void AddCanvas(Canvas* canvas);
    // The first occurrence, and its queued renderers.
    void RemoveCanvas(Canvas* canvas);
    // Each render mode's canvases by its key, stably, in the places that mode holds.
    void SortOverlayCanvases();
    void MarkAllForRestructure();
    // The position in the list, or the list's length when absent.
    int32_t GetRenderOrder(const Canvas* canvas) const;
    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases; }

    // Nothing with a null canvas.
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    // Syncs every renderer queued for the canvas, then empties its set.
    void SyncDirtyRenderers(Canvas* canvas);
    size_t GetDirtyRendererCount(Canvas* canvas) const;

private:
    std::vector<Canvas*> m_Canvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

// The frame steps the player loop runs, in frame order: the rects of
// screen-space canvases (early and after the late updates), camera-mode
// canvases moved in front of their cameras, the batch updates, then after
// each display's cameras its overlay canvases. Nothing without a manager.
void UpdateCanvasRects();
void PlaceCameraCanvases();
void UpdateCanvasBatches();
void DrawOverlayCanvases(int32_t display);
// One-frame renderers of the world-space canvases (renderer scene), of the
// camera-mode canvases (their cameras), and, for a camera rendered on demand
// (a script-driven render calls it), of both kinds that it sees, leaving out
// canvases whose batches the scene or the camera already lists this frame.
void EmitWorldSpaceCanvases();
void EmitCameraSpaceCanvases();
void EmitCanvasesForCamera(Camera& camera);
// Frees every canvas's device buffers; before the device releases its resources.
void ReleaseAllCanvasBatchResources();
// Fills the player-loop slots and the device list with the steps above, or empties them.
void InstallCanvasFrameSteps();
void RemoveCanvasFrameSteps();

// Null outside the canvas class's lifetime.
CanvasManager* GetCanvasManagerPtr();
void CreateCanvasManager();
void DestroyCanvasManager();
} // namespace UI
