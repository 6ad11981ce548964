#pragma once

#include "Platform/Calvex/Calvex.h"

// How a selectable hands the selection on when a move key is pressed: not at all, along one axis or both
// by searching the enabled selectables (Automatic is both bits), or to the four objects linked by hand
// (Explicit, the links returned as they are, disabled ones included). A value; the default is Automatic
// with no links. Links compare by identity.
namespace OrvelEngine::UI
{
class Selectable;

enum class NavigationMode : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};

struct Navigation
{
    NavigationMode m_Mode;
    calvex::Ref<Selectable> m_SelectOnUp;
    calvex::Ref<Selectable> m_SelectOnDown;
    calvex::Ref<Selectable> m_SelectOnLeft;
    calvex::Ref<Selectable> m_SelectOnRight;

    NavigationMode get_mode() const { return m_Mode; }
    void set_mode(NavigationMode value) { m_Mode = value; }
    calvex::Ref<Selectable> get_selectOnUp() const { return m_SelectOnUp; }
    void set_selectOnUp(calvex::Ref<Selectable> value) { m_SelectOnUp = std::move(value); }
    calvex::Ref<Selectable> get_selectOnDown() const { return m_SelectOnDown; }
    void set_selectOnDown(calvex::Ref<Selectable> value) { m_SelectOnDown = std::move(value); }
    calvex::Ref<Selectable> get_selectOnLeft() const { return m_SelectOnLeft; }
    void set_selectOnLeft(calvex::Ref<Selectable> value) { m_SelectOnLeft = std::move(value); }
    calvex::Ref<Selectable> get_selectOnRight() const { return m_SelectOnRight; }
    void set_selectOnRight(calvex::Ref<Selectable> value) { m_SelectOnRight = std::move(value); }
    // The mode's bits: Automatic has both, Explicit neither.
    bool AllowsHorizontal() const { return (static_cast<int32_t>(m_Mode) & 1) != 0; }
    bool AllowsVertical() const { return (static_cast<int32_t>(m_Mode) & 2) != 0; }

    static Navigation get_defaultNavigation();

    bool operator==(const Navigation& other) const;
};

void ReflectNavigation(calvex::ClassBuilder<Navigation>& r);
} // namespace OrvelEngine::UI
