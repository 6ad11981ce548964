/*
 * Supplies the Automatic default, the equality test and the field registration for the navigation
 * value.
 */
#include "Scripts/EngineUI/Core/Navigation.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineUI/Core/Selectable.h"

namespace OrvelEngine::UI
{
Navigation Navigation::get_defaultNavigation()
{
    Navigation navigation{};
    // Value initialisation alone would leave the mode at 0, which is None.
    navigation.m_Mode = NavigationMode::Automatic;
    return navigation;
}

bool Navigation::operator==(const Navigation& other) const
{
    // Links count whatever the mode: two Automatic values with different up links are unequal
    // although that mode does not follow them.
    return m_Mode == other.m_Mode && m_SelectOnUp.Get() == other.m_SelectOnUp.Get() &&
           m_SelectOnDown.Get() == other.m_SelectOnDown.Get() &&
           m_SelectOnLeft.Get() == other.m_SelectOnLeft.Get() &&
           m_SelectOnRight.Get() == other.m_SelectOnRight.Get();
}

void ReflectNavigation(calvex::ClassBuilder<Navigation>& r)
{
    using calvex::FA::Private;
    r.Field("m_Mode", &Navigation::m_Mode, Private).Attr<SerializeField>();
    r.Field("m_SelectOnUp", &Navigation::m_SelectOnUp, Private).Attr<SerializeField>();
    // The call receives only the old name, not the field, so it must directly follow the
    // registration it belongs to.
    calvex::FormerName(r, "selectOnUp");
    r.Field("m_SelectOnDown", &Navigation::m_SelectOnDown, Private).Attr<SerializeField>();
    calvex::FormerName(r, "selectOnDown");
    r.Field("m_SelectOnLeft", &Navigation::m_SelectOnLeft, Private).Attr<SerializeField>();
    calvex::FormerName(r, "selectOnLeft");
    r.Field("m_SelectOnRight", &Navigation::m_SelectOnRight, Private).Attr<SerializeField>();
    calvex::FormerName(r, "selectOnRight");
}
} // namespace OrvelEngine::UI
