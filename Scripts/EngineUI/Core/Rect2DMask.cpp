#include "Scripts/EngineUI/Core/Rect2DMask.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/MaskingUtility.h"
#include "Scripts/EngineUI/Core/PooledLists.h"
#include "Scripts/EngineUI/Core/RawImage.h"
#include "Scripts/EngineUI/Core/Text.h"

#include <memory>
#include <type_traits>
#include <typeinfo>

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

// True when T neither declares CullToClipRect nor has a base below MaskableGraphic that does.
template <class T>
constexpr bool kCullsAsGraphic =
    std::is_same_v<decltype(&T::CullToClipRect), void (MaskableGraphic::*)(Rect, bool)>;

// The target as a maskable graphic when its most derived class is one of the module's graphics, which cull
// exactly as MaskableGraphic does; null for any other class (a game's, even one deriving from these, may
// override CullToClipRect in C++ without telling the scripting runtime, so only the exact type is trusted).
MaskableGraphic* CullingAsGraphic(IRectClippable* target)
{
    static_assert(kCullsAsGraphic<Image> && kCullsAsGraphic<RawImage> && kCullsAsGraphic<Text>);
    const std::type_info& type = typeid(*target);
    if (type != typeid(Image) && type != typeid(RawImage) && type != typeid(Text))
        return nullptr;
    return dynamic_cast<MaskableGraphic*>(target);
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
    r.Field("m_ClippedElements", &Rect2DMask::m_ClippedElements, Private | NotSerialized);
    r.Field("m_ClipChainDirty", &Rect2DMask::m_ClipChainDirty, Private | NotSerialized);
    r.Field("m_ClipChain", &Rect2DMask::m_ClipChain, Private | NotSerialized);
    r.Field("m_LastClipRect", &Rect2DMask::m_LastClipRect, Private | NotSerialized);
    r.Field("m_LastClipRectValid", &Rect2DMask::m_LastClipRectValid, Private | NotSerialized);
    r.Method(".ctor", &Rect2DMask::Ctor);
    r.Property("rectTransform", &Rect2DMask::get_rectTransform);
    r.Property("canvasSpaceRect", &Rect2DMask::get_canvasSpaceRect);
    r.Method("IsRaycastLocationValid", &Rect2DMask::IsRaycastLocationValid, kVirtual);
    r.Method("UpdateClipping", &Rect2DMask::UpdateClipping, kVirtual);
    r.Method("AddClippedElement", &Rect2DMask::AddClippedElement);
    r.Method("RemoveClippedElement", &Rect2DMask::RemoveClippedElement);
}

void Rect2DMask::Ctor()
{
    m_VertexClipper = calvex::New<CanvasRectHelper>();
    m_ClippedElements = calvex::List<Ref<IRectClippable>>::New();
    m_ClipChainDirty = false;
    m_ClipChain = calvex::List<Ref<Rect2DMask>>::New();
    m_LastClipRect = Rect{0, 0, 0, 0};
    m_LastClipRectValid = false;
    m_CanvasDirty = true;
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
    const Ref<Canvas>& canvas = CachedCanvas();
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
    return CachedCanvas() != nullptr;
}

// Found again after an enable or a change of parent or canvas hierarchy; a canvas destroyed since reads
// as none and is looked for again.
const Ref<Canvas>& Rect2DMask::CachedCanvas()
{
    if (m_CanvasDirty || m_Canvas == nullptr)
    {
        m_Canvas = NearestCanvas(Ref<Component>(this));
        m_CanvasDirty = false;
    }
    return m_Canvas;
}

