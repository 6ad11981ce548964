/*
 * Gives managed UI code its native bodies for canvases, canvas groups, canvas renderers and the
 * rectangle helpers, and converts vertex data between managed lists. The simple bodies resolve
 * their object, raising when it is null or destroyed, and forward one call; object arguments that
 * may be missing become a typed pointer or null instead. The stream conversions wrap each managed
 * list in StreamList, which checks it on construction and resizes it for output, so building all
 * the wrappers before any write keeps a refused list from leaving others half changed. The
 * registration function at the end ties the bodies to their managed names.
 */
#include "Platform/Calvex/List.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/Types.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasGroup.h"
#include "Runtime/GUI/CanvasRenderer.h"
#include "Runtime/GUI/RectTransformUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/UIVertex.h"

#include <algorithm>

namespace
{
// A missing canvas raises inside the call, so the dereference is never of null. The cast is not
// checked against the class, so this is only for methods declared on the canvas class; the two
// accessors below follow the same rule.
UI::Canvas& CanvasOf(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<UI::Canvas>(self);
}

UI::CanvasGroup& GroupOf(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<UI::CanvasGroup>(self);
}

UI::CanvasRenderer& RendererOf(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<UI::CanvasRenderer>(self);
}

// Null, destroyed or of another class: none.
template <class T> T* Optional(ScriptingObjectPtr object, int32_t classID)
{
    // The lookup of the native object is skipped for a null reference, and the class is tested
    // before the cast, so a mesh passed where a material is expected becomes null rather than a
    // mistyped pointer. Derived classes pass.
    Object* native = object != nullptr ? GetCachedPtrFromScriptingObject(object) : nullptr;
    return native != nullptr && native->IsDerivedFrom(classID) ? static_cast<T*>(native) : nullptr;
}

int32_t GetRenderMode(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetRenderMode();
}
bool GetIsRootCanvas(ScriptingObjectPtr self)
{
    return CanvasOf(self).IsRootCanvas();
}
ScriptingObjectPtr GetWorldCamera(ScriptingObjectPtr self)
{
    Camera* camera = CanvasOf(self).GetWorldCamera();
    return camera != nullptr ? GetOrCreateScriptingObject(camera) : nullptr;
}
float GetScaleFactor(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetScaleFactor();
}
void SetScaleFactor(ScriptingObjectPtr self, float value)
{
    CanvasOf(self).SetScaleFactor(value);
}
float GetReferencePixelsPerUnit(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetReferencePixelsPerUnit();
}
void SetReferencePixelsPerUnit(ScriptingObjectPtr self, float value)
{
    CanvasOf(self).SetReferencePixelsPerUnit(value);
}
bool GetPixelPerfect(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetPixelPerfect();
}
int32_t GetRenderOrder(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetRenderOrder();
}
bool GetOverrideSorting(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetOverrideSorting();
}
void SetOverrideSorting(ScriptingObjectPtr self, bool value)
{
    CanvasOf(self).SetOverrideSorting(value);
}
int32_t GetSortingOrder(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetSortingOrder();
}
// An order of 40000 is passed on as -25536 and 65536 as 0, so managed orders must stay between
// -32768 and 32767 to keep their value.
void SetSortingOrder(ScriptingObjectPtr self, int32_t value)
{
    // The stored order is 16 bits: larger values wrap as they are truncated.
    CanvasOf(self).SetSortingOrder(static_cast<int16_t>(static_cast<uint16_t>(value)));
}
int32_t GetTargetDisplay(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetTargetDisplay();
}
int32_t GetSortingLayerID(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetSortingLayerID();
}
void SetSortingLayerID(ScriptingObjectPtr self, int32_t value)
{
    CanvasOf(self).SetSortingLayerID(value);
}
// Has no self argument: the default material is not asked of a particular canvas, and null is
// answered if there is none.
ScriptingObjectPtr GetDefaultCanvasMaterial()
{
    Orvel::Material* material = UI::GetDefaultCanvasMaterial();
    return material != nullptr ? GetOrCreateScriptingObject(material) : nullptr;
}

float GetAlpha(ScriptingObjectPtr self)
{
    return GroupOf(self).GetAlpha();
}
void SetAlpha(ScriptingObjectPtr self, float value)
{
    GroupOf(self).SetAlpha(value);
}
bool GetInteractable(ScriptingObjectPtr self)
{
    return GroupOf(self).GetInteractable();
}
bool GetBlocksRaycasts(ScriptingObjectPtr self)
{
    return GroupOf(self).GetBlocksRaycasts();
}
bool GetIgnoreParentGroups(ScriptingObjectPtr self)
{
    return GroupOf(self).GetIgnoreParentGroups();
}

void SetColor(ScriptingObjectPtr self, OrvelEngine::Color* color)
{
    RendererOf(self).SetColor(ColorRGBAf(color->r, color->g, color->b, color->a));
}
void GetColor(ScriptingObjectPtr self, OrvelEngine::Color* out)
{
    const ColorRGBAf& color = RendererOf(self).GetColor();
    *out = OrvelEngine::Color{color.r, color.g, color.b, color.a};
}
void EnableRectClipping(ScriptingObjectPtr self, OrvelEngine::Rect* rect)
{
    RendererOf(self).EnableRectClipping(Rectf{rect->x, rect->y, rect->width, rect->height});
}
void DisableRectClipping(ScriptingObjectPtr self)
{
    RendererOf(self).DisableRectClipping();
}
void SetHasPopInstruction(ScriptingObjectPtr self, bool value)
{
    RendererOf(self).SetHasPopInstruction(value);
}
int32_t GetMaterialCount(ScriptingObjectPtr self)
{
    return RendererOf(self).GetMaterialCount();
}
void SetMaterialCount(ScriptingObjectPtr self, int32_t count)
{
    RendererOf(self).SetMaterialCount(count);
}
// The renderer is required but the material is optional: null, a destroyed object or one of
// another class reaches the renderer as a null material. The index is passed on as given.
void SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    RendererOf(self).SetMaterial(Optional<Orvel::Material>(material, Orvel::Material::kClassID), index);
}
void SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    RendererOf(self).SetTexture(Optional<Texture>(texture, Texture::kClassID));
}
void SetPopMaterialCount(ScriptingObjectPtr self, int32_t count)
{
    RendererOf(self).SetPopMaterialCount(count);
}
void SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    RendererOf(self).SetPopMaterial(Optional<Orvel::Material>(material, Orvel::Material::kClassID), index);
}
void SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    RendererOf(self).SetMesh(Optional<Mesh>(mesh, Mesh::kClassID));
}
void Clear(ScriptingObjectPtr self)
{
    RendererOf(self).Clear();
}
bool GetCull(ScriptingObjectPtr self)
{
    return RendererOf(self).GetCull();
}
void SetCull(ScriptingObjectPtr self, bool value)
{
    RendererOf(self).SetCull(value);
}
int32_t GetAbsoluteDepth(ScriptingObjectPtr self)
{
    return RendererOf(self).GetAbsoluteDepth();
}
bool GetHasMoved(ScriptingObjectPtr self)
{
    return RendererOf(self).HasMoved();
}
// A managed list's elements as the stream conversions read them; a null list
// or one of another element size is refused before anything is written.
template <class T> struct StreamList
{
    calvex::ListBase* list = nullptr;
    // How many elements may be read, fixed at construction; Resize doesn't update it.
    int32_t count = 0;

    // The name only fills the error messages. The cast to ListBase is not checked, so the object
    // must be a managed list or null.
    StreamList(ScriptingObjectPtr object, const char* name)
    {
        list = static_cast<calvex::ListBase*>(object);
        if (list == nullptr)
            RaiseArgumentException("The %s list is null.", name);
        // The element's value size is its array's element size, without the array class's locked lookup:
        // the meshes of a canvas pass make these conversions by the thousand.
        const calvex::ClassInfo* element = list->ElementClass();
        // Elements are later read as raw T, so their sizes must agree. Size is all that is
        // compared: a list of 4-byte floats would also pass as an index list.
        if (element == nullptr || calvex::ValueSizeOf(element) != int32_t(sizeof(T)))
            RaiseArgumentException("The %s list holds elements of another size.", name);
        // Keeps reads inside the array whatever the list claims: a size of 10 over an array of 8
        // gives 8, a negative size gives 0, and so does a list with no array yet.
        count = list->Items() != nullptr
                    ? std::min<int32_t>(std::max(list->Count(), 0), int32_t(list->Items()->Length()))
                    : 0;
    }
    // Does no range check, so i must lie between 0 and count - 1. It looks up the array on each
    // access, so it follows one replaced by Resize.
    const T& operator[](int32_t i) const { return reinterpret_cast<const T*>(list->Items()->Data())[i]; }
    // The list becomes count elements long (its array replaced when too short) and counts as changed.
    T* Resize(int32_t size)
    {
        // A long enough array is kept as it is. A new one has exactly size elements and gets none
        // of the old ones, so callers must write each element afterwards, as the conversions below
        // do.
        if (list->Items() == nullptr || int64_t(list->Items()->Length()) < size)
            list->_items = calvex::Ref<calvex::ArrayBase>(
                calvex::NewArrayOfClass(calvex::ArrayClassOf(list->ElementClass()), size));
        // Set only once the array is in place, so an allocation that raises leaves the list's size
        // and array as they were.
        list->_size = size;
        ++list->_version;
        // Fetched last, as the array may just have been replaced; a later Resize of the same list
        // can make the pointer stale.
        return reinterpret_cast<T*>(list->Items()->Data());
    }
};

