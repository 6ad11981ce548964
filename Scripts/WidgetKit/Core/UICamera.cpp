/*
 * Keeps the pointer records that event cameras share, sends notifications to objects and runs the
 * camera's life cycle. EnsureStaticState makes the shared records once; Awake picks the input
 * kinds and the starting position, and Start prepares the engine camera and the fall-through
 * object. On a camera that handles events, Update runs the touch or mouse pass, custom input and
 * selection, then scrolling and the tooltip, with the static current set meanwhile. Notifications
 * call a static handler first and then go through Notify as a message to the target. LateUpdate
 * compares the screen size and announces a change.
 */
#include "Scripts/WidgetKit/Core/UICamera.h"

#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetDebug.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <iterator>
#include <string_view>

using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Input;
using OrvelEngine::Vector2;

// The event camera's records, notifications, tooltip and life cycle; the
// pointer passes, the hit test and the selection have files of their own.
namespace WidgetKit
{
namespace
{
Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

float EngineAxis(Ref<calvex::String> name)
{
    return Input::GetAxis(name);
}
} // namespace

void UICamera::PointerState::Reflect(calvex::ClassBuilder<PointerState>& r)
{
    using calvex::FA::Public;
    r.Field("pos", &PointerState::pos, Public);
    r.Field("lastPos", &PointerState::lastPos, Public);
    r.Field("delta", &PointerState::delta, Public);
    r.Field("totalDelta", &PointerState::totalDelta, Public);
    r.Field("pressedCam", &PointerState::pressedCam, Public);
    r.Field("last", &PointerState::last, Public);
    r.Field("current", &PointerState::current, Public);
    r.Field("pressed", &PointerState::pressed, Public);
    r.Field("dragged", &PointerState::dragged, Public);
    r.Field("pressTime", &PointerState::pressTime, Public);
    r.Field("clickTime", &PointerState::clickTime, Public);
    r.Field("clickNotification", &PointerState::clickNotification, Public);
    r.Field("touchBegan", &PointerState::touchBegan, Public);
    r.Field("pressStarted", &PointerState::pressStarted, Public);
    r.Field("dragStarted", &PointerState::dragStarted, Public);
    r.Method(".ctor", &PointerState::Ctor);
    r.Method("GetTimeSincePress", &PointerState::GetTimeSincePress);
    r.Method("IsOverUI", &PointerState::IsOverUI);
}

void UICamera::PointerState::Ctor()
{
    clickNotification = ClickNotification::Always;
    touchBegan = true;
}

float UICamera::PointerState::GetTimeSincePress()
{
    // Both times have to come from UnscaledClock, as the press time set in GetPointer does; a
    // scaled time would give a meaningless difference.
    return UnscaledClock::GetTime() - pressTime;
}

bool UICamera::PointerState::IsOverUI()
{
    // The fall-through object is left out explicitly, because it may be the UI root's own object
    // and would then pass the UIRoot test.
    return Exists(current.Get()) && !Same(current, fallThrough) &&
           !WidgetTools::FindUpward<UIRoot>(current).IsNull();
}

void UICamera::Touch::Reflect(calvex::ClassBuilder<Touch>& r)
{
    using calvex::FA::Public;
    r.Field("fingerId", &Touch::fingerId, Public);
    r.Field("phase", &Touch::phase, Public);
    r.Field("position", &Touch::position, Public);
    r.Field("tapCount", &Touch::tapCount, Public);
}

void UICamera::Reflect(calvex::ClassBuilder<UICamera>& r)
{
    // Scenes store the settings; the rest is state the camera keeps while it runs.
    constexpr uint16_t kStored = calvex::FA::Public;
    constexpr uint16_t kState = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("eventType", &UICamera::eventType, kStored);
    r.Field("hitsGoToColliders", &UICamera::hitsGoToColliders, kStored);
    r.Field("receiverMask", &UICamera::receiverMask, kStored);
    r.Field("debug", &UICamera::debug, kStored);
    r.Field("useMouse", &UICamera::useMouse, kStored);
    r.Field("useTouch", &UICamera::useTouch, kStored);
    r.Field("allowMultiTouch", &UICamera::allowMultiTouch, kStored);
    r.Field("useKeyboard", &UICamera::useKeyboard, kStored);
    r.Field("useController", &UICamera::useController, kStored);
    r.Field("stickyTooltip", &UICamera::stickyTooltip, kStored);
    r.Field("tooltipDelay", &UICamera::tooltipDelay, kStored);
    r.Field("longPressTooltip", &UICamera::longPressTooltip, kStored);
    r.Field("mouseDragThreshold", &UICamera::mouseDragThreshold, kStored);
    r.Field("mouseClickThreshold", &UICamera::mouseClickThreshold, kStored);
    r.Field("touchDragThreshold", &UICamera::touchDragThreshold, kStored);
    r.Field("touchClickThreshold", &UICamera::touchClickThreshold, kStored);
    r.Field("rayDistance", &UICamera::rayDistance, kStored);
    r.Field("scrollAxisName", &UICamera::scrollAxisName, kStored);
    r.Field("verticalAxisName", &UICamera::verticalAxisName, kStored);
    r.Field("horizontalAxisName", &UICamera::horizontalAxisName, kStored);
    r.Field("reservedFlag", &UICamera::reservedFlag, kStored);
    r.Field("submitKey0", &UICamera::submitKey0, kStored);
    r.Field("submitKey1", &UICamera::submitKey1, kStored);
    r.Field("cancelKey0", &UICamera::cancelKey0, kStored);
    r.Field("cancelKey1", &UICamera::cancelKey1, kStored);
    r.Field("tooltipTarget", &UICamera::tooltipTarget, kState);
    r.Field("cachedCamera", &UICamera::cachedCamera, kState);
    r.Field("tooltipTime", &UICamera::tooltipTime, kState);
    r.Field("nextRaycastTime", &UICamera::nextRaycastTime, kState);
    r.StaticField("current", &UICamera::current, calvex::FA::Public);
    r.StaticField("currentCamera", &UICamera::currentCamera, calvex::FA::Public);
    r.StaticField("currentScheme", &UICamera::currentScheme, calvex::FA::Public);
    r.StaticField("currentTouchID", &UICamera::currentTouchID, calvex::FA::Public);
    r.StaticField("currentKey", &UICamera::currentKey, calvex::FA::Public);
    r.StaticField("currentTouch", &UICamera::currentTouch, calvex::FA::Public);
    r.StaticField("lastEventPosition", &UICamera::lastEventPosition, calvex::FA::Public);
    r.StaticField("hoveredObject", &UICamera::hoveredObject, calvex::FA::Public);
    r.StaticField("lastWorldPosition", &UICamera::lastWorldPosition, calvex::FA::Public);
    r.StaticField("fallThrough", &UICamera::fallThrough, calvex::FA::Public);
    r.StaticField("isDragging", &UICamera::isDragging, calvex::FA::Public);
    r.StaticField("showTooltips", &UICamera::showTooltips, calvex::FA::Public);
    r.StaticField("inputHasFocus", &UICamera::inputHasFocus, calvex::FA::Public);
    r.StaticField("eventCameras", &UICamera::eventCameras, calvex::FA::Public);
    r.StaticField("activeTouches", &UICamera::activeTouches, calvex::FA::Public);
    r.Method(".ctor", &UICamera::Ctor);
    r.Method("Notify", &UICamera::Notify);
    r.Method("GetMousePointer", &UICamera::GetMousePointer);
    r.Method("GetPointer", &UICamera::GetPointer);
    r.Method("RemovePointer", &UICamera::RemovePointer);
    r.Method("ShowTooltip", &UICamera::ShowTooltip);
    r.Method("ProcessTouches", &UICamera::ProcessTouches);
    r.Method("ProcessMouse", &UICamera::ProcessMouse);
    r.Method("ProcessFakeTouches", &UICamera::ProcessFakeTouches);
    r.Method("ProcessPointer", &UICamera::ProcessPointer);
    r.Method("Raycast", &UICamera::Raycast);
    r.Method("GetEventHandler", &UICamera::GetEventHandler);
    r.Method("HandlesEvents", &UICamera::HandlesEvents);
    r.Method("GetMainCamera", &UICamera::GetMainCamera);
    r.Method("GetCachedCamera", &UICamera::GetCachedCamera);
    r.Method("FindCameraForLayer", &UICamera::FindCameraForLayer);
    r.Method("IsOverUI", &UICamera::IsOverUI);
    r.Method("GetSelectedObject", &UICamera::GetSelectedObject);
    r.Method("SetSelectedObject", &UICamera::SetSelectedObject);
    r.Method("IsHighlighted", &UICamera::IsHighlighted);
    r.Method("IsPressed", &UICamera::IsPressed);
    r.Method("CountInputSources", &UICamera::CountInputSources);
    r.Method("GetDragCount", &UICamera::GetDragCount);
    r.Method("ProcessKeysAndController", &UICamera::ProcessKeysAndController);
    r.Method<&UICamera::Awake>("Awake");
    r.Method<&UICamera::OnEnable>("OnEnable");
    r.Method<&UICamera::OnDisable>("OnDisable");
    r.Method<&UICamera::Start>("Start");
    r.Method<&UICamera::Update>("Update");
    r.Method<&UICamera::LateUpdate>("LateUpdate");
}

void UICamera::Ctor()
{
    eventType = EventType::UI3D;
    hitsGoToColliders = false;
    // A mask of -1 has all bits set, so no layer is left out.
    receiverMask = OrvelEngine::LayerMask{-1};
    debug = false;
    useMouse = true;
    useTouch = true;
    allowMultiTouch = true;
    useKeyboard = true;
    useController = true;
    stickyTooltip = true;
    tooltipDelay = 1.0f;
    longPressTooltip = false;
    mouseDragThreshold = 4.0f;
    mouseClickThreshold = 10.0f;
    touchDragThreshold = 40.0f;
    touchClickThreshold = 40.0f;
    rayDistance = -1.0f;
    scrollAxisName = Text(kScrollAxisName);
    verticalAxisName = Text(kVerticalAxisName);
    horizontalAxisName = Text(kHorizontalAxisName);
    reservedFlag = true;
    submitKey0 = 13;
    submitKey1 = 330;
    cancelKey0 = 27;
    cancelKey1 = 331;
    tooltipTime = 0.0f;
    nextRaycastTime = 0.0f;
    OrvelEngine::MonoBehaviour::Ctor();
    // Constructing a camera also makes the shared records if they are missing, so its later
    // methods can use them.
    EnsureStaticState();
}

// The cast is unchecked, so only engine objects or null may be passed. The engine's own test is
// used because a reference can outlive the object it names.
bool UICamera::Exists(const calvex::MObject* object)
{
    return OrvelEngine::Object::Exists(
        Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(const_cast<calvex::MObject*>(object))));
}

