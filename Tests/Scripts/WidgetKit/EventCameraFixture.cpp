/*
 * Supplies the event camera tests with a small UI scene, scripted input and a log of what the
 * camera reports. File-level variables hold the clock, touches, axes and event log, because the
 * camera reads its input and sends its notifications through statically bound functions. Frame
 * stores the new touches, advances the clock and runs the engine; the camera then polls the
 * touches, and its delegates and any receiver scripts append lines to the shared log. TakeEvents
 * hands that log to the test. SetUp resets all of this state, since it outlives a single test.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cstdio>
#include <string_view>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector2;
using WidgetKit::UICamera;

constexpr const char* kAssembly = "EventCameraTests.dll";

double s_Now = 0.0;
std::vector<EventCameraFixture::Finger> s_Touches;
float s_Vertical = 0.0f;
float s_Horizontal = 0.0f;
std::vector<std::string> s_Events;

double Now()
{
    return s_Now;
}

// A destroyed object is written as "null", so logging a notification about it does not read its
// name.
std::string NameOf(const Ref<GameObject>& object)
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object.Get())) ? object->get_name()->ToUtf8()
                                                                               : "null";
}

// The %g format drops trailing zeros, so 30.0 is logged as "30" and 0.5 as "0.5", which keeps
// expected strings short.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Logs every notification it receives by message name.
class EventReceiver : public OrvelEngine::MonoBehaviour
{
    // Handlers are registered by name, so a new one needs a line here as well as its method.
    CALVEX_CLASS(EventReceiver, OrvelEngine::MonoBehaviour)
    {
        r.Method("OnHover", &EventReceiver::OnHover);
        r.Method("OnPress", &EventReceiver::OnPress);
        r.Method("OnSelect", &EventReceiver::OnSelect);
        r.Method("OnClick", &EventReceiver::OnClick);
        r.Method("OnDoubleClick", &EventReceiver::OnDoubleClick);
        r.Method("OnLongPress", &EventReceiver::OnLongPress);
        r.Method("OnDragStart", &EventReceiver::OnDragStart);
        r.Method("OnDrag", &EventReceiver::OnDrag);
        r.Method("OnDragOver", &EventReceiver::OnDragOver);
        r.Method("OnDragOut", &EventReceiver::OnDragOut);
        r.Method("OnDragEnd", &EventReceiver::OnDragEnd);
        r.Method("OnDrop", &EventReceiver::OnDrop);
        r.Method("OnKey", &EventReceiver::OnKey);
        r.Method("OnTooltip", &EventReceiver::OnTooltip);
        r.Method(WidgetKit::kAnchorUpdateMessage, &EventReceiver::OnAnchorUpdate);
    }

public:
    void OnHover(bool state) { Log("OnHover", state ? "true" : "false"); }
    void OnPress(bool state) { Log("OnPress", state ? "true" : "false"); }
    void OnSelect(bool state) { Log("OnSelect", state ? "true" : "false"); }
    void OnClick() { Log("OnClick", ""); }
    void OnDoubleClick() { Log("OnDoubleClick", ""); }
    void OnLongPress() { Log("OnLongPress", ""); }
    void OnDragStart() { Log("OnDragStart", ""); }
    void OnDrag(Vector2 delta) { Log("OnDrag", Number(delta.x) + "," + Number(delta.y)); }
    void OnDragOver(Ref<GameObject> dragged) { Log("OnDragOver", NameOf(dragged)); }
    void OnDragOut(Ref<GameObject> dragged) { Log("OnDragOut", NameOf(dragged)); }
    void OnDragEnd() { Log("OnDragEnd", ""); }
    void OnDrop(Ref<GameObject> dragged) { Log("OnDrop", NameOf(dragged)); }
    void OnKey(int32_t key) { Log("OnKey", std::to_string(key)); }
    void OnTooltip(bool show) { Log("OnTooltip", show ? "true" : "false"); }
    void OnAnchorUpdate() { Log(WidgetKit::kAnchorUpdateMessage, ""); }

private:
    // Joins message, object and argument with single spaces, giving "OnPress Box true", and leaves
    // out the last space when there is no argument, as in "OnClick Box".
    void Log(const char* message, const std::string& argument)
    {
        s_Events.push_back(std::string(message) + " " + NameOf(get_gameObject()) +
                           (argument.empty() ? "" : " " + argument));
    }
};

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<EventReceiver>("", "EventReceiver");
}

void Add(std::string line)
{
    s_Events.push_back(std::move(line));
}

// The event kind is a template argument because a bound handler is a plain function with nowhere
// to keep it. Each kind thus gets a function of its own, and State<kHover> logs "hover Box true".
template <const char* Kind> void State(Ref<GameObject> object, bool state)
{
    Add(std::string(Kind) + " " + NameOf(object) + (state ? " true" : " false"));
}
template <const char* Kind> void Plain(Ref<GameObject> object)
{
    Add(std::string(Kind) + " " + NameOf(object));
}
template <const char* Kind> void Pair(Ref<GameObject> object, Ref<GameObject> other)
{
    Add(std::string(Kind) + " " + NameOf(object) + " " + NameOf(other));
}
void Drag(Ref<GameObject> object, Vector2 delta)
{
    Add("drag " + NameOf(object) + " " + Number(delta.x) + "," + Number(delta.y));
}
void Key(Ref<GameObject> object, int32_t key)
{
    Add("key " + NameOf(object) + " " + std::to_string(key));
}

// These are named arrays because C++ does not accept a string literal directly as a template
// argument of pointer type.
constexpr char kHover[] = "hover";
constexpr char kPress[] = "press";
constexpr char kSelect[] = "select";
constexpr char kTooltip[] = "tooltip";
constexpr char kClick[] = "click";
constexpr char kDoubleClick[] = "doubleclick";
constexpr char kDragStart[] = "dragstart";
constexpr char kDragEnd[] = "dragend";
constexpr char kDragOver[] = "dragover";
constexpr char kDragOut[] = "dragout";
constexpr char kDrop[] = "drop";

int32_t TouchCount()
{
    return static_cast<int32_t>(s_Touches.size());
}

// Builds a new touch object on each call, so nothing carries over from an earlier poll. The index
// must be below TouchCount, as it is not checked. A finger at (60, 0) becomes screen position
// (628, 320).
Ref<UICamera::Touch> TouchAt(int32_t index)
{
    const EventCameraFixture::Finger& finger = s_Touches[static_cast<size_t>(index)];
    Ref<UICamera::Touch> touch = calvex::New<UICamera::Touch>();
    touch->fingerId = finger.id;
    touch->phase = finger.phase;
    touch->position = Vector2{568.0f + finger.x, 320.0f + finger.y};
    touch->tapCount = finger.tapCount;
    return touch;
}

// An axis name other than the two known ones reads as zero, that is, as a stick at rest.
float Axis(Ref<calvex::String> name)
{
    const std::string text = name->ToUtf8();
    return text == WidgetKit::kVerticalAxisName
               ? s_Vertical
               : (text == WidgetKit::kHorizontalAxisName ? s_Horizontal : 0.0f);
}
} // namespace

void EventCameraFixture::SetUpTestSuite()
{
    KitSceneFixture::SetUpTestSuite();
    // GoogleTest calls this once for each suite built on the fixture, so the check keeps a second
    // suite in the same process from loading the assembly again.
    if (calvex::FindImage(kAssembly) == nullptr)
        calvex::LoadAssembly(calvex::AssemblyEntry{kAssembly, &RegisterAssembly});
}

void EventCameraFixture::SetUp()
{
    KitSceneFixture::SetUp();
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName, kAssembly});
    EnableScriptComponents();
    // Static camera state and the variables above survive from one test to the next, so they are
    // cleared before anything in the scene can read them.
    UICamera::ResetStaticState();
    s_Now = 0.0;
    s_Touches.clear();
    s_Vertical = s_Horizontal = 0.0f;
    s_Events.clear();
    // The clock source has to be in place, with the time at zero, before the reset and first
    // update, so that later frames measure their length from zero.
    SetElapsedTimeSource(&Now);
    m_Time->ResetTime(false);
    m_Time->Update();

    m_RootObject = Object("UI Root");
    m_RootObject->set_layer(5);
    AddKit<WidgetKit::UIRoot>(m_RootObject, "UIRoot");
    m_Panel = AddKit<WidgetKit::UIPanel>(m_RootObject, "UIPanel");
    Ref<GameObject> cameraObject = Object("Camera", m_RootObject);
    cameraObject->set_layer(5);
    m_Camera = cameraObject->AddComponent<OrvelEngine::Camera>();
    m_Camera->set_orthographic(true);
    m_Camera->set_orthographicSize(1.0f);
    m_Camera->set_nearClipPlane(-10.0f);
    m_Camera->set_farClipPlane(10.0f);
    // The mask has only bit 5 set, matching the layer given to the root, widgets and panels; an
    // object left on another layer would not be seen by this camera.
    m_Camera->set_cullingMask(1 << 5);
    m_EventCamera = AddKit<UICamera>(cameraObject, "UICamera");

    UICamera::touchCountQuery = UICamera::TouchCountQuery::Bind<&TouchCount>();
    UICamera::touchQuery = UICamera::TouchQuery::Bind<&TouchAt>();
    UICamera::axisQuery = UICamera::AxisQuery::Bind<&Axis>();
    UICamera::onHover = UICamera::StateHandler::Bind<&State<kHover>>();
    UICamera::onPress = UICamera::StateHandler::Bind<&State<kPress>>();
    UICamera::onSelect = UICamera::StateHandler::Bind<&State<kSelect>>();
    UICamera::onTooltip = UICamera::StateHandler::Bind<&State<kTooltip>>();
    UICamera::onClick = UICamera::ObjectHandler::Bind<&Plain<kClick>>();
    UICamera::onDoubleClick = UICamera::ObjectHandler::Bind<&Plain<kDoubleClick>>();
    UICamera::onDragStart = UICamera::ObjectHandler::Bind<&Plain<kDragStart>>();
    UICamera::onDragEnd = UICamera::ObjectHandler::Bind<&Plain<kDragEnd>>();
    UICamera::onDragOver = UICamera::ObjectPairHandler::Bind<&Pair<kDragOver>>();
    UICamera::onDragOut = UICamera::ObjectPairHandler::Bind<&Pair<kDragOut>>();
    UICamera::onDrop = UICamera::ObjectPairHandler::Bind<&Pair<kDrop>>();
    UICamera::onDrag = UICamera::VectorHandler::Bind<&Drag>();
    // The leading :: is needed because, inside this class, plain Key means the fixture's own
    // member function.
    UICamera::onKey = UICamera::KeyHandler::Bind<&::Key>();
    // The first frame starts everything: the root scales the UI, the camera finds its fall-through.
    Frame();
    // Drops whatever the first frame logged, so a test's log starts with its own actions.
    s_Events.clear();
}

void EventCameraFixture::TearDown()
{
    UICamera::ResetStaticState();
    // The source points at this file's clock, so it is removed before the base fixture takes the
    // scene down.
    SetElapsedTimeSource(nullptr);
    KitSceneFixture::TearDown();
}

// Without a panel the widget goes under the root object, which carries m_Panel.
Ref<WidgetKit::UIWidget> EventCameraFixture::Widget(const char* name, float x, float y, int32_t width,
                                                    int32_t height, int32_t depth,
                                                    const Ref<WidgetKit::UIPanel>& panel)
{
    Ref<GameObject> object = Object(name, panel.IsNull() ? m_RootObject : panel->get_gameObject());
    object->set_layer(5);
    object->get_transform()->set_localPosition(OrvelEngine::Vector3{x, y, 0.0f});
    Ref<WidgetKit::UIWidget> widget = AddKit<WidgetKit::UIWidget>(object, "UIWidget");
    widget->SetSize(width, height);
    widget->SetDepth(depth);
    // The collider is added after the size is set, so the widget already has its final dimensions
    // at that point.
    WidgetKit::WidgetTools::AddHitCollider(object);
    return widget;
}

Ref<WidgetKit::UIPanel> EventCameraFixture::Panel(const char* name, int32_t depth)
{
    Ref<GameObject> object = Object(name, m_RootObject);
    object->set_layer(5);
    Ref<WidgetKit::UIPanel> panel = AddKit<WidgetKit::UIPanel>(object, "UIPanel");
    panel->SetDepth(depth);
    return panel;
}

void EventCameraFixture::Receive(const Ref<GameObject>& object)
{
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    // The class name and assembly have to match what RegisterAssembly registered, since the script
    // finds its class through them.
    script->Init("", "EventReceiver", "", kAssembly, false);
    script->AfterLoad(4);
    AddScript(*static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(object.Get())), script);
}

// Touches last for one frame only: a finger missing from the next call is simply absent, and no
// ended phase is made up for it. Tests pass that phase themselves.
void EventCameraFixture::Frame(std::vector<Finger> touches, double seconds)
{
    s_Touches = std::move(touches);
    s_Now += seconds;
    // The time is updated after the clock moves and before the frame runs, so scripts see a delta
    // equal to the seconds passed in.
    m_Time->Update();
    RunFrame(seconds);
    // Input moves on only after the frame has run; doing it earlier would age key and mouse
    // changes before the camera had read them.
    m_Input->NewFrame();
}

void EventCameraFixture::Key(int32_t code, bool down)
{
    m_Input->SetKeyState(code, down);
}

void EventCameraFixture::SetMouse(float x, float y, bool button0)
{
    m_Input->SetMousePosition(Vector2f(568.0f + x, 320.0f + y));
    m_Input->SetKeyState(323, button0);
}

void EventCameraFixture::SetAxes(float vertical, float horizontal)
{
    s_Vertical = vertical;
    s_Horizontal = horizontal;
}

const calvex::ClassInfo* EventCameraFixture::ReceiverClass()
{
    return calvex::ClassOf<EventReceiver>();
}

// Swapping empties the shared log while returning it, so each call gives only the events since the
// previous one.
std::vector<std::string> EventCameraFixture::TakeEvents()
{
    std::vector<std::string> events;
    events.swap(s_Events);
    return events;
}
