#include "Scripts/EngineAPI/GUI/RectTransform.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ManagedResults.h"

using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
using Corners = calvex::Array<Vector3>;

constexpr const char* kLocalCornersTooShort =
    "Calling GetLocalCornerPoints with an array that is null or has less than 4 elements.";
constexpr const char* kWorldCornersTooShort =
    "Calling GetWorldCornerPoints with an array that is null or has less than 4 elements.";

InternalCall<void(ObjectPtr, Rect*)> s_GetRect{
    "OrvelEngine.RectTransform::INTERNAL_get_rect(OrvelEngine.Rect&)"};
InternalCall<void(ObjectPtr, Vector2*)> s_GetAnchorMin{
    "OrvelEngine.RectTransform::INTERNAL_get_anchorMin(OrvelEngine.Vector2&)"};
InternalCall<void(ObjectPtr, Vector2*)> s_SetAnchorMin{
    "OrvelEngine.RectTransform::INTERNAL_set_anchorMin(OrvelEngine.Vector2&)"};
InternalCall<void(ObjectPtr, Vector2*)> s_GetAnchorMax{
    "OrvelEngine.RectTransform::INTERNAL_get_anchorMax(OrvelEngine.Vector2&)"};
InternalCall<void(ObjectPtr, Vector2*)> s_SetAnchorMax{
    "OrvelEngine.RectTransform::INTERNAL_set_anchorMax(OrvelEngine.Vector2&)"};
InternalCall<void(ObjectPtr, Vector2*)> s_GetAnchoredPosition{
    "OrvelEngine.RectTransform::INTERNAL_get_anchoredPosition(OrvelEngine.Vector2&)"};
InternalCall<void(ObjectPtr, Vector2*)> s_SetAnchoredPosition{
    "OrvelEngine.RectTransform::INTERNAL_set_anchoredPosition(OrvelEngine.Vector2&)"};
InternalCall<void(ObjectPtr, Vector2*)> s_GetSizeDelta{
    "OrvelEngine.RectTransform::INTERNAL_get_sizeDelta(OrvelEngine.Vector2&)"};
InternalCall<void(ObjectPtr, Vector2*)> s_SetSizeDelta{
    "OrvelEngine.RectTransform::INTERNAL_set_sizeDelta(OrvelEngine.Vector2&)"};
InternalCall<void(ObjectPtr, Vector2*)> s_GetPivot{
    "OrvelEngine.RectTransform::INTERNAL_get_pivot(OrvelEngine.Vector2&)"};
InternalCall<void(ObjectPtr, Vector2*)> s_SetPivot{
    "OrvelEngine.RectTransform::INTERNAL_set_pivot(OrvelEngine.Vector2&)"};

Vector2 Read(InternalCall<void(ObjectPtr, Vector2*)>& call, ObjectPtr self)
{
    Vector2 value{};
    call(self, &value);
    return value;
}

void LogCornerError(const char* message)
{
    Debug::LogError(Ref<calvex::MObject>(calvex::NewString(std::string_view(message))));
}

bool HasFourCorners(const Ref<Corners>& corners)
{
    return !corners.IsNull() && corners->Length() >= 4;
}
} // namespace

void RectTransform::Reflect(calvex::ClassBuilder<RectTransform>& r)
{
    r.Method("SendReapplyDrivenProperties", &RectTransform::SendReapplyDrivenProperties, Public | Static);
}

Rect RectTransform::get_rect()
{
    Rect value{};
    s_GetRect(this, &value);
    return value;
}
Vector2 RectTransform::get_anchorMin()
{
    return Read(s_GetAnchorMin, this);
}
void RectTransform::set_anchorMin(Vector2 value)
{
    s_SetAnchorMin(this, &value);
}
Vector2 RectTransform::get_anchorMax()
{
    return Read(s_GetAnchorMax, this);
}
void RectTransform::set_anchorMax(Vector2 value)
{
    s_SetAnchorMax(this, &value);
}
Vector2 RectTransform::get_anchoredPosition()
{
    return Read(s_GetAnchoredPosition, this);
}
void RectTransform::set_anchoredPosition(Vector2 value)
{
    s_SetAnchoredPosition(this, &value);
}
Vector2 RectTransform::get_sizeDelta()
{
    return Read(s_GetSizeDelta, this);
}
void RectTransform::set_sizeDelta(Vector2 value)
{
    s_SetSizeDelta(this, &value);
}
Vector2 RectTransform::get_pivot()
{
    return Read(s_GetPivot, this);
}
void RectTransform::set_pivot(Vector2 value)
{
    s_SetPivot(this, &value);
}

