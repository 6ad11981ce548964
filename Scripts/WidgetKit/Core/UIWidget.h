#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"
#include "Scripts/WidgetKit/Core/UIRectBase.h"
#include "Scripts/WidgetKit/Core/WidgetGeometry.h"

#include <cstdint>

// The visible element of the kit: a rectangle of whole-unit width and height
// around a pivot, with a colour (its alpha inherited down the rect tree), a
// depth and a material, which fills quads for the panel that draws it.
// Concrete widgets override FillGeometry and usually the material. The local
// rectangle is x0 = -px * width, y0 = -py * height, x1 = x0 + width,
// y1 = y0 + height for the pivot offset (px, py); corners run bottom-left,
// top-left, top-right, bottom-right. The widget registers with its panel
// only while started, enabled and active; the panel drives its per-frame
// move test, visibility and geometry rebuild.
namespace WidgetKit
{
class UIDrawCall;
class UIPanel;

class UIWidget : public UIRectBase
{
    CALVEX_CLASS(UIWidget, UIRectBase);

    using Vector2 = OrvelEngine::Vector2;
    using Vector4 = OrvelEngine::Vector4;
    using Color = OrvelEngine::Color;
    using Color32 = OrvelEngine::Color32;
    using Material = OrvelEngine::Material;

    enum class Pivot : int32_t
    {
        TopLeft = 0,
        Top = 1,
        TopRight = 2,
        Left = 3,
        Center = 4,
        Right = 5,
        BottomLeft = 6,
        Bottom = 7,
        BottomRight = 8,
    };
    enum class AspectRatioMode : int32_t
    {
        Free = 0,
        HeightFollowsWidth = 1,
        WidthFollowsHeight = 2,
    };

    // Called whenever the move test finds the widget moved (relative to its
    // panel, resized or just initialised).
    using ChangedHandler = calvex::Delegate<void()>;
    // (widget, its first new vertex, vertices, texture coordinates, colours),
    // right after a concrete widget filled its geometry.
    using PostFillHandler = calvex::Delegate<void(Ref<UIWidget>, int32_t, Ref<BufferList<Vector3>>,
                                                  Ref<BufferList<Vector2>>, Ref<BufferList<Color32>>)>;
    // A world point: whether a ray hit there counts.
    using HitTestHandler = calvex::Delegate<bool(Vector3)>;
    // What a panel batches widgets by: neighbours in drawing order with the same three share a draw call.
    struct BatchKey
    {
        Ref<Material> material;
        Ref<OrvelEngine::Texture> texture;
        Ref<OrvelEngine::Shader> shader;
    };

    Color color;
    Pivot pivot;
    int32_t width;
    int32_t height;
    int32_t depth;
    Ref<calvex::DelegateList> onChanged;
    Ref<calvex::DelegateList> onPostFill;
    Ref<calvex::DelegateList> onRender;
    bool autoFitCollider;
    bool hideWhenOffScreen;
    AspectRatioMode aspectMode;
    float aspectRatio;
    Ref<calvex::DelegateList> hitTest;
    Ref<UIPanel> panel;
    Ref<WidgetGeometry> geometry;
    bool fillEnabled;
    bool playMode;
    Vector4 drawRegion;
    OrvelEngine::Matrix4x4 localToPanel;
    bool visibleByAlpha;
    bool visibleByPanel;
    bool inFront;
    float lastAlpha;
    bool moved;
    Ref<UIDrawCall> drawCall;
    Vector3 corners[4];
    int32_t alphaFrame;
    int32_t matrixFrame;
    Vector3 lastCorner0;
    Vector3 lastCorner2;
    // The corners' extent in the panel's space (min x, min y, max x, max y) as the last move test
    // found it, and the pivot and size it was worked out for: while the transform's place in the
    // panel is unchanged since, the panel culls with it rather than carrying the world corners into
    // its space again.
    Vector4 panelBounds;
    Pivot panelBoundsPivot;
    int32_t panelBoundsWidth;
    int32_t panelBoundsHeight;
    bool panelBoundsValid;
    // The transform change the panel took for the widget and the move test has not yet: kept until the
    // widget is tested, so a widget skipped in a frame keeps its change.
    Transform::Change takenChange;
    // Whether the transform's parent was the panel's when the extent was worked out: then a change
    // that came from above alone leaves the widget's place in the panel as it was.
    bool placedOnPanel;
    // Between OnEnable and OnDisable: the component enabled on an object active in the hierarchy, as
    // the engine reports it then. Kept from the notifications, so that the panel's per-frame passes
    // over every widget ask the engine nothing.
    bool activeAndEnabled;

