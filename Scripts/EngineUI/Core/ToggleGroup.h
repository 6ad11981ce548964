#pragma once

#include "Scripts/EngineUI/Core/UIComponentBase.h"

// Links toggles so that at most one is on, and, unless it allows all off, keeps one on. Only active
// toggles are members, in the order they joined. TurnOthersOff with a toggle that is not a member raises
// an argument error.
namespace OrvelEngine::UI
{
class Toggle;

class ToggleGroup : public UIComponentBase
{
    CALVEX_CLASS(ToggleGroup, UIComponentBase);

public:
    using Members = calvex::List<calvex::Ref<Toggle>>;

    void Ctor();

    bool get_allowAllOff() { return m_AllowAllOff; }
    void set_allowAllOff(bool value) { m_AllowAllOff = value; }
    void TurnOthersOff(calvex::Ref<Toggle> toggle);
    void AddMember(calvex::Ref<Toggle> toggle);
    void RemoveMember(calvex::Ref<Toggle> toggle);
    bool AnyOn();
    // The members that are on, in member order.
    calvex::Ref<Members> MembersOn();
    // Every member off, even where all off is not allowed; the setting is left as it was.
    void TurnAllOff();
    const calvex::Ref<Members>& get_members() { return m_Members; }

    bool m_AllowAllOff;
    calvex::Ref<Members> m_Members;

private:
    int32_t IndexOf(const calvex::Ref<Toggle>& toggle);
};
} // namespace OrvelEngine::UI
