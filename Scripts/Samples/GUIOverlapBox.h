#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

// The GUI sample's second GUI script, registered after the label's: on every repaint it draws a box with its
// stored style at (100, 40), 100 x 80 GUI pixels, over part of the label. Repaints run back to front, so the
// label, registered first, is drawn over it.
class GUIOverlapBox : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(GUIOverlapBox, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::GUIStyle> style;

    void OnGUI();
};
