/*
 * Holds a toggle's on/off value and keeps its check graphic, listeners and group in step with it.
 * Clicks and submits go through Flip to Set, which stores the value, lets the group's rules
 * correct it or turn the others off, then fades the graphic and raises the event last. JoinGroup
 * handles membership when the group changes and on enable and disable. Set depends on that order,
 * since TurnOthersOff raises an error for a toggle that has not joined.
 */
#include "Scripts/EngineUI/Core/Toggle.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineUI/Core/ToggleGroup.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
void ToggleStateEvent::Reflect(calvex::ClassBuilder<ToggleStateEvent>& r)
{
    r.Method(".ctor", &ToggleStateEvent::Ctor);
}

void Toggle::Reflect(calvex::ClassBuilder<Toggle>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<IPointerClickedHandler>();
    r.Implements<ISubmittedHandler>();
    r.Implements<ICanvasElement>();
    RequireComponent<RectTransform>(r);
    r.Field("m_GraphicTransition", &Toggle::m_GraphicTransition, Private).Attr<SerializeField>();
    r.Field("m_CheckGraphic", &Toggle::m_CheckGraphic, Private).Attr<SerializeField>();
    r.Field("m_Group", &Toggle::m_Group, Private).Attr<SerializeField>();
    r.Field("m_OnValueChanged", &Toggle::m_OnValueChanged, Private).Attr<SerializeField>();
    r.Field("m_IsOn", &Toggle::m_IsOn, Private).Attr<SerializeField>();
    calvex::FormerName(r, "m_IsActive");
    r.Method(".ctor", &Toggle::Ctor);
    r.Property("group", &Toggle::get_group, &Toggle::set_group);
    r.Property("isOn", &Toggle::get_isOn, &Toggle::set_isOn);
    r.Property("onValueChanged", &Toggle::get_onValueChanged);
    r.Method("Set", &Toggle::Set);
    r.Method("Rebuild", &Toggle::Rebuild, kVirtual);
    r.Method("LayoutComplete", &Toggle::LayoutComplete, kVirtual);
    r.Method("GraphicUpdateComplete", &Toggle::GraphicUpdateComplete, kVirtual);
    r.Method("OnPointerClicked", &Toggle::OnPointerClicked, kVirtual);
    r.Method("OnSubmitted", &Toggle::OnSubmitted, kVirtual);
}

void Toggle::Ctor()
{
    m_GraphicTransition = ToggleTransition::Fade;
    m_OnValueChanged = calvex::New<ToggleStateEvent>();
    m_IsOn = false;
    Selectable::Ctor();
}

// Joining stores the group: storing it first would leave the toggle a member of the old group and never
// turn the new group's other members off.
void Toggle::set_group(Ref<ToggleGroup> value)
{
    JoinGroup(value, true);
    ShowState(true);
}

void Toggle::Set(bool value, bool sendCallback)
{
    if (m_IsOn == value)
        return;
    // Stored before the group is asked, because AnyOn reads it. With A on and B set to true, A's
    // own Set(false) finds B on and so may stay off; A's event fires before B's.
    m_IsOn = value;
    if (m_Group != nullptr && IsActive())
    {
        // When the only member that is on is set to false and all off is not allowed, AnyOn is
        // false, so the value returns to true; the others are already off and ignore the call.
        if (m_IsOn || (!m_Group->AnyOn() && !m_Group->get_allowAllOff()))
        {
            m_IsOn = true;
            m_Group->TurnOthersOff(Ref<Toggle>(this));
        }
    }
    ShowState(m_GraphicTransition == ToggleTransition::None);
    if (sendCallback && !m_OnValueChanged.IsNull())
        m_OnValueChanged->Invoke(m_IsOn);
}

void Toggle::ShowState(bool instant)
{
    if (m_CheckGraphic == nullptr)
        return;
    m_CheckGraphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::Flip()
{
    if (IsActive() && CanInteract())
        set_isOn(!m_IsOn);
}

void Toggle::OnPointerClicked(Ref<PointerEventRecord> record)
{
    if (record->pressedButton == PointerButton::Left)
        Flip();
}

void Toggle::OnSubmitted(Ref<SystemEventRecord>)
{
    Flip();
}

void Toggle::JoinGroup(const Ref<ToggleGroup>& newGroup, bool setMemberValue)
{
    // A copy, because m_Group may be overwritten below while the last test still needs the earlier
    // group.
    const Ref<ToggleGroup> oldGroup = m_Group;
    if (oldGroup != nullptr)
        oldGroup->RemoveMember(Ref<Toggle>(this));
    if (setMemberValue)
        m_Group = newGroup;
    if (m_Group != nullptr && IsActive())
        m_Group->AddMember(Ref<Toggle>(this));
    // Only a change of group turns the others off; OnEnable passes the stored group and so merely
    // rejoins.
    if (newGroup != nullptr && newGroup.Get() != oldGroup.Get() && m_IsOn && IsActive())
        m_Group->TurnOthersOff(Ref<Toggle>(this));
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    JoinGroup(m_Group, false);
    ShowState(true);
}

void Toggle::OnDisable()
{
    // m_Group is kept so that OnEnable can rejoin. IsActive() must already be false here, or
    // JoinGroup would add the toggle straight back.
    JoinGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start()
{
    Selectable::Start();
    ShowState(true);
}

void Toggle::OnDidApplyAnimationProperties()
{
    if (m_CheckGraphic != nullptr)
    {
        // Only an alpha close to 0 counts as hidden: a graphic at 0.3 is shown.
        const bool shown = !Mathf::Approximately(m_CheckGraphic->get_canvasRenderer()->GetColor().a, 0.0f);
        if (shown != m_IsOn)
        {
            // Deliberately the whole set sequence with the negation of what is shown: the toggle puts its
            // own state back over the animation, with the group rules, the fade and the event.
            m_IsOn = shown;
            // Set ignores an equal value, hence the assignment first. For an on toggle at alpha 0,
            // shown is false, m_IsOn becomes false and Set(true) runs in full.
            Set(!shown, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}
} // namespace OrvelEngine::UI
