/*
 * Implements the base of everything drawn on a canvas: it records what has changed, queues itself
 * and later produces a mesh, a material and a texture for its CanvasRenderer. The Set...Dirty
 * methods raise flags and register with CanvasUpdateRegistry, whose pass calls Rebuild, and
 * Rebuild runs UpdateGeometry and UpdateMaterial for the raised flags. Enabling, reparenting and
 * canvas changes keep the cached canvas and the GraphicRegistry entry in step. All graphics share
 * one worker mesh and one vertex helper, so a mesh has to be built and handed over in one go.
 */
#include "Scripts/EngineUI/Core/Graphic.h"

#include "Platform/Calvex/FieldFormerNames.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/GUI/CanvasGroup.h"
#include "Scripts/EngineAPI/GUI/ICanvasRaycastFilter.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineUI/Core/GraphicRegistry.h"
#include "Scripts/EngineUI/Core/PooledLists.h"
#include "Scripts/EngineUI/Core/UITexts.h"
#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// Shared by all graphics and filled on first need: the material and the mesh in their getters, the
// white texture in OnEnable.
Ref<Material> s_DefaultUI;
Ref<Texture2D> s_WhiteTexture;
Ref<Mesh> s_Mesh;

// Exact comparison without tolerance; a difference in the last bit counts as another colour.
bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void RunCallbacks(const Ref<calvex::DelegateList>& callbacks)
{
    // A null chain means that nobody has registered.
    if (!callbacks.IsNull())
        Graphic::DirtyCallback::CallList(callbacks.Get());
}

void Combine(Ref<calvex::DelegateList>& chain, const Graphic::DirtyCallback& action)
{
    chain = Graphic::DirtyCallback::Combine(Graphic::DirtyCallback::FromList(chain), action).List();
}

void Remove(Ref<calvex::DelegateList>& chain, const Graphic::DirtyCallback& action)
{
    chain = Graphic::DirtyCallback::Remove(Graphic::DirtyCallback::FromList(chain), action).List();
}

// Tells whether an earlier search found no modifiers and no component list has changed since. Zero
// stands for "not known", so the stored number is the change count plus one: a search at count 41
// stores 42 and holds until the count leaves 41. Even a search at count 0 stores 1 and stays
// distinct from "not known".
bool KnownToHoldNone(int64_t noneAt)
{
    return noneAt != 0 && noneAt == int64_t(GameObject::Internal_GetComponentListChangeCount()) + 1;
}

// Only an empty result is remembered; when something was found, zero is stored and the next call
// searches again.
void NoteSearch(int64_t& noneAt, int32_t found)
{
    noneAt = found == 0 ? int64_t(GameObject::Internal_GetComponentListChangeCount()) + 1 : 0;
}
} // namespace