// Two absent objects count as the same, even if one reference is null and the other names a
// destroyed object. An absent and an existing one always differ.
bool UICamera::Same(const Ref<GameObject>& a, const Ref<GameObject>& b)
{
    const bool hasA = Exists(a.Get());
    const bool hasB = Exists(b.Get());
    return hasA == hasB && (!hasA || a.Get() == b.Get());
}

void UICamera::EnsureStaticState()
{
    // Made on first use: tests and native callers reach the records before any camera exists.
    if (!mousePointers.IsNull())
        return;
    // This array doubles as the sign that the whole set exists, so anything added to the set
    // belongs below the check above.
    mousePointers = calvex::Array<Ref<PointerState>>::New(3);
    for (uint32_t i = 0; i < 3; ++i)
        (*mousePointers)[i] = calvex::New<PointerState>();
    controllerPointer = calvex::New<PointerState>();
    // These two lists run in parallel: the record at an index belongs to the id at the same index.
    // GetPointer and RemovePointer change both together.
    activeTouches = calvex::List<Ref<PointerState>>::New();
    activeTouchIds = calvex::List<int32_t>::New();
    eventCameras = calvex::New<BufferList<Ref<UICamera>>>();
    hitList = calvex::New<BufferList<HitEntry>>();
    // Input is read through these replaceable queries, and Update checks that a query is set
    // before calling it.
    keyDownQuery = KeyQuery::Bind<&Input::GetKeyDown>();
    keyUpQuery = KeyQuery::Bind<&Input::GetKeyUp>();
    keyHeldQuery = KeyQuery::Bind<&Input::GetKey>();
    axisQuery = AxisQuery::Bind<&EngineAxis>();
}

