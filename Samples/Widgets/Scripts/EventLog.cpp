/*
 * Records what the event camera reports during a session. Start prepares the UI and subscribes one
 * handler to each delegate listed in Subscribe; the handlers turn their arguments into text and
 * pass it to Log. Log stamps the engine's own frame count, while m_StartFrame serves Update's
 * timing, so the stamps don't start from 0 with the scene. OnDestroy must undo the subscriptions,
 * because the delegates are static and outlive the component. TouchReceiver adds the messages its
 * object receives through the same static Log.
 */
#include "EventLog.h"
#include "SessionLog.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cstdio>
#include <string_view>

using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::UICamera;

namespace Widgets
{
namespace
{
// Asks Object::Exists and not just whether the reference is set, so handlers can pass on whatever
// object they are given; one that fails the test logs as "none".
std::string NameOf(const Ref<GameObject>& object)
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object.Get())) ? object->get_name()->ToUtf8()
                                                                               : "none";
}

// Up to six significant digits without trailing zeros: 12.5 stays "12.5" and 3 becomes "3".
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

const char* YesNo(bool value)
{
    return value ? "true" : "false";
}

const char* SchemeName()
{
    // There is no default label, so a compiler can warn when a scheme has no case. A value outside
    // the three reaches the "?" below.
    switch (UICamera::currentScheme)
    {
    case UICamera::ControlScheme::Mouse:
        return "Mouse";
    case UICamera::ControlScheme::Touch:
        return "Touch";
    case UICamera::ControlScheme::Controller:
        return "Controller";
    }
    return "?";
}

// Adds or removes one bound handler of the log on a static delegate.
template <class D> void Hook(D& slot, const D& handler, bool on)
{
    // Both calls return the resulting delegate, so the slot must be assigned in either direction.
    // Combine starts from the slot's present value, which keeps handlers that others have added.
    slot = on ? D::Combine(slot, handler) : D::Remove(slot, handler);
}
} // namespace

void EventLog::Log(const std::string& line)
{
    WriteSessionLine("events", OrvelEngine::Time::get_frameCount(), line);
}

void EventLog::Ctor()
{
    level = 0.0f;
    // Both frame settings start at 0, which matches the frame Start runs in, so a scene has to set
    // later ones for the session to have any length.
    singleTouchFrame = 0;
    lastFrame = 0;
    nextScene = calvex::NewString(std::string_view("Created"));
    m_StartFrame = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void EventLog::Start()
{
    // The platform's start-up defaults leave touches only: the session's keys need the keyboard back.
    Ref<UICamera> camera = UICamera::GetEventHandler();
    if (!camera.IsNull())
        camera->useKeyboard = true;
    // Every widget of the UI takes taps.
    for (int32_t r = 0; r < WidgetKit::UIRoot::RootCount(); ++r)
    {
        // Passing true takes in inactive widgets too, so those that are shown later can be hit as
        // well.
        auto all = WidgetKit::UIRoot::RootAt(r)->GetComponentsInChildren<WidgetKit::UIWidget>(true);
        for (uint32_t i = 0; !all.IsNull() && i < all->Length(); ++i)
            WidgetKit::WidgetTools::AddHitCollider((*all)[i]->get_gameObject());
    }
    // Subscribing after the set-up means the handlers hear nothing from the work above.
    Subscribe(true);
    m_StartFrame = OrvelEngine::Time::get_frameCount();
    Log("session starts");
}

void EventLog::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount() - m_StartFrame;
    // Placed before the test of lastFrame, whose early return would skip it on every other frame.
    if (frame == singleTouchFrame)
    {
        Ref<UICamera> camera = UICamera::GetEventHandler();
        if (!camera.IsNull())
            camera->allowMultiTouch = false;
        Log("multi-touch off");
    }
    if (frame != lastFrame)
        return;
    Ref<GameObject> badge = GameObject::Find(calvex::NewString(std::string_view("Level Badge")));
    Ref<WidgetKit::UIWidget> widget = OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(badge.Get()))
                                          ? badge->GetComponent<WidgetKit::UIWidget>()
                                          : Ref<WidgetKit::UIWidget>();
    // A missing badge logs as "binding none depth none"; a badge without a widget logs its name
    // with "depth none".
    Log("binding " + NameOf(badge) + " depth " + (widget.IsNull() ? "none" : std::to_string(widget->depth)));
    OrvelEngine::Application::LoadScene(nextScene);
}

void EventLog::OnDestroy()
{
    // Without this the static delegates would keep handlers bound to a destroyed component and go
    // on calling them in the next scene.
    Subscribe(false);
}

