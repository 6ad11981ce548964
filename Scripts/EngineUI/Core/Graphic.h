#pragma once

#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/CanvasRenderer.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Scripts/EngineUI/Core/CanvasUpdateRegistry.h"
#include "Scripts/EngineUI/Core/ColorTween.h"
#include "Scripts/EngineUI/Core/MeshModifiers.h"
#include "Scripts/EngineUI/Core/TweenRunner.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"

// The abstract base of every drawable element of a canvas. It keeps its colour, material and
// raycast-target switch, marks layout, vertices or material dirty (queuing itself once on the canvas
// update registry), and in the registry's PreRender stage rebuilds geometry (then material) and hands
// them to its CanvasRenderer. Geometry goes through one shared VertexHelper, cleared before each
// OnPopulateMesh, and one shared work mesh. It is listed in the graphic registry under the nearest active
// canvas above it. Cross-fades tween the canvas renderer's colour, never `color`. Its object carries a
// RectTransform and a CanvasRenderer (required components).
namespace OrvelEngine::UI
{
class Graphic : public UIComponentBase, public ICanvasElement
{
    CALVEX_CLASS(Graphic, UIComponentBase);

public:
    using DirtyCallback = calvex::Delegate<void()>;
    using ColorTweenRunner = TweenRunner<ColorTween>;

    void Ctor();

    Color get_color() { return m_Color; }
    // An equal colour (all four channels) changes nothing; scripts set colours every frame.
    void set_color(Color value)
    {
        if (value.r != m_Color.r || value.g != m_Color.g || value.b != m_Color.b || value.a != m_Color.a)
            StoreColor(value);
    }
    bool get_raycastTarget() { return m_RaycastTarget; }
    void set_raycastTarget(bool value) { m_RaycastTarget = value; }
    bool get_useLegacyMeshGeneration() { return m_UseLegacyMeshGeneration; }
    void set_useLegacyMeshGeneration(bool value) { m_UseLegacyMeshGeneration = value; }
    // The canvas renderer's absolute depth; -1 when not drawn.
    int32_t get_depth();
    calvex::Ref<RectTransform> get_rectTransform();
    calvex::Ref<Canvas> get_canvas();
    calvex::Ref<CanvasRenderer> get_canvasRenderer();
    static calvex::Ref<Material> get_defaultGraphicMaterial();

    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    virtual calvex::Ref<Material> get_defaultMaterial();
    // The stored material, or the default one when none is stored.
    virtual calvex::Ref<Material> get_material();
    virtual void set_material(calvex::Ref<Material> value);
    // The material passed through every IMaterialModifier on the object.
    virtual calvex::Ref<Material> get_materialForRendering();
    virtual calvex::Ref<Texture> get_mainTexture();
    void Rebuild(CanvasUpdateStage stage) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    virtual void UpdateMaterial();
    virtual void UpdateGeometry();
    // The helper comes cleared; the base draws one quad over the pixel-adjusted rect in `color`.
    virtual void OnPopulateMesh(calvex::Ref<VertexHelper> vh);
    [[deprecated("Use OnPopulateMesh(VertexHelper vh) instead.")]] virtual void
    OnPopulateMesh(calvex::Ref<Mesh> m);
    // Retired: nothing calls it.
    [[deprecated("Use OnPopulateMesh instead.")]] void
    FillVertexList(calvex::Ref<calvex::List<UIVertex>> vbo) = delete;
    virtual void SetNativeSize() {}
    // Every raycast filter on the object and its ancestors lets the point through (canvas groups above
    // the first one ignoring parent groups are not asked).
    virtual bool Raycast(Vector2 screenPoint, calvex::Ref<Camera> eventCamera);

    calvex::Ref<Transform> get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    Rect GetPixelAdjustedRect();
    Vector2 PixelAdjustPoint(Vector2 point);
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    static Color CreateColorFromAlpha(float alpha) { return Color{0.0f, 0.0f, 0.0f, alpha}; }
    void RegisterDirtyLayoutCallback(DirtyCallback action);
    void UnregisterDirtyLayoutCallback(DirtyCallback action);
    void RegisterDirtyVerticesCallback(DirtyCallback action);
    void UnregisterDirtyVerticesCallback(DirtyCallback action);
    void RegisterDirtyMaterialCallback(DirtyCallback action);
    void UnregisterDirtyMaterialCallback(DirtyCallback action);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override;
    void OnCanvasHierarchyChanged() override;

    // The shared work space of every graphic's geometry update.
    static calvex::Ref<Mesh> get_workerMesh();
    static const calvex::Ref<VertexHelper>& SharedVertexHelper();

    calvex::Ref<Material> m_Material;
    Color m_Color;
    bool m_RaycastTarget;
    calvex::Ref<RectTransform> m_RectTransform;
    calvex::Ref<CanvasRenderer> m_CanvasRender;
    calvex::Ref<Canvas> m_Canvas;
    bool m_VertsDirty;
    bool m_MaterialDirty;
    calvex::Ref<calvex::DelegateList> m_OnDirtyLayoutCallback;
    calvex::Ref<calvex::DelegateList> m_OnDirtyVertsCallback;
    calvex::Ref<calvex::DelegateList> m_OnDirtyMaterialCallback;
    calvex::Ref<ColorTweenRunner> m_ColorTweenRunner;
    bool m_UseLegacyMeshGeneration;

private:
    // Most graphics have no modifiers, and a rebuild searched their object's components for them
    // twice. Each holds the engine's component-list change count, plus one, at which the search last
    // found none (0: not known); while the count is unchanged the object's components are too.
    int64_t m_NoMeshModifiersAt;
    int64_t m_NoMaterialModifiersAt;

    void StoreColor(Color value);
    void CacheCanvas();
    void DoMeshGeneration();
    void DoLegacyMeshGeneration();
    bool HasDrawableSize();
    calvex::Ref<ICanvasElement> AsElement();
    void SetRendererColor(Color color);
};
} // namespace OrvelEngine::UI