    void Ctor();

    // Overrides of the rect.
    float GetAlpha() override { return color.a; }
    void SetAlpha(float alpha) override;
    float ComputeFinalAlpha(int32_t frame) override;
    Vector3* GetLocalCorners() override;
    Vector3* GetWorldCorners() override;
    void MarkAlphaDirty(bool includeChildren) override;
    Vector3* GetEdgeMidpoints(const Ref<Transform>& relativeTo) override;
    void InitializeRect() override;
    void OnEnable() override;
    void OnDisable() override;
    void ResolveAnchors() override;
    void SetRectangle(float x, float y, float width, float height) override;
    void OnParentChanged() override;
    void StartRect() override;
    void UpdateRect() override;

    // The widget's own virtual operations.
    virtual Vector2 GetLocalDimensions();
    // (left, bottom, right, top) of the local rectangle cut to the draw region.
    virtual Vector4 GetDrawRect();
    virtual Ref<Material> GetMaterial() { return nullptr; }
    virtual void SetMaterial(const Ref<Material>& material);
    virtual Ref<OrvelEngine::Texture> GetMainTexture();
    virtual void SetMainTexture(const Ref<OrvelEngine::Texture>& texture);
    virtual Ref<OrvelEngine::Shader> GetShader();
    virtual void SetShader(const Ref<OrvelEngine::Shader>& shader);
    // Whether GetMaterial, GetMainTexture and GetShader are the key's, by identity. A widget that keeps
    // them in fields of its own answers without counted copies or engine calls.
    virtual bool HasBatchKey(const BatchKey& key);
    void ReadBatchKey(BatchKey& key);
    virtual void MarkChanged();
    virtual void Awake();
    virtual void UpgradeFromScale();
    virtual void SnapToPixels();
    virtual int32_t GetMinWidth() { return 2; }
    virtual int32_t GetMinHeight() { return 2; }
    virtual Vector4 GetBorder() { return Vector4{0, 0, 0, 0}; }
    virtual void SetBorder(Vector4) {}
    // Appends the widget's quads; a concrete widget then calls onPostFill
    // with the vertex count it found on entry.
    virtual void FillGeometry(BufferList<Vector3>&, BufferList<Vector2>&, BufferList<Color32>&) {}

