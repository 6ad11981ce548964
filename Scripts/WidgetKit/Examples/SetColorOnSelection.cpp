/*
 * Turns the text picked in a popup list into a widget colour. The list is found through the static
 * `current`, so the method works only while a list has set it; the chosen text is then looked up
 * in the shared name table and the colour at the same index is applied.
 */
#include "Scripts/WidgetKit/Examples/SetColorOnSelection.h"

#include "Scripts/WidgetKit/Controls/UIPopupList.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Examples/ExampleTexts.h"

#include <array>

using calvex::Ref;
using OrvelEngine::Color;

namespace WidgetKit
{
void SetColorOnSelection::Reflect(calvex::ClassBuilder<SetColorOnSelection>& r)
{
    r.Field("mWidget", &SetColorOnSelection::widget, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method<&SetColorOnSelection::SetColorFromSelection>("SetColorFromSelection");
}

void SetColorOnSelection::SetColorFromSelection()
{
    if (UIPopupList::current.IsNull())
        return;
    // Looked up on first use and kept for later selections.
    if (widget.IsNull())
        widget = GetComponent<UIWidget>();
    Ref<calvex::String> value = UIPopupList::current->get_value();
    if (value.IsNull() || !OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(widget.Get())))
        return;
    // Runs parallel to kColourNames: the order here must match the names there, so index 1 is red
    // and index 4 yellow.
    static const std::array<Color, kColourNames.size()> colours = {
        Color{1.0f, 1.0f, 1.0f, 1.0f},
        Color{1.0f, 0.0f, 0.0f, 1.0f},
        Color{0.0f, 1.0f, 0.0f, 1.0f},
        Color{0.0f, 0.0f, 1.0f, 1.0f},
        Color{1.0f, 0.92156863f, 0.015686275f, 1.0f},
        Color{0.0f, 1.0f, 1.0f, 1.0f},
        Color{1.0f, 0.0f, 1.0f, 1.0f}};
    const std::string name = value->ToUtf8();
    // The match is exact, including case, and the first hit ends the search.
    for (size_t i = 0; i < kColourNames.size(); ++i)
        if (name == kColourNames[i])
        {
            widget->SetColor(colours[i]);
            return;
        }
}
} // namespace WidgetKit
