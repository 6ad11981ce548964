#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GUI/CanvasBatchData.h"
#include "Runtime/GUI/CanvasRenderData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class Camera;
class Transform;
namespace Orvel
{
class Material;
}

namespace UI
{
class RectTransform;

enum CanvasRenderMode : int32_t
{
    kScreenSpaceOverlay = 0,
    kScreenSpaceCamera = 1,
    kWorldSpace = 2,
};

// The component (class 223, "Canvas") that roots a retained-mode UI: every
// canvas renderer below it hands it geometry, kept in its render data. A
// canvas below another active canvas is nested: it reads render mode,
// camera, scale and display from the root and draws inside its parent's
// order unless it overrides sorting. Screen-space roots drive their own rect
// transform (size, scale, placement) from the screen or their camera; a
// camera-mode root whose camera is missing behaves as an overlay one. Root
// canvases and nested ones that override sorting are listed by the canvas
// manager. Main thread only.
class Canvas : public Behaviour
{
public:
    static constexpr int32_t kClassID = 223;
    static constexpr float kMinScaleFactor = 0.0001f;
    static constexpr float kMinLoadedScaleFactor = 0.001f;

    Canvas(int32_t label, CreationMode mode) : Behaviour(label, mode)
    {
        m_RenderData.SetReaders(&m_BatchData);
    }
    ~Canvas() override
    {
        m_BatchData.EndJobs();
        m_RenderData.SetReaders(nullptr);
    }

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Frees the device buffers of the batches; the next update rebuilds them.
    void ReleaseBatchResources();

    // Effective values, read from the root or the sorting canvas.
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    CanvasRenderMode GetRenderMode() const;
    CanvasRenderMode GetStoredRenderMode() const { return static_cast<CanvasRenderMode>(m_RenderMode); }
    void SetRenderMode(CanvasRenderMode mode);
    Camera* GetWorldCamera() const;
    void SetWorldCamera(Camera* camera);
    float GetScaleFactor() const { return GetRootCanvas().m_ScaleFactor; }
    void SetScaleFactor(float scale);
    float GetReferencePixelsPerUnit() const { return GetRootCanvas().m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value);
    bool GetPixelPerfect() const;
    void SetPixelPerfect(bool on) { m_PixelPerfect = on; }
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    void SetOverridePixelPerfect(bool on) { m_OverridePixelPerfect = on; }
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    int32_t GetTargetDisplay() const { return GetRootCanvas().m_TargetDisplay; }
    void SetTargetDisplay(int32_t display) { m_TargetDisplay = static_cast<int8_t>(display); }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool on);
    const Canvas& GetSortingCanvas() const;
    int32_t GetSortingLayerID() const { return GetSortingCanvas().m_SortingLayerID; }
    void SetSortingLayerID(int32_t id);
    int32_t GetSortingOrder() const { return GetSortingCanvas().m_SortingOrder; }
    void SetSortingOrder(int16_t order);
    int32_t GetSortingLayerValue() const { return m_SortingLayerValue; }
    int32_t GetRenderOrder() const;
    bool GetReceivesEvents() const { return m_ReceivesEvents; }

    // The renderers' alpha factor: the parent's, times the groups between the two canvases.
    float GetCanvasAlpha();

    // Size, scale and placement of a screen-space root's rect transform;
    // then the nested canvases, forced.
    void UpdateCanvasRectTransform(bool force);
    // A camera-mode root moved in front of its camera; returns the change mask.
    int32_t PlaceInFrontOfCamera();

    // Hierarchy.
    void FindParentCanvas();
    void RefreshRootMatrix();
    dynamic_array<Canvas*>& GetNestedCanvases() { return m_NestedCanvases; }
    float GetHierarchyOrder() const { return m_HierarchyOrder; }
    void SetHierarchyOrder(float order) { m_HierarchyOrder = order; }
    // The order nested canvases draw in: strict, for sorting.
    static bool CompareNestedCanvases(const Canvas* a, const Canvas* b);
    CanvasRenderData& GetRenderData() { return m_RenderData; }
    // Relinks every renderer in hierarchy order with placeholders for nested
    // canvases, sorts the nested canvases and assigns absolute depths; only
    // when a restructure is pending.
    void RebuildRenderData();
    // Marks this canvas's render data; with the ancestors too when asked.
    void MarkRenderData(uint16_t flags) { m_RenderData.SetFlags(flags); }
    void MarkCombinedBoundsDirty();
    CanvasBatchData& GetBatchData() { return m_BatchData; }
    // The union of this canvas's batch bounds and its nested canvases' combined bounds.
    const MinMaxAABB& GetCombinedBounds();

    // The frame's work for this canvas and its nested canvases: the rect
    // when forced or pending, the entry list when restructured, the queued
    // renderers' changes, then new batch jobs when a rebatch is pending.
    void UpdateBatches(bool force);
    // Draws the batches straight onto the current device over a screen of
    // the given size, the nested canvases at their places.
    void DrawOverlay(float screenWidth, float screenHeight);
    // One one-frame renderer per batch, for the camera (the renderer scene
    // without one), numbered by counter; nothing for a disabled camera
    // unless on demand. Each renderer names source (this canvas when null) as
    // its canvas source: nested canvases are emitted under their lister's.
    void EmitIntermediateRenderers(Camera* camera, int16_t& counter, bool onDemand,
                                   const Canvas* source = nullptr);
    bool GetPendingDimensionsChange() const { return m_PendingDimensionsChange; }
    void SetPendingDimensionsChange(bool pending) { m_PendingDimensionsChange = pending; }

    // Message handlers.
    void OnTransformChanged(int32_t mask);
    void OnCanvasHierarchyChanged();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void SendToHierarchy(const struct MessageDescriptor& message);
    void LeavePlace(Canvas* parent);
    void JoinPlace(Canvas* parent);
    void RefreshSortingLayerValue();
    RectTransform* GetRectTransform() const;
    void CollectRenderers(Transform& transform, float& counter);
    void AssignAbsoluteDepths(int32_t& counter);

    int32_t m_RenderMode = kWorldSpace;
    PPtr<Camera> m_Camera;
    CanvasRenderData m_RenderData;
    CanvasBatchData m_BatchData;
    MinMaxAABB m_CombinedBounds = EmptyMinMaxAABB();
    Canvas* m_ParentCanvas = nullptr;
    float m_HierarchyOrder = 0.0f;
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    bool m_PixelPerfect = false;
    bool m_OverridePixelPerfect = false;
    bool m_ReceivesEvents = true;
    float m_PlaneDistance = 100.0f;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int8_t m_TargetDisplay = 0;
    bool m_OverrideSorting = false;
    bool m_CombinedBoundsDirty = true;
    bool m_PendingDimensionsChange = false;
    int16_t m_SortingLayerValue = 0;
    dynamic_array<Canvas*> m_NestedCanvases = dynamic_array<Canvas*>(kMemRenderer);
};

// The shared material of shader "UI/Default" ("Default UI Material"), made on
// the first call; null while no such shader can be found.
Orvel::Material* GetDefaultCanvasMaterial();

// The nearest canvas on the object of transform or an ancestor, enabled or not.
Canvas* FindCanvasInParents(Transform* transform);
} // namespace UI

ORVEL_PPTR_TYPE_NAME(UI::Canvas, "Canvas")

void RegisterClass_Canvas();
// Creates the canvas manager and registers the canvas message handlers.
void InitializeCanvasClass();
void CleanupCanvasClass();

template <typename TransferFunction> void UI::Canvas::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", 0x800);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 0x1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 0x1);
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", 0x1);
}
