/*
 * Gives a skin's text-editing settings their defaults, registers them for reflection and hands
 * them to the code that draws cursors and selections.
 */
#include "Scripts/EngineAPI/GUI/GUISettings.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

namespace OrvelEngine
{
namespace
{
InternalCall<float()> s_GetCursorFlashSpeed{"OrvelEngine.GUISettings::Internal_GetCursorFlashSpeed()"};
} // namespace

void GUISettings::Reflect(calvex::ClassBuilder<GUISettings>& r)
{
    constexpr uint16_t kStored = calvex::FA::Private;
    r.Method(".ctor", &GUISettings::Ctor);
    r.Field("m_DoubleClickSelectsWord", &GUISettings::m_DoubleClickSelectsWord, kStored);
    r.Field("m_TripleClickSelectsLine", &GUISettings::m_TripleClickSelectsLine, kStored);
    r.Field("m_CursorColor", &GUISettings::m_CursorColor, kStored);
    r.Field("m_CursorFlashSpeed", &GUISettings::m_CursorFlashSpeed, kStored);
    r.Field("m_SelectionColor", &GUISettings::m_SelectionColor, kStored);
    r.Property("cursorColor", &GUISettings::get_cursorColor);
    r.Property("cursorFlashSpeed", &GUISettings::get_cursorFlashSpeed);
    r.Property("selectionColor", &GUISettings::get_selectionColor);
}

void GUISettings::Ctor()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    // Below 0, so a new object follows the runtime's flash speed until a stored value replaces it.
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color{0.5f, 0.5f, 1.0f, 1.0f};
}

Color GUISettings::get_cursorColor()
{
    return m_CursorColor;
}

float GUISettings::get_cursorFlashSpeed()
{
    // A stored 0 counts as set and is returned, and GUIStyle::CursorColor then shows a steady
    // cursor; with -1 the internal call is made on every read.
    return m_CursorFlashSpeed >= 0.0f ? m_CursorFlashSpeed : s_GetCursorFlashSpeed();
}

Color GUISettings::get_selectionColor()
{
    return m_SelectionColor;
}
} // namespace OrvelEngine