void UICamera::ResetStaticState()
{
    // Clearing the array makes EnsureStaticState build the records and the default queries again.
    // The remaining fields are not covered by it and are reset one by one below.
    mousePointers = nullptr;
    EnsureStaticState();
    current = nullptr;
    currentCamera = nullptr;
    currentScheme = ControlScheme::Controller;
    currentTouchID = -100;
    currentKey = 0;
    currentTouch = nullptr;
    lastEventPosition = Vector2{};
    hoverTarget = nullptr;
    touchesUsedLastFrame = true;
    showTooltips = true;
    isDragging = false;
    genericEventHandler = nullptr;
    notifyDepth = 0;
    hoveredObject = nullptr;
    lastHit = OrvelEngine::RaycastHit{};
    lastWorldPosition = Vector3{};
    fallThrough = nullptr;
    screenWidth = 0;
    screenHeight = 0;
    selectedObject = nullptr;
    inputHasFocus = false;
    nextAxisEventTime = 0.0f;
    touchCountQuery = nullptr;
    touchQuery = nullptr;
    onCustomInput = nullptr;
    // Dropping the handlers also drops subscriptions made only once, such as the one UIAnchor adds
    // in Awake.
    onScreenResize = nullptr;
    onHover = onPress = onSelect = onTooltip = nullptr;
    onClick = onDoubleClick = onDragStart = onDragEnd = nullptr;
    onDrag = nullptr;
    onDragOver = onDragOut = onDrop = nullptr;
    onScroll = nullptr;
    onKey = nullptr;
    onMouseMove = nullptr;
}

