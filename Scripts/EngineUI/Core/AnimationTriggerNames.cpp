/*
 * Describes the trigger-name record to the script runtime and fills a new one with the default
 * names. Reflect registers the private strings as serialized fields along with their older names,
 * and exposes them as properties; Ctor then gives each field its own string.
 */
#include "Scripts/EngineUI/Core/AnimationTriggerNames.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineUI/Core/UITexts.h"

namespace OrvelEngine::UI
{
void AnimationTriggerNames::Reflect(calvex::ClassBuilder<AnimationTriggerNames>& r)
{
    using calvex::FA::Private;
    r.Field("m_NormalTrigger", &AnimationTriggerNames::m_NormalTrigger, Private).Attr<SerializeField>();
    // FormerName receives the builder but no field, so it must directly follow the Field call it
    // belongs to; moved elsewhere, the old name would attach to another field.
    calvex::FormerName(r, "normalTrigger");
    r.Field("m_HighlightedTrigger", &AnimationTriggerNames::m_HighlightedTrigger, Private)
        .Attr<SerializeField>();
    calvex::FormerName(r, "highlightedTrigger");
    // This field has two older names, and both stay listed so that data saved under either still
    // finds it.
    calvex::FormerName(r, "m_SelectedTrigger");
    r.Field("m_PressedTrigger", &AnimationTriggerNames::m_PressedTrigger, Private).Attr<SerializeField>();
    calvex::FormerName(r, "pressedTrigger");
    r.Field("m_DisabledTrigger", &AnimationTriggerNames::m_DisabledTrigger, Private).Attr<SerializeField>();
    calvex::FormerName(r, "disabledTrigger");
    r.Method(".ctor", &AnimationTriggerNames::Ctor);
    r.Property("normalTrigger", &AnimationTriggerNames::get_normalTrigger,
               &AnimationTriggerNames::set_normalTrigger);
    r.Property("highlightedTrigger", &AnimationTriggerNames::get_highlightedTrigger,
               &AnimationTriggerNames::set_highlightedTrigger);
    r.Property("pressedTrigger", &AnimationTriggerNames::get_pressedTrigger,
               &AnimationTriggerNames::set_pressedTrigger);
    r.Property("disabledTrigger", &AnimationTriggerNames::get_disabledTrigger,
               &AnimationTriggerNames::set_disabledTrigger);
}

void AnimationTriggerNames::Ctor()
{
    // The fields are null references until this runs, and the setters can later replace each name
    // separately.
    m_NormalTrigger = calvex::NewString(kNormalTrigger);
    m_HighlightedTrigger = calvex::NewString(kHighlightedTrigger);
    m_PressedTrigger = calvex::NewString(kPressedTrigger);
    m_DisabledTrigger = calvex::NewString(kDisabledTrigger);
}
} // namespace OrvelEngine::UI
