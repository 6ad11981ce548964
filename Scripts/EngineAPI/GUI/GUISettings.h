#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"

// The text-editing settings a GUI skin stores: cursor colour, cursor flash speed (negative: the GUI
// runtime's own speed) and selection colour. The two click flags are stored and read by nothing yet.
namespace OrvelEngine
{
class GUISettings : public calvex::MObject
{
    CALVEX_CLASS(GUISettings, calvex::MObject);

public:
    void Ctor();

    Color get_cursorColor();
    // The stored speed when it is 0 or more, else the GUI runtime's.
    float get_cursorFlashSpeed();
    Color get_selectionColor();

    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;
};
} // namespace OrvelEngine