// Takes interleaved vertices apart into six parallel lists, so element i of each list belongs to
// vertex i. CreateUIVertexStream goes the other way.
void SplitUIVertexStreams(ScriptingObjectPtr vertices, ScriptingObjectPtr positions,
                          ScriptingObjectPtr colors, ScriptingObjectPtr uv0s, ScriptingObjectPtr uv1s,
                          ScriptingObjectPtr normals, ScriptingObjectPtr tangents)
{
    // All seven wrappers are built before the first Resize, so a null or mismatched list raises
    // while every output is still untouched.
    const StreamList<UIVertex> source(vertices, "vertex");
    StreamList<Vector3f> p(positions, "position");
    StreamList<ColorRGBA32> c(colors, "colour");
    StreamList<Vector2f> t0(uv0s, "uv0");
    StreamList<Vector2f> t1(uv1s, "uv1");
    StreamList<Vector3f> n(normals, "normal");
    StreamList<Vector4f> t(tangents, "tangent");
    const int32_t count = source.count;
    // Each output gets the source's length, whatever it held before: 4 vertices leave 4 elements
    // in each list.
    Vector3f* pOut = p.Resize(count);
    ColorRGBA32* cOut = c.Resize(count);
    Vector2f* t0Out = t0.Resize(count);
    Vector2f* t1Out = t1.Resize(count);
    Vector3f* nOut = n.Resize(count);
    Vector4f* tOut = t.Resize(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const UIVertex& v = source[i];
        pOut[i] = v.position;
        cOut[i] = v.color;
        t0Out[i] = v.uv0;
        t1Out[i] = v.uv1;
        nOut[i] = v.normal;
        tOut[i] = v.tangent;
    }
}