const Ref<calvex::String>& UICamera::MessageName(Message message)
{
    // Indexed by the Message value, so the names have to stand in the order of the enumeration.
    // The assertion catches a wrong count but not two names swapped.
    static constexpr const char* kNames[] = {
        kHoverMessage,     kPressMessage,     kSelectMessage, kClickMessage,    kDoubleClickMessage,
        kLongPressMessage, kDragStartMessage, kDragMessage,   kDragOverMessage, kDragOutMessage,
        kDragEndMessage,   kDropMessage,      kKeyMessage,    kScrollMessage,   kTooltipMessage,
    };
    static_assert(std::size(kNames) == static_cast<size_t>(Message::Count));
    // Made once: a notification allocates no text.
    if (s_MessageNames.IsNull())
    {
        s_MessageNames = calvex::Array<Ref<calvex::String>>::New(static_cast<int32_t>(Message::Count));
        for (uint32_t i = 0; i < std::size(kNames); ++i)
            (*s_MessageNames)[i] = Text(kNames[i]);
    }
    return (*s_MessageNames)[static_cast<uint32_t>(message)];
}

void UICamera::NotifyState(const StateHandler& handler, const Ref<GameObject>& target, Message message,
                           bool state)
{
    // The handler runs before the message and without the checks in Notify, so it also hears of
    // inactive targets and of calls nested too deeply for a message.
    if (!handler.IsEmpty())
        handler(target, state);
    Notify(target, MessageName(message), calvex::Boxed<bool>::New(state));
}

void UICamera::NotifyObject(const ObjectHandler& handler, const Ref<GameObject>& target, Message message)
{
    if (!handler.IsEmpty())
        handler(target);
    Notify(target, MessageName(message), Ref<calvex::MObject>());
}

void UICamera::NotifyPair(const ObjectPairHandler& handler, const Ref<GameObject>& target, Message message,
                          const Ref<GameObject>& other)
{
    if (!handler.IsEmpty())
        handler(target, other);
    Notify(target, MessageName(message), Ref<calvex::MObject>(other.Get()));
}

void UICamera::NotifyKey(const Ref<GameObject>& target, int32_t key)
{
    if (!onKey.IsEmpty())
        onKey(target, key);
    Notify(target, MessageName(Message::Key), calvex::Boxed<int32_t>::New(key));
}

