/*
 * Reads and places a widget's edges in its parent's local space and offers small setters for
 * position, scale, text and texture. The local position is where the widget's pivot lies, so the
 * edge methods sort the pivot into a column or row and correct by a whole or half width or height.
 * Getter and setter of one edge use opposite corrections, so writing back an edge just read leaves
 * the widget in place, apart from rounding. The sizes are used as the widget reports them, without
 * applying the transform's scale.
 */
#include "Scripts/Game/Screens/LayoutTools.h"

#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

using calvex::Ref;
using OrvelEngine::Transform;
using OrvelEngine::Vector3;

namespace TouchGame
{
namespace
{
// The part of the widget its pivot lies on, which decides how much of the width separates the
// local x from an edge.
enum class Column
{
    Left,
    Centre,
    Right
};

Column ColumnOf(const Ref<WidgetKit::UIWidget>& widget)
{
    // Pivots are numbered row by row, three to a row, so 0, 3 and 6 share the left column. Values
    // outside 0 to 8 count as centre, like 1, 4 and 7.
    switch (static_cast<int32_t>(widget->GetPivot()))
    {
    case 0:
    case 3:
    case 6:
        return Column::Left;
    case 2:
    case 5:
    case 8:
        return Column::Right;
    default:
        return Column::Centre;
    }
}

// 0 top, 1 middle, 2 bottom row.
int32_t RowOf(const Ref<WidgetKit::UIWidget>& widget)
{
    const int32_t pivot = static_cast<int32_t>(widget->GetPivot());
    // Pivot 5 gives row 1 and pivot 6 row 2. The range check sends unknown values to the middle,
    // in line with ColumnOf; without it 9 would give a row 3.
    return pivot >= 0 && pivot <= 8 ? pivot / 3 : 1;
}

void SetPositionComponent(const Ref<Transform>& transform, int axis, float value)
{
    // This is a copy, so the change takes effect only when it is written back; the other two axes
    // keep their values.
    Vector3 position = transform->get_localPosition();
    (axis == 0 ? position.x : axis == 1 ? position.y : position.z) = value;
    transform->set_localPosition(position);
}

void SetScaleComponent(const Ref<Transform>& transform, int axis, float value)
{
    Vector3 scale = transform->get_localScale();
    (axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z) = value;
    transform->set_localScale(scale);
}

float LocalX(const Ref<WidgetKit::UIWidget>& widget)
{
    return widget->get_transform()->get_localPosition().x;
}

float LocalY(const Ref<WidgetKit::UIWidget>& widget)
{
    return widget->get_transform()->get_localPosition().y;
}
} // namespace

void LayoutTools::Reflect(calvex::ClassBuilder<LayoutTools>& r)
{
    using namespace calvex::MA;
    r.Method("GetLeft", &LayoutTools::GetLeft, Public | Static);
    r.Method("SetLeft", &LayoutTools::SetLeft, Public | Static);
    r.Method("GetRight", &LayoutTools::GetRight, Public | Static);
    r.Method("SetRight", &LayoutTools::SetRight, Public | Static);
    r.Method("GetBottom", &LayoutTools::GetBottom, Public | Static);
    r.Method("SetTop", &LayoutTools::SetTop, Public | Static);
    r.Method("SetTexture", &LayoutTools::SetTexture, Public | Static);
}

void LayoutTools::SetLocalX(const Ref<Transform>& transform, float value)
{
    SetPositionComponent(transform, 0, value);
}
void LayoutTools::SetLocalY(const Ref<Transform>& transform, float value)
{
    SetPositionComponent(transform, 1, value);
}
void LayoutTools::SetLocalZ(const Ref<Transform>& transform, float value)
{
    SetPositionComponent(transform, 2, value);
}
// The component and object overloads only look up the transform and hand over to the transform
// overloads, so a change there reaches them all.
void LayoutTools::SetLocalX(const Ref<OrvelEngine::Component>& component, float value)
{
    SetLocalX(component->get_transform(), value);
}
void LayoutTools::SetLocalY(const Ref<OrvelEngine::Component>& component, float value)
{
    SetLocalY(component->get_transform(), value);
}
void LayoutTools::SetLocalZ(const Ref<OrvelEngine::Component>& component, float value)
{
    SetLocalZ(component->get_transform(), value);
}
void LayoutTools::SetLocalX(const Ref<OrvelEngine::GameObject>& object, float value)
{
    SetLocalX(object->get_transform(), value);
}
void LayoutTools::SetLocalY(const Ref<OrvelEngine::GameObject>& object, float value)
{
    SetLocalY(object->get_transform(), value);
}
void LayoutTools::SetLocalZ(const Ref<OrvelEngine::GameObject>& object, float value)
{
    SetLocalZ(object->get_transform(), value);
}
void LayoutTools::SetXScale(const Ref<Transform>& transform, float value)
{
    SetScaleComponent(transform, 0, value);
}
void LayoutTools::SetYScale(const Ref<Transform>& transform, float value)
{
    SetScaleComponent(transform, 1, value);
}
void LayoutTools::SetZScale(const Ref<Transform>& transform, float value)
{
    SetScaleComponent(transform, 2, value);
}

float LayoutTools::GetWidthF(const Widget& widget)
{
    // Converted before any halving, so an odd width keeps its half: 5 gives 2.5, where integer
    // division would give 2.
    return static_cast<float>(widget->GetWidth());
}

float LayoutTools::GetHeightF(const Widget& widget)
{
    return static_cast<float>(widget->GetHeight());
}

// A widget 100 wide at local x 40 has its left edge at 40 with a left pivot, at -10 with a centred
// one and at -60 with a right one.
float LayoutTools::GetLeft(const Widget& widget)
{
    const float w = GetWidthF(widget);
    switch (ColumnOf(widget))
    {
    case Column::Left:
        return LocalX(widget);
    case Column::Right:
        return LocalX(widget) - w;
    default:
        return LocalX(widget) - w / 2.0f;
    }
}

// Solves GetLeft for the local x: to bring the left edge of a widget 100 wide to 10, x becomes 10,
// 60 or 110 for a left, centred or right pivot.
void LayoutTools::SetLeft(const Widget& widget, float value)
{
    const float w = GetWidthF(widget);
    const Column column = ColumnOf(widget);
    SetLocalX(widget->get_transform(), column == Column::Left    ? value
                                       : column == Column::Right ? value + w
                                                                 : value + w / 2.0f);
}

// With a width of 100 at local x 40 the right edge is at 140, 90 or 40 for a left, centred or
// right pivot.
float LayoutTools::GetRight(const Widget& widget)
{
    const float w = GetWidthF(widget);
    switch (ColumnOf(widget))
    {
    case Column::Left:
        return LocalX(widget) + w;
    case Column::Right:
        return LocalX(widget);
    default:
        return LocalX(widget) + w / 2.0f;
    }
}

// Moves the widget and keeps its width, so after SetLeft and SetRight the last call decides the
// place; nothing is stretched.
void LayoutTools::SetRight(const Widget& widget, float value)
{
    const float w = GetWidthF(widget);
    const Column column = ColumnOf(widget);
    SetLocalX(widget->get_transform(), column == Column::Left    ? value - w
                                       : column == Column::Right ? value
                                                                 : value - w / 2.0f);
}

// Local y grows upwards, so the bottom lies below the pivot: a height of 60 at y 0 gives -60, -30
// or 0 for a top, middle or bottom pivot.
float LayoutTools::GetBottom(const Widget& widget)
{
    const float h = GetHeightF(widget);
    const int32_t row = RowOf(widget);
    return row == 0 ? LocalY(widget) - h : row == 1 ? LocalY(widget) - h / 2.0f : LocalY(widget);
}

// To bring the top of a widget 60 high to 20, y becomes 20, -10 or -40 for a top, middle or bottom
// pivot.
void LayoutTools::SetTop(const Widget& widget, float value)
{
    const float h = GetHeightF(widget);
    const int32_t row = RowOf(widget);
    SetLocalY(widget->get_transform(), row == 0 ? value : row == 1 ? value - h / 2.0f : value - h);
}

void LayoutTools::SetTextSafe(const Ref<WidgetKit::UILabel>& label, const Ref<calvex::String>& text)
{
    // A label that does not exist is passed over, and the caller gets no sign of it.
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(label.Get())))
        label->SetText(text);
}

// True only once the texture is set; false covers both a missing widget and a missing texture.
bool LayoutTools::SetTexture(const Widget& widget, const Ref<OrvelEngine::Texture>& texture)
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(widget.Get())))
        return false;
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(texture.Get())))
    {
        // The widget loses its material instead of the material losing its texture, so others
        // using that material keep their picture.
        widget->SetMaterial(Ref<OrvelEngine::Material>());
        return false;
    }
    // An existing material is changed in place, so whatever else uses the same material object
    // gets the new texture too.
    Ref<OrvelEngine::Material> material = widget->GetMaterial();
    if (material.IsNull())
    {
        material = calvex::New<OrvelEngine::Material>(
            OrvelEngine::Shader::Find(calvex::String::FromUtf8(WidgetKit::kDefaultShaderName)));
        widget->SetMaterial(material);
    }
    material->SetTexture(calvex::String::FromUtf8(kMainTextureProperty), texture);
    return true;
}
} // namespace TouchGame