void Rect2DMask::UpdateClipping()
{
    if (m_ClipChainDirty)
    {
        MaskingUtility::CollectRectMasks(Ref<Rect2DMask>(this), m_ClipChain);
        m_ClipChainDirty = false;
    }
    bool valid = false;
    Rect clip = ClipRectUtility::CombineMaskRects(m_ClipChain, valid);
    if (!ChainHasCanvas())
    {
        clip = Rect{0, 0, 0, 0};
        valid = false;
    }
    if (!SameRect(clip, m_LastClipRect))
    {
        for (int32_t i = 0; i < m_ClippedElements->Count(); ++i)
            m_ClippedElements->At(i)->ApplyClipRect(clip, valid);
        m_LastClipRect = clip;
        m_LastClipRectValid = valid;
    }
    // A target's cull listener may add or remove targets of this mask, or run a pass of its own; once one
    // did, the rest of the pass goes by index over the list as it is then (the place is counted in the
    // storage the pass began with).
    m_TargetsChanged = false;
    const ClippedTarget* const first = m_TargetInterfaces.data();
    for (auto it = m_TargetInterfaces.begin(); it != m_TargetInterfaces.end(); ++it)
    {
        if (it->graphic != nullptr)
            it->graphic->CullAsGraphic(m_LastClipRect, m_LastClipRectValid);
        else
            it->target->CullToClipRect(m_LastClipRect, m_LastClipRectValid);
        if (m_TargetsChanged)
        {
            for (size_t i = size_t(std::to_address(it) - first) + 1; i < m_TargetInterfaces.size(); ++i)
                CullTarget(m_TargetInterfaces[i]);
            break;
        }
    }
    m_TargetsChanged = true;
}

void Rect2DMask::CullTarget(ClippedTarget target)
{
    if (target.graphic != nullptr)
        target.graphic->CullAsGraphic(m_LastClipRect, m_LastClipRectValid);
    else
        target.target->CullToClipRect(m_LastClipRect, m_LastClipRectValid);
}

void Rect2DMask::AddClippedElement(Ref<IRectClippable> target)
{
    if (target.IsNull())
        return;
    if (IndexOf(m_ClippedElements, target) < 0)
    {
        m_ClippedElements->Add(target);
        m_TargetInterfaces.push_back({target.Get(), CullingAsGraphic(target.Get())});
        m_TargetsChanged = true;
    }
    target->ApplyClipRect(m_LastClipRect, m_LastClipRectValid);
    target->CullToClipRect(m_LastClipRect, m_LastClipRectValid);
}

void Rect2DMask::RemoveClippedElement(Ref<IRectClippable> target)
{
    if (target.IsNull())
        return;
    target->ApplyClipRect(Rect{0, 0, 0, 0}, false);
    if (const int32_t index = IndexOf(m_ClippedElements, target); index >= 0)
    {
        m_ClippedElements->RemoveAt(index);
        m_TargetInterfaces.erase(m_TargetInterfaces.begin() + index);
        m_TargetsChanged = true;
    }
}

void Rect2DMask::OnEnable()
{
    UIComponentBase::OnEnable();
    m_ClipChainDirty = true;
    m_CanvasDirty = true;
    RectClipperRegistry::Register(Ref<IRectClipper>::FromObject(this));
    MaskingUtility::BroadcastRectMaskChange(Ref<Component>(this));
}

void Rect2DMask::OnDisable()
{
    m_ClippedElements->Clear();
    m_TargetInterfaces.clear();
    m_TargetsChanged = true;
    m_ClipChain->Clear();
    RectClipperRegistry::Unregister(Ref<IRectClipper>::FromObject(this));
    MaskingUtility::BroadcastRectMaskChange(Ref<Component>(this));
    UIComponentBase::OnDisable();
}

void Rect2DMask::OnTransformParentChanged()
{
    UIComponentBase::OnTransformParentChanged();
    m_ClipChainDirty = true;
    m_CanvasDirty = true;
}

void Rect2DMask::OnCanvasHierarchyChanged()
{
    UIComponentBase::OnCanvasHierarchyChanged();
    m_ClipChainDirty = true;
    m_CanvasDirty = true;
}
} // namespace OrvelEngine::UI