// One list serves both directions, so whatever is added at Start is removed at the end. Removal
// builds each binding afresh from the same object and method, and relies on it matching the one
// added. The handler type has to fit the method's parameters: StateHandler for an object and a
// bool, ObjectPairHandler for two objects. A new event needs one line here.
void EventLog::Subscribe(bool on)
{
    using Self = EventLog;
    Hook(UICamera::onHover, UICamera::StateHandler::Bind<&Self::SeeHover>(this), on);
    Hook(UICamera::onPress, UICamera::StateHandler::Bind<&Self::SeePress>(this), on);
    Hook(UICamera::onSelect, UICamera::StateHandler::Bind<&Self::SeeSelect>(this), on);
    Hook(UICamera::onClick, UICamera::ObjectHandler::Bind<&Self::SeeClick>(this), on);
    Hook(UICamera::onDoubleClick, UICamera::ObjectHandler::Bind<&Self::SeeDoubleClick>(this), on);
    Hook(UICamera::onDragStart, UICamera::ObjectHandler::Bind<&Self::SeeDragStart>(this), on);
    Hook(UICamera::onDrag, UICamera::VectorHandler::Bind<&Self::SeeDrag>(this), on);
    Hook(UICamera::onDragOver, UICamera::ObjectPairHandler::Bind<&Self::SeeDragOver>(this), on);
    Hook(UICamera::onDragOut, UICamera::ObjectPairHandler::Bind<&Self::SeeDragOut>(this), on);
    Hook(UICamera::onDragEnd, UICamera::ObjectHandler::Bind<&Self::SeeDragEnd>(this), on);
    Hook(UICamera::onDrop, UICamera::ObjectPairHandler::Bind<&Self::SeeDrop>(this), on);
    Hook(UICamera::onKey, UICamera::KeyHandler::Bind<&Self::SeeKey>(this), on);
    Hook(UICamera::onScroll, UICamera::FloatHandler::Bind<&Self::SeeScroll>(this), on);
    Hook(UICamera::onTooltip, UICamera::StateHandler::Bind<&Self::SeeTooltip>(this), on);
}

void EventLog::SeeHover(Ref<GameObject> object, bool state)
{
    Log("hover " + NameOf(object) + " " + YesNo(state));
}

void EventLog::SeePress(Ref<GameObject> object, bool state)
{
    // The finger, scheme and key aren't passed to the handler. They are read from the camera's
    // statics during the call, so this text has to be built at once and not later.
    Log("press " + NameOf(object) + " " + YesNo(state) + " finger " +
        std::to_string(UICamera::currentTouchID) + " " + SchemeName() + " key " +
        std::to_string(UICamera::currentKey));
}

void EventLog::SeeSelect(Ref<GameObject> object, bool state)
{
    Log("select " + NameOf(object) + " " + YesNo(state));
}

void EventLog::SeeClick(Ref<GameObject> object)
{
    Log("click " + NameOf(object));
}

void EventLog::SeeDoubleClick(Ref<GameObject> object)
{
    Log("double-click " + NameOf(object));
}

void EventLog::SeeDragStart(Ref<GameObject> object)
{
    Log("drag start " + NameOf(object));
}

void EventLog::SeeDrag(Ref<GameObject> object, OrvelEngine::Vector2 delta)
{
    Log("drag " + NameOf(object) + " " + Number(delta.x) + "," + Number(delta.y));
}

void EventLog::SeeDragOver(Ref<GameObject> object, Ref<GameObject> dragged)
{
    // The object that received the event comes first and the dragged one second, the same order as
    // in the drag out and drop lines.
    Log("drag over " + NameOf(object) + " " + NameOf(dragged));
}

void EventLog::SeeDragOut(Ref<GameObject> object, Ref<GameObject> dragged)
{
    Log("drag out " + NameOf(object) + " " + NameOf(dragged));
}

void EventLog::SeeDragEnd(Ref<GameObject> object)
{
    Log("drag end " + NameOf(object));
}

void EventLog::SeeDrop(Ref<GameObject> object, Ref<GameObject> dragged)
{
    Log("drop " + NameOf(object) + " " + NameOf(dragged));
}

void EventLog::SeeKey(Ref<GameObject> object, int32_t key)
{
    // Logs the key passed in beside the camera's currentKey, so a difference between the two shows
    // in the line.
    Log("key " + NameOf(object) + " " + std::to_string(key) + " current " +
        std::to_string(UICamera::currentKey));
}

void EventLog::SeeScroll(Ref<GameObject> object, float value)
{
    Log("scroll " + NameOf(object) + " " + Number(value));
}

void EventLog::SeeTooltip(Ref<GameObject> object, bool state)
{
    Log("tooltip " + NameOf(object) + " " + YesNo(state));
}

// The See handlers aren't registered here: they are bound straight from their member pointers in
// Subscribe, not found by name.
void EventLog::Reflect(calvex::ClassBuilder<EventLog>& r)
{
    using calvex::FA::Public;
    r.Field("level", &EventLog::level, Public);
    r.Field("singleTouchFrame", &EventLog::singleTouchFrame, Public);
    r.Field("lastFrame", &EventLog::lastFrame, Public);
    r.Field("nextScene", &EventLog::nextScene, Public);
    r.Field("m_StartFrame", &EventLog::m_StartFrame, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &EventLog::Ctor);
    r.Method("Start", &EventLog::Start);
    r.Method("Update", &EventLog::Update);
    r.Method("OnDestroy", &EventLog::OnDestroy);
}

void TouchReceiver::OnPress(bool pressed)
{
    // The word "message" tells this line from the delegate's own "press" line, since one press can
    // produce both.
    EventLog::Log("message OnPress " + NameOf(get_gameObject()) + " " + YesNo(pressed));
}

void TouchReceiver::OnClick()
{
    EventLog::Log("message OnClick " + NameOf(get_gameObject()));
}

void TouchReceiver::OnLongPress()
{
    EventLog::Log("message OnLongPress " + NameOf(get_gameObject()));
}

void TouchReceiver::Reflect(calvex::ClassBuilder<TouchReceiver>& r)
{
    r.Method("OnPress", &TouchReceiver::OnPress);
    r.Method("OnClick", &TouchReceiver::OnClick);
    r.Method("OnLongPress", &TouchReceiver::OnLongPress);
}
} // namespace Widgets