// Sends the message to the target and then to the generic handler. An object without a receiver
// for it is no error.
void UICamera::Notify(const Ref<GameObject>& target, const Ref<calvex::String>& message,
                      const Ref<calvex::MObject>& argument)
{
    // Bounds the recursion when a receiver sends notifications itself. The outermost call sees
    // depth 0, the eleventh nested level sees 10 and still goes through, and the twelfth sees 11
    // and is dropped.
    if (notifyDepth > 10 || !WidgetTools::GetActive(target))
        return;
    ++notifyDepth;
    target->SendMessage(message, argument, OrvelEngine::SendMessageOptions::DontRequireReceiver);
    // The generic handler is passed over when it is the target, so it doesn't get the same message
    // twice.
    if (Exists(genericEventHandler.Get()) && genericEventHandler.Get() != target.Get())
        genericEventHandler->SendMessage(message, argument,
                                         OrvelEngine::SendMessageOptions::DontRequireReceiver);
    // Has to match the increment on each path, since the depth is shared; a return added in
    // between would use up the limit for good.
    --notifyDepth;
}

Ref<UICamera::PointerState> UICamera::GetMousePointer(int32_t button)
{
    EnsureStaticState();
    // Valid buttons are 0 to 2, the three records made in EnsureStaticState.
    return mousePointers->At(button);
}

Ref<UICamera::PointerState> UICamera::GetPointer(int32_t id)
{
    // Negative ids name the mouse buttons: -1 gives record 0, -2 gives 1 and -3 gives 2.
    if (id < 0)
        return GetMousePointer(-id - 1);
    EnsureStaticState();
    for (int32_t i = 0; i < activeTouchIds->Count(); ++i)
        if (activeTouchIds->At(i) == id)
            return activeTouches->At(i);
    // An unknown id gets a new record, so a lookup can add a pointer. It stays in the lists until
    // RemovePointer is called with the same id.
    Ref<PointerState> record = calvex::New<PointerState>();
    record->pressTime = UnscaledClock::GetTime();
    record->touchBegan = true;
    activeTouches->Add(record);
    activeTouchIds->Add(id);
    return record;
}

void UICamera::RemovePointer(int32_t id)
{
    EnsureStaticState();
    for (int32_t i = 0; i < activeTouchIds->Count(); ++i)
        if (activeTouchIds->At(i) == id)
        {
            // Both removals use the same index to keep the lists aligned. An id that isn't listed
            // changes nothing.
            activeTouchIds->RemoveAt(i);
            activeTouches->RemoveAt(i);
            return;
        }
}

void UICamera::ShowTooltip(bool show)
{
    // Zero means that no tooltip is pending, so Update won't show the same one again on the next
    // frame.
    tooltipTime = 0.0f;
    NotifyState(onTooltip, tooltipTarget, Message::Tooltip, show);
    // Cleared only after the notification, which needs the target to tell it that the tooltip is
    // hidden.
    if (!show)
        tooltipTarget = nullptr;
}

// A target that still exists stands for a tooltip being shown, since hiding clears it. Without
// one, no hide notification is sent.
void UICamera::HideTooltipIfShown()
{
    if (Exists(tooltipTarget.Get()))
        ShowTooltip(false);
}

void UICamera::Update()
{
    if (!HandlesEvents())
        return;
    // Handlers called during this update can read which camera is sending; it is cleared again at
    // the end.
    current = Ref<UICamera>(this);
    // Touch takes precedence: with useTouch on, the mouse pass is not called from here even if
    // useMouse is on as well.
    if (useTouch)
        ProcessTouches();
    else if (useMouse)
        ProcessMouse();
    if (!onCustomInput.IsEmpty())
        onCustomInput();
    UpdateSelection();
    if (useMouse && Exists(hoverTarget.Get()))
    {
        // Held in a local because the scroll handler may change the hover target, and the message
        // has to reach the same object.
        const Ref<GameObject> target = hoverTarget;
        if (!scrollAxisName.IsNull() && scrollAxisName->Length() > 0)
        {
            // Without a query the value is 0, which counts as no scrolling and sends nothing.
            const float value = axisQuery.IsEmpty() ? 0.0f : axisQuery(scrollAxisName);
            if (value != 0.0f)
            {
                if (!onScroll.IsEmpty())
                    onScroll(target, value);
                Notify(target, MessageName(Message::Scroll), calvex::Boxed<float>::New(value));
            }
        }
        // Holding either key shows a pending tooltip at once, without waiting for its time.
        const bool shortcut = !keyHeldQuery.IsEmpty() && (keyHeldQuery(304) || keyHeldQuery(303));
        // A tooltip is due when its time is set and has passed: with 12.5 stored it shows once the
        // clock reads more than 12.5. A stored 0 shows nothing, even with a key held.
        if (showTooltips && tooltipTime != 0.0f && (tooltipTime < UnscaledClock::GetTime() || shortcut))
        {
            // Set before ShowTooltip, which notifies this object.
            tooltipTarget = hoverTarget;
            // Tooltip handlers see the first mouse pointer as the current one; the id -1 matches
            // record 0, as in GetPointer.
            currentTouch = mousePointers->At(0);
            currentTouchID = -1;
            ShowTooltip(true);
        }
    }
    current = nullptr;
    // The same value ResetStaticState uses, so outside an update the id matches none of the mouse
    // ids -1 to -3.
    currentTouchID = -100;
}

