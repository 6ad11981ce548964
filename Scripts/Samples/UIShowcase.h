#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

// The UI sample's laid-out labels: in Start it sets its style's font texture to point filtering (glyphs
// map texels one to one onto pixels), copies "copied text" with one text editor and pastes it into
// a fresh one ("pasted: <text>"); its OnGUI lays out three labels with the style its scene stored, the
// pasted text last. On the first repaint it logs each label's measured size ("label I size W H"), the
// rectangle the layout gave it ("label I rect X Y W H") and where the third label's first character lies
// ("third label first glyph: left L top T right R bottom B", GUI pixels from the top left).
class UIShowcase : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIShowcase, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::GUIStyle> style; // set in the scene

    void Start();
    void OnGUI();

private:
    void LogLayout();

    calvex::Ref<calvex::String> m_Pasted;
    bool m_Logged;
};
