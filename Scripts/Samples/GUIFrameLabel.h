#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

// The GUI sample's label: on every repaint it draws "Orvel" at (20, 20), 200 x 60 GUI pixels, with the style
// its scene stored (a framed box), and "Orvel Orvel Orvel" at (20, 150) in a 40 x 20 box with a second style
// that clips its text to the box. On the first repaint it logs where the label's first glyph lies: "label
// first glyph: left X0 top Y0 right X1 bottom Y1" (GUI pixels, its pen span across the label's box).
class GUIFrameLabel : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(GUIFrameLabel, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::GUIStyle> style;
    calvex::Ref<OrvelEngine::GUIStyle> clipped;
    bool logged;

    void OnGUI();
};
