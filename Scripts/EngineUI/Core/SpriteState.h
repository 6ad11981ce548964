#pragma once

#include "Scripts/EngineAPI/Rendering/Sprite.h"

// The sprites a selectable's sprite swap shows for the highlighted, pressed and disabled looks; the normal
// look shows the image's own sprite. A value; sprites compare by identity.
namespace OrvelEngine::UI
{
struct SpriteState
{
    calvex::Ref<Sprite> m_HighlightedSprite;
    calvex::Ref<Sprite> m_PressedSprite;
    calvex::Ref<Sprite> m_DisabledSprite;

    calvex::Ref<Sprite> get_highlightedSprite() const { return m_HighlightedSprite; }
    void set_highlightedSprite(calvex::Ref<Sprite> value) { m_HighlightedSprite = std::move(value); }
    calvex::Ref<Sprite> get_pressedSprite() const { return m_PressedSprite; }
    void set_pressedSprite(calvex::Ref<Sprite> value) { m_PressedSprite = std::move(value); }
    calvex::Ref<Sprite> get_disabledSprite() const { return m_DisabledSprite; }
    void set_disabledSprite(calvex::Ref<Sprite> value) { m_DisabledSprite = std::move(value); }

    bool operator==(const SpriteState& other) const
    {
        return m_HighlightedSprite.Get() == other.m_HighlightedSprite.Get() &&
               m_PressedSprite.Get() == other.m_PressedSprite.Get() &&
               m_DisabledSprite.Get() == other.m_DisabledSprite.Get();
    }
};

void ReflectSpriteState(calvex::ClassBuilder<SpriteState>& r);
} // namespace OrvelEngine::UI