void Graphic::Reflect(calvex::ClassBuilder<Graphic>& r)
{
    using calvex::FA::Family;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<ICanvasElement>();
    RequireComponent<RectTransform>(r);
    RequireComponent<CanvasRenderer>(r);
    r.Field("m_Material", &Graphic::m_Material, Family).Attr<SerializeField>();
    calvex::FormerName(r, "m_Mat");
    r.Field("m_Color", &Graphic::m_Color, Private).Attr<SerializeField>();
    r.Field("m_RaycastTarget", &Graphic::m_RaycastTarget, Private).Attr<SerializeField>();
    // The caches, flags and callback chains are marked NotSerialized: they are worked out at run
    // time and mean nothing in stored data.
    r.Field("m_RectTransform", &Graphic::m_RectTransform, Private | calvex::FA::NotSerialized);
    r.Field("m_CanvasRender", &Graphic::m_CanvasRender, Private | calvex::FA::NotSerialized);
    r.Field("m_Canvas", &Graphic::m_Canvas, Private | calvex::FA::NotSerialized);
    r.Field("m_VertsDirty", &Graphic::m_VertsDirty, Private | calvex::FA::NotSerialized);
    r.Field("m_MaterialDirty", &Graphic::m_MaterialDirty, Private | calvex::FA::NotSerialized);
    r.Field("m_OnDirtyLayoutCallback", &Graphic::m_OnDirtyLayoutCallback, Family | calvex::FA::NotSerialized);
    r.Field("m_OnDirtyVertsCallback", &Graphic::m_OnDirtyVertsCallback, Family | calvex::FA::NotSerialized);
    r.Field("m_OnDirtyMaterialCallback", &Graphic::m_OnDirtyMaterialCallback,
            Family | calvex::FA::NotSerialized);
    r.Field("m_ColorTweenRunner", &Graphic::m_ColorTweenRunner, Private | calvex::FA::NotSerialized);
    r.Field("m_UseLegacyMeshGeneration", &Graphic::m_UseLegacyMeshGeneration,
            Private | calvex::FA::NotSerialized);
    r.Field("m_NoMeshModifiersAt", &Graphic::m_NoMeshModifiersAt, Private | calvex::FA::NotSerialized);
    r.Field("m_NoMaterialModifiersAt", &Graphic::m_NoMaterialModifiersAt,
            Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &Graphic::Ctor);
    r.Property("color", &Graphic::get_color, &Graphic::set_color);
    r.Property("raycastTarget", &Graphic::get_raycastTarget, &Graphic::set_raycastTarget);
    r.Property("depth", &Graphic::get_depth);
    r.Property("rectTransform", &Graphic::get_rectTransform);
    r.Property("canvas", &Graphic::get_canvas);
    r.Property("canvasRenderer", &Graphic::get_canvasRenderer);
    r.Property("defaultGraphicMaterial", &Graphic::get_defaultGraphicMaterial);
    r.Method("SetAllDirty", &Graphic::SetAllDirty, kVirtual);
    r.Method("SetLayoutDirty", &Graphic::SetLayoutDirty, kVirtual);
    r.Method("SetVerticesDirty", &Graphic::SetVerticesDirty, kVirtual);
    r.Method("SetMaterialDirty", &Graphic::SetMaterialDirty, kVirtual);
    r.Method("get_defaultMaterial", &Graphic::get_defaultMaterial, kVirtual);
    r.Method("get_material", &Graphic::get_material, kVirtual);
    r.Method("set_material", &Graphic::set_material, kVirtual);
    r.Method("get_materialForRendering", &Graphic::get_materialForRendering, kVirtual);
    r.Method("get_mainTexture", &Graphic::get_mainTexture, kVirtual);
    r.Method("Rebuild", &Graphic::Rebuild, kVirtual);
    r.Method("LayoutComplete", &Graphic::LayoutComplete, kVirtual);
    r.Method("GraphicUpdateComplete", &Graphic::GraphicUpdateComplete, kVirtual);
    r.Method("UpdateMaterial", &Graphic::UpdateMaterial, kVirtual);
    r.Method("UpdateGeometry", &Graphic::UpdateGeometry, kVirtual);
    r.Method("SetNativeSize", &Graphic::SetNativeSize, kVirtual);
    r.Method("Raycast", &Graphic::Raycast, kVirtual);
    r.Method("GetPixelAdjustedRect", &Graphic::GetPixelAdjustedRect);
    r.Method("PixelAdjustPoint", &Graphic::PixelAdjustPoint);
    r.Method("CrossFadeAlpha", &Graphic::CrossFadeAlpha);
}

void Graphic::Ctor()
{
    m_Color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    m_RaycastTarget = true;
    m_VertsDirty = false;
    m_MaterialDirty = false;
    // Legacy generation is the default, so an override of either OnPopulateMesh overload is
    // reached: the Mesh version forwards to the VertexHelper version.
    m_UseLegacyMeshGeneration = true;
    m_NoMeshModifiersAt = 0;
    m_NoMaterialModifiersAt = 0;
    m_ColorTweenRunner = calvex::New<ColorTweenRunner>();
    UIComponentBase::Ctor();
    // The runner exists before the base Ctor runs but receives its owner only afterwards.
    m_ColorTweenRunner->Init(Ref<MonoBehaviour>(this));
}