    // The draw call passes the callback on when it renders the widget; a
    // change moves it in the attached draw call's chain.
    calvex::Delegate<void(Ref<Material>)> GetRenderCallback() const;
    void SetRenderCallback(const calvex::Delegate<void(Ref<Material>)>& callback);
    Vector4 GetDrawRegion() const { return drawRegion; }
    void SetDrawRegion(Vector4 region);
    Vector2 GetPivotOffset();
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    int32_t GetDepth() const { return depth; }
    Color GetColor() const { return color; }
    // Raised to the minimum; with an anchored edge the edges move (see the
    // source), else SetSize. Ignored when the other side drives this one.
    void SetWidth(int32_t value);
    void SetHeight(int32_t value);
    // Stores both, applies the aspect mode (a ratio that is not a positive
    // finite number counts as free), marks the widget moved and changed.
    void SetSize(int32_t newWidth, int32_t newHeight);
    void SetColor(Color value);
    // Visible by alpha, panel and camera side, and enabled on an active object that still exists.
    bool IsShown() const
    {
        return visibleByPanel && visibleByAlpha && inFront && finalAlpha > 0.001f && IsActiveAndEnabled();
    }
    bool IsActiveAndEnabled() const { return activeAndEnabled && GetNativePointer() != nullptr; }
    bool HasGeometry() const { return geometry && geometry->HasVertices(); }
    Pivot GetPivot() const { return pivot; }
    Pivot GetStoredPivot() const { return pivot; }
    // Moves the transform so that the rectangle stays where it was, then
    // rounds the local x and y to whole units.
    void SetPivot(Pivot value);
    // Stores the pivot without moving the widget.
    void SetStoredPivot(Pivot value);
    // Re-registers with the panel under the new depth.
    void SetDepth(int32_t value);
    // depth + 1000 x the panel's depth; registers with a panel first.
    int32_t GetHitDepth();
    Vector3 GetLocalMiddle();
    Vector3 GetWorldMiddle();
    // Widgets have a width and height instead.
    [[deprecated("There is no relative scale anymore. Widgets now have width and height instead")]] Vector2
    GetRelativeScale()
    {
        return Vector2{1, 1};
    }
    bool HasCollider();
    void FitCollider();
    static int32_t CompareForDrawOrder(const Ref<UIWidget>& a, const Ref<UIWidget>& b);
    static int32_t CompareWithinPanel(const Ref<UIWidget>& a, const Ref<UIWidget>& b);
    OrvelEngine::Bounds ComputeBounds();
    OrvelEngine::Bounds ComputeBounds(const Ref<Transform>& relativeTo);
    void RequestRebuild();
    void DetachFromPanel();
    Ref<UIPanel> AttachToPanel();
    void MatchPanelLayer();
    float ComputeInheritedAlpha(int32_t frame);
    // ComputeFinalAlpha's work for the frame from an inherited alpha the caller has just worked out
    // (ComputeInheritedAlpha of the same frame), so that it is not worked out twice.
    void KeepFinalAlpha(int32_t frame, float inherited);
    // False when both flags are unchanged.
    bool SetVisibility(bool byAlpha, bool byPanel);
    // The move test the panel runs each frame before the rebuild, on the change it has handed over
    // (KeepTransformChange) since the last test.
    bool RefreshPanelMatrix(int32_t frame);
    // Adds a change the panel took from the widget's transform: an own change outweighs an inherited one.
    void KeepTransformChange(Transform::Change change)
    {
        if (change > takenChange)
            takenChange = change;
    }
    // The corners' extent in the panel's space (min x, min y, max x, max y): the move test's when the
    // widget's place and rectangle are unchanged since, else worked out now. For the panel's update,
    // right after the move test.
    Vector4 GetPanelBounds();
    // Whether the panel must re-batch this widget's geometry.
    bool RebuildGeometry(int32_t frame);
    void WriteGeometry(BufferList<Vector3>& vertices, BufferList<Vector2>& texCoords,
                       BufferList<Color32>& colours, BufferList<Vector3>* normals,
                       BufferList<Vector4>* tangents);

    // Script messages.
    void OnApplicationPause(bool paused);
    void OnDestroy();

private:
    struct LocalRect
    {
        float x0, y0, x1, y1;
    };
    // Anchored edges in the parent's space.
    struct Edges
    {
        float left, right, bottom, top;
    };
    Edges SharedTargetEdges(const Ref<Transform>& parent);
    Edges SeparateEdges(const Ref<Transform>& parent, Vector3 position, Vector2 pivotOffset);
    float AnchoredEdge(const Ref<RectAnchor>& anchor, const Ref<Transform>& parent, bool horizontal,
                       float current);
    LocalRect GetLocalRect();
    void UpdateLocalToPanel(int32_t frame);
    // The move test's and the rebuild's work past the common frame of a widget at rest, kept out of
    // the short paths the panel runs for every widget.
    void TakeTransformChange(Transform::Change change, int32_t frame);
    bool ReportMove();
    bool RebuildChangedGeometry(int32_t frame);
    // Whether the kept extent was worked out for the current pivot and size.
    bool PanelBoundsFitRect() const;
    // Works the corners out through the panel matrix and keeps their extent; true when the widget
    // moved in the panel since the last time.
    bool StorePanelBounds(const Ref<Transform>& t, int32_t frame);
    bool AspectApplies() const;
    void MoveEdges(int64_t left, int64_t bottom, int64_t right, int64_t top);
    Ref<UIPanel> FindResponsiblePanel();
    void NotifyChanged();
};
} // namespace WidgetKit
