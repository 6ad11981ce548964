/*
 * Supplies the default tint set, the equality test and the field registration. Defaults are
 * written as bytes and converted to float channels. Two sets are equal only if all four colours,
 * the multiplier and the fade duration match exactly, with no tolerance.
 */
#include "Scripts/EngineUI/Core/TransitionColors.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"

namespace OrvelEngine::UI
{
namespace
{
// Each byte is divided by 255: 200 gives about 0.784 and 128 about 0.502.
Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return Color32::ToColor(Color32{r, g, b, a});
}

// A NaN channel makes a colour unequal even to itself.
bool SameColor(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

TransitionColors TransitionColors::get_defaultColors()
{
    // The braces zero every field, so one added later without a default here starts at 0 rather
    // than indeterminate.
    TransitionColors colors{};
    colors.m_NormalColor = FromBytes(255, 255, 255, 255);
    colors.m_HighlightedColor = FromBytes(245, 245, 245, 255);
    colors.m_PressedColor = FromBytes(200, 200, 200, 255);
    colors.m_DisabledColor = FromBytes(200, 200, 200, 128);
    colors.m_ColorMultiplier = 1.0f;
    colors.m_FadeDuration = 0.1f;
    return colors;
}

bool TransitionColors::operator==(const TransitionColors& other) const
{
    return SameColor(m_NormalColor, other.m_NormalColor) &&
           SameColor(m_HighlightedColor, other.m_HighlightedColor) &&
           SameColor(m_PressedColor, other.m_PressedColor) &&
           SameColor(m_DisabledColor, other.m_DisabledColor) &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

void ReflectTransitionColors(calvex::ClassBuilder<TransitionColors>& r)
{
    using calvex::FA::Private;
    r.Field("m_NormalColor", &TransitionColors::m_NormalColor, Private).Attr<SerializeField>();
    // The call names no field, so it must stay directly after the Field call it belongs to.
    calvex::FormerName(r, "normalColor");
    r.Field("m_HighlightedColor", &TransitionColors::m_HighlightedColor, Private).Attr<SerializeField>();
    calvex::FormerName(r, "highlightedColor");
    // A second name for the same field, m_HighlightedColor.
    calvex::FormerName(r, "m_SelectedColor");
    r.Field("m_PressedColor", &TransitionColors::m_PressedColor, Private).Attr<SerializeField>();
    calvex::FormerName(r, "pressedColor");
    r.Field("m_DisabledColor", &TransitionColors::m_DisabledColor, Private).Attr<SerializeField>();
    calvex::FormerName(r, "disabledColor");
    r.Field("m_ColorMultiplier", &TransitionColors::m_ColorMultiplier, Private).Attr<SerializeField>();
    r.Field("m_FadeDuration", &TransitionColors::m_FadeDuration, Private).Attr<SerializeField>();
    calvex::FormerName(r, "fadeDuration");
}
} // namespace OrvelEngine::UI
