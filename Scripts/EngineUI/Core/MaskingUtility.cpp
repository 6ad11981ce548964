/*
 * Answers which masks affect an object by walking up its parents, and tells the objects below a
 * mask that it changed by walking down. The stencil walks can pass through nested canvases up to
 * the root from FindStencilRoot, while the rectangle walks end at the nearest canvas. Mask and
 * MaskableGraphic both take their depth from CountMasksAbove with that root, so the bits one
 * writes match the bits the other tests.
 */
#include "Scripts/EngineUI/Core/MaskingUtility.h"

#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineUI/Core/Mask.h"
#include "Scripts/EngineUI/Core/PooledLists.h"
#include "Scripts/EngineUI/Core/Rect2DMask.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
template <class I, class Call> void Broadcast(const Ref<Component>& mask, Call call)
{
    if (mask == nullptr)
        return;
    const Ref<GameObject> own = mask->get_gameObject();
    const PooledList<Ref<Component>> components;
    own->GetComponentsInChildren<Component>(false, components.Get());
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        const Ref<Component>& c = components->At(i);
        // The mask's own object is skipped because a mask affects what lies below it, not its own
        // graphic's depth.
        if (c == nullptr || c->get_gameObject() == own)
            continue;
        if (calvex::IsInstanceOf(c.Get(), calvex::ClassOf<I>()))
            call(Ref<I>::FromObject(c.Get()));
    }
}

bool HasCanvas(const Ref<Transform>& t)
{
    // Tests for presence alone; whether the canvas is enabled plays no part.
    return t->GetComponent<Canvas>() != nullptr;
}
} // namespace

void MaskingUtility::Reflect(calvex::ClassBuilder<MaskingUtility>& r)
{
    constexpr uint16_t kStatic = calvex::MA::Public | calvex::MA::Static;
    r.Method("BroadcastStencilChange", &MaskingUtility::BroadcastStencilChange, kStatic);
    r.Method("BroadcastRectMaskChange", &MaskingUtility::BroadcastRectMaskChange, kStatic);
    r.Method("FindStencilRoot", &MaskingUtility::FindStencilRoot, kStatic);
    r.Method("CountMasksAbove", &MaskingUtility::CountMasksAbove, kStatic);
    r.Method("FindClipParent", &MaskingUtility::FindClipParent, kStatic);
    r.Method("CollectRectMasks", &MaskingUtility::CollectRectMasks, kStatic);
}

void MaskingUtility::BroadcastStencilChange(Ref<Component> mask)
{
    Broadcast<IStencilMaskable>(mask, [](const Ref<IStencilMaskable>& m) { m->RecheckStencil(); });
}

void MaskingUtility::BroadcastRectMaskChange(Ref<Component> mask)
{
    Broadcast<IRectClippable>(mask, [](const Ref<IRectClippable>& c) { c->RecheckClipParent(); });
}

Ref<Transform> MaskingUtility::FindStencilRoot(Ref<Transform> start)
{
    Ref<Transform> result;
    for (Ref<Transform> t = start; t != nullptr; t = t->get_parent())
    {
        const Ref<Canvas> canvas = t->GetComponent<Canvas>();
        if (canvas == nullptr)
            continue;
        // A canvas that overrides sorting ends the walk at once; otherwise the topmost canvas
        // wins. With canvas A above canvas B above start, the result is B if B overrides sorting,
        // else A. With no canvas at all it is null.
        if (canvas->get_overrideSorting())
            return t;
        result = t;
    }
    return result;
}

int32_t MaskingUtility::CountMasksAbove(Ref<Transform> transform, Ref<Transform> stop)
{
    // The walk starts at the parent, so without this test an object that is itself the root would
    // never meet stop and would count masks beyond it.
    if (transform == stop)
        return 0;
    int32_t depth = 0;
    const PooledList<Ref<Mask>> masks;
    for (Ref<Transform> t = transform->get_parent(); t != nullptr; t = t->get_parent())
    {
        t->GetComponents<Mask>(masks.Get());
        for (int32_t i = 0; i < masks->Count(); ++i)
        {
            const Ref<Mask>& mask = masks->At(i);
            if (mask == nullptr || !mask->IsActive())
                continue;
            const Ref<Graphic> graphic = mask->get_maskGraphic();
            // A mask without an active graphic writes no stencil, so it adds no level. The break
            // counts one level per object, even if it carries several Mask components, since they
            // share the same graphic.
            if (graphic != nullptr && graphic->IsActive())
            {
                ++depth;
                break;
            }
        }
        // Tested after the masks, so those on the root itself count. A null stop lets the walk run
        // to the top of the hierarchy.
        if (t == stop)
            break;
    }
    return depth;
}

Ref<Rect2DMask> MaskingUtility::FindClipParent(Ref<IRectClippable> clippable)
{
    const Ref<RectTransform> rect = clippable->get_rectTransform();
    if (rect == nullptr)
        return nullptr;
    const PooledList<Ref<Rect2DMask>> masks;
    // Starts at the parent, so a Rect2DMask on the element's own object does not clip it. The
    // canvas test comes after the mask test, so a mask on the canvas object is still found.
    for (Ref<Transform> t = rect->get_parent(); t != nullptr; t = t->get_parent())
    {
        t->GetComponents<Rect2DMask>(masks.Get());
        for (int32_t i = 0; i < masks->Count(); ++i)
            if (masks->At(i) != nullptr && masks->At(i)->IsActive())
                return masks->At(i);
        if (HasCanvas(t))
            break;
    }
    return nullptr;
}

void MaskingUtility::CollectRectMasks(Ref<Rect2DMask> mask, Ref<calvex::List<Ref<Rect2DMask>>> masks)
{
    masks->Clear();
    const PooledList<Ref<Rect2DMask>> found;
    // Starts at the mask's own object, so an active mask is itself in the list, followed by the
    // outer ones from nearest to farthest.
    for (Ref<Transform> t = mask->get_transform(); t != nullptr; t = t->get_parent())
    {
        t->GetComponents<Rect2DMask>(found.Get());
        for (int32_t i = 0; i < found->Count(); ++i)
            if (found->At(i) != nullptr && found->At(i)->IsActive())
                masks->Add(found->At(i));
        if (HasCanvas(t))
            break;
    }
}
} // namespace OrvelEngine::UI
