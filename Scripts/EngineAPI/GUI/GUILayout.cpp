/*
 * Turns a layout call into a rectangle and a draw: Label pairs the text with the skin's label
 * style, and DoLabel gets the rectangle from the layout and draws there through GUI::Label.
 */
#include "Scripts/EngineAPI/GUI/GUILayout.h"

#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUILayoutUtility.h"

#include <utility>

using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
void GUILayout::Reflect(calvex::ClassBuilder<GUILayout>& r)
{
    r.Method("Width", &GUILayout::Width, Public | Static);
    r.Method("Height", &GUILayout::Height, Public | Static);
    r.Method("Label", &GUILayout::Label, Public | Static);
    r.Method("DoLabel", &GUILayout::DoLabel, Public | Static);
}

Ref<GUILayoutOption> GUILayout::Width(float width)
{
    // The value is boxed as a float because GUILayoutEntry::ApplyOptions reads this option back
    // with FloatValue.
    return GUILayoutOption::New(GUILayoutOption::kFixedWidth, calvex::Boxed<float>::New(width));
}

Ref<GUILayoutOption> GUILayout::Height(float height)
{
    return GUILayoutOption::New(GUILayoutOption::kFixedHeight, calvex::Boxed<float>::New(height));
}

void GUILayout::Label(Ref<calvex::String> text, Ref<GUILayoutOptions> options)
{
    const Ref<GUISkin> skin = GUI::get_skin();
    if (skin.IsNull())
        calvex::RaiseNullReference();
    DoLabel(GUIContent::TempText(std::move(text)), skin->get_label(), std::move(options));
}

void GUILayout::DoLabel(Ref<GUIContent> content, Ref<GUIStyle> style, Ref<GUILayoutOptions> options)
{
    // Content and style are passed as copies here because the draw below still needs them; the
    // options only serve the measuring and can be moved.
    const Rect rect = GUILayoutUtility::GetRect(content, style, std::move(options));
    GUI::Label(rect, std::move(content), std::move(style));
}
} // namespace OrvelEngine