void Graphic::StoreColor(Color value)
{
    // The colour is written into the vertices by OnPopulateMesh, so a change calls for new
    // geometry, not for a new material.
    m_Color = value;
    SetVerticesDirty();
}

int32_t Graphic::get_depth()
{
    return get_canvasRenderer()->get_absoluteDepth();
}

Ref<RectTransform> Graphic::get_rectTransform()
{
    if (m_RectTransform.IsNull())
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Ref<Canvas> Graphic::get_canvas()
{
    // A null result is not remembered; without a canvas each call searches again.
    if (m_Canvas == nullptr)
        CacheCanvas();
    return m_Canvas;
}

Ref<CanvasRenderer> Graphic::get_canvasRenderer()
{
    if (m_CanvasRender == nullptr)
        m_CanvasRender = GetComponent<CanvasRenderer>();
    return m_CanvasRender;
}

Ref<Material> Graphic::get_defaultGraphicMaterial()
{
    if (s_DefaultUI == nullptr)
        s_DefaultUI = Canvas::GetDefaultCanvasMaterial();
    return s_DefaultUI;
}

void Graphic::SetAllDirty()
{
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty()
{
    // A request on an inactive graphic is dropped, not stored. OnEnable makes up for it by marking
    // everything dirty.
    if (!IsActive())
        return;
    LayoutRebuildTask::RequestLayoutRebuild(get_rectTransform());
    RunCallbacks(m_OnDirtyLayoutCallback);
}

void Graphic::SetVerticesDirty()
{
    if (!IsActive())
        return;
    // The flag tells Rebuild what to do and the registration makes sure Rebuild is called; either
    // one alone has no effect.
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterForGraphicRebuild(AsElement());
    RunCallbacks(m_OnDirtyVertsCallback);
}

void Graphic::SetMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterForGraphicRebuild(AsElement());
    RunCallbacks(m_OnDirtyMaterialCallback);
}

Ref<Material> Graphic::get_defaultMaterial()
{
    return get_defaultGraphicMaterial();
}

Ref<Material> Graphic::get_material()
{
    return m_Material != nullptr ? m_Material : get_defaultMaterial();
}

void Graphic::set_material(Ref<Material> value)
{
    // Compares with the assigned material, not with get_material, so assigning the default
    // material to a graphic that has none still counts as a change.
    if (m_Material == value)
        return;
    m_Material = std::move(value);
    SetMaterialDirty();
}

Ref<Material> Graphic::get_materialForRendering()
{
    // Modifiers form a chain: each receives the result of the one before it, and the last result
    // is drawn. The base material itself stays in m_Material.
    Ref<Material> current = get_material();
    if (KnownToHoldNone(m_NoMaterialModifiersAt))
        return current;
    const PooledList<Ref<IMaterialModifier>> modifiers;
    GetComponents<IMaterialModifier>(modifiers.Get());
    NoteSearch(m_NoMaterialModifiersAt, modifiers->Count());
    for (int32_t i = 0; i < modifiers->Count(); ++i)
        current = modifiers->At(i)->GetModifiedMaterial(current);
    return current;
}

Ref<Texture> Graphic::get_mainTexture()
{
    // Null until some graphic has been enabled for the first time, because OnEnable fetches the
    // texture.
    return s_WhiteTexture;
}

void Graphic::Rebuild(CanvasUpdateStage stage)
{
    // The stage first: the pass calls every queued graphic once a stage, and only one stage has work.
    if (stage != CanvasUpdateStage::PreRender || get_canvasRenderer()->get_cull())
        return;
    // A culled graphic returned above with its flags still set, so the pending work is done by a
    // later Rebuild rather than lost.
    if (m_VertsDirty)
    {
        UpdateGeometry();
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        UpdateMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::UpdateMaterial()
{
    if (!IsActive())
        return;
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    // One slot has to exist before slot 0 can be assigned.
    renderer->set_materialCount(1);
    renderer->SetMaterial(get_materialForRendering(), 0);
    renderer->SetTexture(get_mainTexture());
}

void Graphic::UpdateGeometry()
{
    if (m_UseLegacyMeshGeneration)
        DoLegacyMeshGeneration();
    else
        DoMeshGeneration();
}

bool Graphic::HasDrawableSize()
{
    Ref<RectTransform> rect = get_rectTransform();
    if (rect == nullptr)
        return false;
    const Rect r = rect->get_rect();
    // Zero passes and negative sizes do not: 0 by 30 is populated, -4 by 30 is not.
    return r.width >= 0.0f && r.height >= 0.0f;
}

// The helper is cleared before OnPopulateMesh: an override that forgets to clear would otherwise draw
// the previous graphic's mesh as well.
void Graphic::DoMeshGeneration()
{
    const Ref<VertexHelper>& helper = SharedVertexHelper();
    helper->Clear();
    if (HasDrawableSize())
        OnPopulateMesh(helper);
    // Modifiers run even when the size is not drawable; they then start from an empty helper and
    // may still add vertices.
    if (!KnownToHoldNone(m_NoMeshModifiersAt))
    {
        const PooledList<Ref<IMeshModifier>> modifiers;
        GetComponents<IMeshModifier>(modifiers.Get());
        NoteSearch(m_NoMeshModifiersAt, modifiers->Count());
        for (int32_t i = 0; i < modifiers->Count(); ++i)
            modifiers->At(i)->ModifyMesh(helper);
    }
    Ref<Mesh> mesh = get_workerMesh();
    helper->WriteToMesh(mesh);
    // Handed over immediately, since the next graphic to rebuild writes into the same mesh.
    get_canvasRenderer()->SetMesh(mesh);
}

void Graphic::DoLegacyMeshGeneration()
{
    Ref<Mesh> mesh = get_workerMesh();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (HasDrawableSize())
        OnPopulateMesh(mesh);
    else
        mesh->Clear();
    // The clear above matters because the shared mesh still holds what the previous graphic wrote.
    // The modifiers here edit the mesh directly instead of a vertex helper.
    if (!KnownToHoldNone(m_NoMeshModifiersAt))
    {
        const PooledList<Ref<IMeshModifier>> modifiers;
        GetComponents<IMeshModifier>(modifiers.Get());
        NoteSearch(m_NoMeshModifiersAt, modifiers->Count());
        for (int32_t i = 0; i < modifiers->Count(); ++i)
            modifiers->At(i)->ModifyMesh(mesh);
    }
#pragma GCC diagnostic pop
    get_canvasRenderer()->SetMesh(mesh);
}

// Bridge for the legacy path: fills the shared helper through the other overload and then writes
// it to the mesh, so a subclass that overrides only the VertexHelper version works on both paths.
void Graphic::OnPopulateMesh(Ref<Mesh> m)
{
    const Ref<VertexHelper>& helper = SharedVertexHelper();
    helper->Clear();
    OnPopulateMesh(helper);
    helper->WriteToMesh(m);
}

void Graphic::OnPopulateMesh(Ref<VertexHelper> vh)
{
    const Rect r = GetPixelAdjustedRect();
    // Corners run from the lower left by way of the upper left. A rect at (-50, -20) sized 100 by
    // 40 gives (-50, -20), (-50, 20), (50, 20) and (50, -20), with UVs from 0 to 1 along both
    // axes.
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const Color32 color = Color32::FromColor(m_Color);
    vh->Clear();
    vh->AddVertex(Vector3{x0, y0, 0.0f}, color, Vector2{0.0f, 0.0f});
    vh->AddVertex(Vector3{x0, y1, 0.0f}, color, Vector2{0.0f, 1.0f});
    vh->AddVertex(Vector3{x1, y1, 0.0f}, color, Vector2{1.0f, 1.0f});
    vh->AddVertex(Vector3{x1, y0, 0.0f}, color, Vector2{1.0f, 0.0f});
    // Two triangles sharing the edge between corners 0 and 2 cover the rect.
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

// Asks every raycast filter from this object up to the root, and the first refusal ends the walk.
// It does not test whether the point lies inside the graphic's own rect.
bool Graphic::Raycast(Vector2 screenPoint, Ref<Camera> eventCamera)
{
    if (!get_isActiveAndEnabled())
        return false;
    const PooledList<Ref<Component>> components;
    bool ignoreParentGroups = false;
    for (Ref<Transform> t = get_transform(); t != nullptr; t = t->get_parent())
    {
        t->GetComponents<Component>(components.Get());
        for (int32_t i = 0; i < components->Count(); ++i)
        {
            const Ref<Component>& component = components->At(i);
            if (!calvex::IsInstanceOf(component.Get(), calvex::ClassOf<ICanvasRaycastFilter>()))
                continue;
            if (calvex::IsInstanceOf(component.Get(), calvex::ClassOf<CanvasGroup>()))
            {
                // Once a group that ignores its parents has been met, later groups are skipped,
                // but filters that are not groups are still asked. With such a group on a child, a
                // group on its parent has no say while another filter on that parent can still
                // refuse. The group that sets the flag is itself asked below.
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = static_cast<CanvasGroup*>(component.Get())->get_ignoreParentGroups();
            }
            Ref<ICanvasRaycastFilter> filter = Ref<ICanvasRaycastFilter>::FromObject(component.Get());
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera))
                return false;
        }
    }
    return true;
}

Rect Graphic::GetPixelAdjustedRect()
{
    Ref<Canvas> canvas = get_canvas();
    // Without a canvas, or with one that is not pixel perfect, the plain rect is used unadjusted.
    if (canvas == nullptr || !canvas->get_pixelPerfect())
        return get_rectTransform()->get_rect();
    return RectTransformUtility::PixelAdjustRect(get_rectTransform(), canvas);
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    Ref<Canvas> canvas = get_canvas();
    if (canvas == nullptr || !canvas->get_pixelPerfect())
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, get_transform(), canvas);
}

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
{
    CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB)
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    // With neither channel group selected there is nothing to fade.
    if (renderer == nullptr || (!useRGB && !useAlpha))
        return;
    // The fade starts from the colour the renderer shows now, which may come from an earlier fade
    // and differ from m_Color.
    const Color current = renderer->GetColor();
    if (SameColor(current, targetColor))
        return;
    ColorTween tween;
    // Both flags give All and useRGB alone gives RGB. Neither was ruled out above, so what remains
    // is Alpha.
    tween.mode = useRGB && useAlpha ? ColorTweenMode::All
                 : useRGB           ? ColorTweenMode::RGB
                                    : ColorTweenMode::Alpha;
    tween.duration = duration;
    tween.startColor = current;
    tween.targetColor = targetColor;
    tween.AddOnChanged(ColorTweenCallback::Callback::Bind<&Graphic::SetRendererColor>(this));
    tween.ignoreTimeScale = ignoreTimeScale;
    m_ColorTweenRunner->StartTween(tween);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    CrossFadeColor(CreateColorFromAlpha(alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::SetRendererColor(Color color)
{
    // Writes to the renderer only; m_Color stays as it is and no geometry is marked dirty, so a
    // fade step costs no mesh rebuild.
    get_canvasRenderer()->SetColor(color);
}

void Graphic::RegisterDirtyLayoutCallback(DirtyCallback action)
{
    // The chain is stored as a bare list; Combine wraps it as a callback, joins the action to it
    // and stores the resulting list back.
    Combine(m_OnDirtyLayoutCallback, action);
}
void Graphic::UnregisterDirtyLayoutCallback(DirtyCallback action)
{
    Remove(m_OnDirtyLayoutCallback, action);
}
void Graphic::RegisterDirtyVerticesCallback(DirtyCallback action)
{
    Combine(m_OnDirtyVertsCallback, action);
}
void Graphic::UnregisterDirtyVerticesCallback(DirtyCallback action)
{
    Remove(m_OnDirtyVertsCallback, action);
}
void Graphic::RegisterDirtyMaterialCallback(DirtyCallback action)
{
    Combine(m_OnDirtyMaterialCallback, action);
}
void Graphic::UnregisterDirtyMaterialCallback(DirtyCallback action)
{
    Remove(m_OnDirtyMaterialCallback, action);
}

// The nearest active and enabled canvas on the object or above it; with only inactive ones the cache
// keeps what it held, with none it holds none.
void Graphic::CacheCanvas()
{
    const PooledList<Ref<Canvas>> canvases;
    get_gameObject()->GetComponentsInParent<Canvas>(false, canvases.Get());
    if (canvases->Count() == 0)
    {
        m_Canvas = nullptr;
        return;
    }
    for (int32_t i = 0; i < canvases->Count(); ++i)
        if (canvases->At(i)->get_isActiveAndEnabled())
        {
            m_Canvas = canvases->At(i);
            return;
        }
}

void Graphic::OnEnable()
{
    UIComponentBase::OnEnable();
    // The canvas is looked up afresh before registering, as the hierarchy may have changed while
    // the graphic was disabled.
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), Ref<Graphic>(this));
    if (s_WhiteTexture == nullptr)
        s_WhiteTexture = Texture2D::get_whiteTexture();
    // Comes last, so that its requests find the canvas and the white texture already in place.
    SetAllDirty();
}

void Graphic::OnDisable()
{
    // Uses the canvas still cached from registration, so the entry is removed from where it was
    // added.
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), Ref<Graphic>(this));
    CanvasUpdateRegistry::UnregisterFromRebuild(AsElement());
    if (get_canvasRenderer() != nullptr)
        get_canvasRenderer()->Clear();
    // Requested directly rather than through SetLayoutDirty, whose IsActive check could drop it;
    // the layout has to close the gap this graphic leaves.
    LayoutRebuildTask::RequestLayoutRebuild(get_rectTransform());
    UIComponentBase::OnDisable();
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    // While layout is running, the new size is its own result, so only the vertices are marked;
    // marking the layout too would request another layout from within the current one.
    if (CanvasUpdateRegistry::IsRebuildingLayout())
        SetVerticesDirty();
    else
    {
        SetVerticesDirty();
        SetLayoutDirty();
    }
}

