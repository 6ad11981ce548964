#pragma once

#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/GUILayoutOption.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

// The automatically laid out controls and the option factories scripts pass them. A laid out control takes
// its rectangle from the layout (GUILayoutUtility.GetRect) and draws there; it raises ArgumentException
// outside OnGUI. Main thread only.
namespace OrvelEngine
{
class GUILayout : public calvex::MObject
{
    CALVEX_CLASS(GUILayout, calvex::MObject);

public:
    static calvex::Ref<GUILayoutOption> Width(float width);
    static calvex::Ref<GUILayoutOption> Height(float height);
    // A label in the current skin's label style.
    static void Label(calvex::Ref<calvex::String> text, calvex::Ref<GUILayoutOptions> options);
    static void DoLabel(calvex::Ref<GUIContent> content, calvex::Ref<GUIStyle> style,
                        calvex::Ref<GUILayoutOptions> options);
};
} // namespace OrvelEngine
