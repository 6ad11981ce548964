/*
 * Turns control activity into log lines in two ways. Toggle and slider changes arrive through
 * listeners that Start binds to this object, while the selection and the slider handle are polled
 * and compared with the last logged value. Start must run before the polling, since it finds the
 * controls and resets the remembered values.
 */
#include "ControlsDirector.h"
#include "FrameLog.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"

#include <cmath>

using calvex::Ref;

namespace UISample
{
namespace
{
// The result of Find is used directly, so an object with this name must exist when Start runs.
template <class T> Ref<T> Named(const char* name)
{
    return OrvelEngine::GameObject::Find(calvex::NewString(name))->GetComponent<T>();
}

// The frames whose scroll view the check reads: after the drag, mid over-stretch and sprung back.
bool IsScrollFrame(int32_t frame)
{
    return frame == 64 || frame == 75 || frame == 110;
}
} // namespace

void ControlsDirector::Reflect(calvex::ClassBuilder<ControlsDirector>& r)
{
    using calvex::FA::Private;
    // These references are looked up again in Start, so they are kept out of serialization.
    constexpr uint32_t kRuntime = Private | calvex::FA::NotSerialized;
    r.Field("m_T1", &ControlsDirector::m_T1, kRuntime);
    r.Field("m_T2", &ControlsDirector::m_T2, kRuntime);
    r.Field("m_T3", &ControlsDirector::m_T3, kRuntime);
    r.Field("m_Slider", &ControlsDirector::m_Slider, kRuntime);
    r.Field("m_Scroll", &ControlsDirector::m_Scroll, kRuntime);
    r.Field("m_LastSelection", &ControlsDirector::m_LastSelection, kRuntime);
    r.Method<&ControlsDirector::Start>("Start");
    r.Method<&ControlsDirector::Update>("Update");
    r.Method<&ControlsDirector::LateUpdate>("LateUpdate");
    r.Method("Say", &ControlsDirector::Say);
}

void ControlsDirector::Start()
{
    using OrvelEngine::UI::ToggleStateEvent;
    m_T1 = Named<OrvelEngine::UI::Toggle>("T1");
    m_T2 = Named<OrvelEngine::UI::Toggle>("T2");
    m_T3 = Named<OrvelEngine::UI::Toggle>("T3");
    m_Slider = Named<OrvelEngine::UI::Slider>("Slider");
    m_Scroll = Named<OrvelEngine::UI::ScrollRect>("Scroll");
    m_T1->get_onValueChanged()->AddListener(ToggleStateEvent::Callback::Bind<&ControlsDirector::OnT1>(this));
    m_T2->get_onValueChanged()->AddListener(ToggleStateEvent::Callback::Bind<&ControlsDirector::OnT2>(this));
    m_T3->get_onValueChanged()->AddListener(ToggleStateEvent::Callback::Bind<&ControlsDirector::OnT3>(this));
    m_Slider->get_onValueChanged()->AddListener(
        OrvelEngine::UI::SliderValueEvent::Callback::Bind<&ControlsDirector::OnSlider>(this));
    // A start value of -1 makes the first LateUpdate log the handle, unless it really rounds to
    // -1.
    m_HandleX = -1;
    // Makes the first Update that finds an event system log the selection even when it is null,
    // which would otherwise equal an empty m_LastSelection.
    m_SelectionLogged = false;
}

void ControlsDirector::Say(Ref<calvex::String> text)
{
    Write(text->ToUtf8());
}

void ControlsDirector::LogToggle(const char* name, bool on)
{
    Write(Format("%s %s", name, on ? "true" : "false"));
}

void ControlsDirector::OnSlider(float value)
{
    Write(Format("slider %g", value));
}

void ControlsDirector::Update()
{
    const Ref<OrvelEngine::UI::EventSystem> system = OrvelEngine::UI::EventSystem::get_primary();
    // Leaves the remembered state untouched, so the first selection is still logged once an event
    // system exists.
    if (system == nullptr)
        return;
    const Ref<OrvelEngine::GameObject> selection = system->get_currentSelection();
    // Compares object identity, not names: moving to another object with the same name logs again.
    if (m_SelectionLogged && selection.Get() == m_LastSelection.Get())
        return;
    m_SelectionLogged = true;
    m_LastSelection = selection;
    Write(selection == nullptr ? std::string("selection none")
                               : "selection " + selection->get_name()->ToUtf8());
}

void ControlsDirector::LateUpdate()
{
    const Ref<OrvelEngine::RectTransform> handle = m_Slider->get_handle();
    // Rounding to whole units hides smaller movements: 141.6 and 142.3 both give 142 and log once.
    const int32_t x = static_cast<int32_t>(std::lround(handle->get_position().x));
    if (x != m_HandleX)
    {
        m_HandleX = x;
        Write(Format("handle x %d", x));
    }
    // Comes after the handle check, so handle moves are logged on every frame and only the scroll
    // line is limited to the chosen frames.
    if (!IsScrollFrame(OrvelEngine::Time::get_frameCount()))
        return;
    const Ref<OrvelEngine::UI::Scrollbar> bar = m_Scroll->get_verticalScrollbar();
    Write(Format("content y %.2f, scroll position %.4f, Bar value %.4f, size %.4f",
                 m_Scroll->get_content()->get_anchoredPosition().y, m_Scroll->get_verticalScrollPosition(),
                 bar->get_value(), bar->get_size()));
}
} // namespace UISample
