#include "Scripts/WidgetKit/Controls/ChildLayout.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace WidgetKit::ChildLayout
{
using OrvelEngine::Transform;
using OrvelEngine::Vector3;

void Collect(const calvex::Ref<Transform>& parent, bool activeOnly, TransformList& list)
{
    const int32_t count = parent->get_childCount();
    // One array of the right size: a list of a thousand children would otherwise grow five times.
    if (list.Capacity() < count)
        list.items = TransformList::Elements::New(count);
    const int32_t before = list.count;
    list.count = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        calvex::Ref<Transform> child = parent->GetChild(i);
        // Handed over: each count of a reference is an atomic operation, and a large grid has many.
        if (!activeOnly || (child != nullptr && child->get_gameObject()->get_activeInHierarchy()))
            list.Add(std::move(child));
    }
    // Slots past the end drop what an earlier, longer list held there.
    for (int32_t i = list.count; i < before; ++i)
        list.items->At(i) = nullptr;
}

void ShiftChildren(const calvex::Ref<Transform>& parent, float x, float y)
{
    const int32_t count = parent->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        calvex::Ref<Transform> child = parent->GetChild(i);
        calvex::Ref<SpringPosition> spring = child->get_gameObject()->GetComponent<SpringPosition>();
        if (spring != nullptr)
        {
            spring->targetPosition.x -= x;
            spring->targetPosition.y -= y;
            continue;
        }
        Vector3 p = child->get_localPosition();
        child->set_localPosition(Vector3{p.x - x, p.y - y, p.z});
    }
}

namespace
{
char16_t Fold(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

int32_t Sign(int32_t value)
{
    return (value > 0) - (value < 0);
}

calvex::Ref<calvex::String> NameOf(const calvex::Ref<Transform>& t)
{
    return t == nullptr ? calvex::Ref<calvex::String>() : t->get_gameObject()->get_name();
}
} // namespace

int32_t CompareNames(const calvex::Ref<Transform>& a, const calvex::Ref<Transform>& b)
{
    const calvex::Ref<calvex::String> left = NameOf(a);
    const calvex::Ref<calvex::String> right = NameOf(b);
    const std::u16string_view l = left.IsNull() ? std::u16string_view() : left->View();
    const std::u16string_view r = right.IsNull() ? std::u16string_view() : right->View();
    const size_t n = std::min(l.size(), r.size());
    for (size_t i = 0; i < n; ++i)
        if (Fold(l[i]) != Fold(r[i]))
            return Fold(l[i]) < Fold(r[i]) ? -1 : 1;
    if (l.size() != r.size())
        return l.size() < r.size() ? -1 : 1;
    // Same letters: lower case first, as readers expect "item" before "Item".
    for (size_t i = 0; i < n; ++i)
        if (l[i] != r[i])
            return Sign(static_cast<int32_t>(r[i]) - static_cast<int32_t>(l[i]));
    return 0;
}

int32_t CompareFloats(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) == std::isnan(b) ? 0 : (std::isnan(a) ? -1 : 1);
    return (a > b) - (a < b);
}
} // namespace WidgetKit::ChildLayout