// Writes one index per vertex, counting up from zero, so 3 vertices give 0, 1, 2. The vertices are
// read only for their number. Fed to CreateUIVertexStream with the split streams, this list puts
// the vertices back in their old order.
void SplitIndicesStreams(ScriptingObjectPtr vertices, ScriptingObjectPtr indices)
{
    const StreamList<UIVertex> source(vertices, "vertex");
    StreamList<int32_t> out(indices, "index");
    int32_t* written = out.Resize(source.count);
    for (int32_t i = 0; i < source.count; ++i)
        written[i] = i;
}

// Builds one vertex per index, not per stream element, so shared corners are written out
// repeatedly. With 4 stream elements and indices 0, 1, 2, 2, 3, 0 the list ends with 6 vertices,
// and both the third and fourth come from element 2.
void CreateUIVertexStream(ScriptingObjectPtr vertices, ScriptingObjectPtr positions,
                          ScriptingObjectPtr colors, ScriptingObjectPtr uv0s, ScriptingObjectPtr uv1s,
                          ScriptingObjectPtr normals, ScriptingObjectPtr tangents, ScriptingObjectPtr indices)
{
    StreamList<UIVertex> out(vertices, "vertex");
    const StreamList<Vector3f> p(positions, "position");
    const StreamList<ColorRGBA32> c(colors, "colour");
    const StreamList<Vector2f> t0(uv0s, "uv0");
    const StreamList<Vector2f> t1(uv1s, "uv1");
    const StreamList<Vector3f> n(normals, "normal");
    const StreamList<Vector4f> t(tangents, "tangent");
    const StreamList<int32_t> index(indices, "index");
    // Every index is checked first: a bad one leaves the vertex list as it was.
    const int32_t shortest = std::min({p.count, c.count, t0.count, t1.count, n.count, t.count});
    // The limit is the shortest stream, since one index reads all six: with 4 positions but 3
    // tangents, index 3 is refused. With no indices the loop does nothing and the vertex list
    // becomes empty.
    for (int32_t j = 0; j < index.count; ++j)
        if (index[j] < 0 || index[j] >= shortest)
            RaiseArgumentException("Index %d at %d is outside the vertex streams (%d elements).",
                                   int(index[j]), int(j), int(shortest));
    UIVertex* written = out.Resize(index.count);
    for (int32_t j = 0; j < index.count; ++j)
    {
        const int32_t k = index[j];
        UIVertex v;
        v.position = p[k];
        v.normal = n[k];
        v.color = c[k];
        v.uv0 = t0[k];
        v.uv1 = t1[k];
        v.tangent = t[k];
        written[j] = v;
    }
}

