#pragma once

#include "Platform/Calvex/Calvex.h"

// The names of the animator triggers a selectable's animation transition fires, one per look. A new
// record holds the module's default names ("ToNormal", "ToHighlighted", "ToPressed", "ToDisabled"), which
// the animator controllers made for the controls use.
namespace OrvelEngine::UI
{
class AnimationTriggerNames : public calvex::MObject
{
    CALVEX_CLASS(AnimationTriggerNames, calvex::MObject);

public:
    void Ctor();

    calvex::Ref<calvex::String> get_normalTrigger() { return m_NormalTrigger; }
    void set_normalTrigger(calvex::Ref<calvex::String> value) { m_NormalTrigger = std::move(value); }
    calvex::Ref<calvex::String> get_highlightedTrigger() { return m_HighlightedTrigger; }
    void set_highlightedTrigger(calvex::Ref<calvex::String> value)
    {
        m_HighlightedTrigger = std::move(value);
    }
    calvex::Ref<calvex::String> get_pressedTrigger() { return m_PressedTrigger; }
    void set_pressedTrigger(calvex::Ref<calvex::String> value) { m_PressedTrigger = std::move(value); }
    calvex::Ref<calvex::String> get_disabledTrigger() { return m_DisabledTrigger; }
    void set_disabledTrigger(calvex::Ref<calvex::String> value) { m_DisabledTrigger = std::move(value); }

    calvex::Ref<calvex::String> m_NormalTrigger;
    calvex::Ref<calvex::String> m_HighlightedTrigger;
    calvex::Ref<calvex::String> m_PressedTrigger;
    calvex::Ref<calvex::String> m_DisabledTrigger;
};
} // namespace OrvelEngine::UI
