/*
 * Keeps the list of member toggles and enforces the exclusive choice among them. TurnOthersOff and
 * TurnAllOff call back into the toggles through set_isOn, so an active toggle being switched
 * applies the group's rules again, by way of AnyOn and m_AllowAllOff, and raises its event. Both
 * therefore walk a separate list rather than m_Members. Toggles add and remove themselves, and
 * AddMember ignores one that is already listed.
 */
#include "Scripts/EngineUI/Core/ToggleGroup.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineUI/Core/Toggle.h"
#include "Scripts/EngineUI/Core/UITexts.h"
#include "Scripts/EngineUI/EventSystem/UIText.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
void ToggleGroup::Reflect(calvex::ClassBuilder<ToggleGroup>& r)
{
    using calvex::FA::Private;
    r.Field("m_AllowAllOff", &ToggleGroup::m_AllowAllOff, Private).Attr<SerializeField>();
    // Not serialized: the list fills again as toggles are enabled and join.
    r.Field("m_Members", &ToggleGroup::m_Members, Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &ToggleGroup::Ctor);
    r.Property("allowAllOff", &ToggleGroup::get_allowAllOff, &ToggleGroup::set_allowAllOff);
    r.Method("TurnOthersOff", &ToggleGroup::TurnOthersOff);
    r.Method("AddMember", &ToggleGroup::AddMember);
    r.Method("RemoveMember", &ToggleGroup::RemoveMember);
    r.Method("AnyOn", &ToggleGroup::AnyOn);
    r.Method("TurnAllOff", &ToggleGroup::TurnAllOff);
}

void ToggleGroup::Ctor()
{
    m_AllowAllOff = false;
    m_Members = Members::New();
    UIComponentBase::Ctor();
}

// Compares the pointers themselves, so a destroyed toggle, whose reference equals nullptr, can
// still be found and removed.
int32_t ToggleGroup::IndexOf(const Ref<Toggle>& toggle)
{
    for (int32_t i = 0; i < m_Members->Count(); ++i)
        if (m_Members->At(i).Get() == toggle.Get())
            return i;
    return -1;
}

void ToggleGroup::TurnOthersOff(Ref<Toggle> toggle)
{
    if (toggle.IsNull() || IndexOf(toggle) < 0)
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"), kToggleNotInGroup,
                               ObjectText(toggle).c_str(), ObjectText(Ref<ToggleGroup>(this)).c_str());
    // A listener may change the members: walk a copy.
    const Ref<Members> members = Members::New();
    for (int32_t i = 0; i < m_Members->Count(); ++i)
        members->Add(m_Members->At(i));
    for (int32_t i = 0; i < members->Count(); ++i)
    {
        const Ref<Toggle>& other = members->At(i);
        // Entries that compare equal to nullptr, such as destroyed toggles, are skipped.
        if (other.Get() != toggle.Get() && other != nullptr)
            other->set_isOn(false);
    }
}

void ToggleGroup::AddMember(Ref<Toggle> toggle)
{
    if (IndexOf(toggle) < 0)
        m_Members->Add(toggle);
}

void ToggleGroup::RemoveMember(Ref<Toggle> toggle)
{
    const int32_t index = IndexOf(toggle);
    if (index >= 0)
        m_Members->RemoveAt(index);
}

bool ToggleGroup::AnyOn()
{
    for (int32_t i = 0; i < m_Members->Count(); ++i)
        if (m_Members->At(i) != nullptr && m_Members->At(i)->get_isOn())
            return true;
    return false;
}

Ref<ToggleGroup::Members> ToggleGroup::MembersOn()
{
    const Ref<Members> on = Members::New();
    for (int32_t i = 0; i < m_Members->Count(); ++i)
        if (m_Members->At(i) != nullptr && m_Members->At(i)->get_isOn())
            on->Add(m_Members->At(i));
    return on;
}

void ToggleGroup::TurnAllOff()
{
    const bool allowed = m_AllowAllOff;
    // Raised for the loop only: otherwise the last member to go off would find AnyOn false and
    // force itself back on. With A and B on, A could go off because B is still on, but B could
    // not.
    m_AllowAllOff = true;
    const Ref<Members> members = MembersOn();
    for (int32_t i = 0; i < members->Count(); ++i)
        members->At(i)->set_isOn(false);
    m_AllowAllOff = allowed;
}
} // namespace OrvelEngine::UI
