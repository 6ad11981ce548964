#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"

// The colour-tint set of a selectable: one tint per look, a multiplier applied to the tint (all four
// channels), and the length of the cross-fade between looks. A value, replaced as a whole through the
// control's setter; the multiplier is not clamped.
namespace OrvelEngine::UI
{
struct TransitionColors
{
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier;
    float m_FadeDuration;

    Color get_normalColor() const { return m_NormalColor; }
    void set_normalColor(Color value) { m_NormalColor = value; }
    Color get_highlightedColor() const { return m_HighlightedColor; }
    void set_highlightedColor(Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() const { return m_PressedColor; }
    void set_pressedColor(Color value) { m_PressedColor = value; }
    Color get_disabledColor() const { return m_DisabledColor; }
    void set_disabledColor(Color value) { m_DisabledColor = value; }
    float get_colorMultiplier() const { return m_ColorMultiplier; }
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() const { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }

    // White, 245, 200 and 200 at alpha 128 (bytes over 255), multiplier 1, a fade of 0.1 s.
    static TransitionColors get_defaultColors();

    bool operator==(const TransitionColors& other) const;
};

void ReflectTransitionColors(calvex::ClassBuilder<TransitionColors>& r);
} // namespace OrvelEngine::UI