// Neither object is required here: a null, destroyed or wrongly classed rect or camera reaches the
// calls below as null instead of raising.
bool RectangleContainsScreenPoint(ScriptingObjectPtr rect, OrvelEngine::Vector2* point,
                                  ScriptingObjectPtr camera)
{
    auto* transform = Optional<Transform>(rect, Transform::kClassID);
    return UI::RectangleContainsScreenPoint(DynamicCastRectTransform(transform), Vector2f(point->x, point->y),
                                            Optional<Camera>(camera, Camera::kClassID));
}
// The element may be any Transform and isn't narrowed to a RectTransform here, unlike in
// PixelAdjustRect.
void PixelAdjustPoint(OrvelEngine::Vector2* point, ScriptingObjectPtr element, ScriptingObjectPtr canvas,
                      OrvelEngine::Vector2* out)
{
    const Vector2f adjusted =
        UI::PixelAdjustPoint(Vector2f(point->x, point->y), Optional<Transform>(element, Transform::kClassID),
                             Optional<UI::Canvas>(canvas, UI::Canvas::kClassID));
    *out = OrvelEngine::Vector2{adjusted.x, adjusted.y};
}
void PixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas, OrvelEngine::Rect* out)
{
    const Rectf adjusted =
        UI::PixelAdjustRect(DynamicCastRectTransform(Optional<Transform>(rect, Transform::kClassID)),
                            Optional<UI::Canvas>(canvas, UI::Canvas::kClassID));
    *out = OrvelEngine::Rect{adjusted.x, adjusted.y, adjusted.width, adjusted.height};
}
} // namespace

