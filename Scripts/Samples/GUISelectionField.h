#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

// The GUI sample's text field: on every repaint it draws "aceace" at (20, 100), 200 x 30 GUI pixels, with
// its stored style and the characters 1 to 4 selected, as control 0 (the keyboard control no one has set).
// On the first repaint it logs where the selection runs: "selection from X1,Y1 to X4,Y4" (GUI pixels).
class GUISelectionField : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(GUISelectionField, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::GUIStyle> style;
    bool logged;

    void OnGUI();
};