void UICamera::Awake()
{
    EnsureStaticState();
    // Remembered now so that the first LateUpdate reports a resize only if the size has changed
    // since.
    screenWidth = OrvelEngine::Screen::get_width();
    screenHeight = OrvelEngine::Screen::get_height();
    const int32_t platform = OrvelEngine::Application::get_platform();
    // These platforms override the stored input settings: the first group is left with touch
    // alone, the second with the controller alone. Other platforms keep what was stored.
    if (platform == 8 || platform == 11 || platform == 21 || platform == 22)
    {
        useMouse = false;
        useTouch = true;
        useKeyboard = false;
        useController = false;
    }
    else if (platform == 9 || platform == 10)
    {
        useMouse = false;
        useTouch = false;
        useKeyboard = false;
        useController = true;
    }
    const OrvelEngine::Vector3 mouse = Input::get_mousePosition();
    Ref<PointerState> first = mousePointers->At(0);
    // The mouse records belong to one cursor, so all three begin at its present position.
    first->pos = Vector2{mouse.x, mouse.y};
    for (int32_t i = 1; i < 3; ++i)
    {
        mousePointers->At(i)->pos = first->pos;
        mousePointers->At(i)->lastPos = first->pos;
    }
    lastEventPosition = first->pos;
}

void UICamera::Start()
{
    Ref<Camera> camera = GetCachedCamera();
    // World3D cameras keep their own sort mode; for the others it is written only when it differs.
    if (Exists(camera.Get()) && eventType != EventType::World3D && camera->get_transparencySortMode() != 2)
        camera->set_transparencySortMode(2);
    if (OrvelEngine::Application::get_isPlaying())
    {
        // The object is shared by all cameras, so the first one to start in play chooses it. A
        // value set earlier is kept as long as its object exists.
        if (!Exists(fallThrough.Get()))
            fallThrough = FallThroughOf(Ref<UICamera>(this));
        if (Exists(camera.Get()))
            camera->set_eventMask(0);
    }
    // The debug switch is shared, so only a camera that handles events sets it from its own field.
    if (HandlesEvents())
        WidgetDebug::SetRaycastDebug(debug);
}

Ref<GameObject> UICamera::FallThroughOf(const Ref<UICamera>& camera)
{
    // The UI's root object, else the camera's parent, else the camera's own object.
    Ref<UIRoot> root = WidgetTools::FindUpward<UIRoot>(camera->get_gameObject());
    if (!root.IsNull())
        return root->get_gameObject();
    Ref<OrvelEngine::Transform> parent = camera->get_transform()->get_parent();
    return parent.IsNull() ? camera->get_gameObject() : parent->get_gameObject();
}

void UICamera::LateUpdate()
{
    // The stored size is shared as well, so a camera that handles no events must not update it and
    // hide the change from the one that does.
    if (!HandlesEvents())
        return;
    const int32_t width = OrvelEngine::Screen::get_width();
    const int32_t height = OrvelEngine::Screen::get_height();
    if (width == screenWidth && height == screenHeight)
        return;
    // Stored before anything is announced, so one change is reported once and handlers already
    // find the new size here.
    screenWidth = width;
    screenHeight = height;
    // The roots get their message before the resize event, so handlers such as UIAnchor's run
    // after it has been sent.
    UIRoot::Broadcast(Text(kAnchorUpdateMessage));
    if (!onScreenResize.IsEmpty())
        onScreenResize();
}
} // namespace WidgetKit
