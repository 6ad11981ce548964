#include "Scripts/EngineUI/Core/Rect2DMask.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineUI/Core/MaskingUtility.h"
#include "Scripts/EngineUI/Core/PooledLists.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
Ref<Canvas> NearestCanvas(const Ref<Component>& component)
{
    const PooledList<Ref<Canvas>> canvases;
    component->GetComponentsInParent<Canvas>(false, canvases.Get());
    return canvases->Count() == 0 ? nullptr : canvases->At(0);
}

int32_t IndexOf(const Ref<calvex::List<Ref<IRectClippable>>>& list, const Ref<IRectClippable>& target)
{
    for (int32_t i = 0; i < list->Count(); ++i)
        if (calvex::ReferenceEquals(list->At(i), target))
            return i;
    return -1;
}

bool SameRect(Rect a, Rect b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
} // namespace

void Rect2DMask::Reflect(calvex::ClassBuilder<Rect2DMask>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<IRectClipper>();
    r.Implements<ICanvasRaycastFilter>();
    RequireComponent<RectTransform>(r);
    r.Field("m_VertexClipper", &Rect2DMask::m_VertexClipper, Private | NotSerialized);
    r.Field("m_RectTransform", &Rect2DMask::m_RectTransform, Private | NotSerialized);
    r.Field("m_ClipTargets", &Rect2DMask::m_ClipTargets, Private | NotSerialized);
    r.Field("m_ShouldRecalculateClipRects", &Rect2DMask::m_ShouldRecalculateClipRects,
            Private | NotSerialized);
    r.Field("m_Clippers", &Rect2DMask::m_Clippers, Private | NotSerialized);
    r.Field("m_LastClipRectCanvasSpace", &Rect2DMask::m_LastClipRectCanvasSpace, Private | NotSerialized);
    r.Field("m_LastClipRectValid", &Rect2DMask::m_LastClipRectValid, Private | NotSerialized);
    r.Method(".ctor", &Rect2DMask::Ctor);
    r.Property("rectTransform", &Rect2DMask::get_rectTransform);
    r.Property("canvasRect", &Rect2DMask::get_canvasSpaceRect);
    r.Method("IsRaycastLocationValid", &Rect2DMask::IsRaycastLocationValid, kVirtual);
    r.Method("UpdateClipping", &Rect2DMask::UpdateClipping, kVirtual);
    r.Method("AddClippedElement", &Rect2DMask::AddClippedElement);
    r.Method("RemoveClippedElement", &Rect2DMask::RemoveClippedElement);
}

void Rect2DMask::Ctor()
{
    m_VertexClipper = calvex::New<CanvasRectHelper>();
    m_ClipTargets = calvex::List<Ref<IRectClippable>>::New();
    m_ShouldRecalculateClipRects = false;
    m_Clippers = calvex::List<Ref<Rect2DMask>>::New();
    m_LastClipRectCanvasSpace = Rect{0, 0, 0, 0};
    m_LastClipRectValid = false;
    UIComponentBase::Ctor();
}

Ref<RectTransform> Rect2DMask::get_rectTransform()
{
    if (m_RectTransform.IsNull())
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Rect Rect2DMask::get_canvasSpaceRect()
{
    const Ref<Canvas> canvas = NearestCanvas(Ref<Component>(this));
    if (canvas == nullptr)
        return Rect{0, 0, 0, 0};
    return m_VertexClipper->RectInCanvasSpace(get_rectTransform(), canvas);
}

bool Rect2DMask::IsRaycastLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), screenPoint, eventCamera);
}

// A chain whose masks have no canvas above them has no space to be intersected in.
bool Rect2DMask::ChainHasCanvas()
{
    return NearestCanvas(Ref<Component>(this)) != nullptr;
}

void Rect2DMask::UpdateClipping()
{
    if (m_ShouldRecalculateClipRects)
    {
        MaskingUtility::CollectRectMasks(Ref<Rect2DMask>(this), m_Clippers);
        m_ShouldRecalculateClipRects = false;
    }
    bool valid = false;
    Rect clip = ClipRectUtility::CombineMaskRects(m_Clippers, valid);
    if (!ChainHasCanvas())
    {
        clip = Rect{0, 0, 0, 0};
        valid = false;
    }
    if (!SameRect(clip, m_LastClipRectCanvasSpace))
    {
        for (int32_t i = 0; i < m_ClipTargets->Count(); ++i)
            m_ClipTargets->At(i)->ApplyClipRect(clip, valid);
        m_LastClipRectCanvasSpace = clip;
        m_LastClipRectValid = valid;
    }
    for (int32_t i = 0; i < m_ClipTargets->Count(); ++i)
        m_ClipTargets->At(i)->CullToClipRect(m_LastClipRectCanvasSpace, m_LastClipRectValid);
}

void Rect2DMask::AddClippedElement(Ref<IRectClippable> target)
{
    if (target.IsNull())
        return;
    if (IndexOf(m_ClipTargets, target) < 0)
        m_ClipTargets->Add(target);
    target->ApplyClipRect(m_LastClipRectCanvasSpace, m_LastClipRectValid);
    target->CullToClipRect(m_LastClipRectCanvasSpace, m_LastClipRectValid);
}

void Rect2DMask::RemoveClippedElement(Ref<IRectClippable> target)
{
    if (target.IsNull())
        return;
    target->ApplyClipRect(Rect{0, 0, 0, 0}, false);
    if (const int32_t index = IndexOf(m_ClipTargets, target); index >= 0)
        m_ClipTargets->RemoveAt(index);
}

void Rect2DMask::OnEnable()
{
    UIComponentBase::OnEnable();
    m_ShouldRecalculateClipRects = true;
    RectClipperRegistry::Register(Ref<IRectClipper>::FromObject(this));
    MaskingUtility::BroadcastRectMaskChange(Ref<Component>(this));
}

void Rect2DMask::OnDisable()
{
    m_ClipTargets->Clear();
    m_Clippers->Clear();
    RectClipperRegistry::Unregister(Ref<IRectClipper>::FromObject(this));
    MaskingUtility::BroadcastRectMaskChange(Ref<Component>(this));
    UIComponentBase::OnDisable();
}

void Rect2DMask::OnTransformParentChanged()
{
    UIComponentBase::OnTransformParentChanged();
    m_ShouldRecalculateClipRects = true;
}

void Rect2DMask::OnCanvasHierarchyChanged()
{
    UIComponentBase::OnCanvasHierarchyChanged();
    m_ShouldRecalculateClipRects = true;
}
} // namespace OrvelEngine::UI
