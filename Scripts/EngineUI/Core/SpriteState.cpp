/*
 * Registers the three sprites of the value for reflection as private serialized fields, together
 * with older names for them.
 */
#include "Scripts/EngineUI/Core/SpriteState.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"

namespace OrvelEngine::UI
{
void ReflectSpriteState(calvex::ClassBuilder<SpriteState>& r)
{
    using calvex::FA::Private;
    r.Field("m_HighlightedSprite", &SpriteState::m_HighlightedSprite, Private).Attr<SerializeField>();
    // FormerName is given no field, so it belongs with the Field call before it and must stay
    // there.
    calvex::FormerName(r, "highlightedSprite");
    calvex::FormerName(r, "m_SelectedSprite");
    r.Field("m_PressedSprite", &SpriteState::m_PressedSprite, Private).Attr<SerializeField>();
    calvex::FormerName(r, "pressedSprite");
    r.Field("m_DisabledSprite", &SpriteState::m_DisabledSprite, Private).Attr<SerializeField>();
    calvex::FormerName(r, "disabledSprite");
}
} // namespace OrvelEngine::UI