// Each name must equal the managed declaration to the letter, and the body's parameter list must
// agree with it, because that signature is registered along with the name.
void RegisterCanvasBindings()
{
    RegisterBinding("OrvelEngine.Canvas::get_renderMode", &GetRenderMode);
    RegisterBinding("OrvelEngine.Canvas::get_isRootCanvas", &GetIsRootCanvas);
    RegisterBinding("OrvelEngine.Canvas::get_worldCamera", &GetWorldCamera);
    RegisterBinding("OrvelEngine.Canvas::get_scaleFactor", &GetScaleFactor);
    RegisterBinding("OrvelEngine.Canvas::set_scaleFactor", &SetScaleFactor);
    RegisterBinding("OrvelEngine.Canvas::get_referencePixelsPerUnit", &GetReferencePixelsPerUnit);
    RegisterBinding("OrvelEngine.Canvas::set_referencePixelsPerUnit", &SetReferencePixelsPerUnit);
    RegisterBinding("OrvelEngine.Canvas::get_pixelPerfect", &GetPixelPerfect);
    RegisterBinding("OrvelEngine.Canvas::get_renderOrder", &GetRenderOrder);
    RegisterBinding("OrvelEngine.Canvas::get_overrideSorting", &GetOverrideSorting);
    RegisterBinding("OrvelEngine.Canvas::set_overrideSorting", &SetOverrideSorting);
    RegisterBinding("OrvelEngine.Canvas::get_sortingOrder", &GetSortingOrder);
    RegisterBinding("OrvelEngine.Canvas::set_sortingOrder", &SetSortingOrder);
    RegisterBinding("OrvelEngine.Canvas::get_targetDisplay", &GetTargetDisplay);
    RegisterBinding("OrvelEngine.Canvas::get_sortingLayerID", &GetSortingLayerID);
    RegisterBinding("OrvelEngine.Canvas::set_sortingLayerID", &SetSortingLayerID);
    RegisterBinding("OrvelEngine.Canvas::GetDefaultCanvasMaterial", &GetDefaultCanvasMaterial);
    RegisterBinding("OrvelEngine.CanvasGroup::get_alpha", &GetAlpha);
    RegisterBinding("OrvelEngine.CanvasGroup::set_alpha", &SetAlpha);
    RegisterBinding("OrvelEngine.CanvasGroup::get_interactable", &GetInteractable);
    RegisterBinding("OrvelEngine.CanvasGroup::get_blocksRaycasts", &GetBlocksRaycasts);
    RegisterBinding("OrvelEngine.CanvasGroup::get_ignoreParentGroups", &GetIgnoreParentGroups);
    RegisterBinding("OrvelEngine.CanvasRenderer::INTERNAL_CALL_SetColor", &SetColor);
    RegisterBinding("OrvelEngine.CanvasRenderer::INTERNAL_CALL_GetColor", &GetColor);
    RegisterBinding("OrvelEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping", &EnableRectClipping);
    RegisterBinding("OrvelEngine.CanvasRenderer::DisableRectClipping", &DisableRectClipping);
    RegisterBinding("OrvelEngine.CanvasRenderer::set_hasPopInstruction", &SetHasPopInstruction);
    RegisterBinding("OrvelEngine.CanvasRenderer::get_materialCount", &GetMaterialCount);
    RegisterBinding("OrvelEngine.CanvasRenderer::set_materialCount", &SetMaterialCount);
    RegisterBinding("OrvelEngine.CanvasRenderer::SetMaterial", &SetMaterial);
    RegisterBinding("OrvelEngine.CanvasRenderer::SetTexture", &SetTexture);
    RegisterBinding("OrvelEngine.CanvasRenderer::set_popMaterialCount", &SetPopMaterialCount);
    RegisterBinding("OrvelEngine.CanvasRenderer::SetPopMaterial", &SetPopMaterial);
    RegisterBinding("OrvelEngine.CanvasRenderer::SetMesh", &SetMesh);
    RegisterBinding("OrvelEngine.CanvasRenderer::Clear", &Clear);
    RegisterBinding("OrvelEngine.CanvasRenderer::get_cull", &GetCull);
    RegisterBinding("OrvelEngine.CanvasRenderer::set_cull", &SetCull);
    RegisterBinding("OrvelEngine.CanvasRenderer::get_absoluteDepth", &GetAbsoluteDepth);
    RegisterBinding("OrvelEngine.CanvasRenderer::get_hasMoved", &GetHasMoved);
    RegisterBinding("OrvelEngine.CanvasRenderer::SplitUIVertexStreamsInternal", &SplitUIVertexStreams);
    // The string is spelled differently from the body and is the lookup key, so change it only
    // together with the managed declaration.
    RegisterBinding("OrvelEngine.CanvasRenderer::SplitIndiciesStreamsInternal", &SplitIndicesStreams);
    RegisterBinding("OrvelEngine.CanvasRenderer::CreateUIVertexStreamInternal", &CreateUIVertexStream);
    // These helpers are static: no self comes first, and the object arguments may be null.
    RegisterBinding("OrvelEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                    &RectangleContainsScreenPoint);
    RegisterBinding("OrvelEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint", &PixelAdjustPoint);
    RegisterBinding("OrvelEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect", &PixelAdjustRect);
}