void Graphic::OnBeforeTransformParentChanged()
{
    // Has to happen before the move: afterwards CacheCanvas replaces m_Canvas, and the old canvas
    // would no longer be known here.
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), Ref<Graphic>(this));
    LayoutRebuildTask::RequestLayoutRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    if (!IsActive())
        return;
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), Ref<Graphic>(this));
    SetAllDirty();
}

void Graphic::OnDidApplyAnimationProperties()
{
    // Animation may have altered any of the fields without going through the setters, so
    // everything is redone.
    SetAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    // Kept because CacheCanvas overwrites the field and the entry must be removed under the old
    // canvas. If the canvas is unchanged, the registration stays untouched.
    Ref<Canvas> previous = m_Canvas;
    CacheCanvas();
    if (previous == m_Canvas)
        return;
    GraphicRegistry::UnregisterGraphicForCanvas(previous, Ref<Graphic>(this));
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), Ref<Graphic>(this));
}

Ref<Mesh> Graphic::get_workerMesh()
{
    if (s_Mesh == nullptr)
    {
        s_Mesh = calvex::New<Mesh>();
        s_Mesh->set_name(calvex::NewString(kWorkerMeshName));
        // The mesh is a scratch object shared across scenes, so it is kept out of the hierarchy
        // and out of saved scenes.
        s_Mesh->set_hideFlags(HideFlags::HideAndDontSave);
    }
    return s_Mesh;
}

const Ref<VertexHelper>& Graphic::SharedVertexHelper()
{
    // Created on first use. Its contents last only until the next graphic clears it, so nobody may
    // keep them.
    static const Ref<VertexHelper> helper = calvex::New<VertexHelper>();
    return helper;
}

Ref<ICanvasElement> Graphic::AsElement()
{
    return Ref<ICanvasElement>::FromObject(this);
}
} // namespace OrvelEngine::UI
