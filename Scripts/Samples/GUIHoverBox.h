#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

// The GUI sample's hover box: on every repaint it draws a box with its stored style at (240, 160), 60 x 40
// GUI pixels, as a control, so the style's hover background shows while a finger rests on it; the first mouse
// down it sees (a touch of the input script) is logged with its type and GUI position. Beside it, at
// (240, 20), 60 x 40, it draws the default skin's "box" style, which the content builder made.
class GUIHoverBox : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(GUIHoverBox, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::GUIStyle> style;
    bool logged = false;

    void OnGUI();
};