void RectTransform::SetLowerCornerOffset(Vector2 value)
{
    const Vector2 size = get_sizeDelta();
    const Vector2 pivot = get_pivot();
    const Vector2 current = Vector2::Subtract(get_anchoredPosition(), Vector2::Scale(size, pivot));
    const Vector2 offset = Vector2::Subtract(value, current);
    set_sizeDelta(Vector2::Subtract(size, offset));
    const Vector2 rest = Vector2::Subtract(Vector2::One(), pivot);
    set_anchoredPosition(Vector2::Add(get_anchoredPosition(), Vector2::Scale(offset, rest)));
}

void RectTransform::SetUpperCornerOffset(Vector2 value)
{
    const Vector2 size = get_sizeDelta();
    const Vector2 pivot = get_pivot();
    const Vector2 rest = Vector2::Subtract(Vector2::One(), pivot);
    const Vector2 current = Vector2::Add(get_anchoredPosition(), Vector2::Scale(size, rest));
    const Vector2 offset = Vector2::Subtract(value, current);
    set_sizeDelta(Vector2::Add(size, offset));
    set_anchoredPosition(Vector2::Add(get_anchoredPosition(), Vector2::Scale(offset, pivot)));
}

void RectTransform::GetLocalCornerPoints(Ref<Corners> corners)
{
    if (!HasFourCorners(corners))
        return LogCornerError(kLocalCornersTooShort);
    const Rect r = get_rect();
    (*corners)[0] = Vector3{r.x, r.y, 0.0f};
    (*corners)[1] = Vector3{r.x, r.y + r.height, 0.0f};
    (*corners)[2] = Vector3{r.x + r.width, r.y + r.height, 0.0f};
    (*corners)[3] = Vector3{r.x + r.width, r.y, 0.0f};
}

void RectTransform::GetWorldCornerPoints(Ref<Corners> corners)
{
    if (!HasFourCorners(corners))
        return LogCornerError(kWorldCornersTooShort);
    GetLocalCornerPoints(corners);
    const Ref<Transform> own = get_transform();
    for (uint32_t i = 0; i < 4; ++i)
        (*corners)[i] = own->TransformPoint((*corners)[i]);
}

void RectTransform::SetEdgeInsetAndSize(int32_t edge, float inset, float size)
{
    const int32_t axis = edge == 2 || edge == 3 ? 1 : 0;
    const bool far = edge == 1 || edge == 2;
    Vector2 anchor = get_anchorMin();
    anchor.SetAt(axis, far ? 1.0f : 0.0f);
    set_anchorMin(anchor);
    anchor = get_anchorMax();
    anchor.SetAt(axis, far ? 1.0f : 0.0f);
    set_anchorMax(anchor);
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.SetAt(axis, size);
    set_sizeDelta(sizeDelta);
    Vector2 position = get_anchoredPosition();
    const float pivot = get_pivot().GetAt(axis);
    position.SetAt(axis, far ? -inset - (1.0f - pivot) * size : inset + pivot * size);
    set_anchoredPosition(position);
}

void RectTransform::SetAxisSize(int32_t axis, float size)
{
    const float parent = GetParentSize().GetAt(axis);
    const float span = get_anchorMax().GetAt(axis) - get_anchorMin().GetAt(axis);
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.SetAt(axis, size - parent * span);
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    const Ref<Transform> parent = get_parent();
    if (parent.IsNull() || parent->m_NativePointer == nullptr ||
        !calvex::IsInstanceOf(parent.Get(), calvex::ClassOf<RectTransform>()))
        return Vector2::Zero();
    return static_cast<RectTransform*>(parent.Get())->get_rect().get_size();
}

void RectTransform::SendReapplyDrivenProperties(Ref<RectTransform> driven)
{
    if (!ReapplyDrivenPropertiesHandlers.IsEmpty())
        ReapplyDrivenPropertiesHandlers(driven);
}

void RectTransform::AddReapplyDrivenPropertiesHandler(const ReapplyDrivenPropertiesHandler& handler)
{
    ReapplyDrivenPropertiesHandlers =
        ReapplyDrivenPropertiesHandler::Combine(ReapplyDrivenPropertiesHandlers, handler);
}

void RectTransform::RemoveReapplyDrivenPropertiesHandler(const ReapplyDrivenPropertiesHandler& handler)
{
    ReapplyDrivenPropertiesHandlers =
        ReapplyDrivenPropertiesHandler::Remove(ReapplyDrivenPropertiesHandlers, handler);
}
} // namespace OrvelEngine
