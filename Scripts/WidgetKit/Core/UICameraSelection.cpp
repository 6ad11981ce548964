/*
 * Moves the selection from object to object and turns submit, cancel and direction input into
 * messages for the selected one. UpdateSelection first deals with cancel keys and inactive
 * objects, then lets ProcessKeysAndController send presses through ProcessPointer and directions
 * through NotifyKey. Both that method and SetSelectedObject borrow the shared controllerPointer as
 * currentTouch and must release it afterwards. The other methods read the mouse, touch and
 * controller pointers to tell what is pressed or dragged.
 */
#include "Scripts/WidgetKit/Core/UICamera.h"

#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;
using OrvelEngine::GameObject;

// The event camera's selection, submit, cancel and navigation keys, the
// controller axes, and what it answers about pressed and dragged pointers.
namespace WidgetKit
{
namespace
{
// Key 0 and a missing query both read as not pressed, so a binding of 0 is simply inactive.
bool Down(int32_t key)
{
    return key != 0 && !UICamera::keyDownQuery.IsEmpty() && UICamera::keyDownQuery(key);
}

bool Up(int32_t key)
{
    return key != 0 && !UICamera::keyUpQuery.IsEmpty() && UICamera::keyUpQuery(key);
}
} // namespace

Ref<GameObject> UICamera::GetSelectedObject()
{
    return Exists(selectedObject.Get()) ? selectedObject : Ref<GameObject>();
}

// The old object is told first, while selectedObject still names it; then the field changes and
// the new object is told. Selecting the same object again sends nothing.
void UICamera::SetSelectedObject(const Ref<GameObject>& object)
{
    if (Same(object, selectedObject))
        return;
    bool temporary = false;
    // With no pointer being processed, the controller pointer stands in so that handlers find a
    // currentTouch. If one is already in progress, its state is left alone.
    if (currentTouch.IsNull())
    {
        EnsureStaticState();
        currentTouchID = -100;
        currentTouch = controllerPointer;
        currentScheme = ControlScheme::Controller;
        temporary = true;
    }
    // Focus belonged to the old object, so it is dropped here and set again only if the new one
    // qualifies.
    inputHasFocus = false;
    if (!onSelect.IsEmpty())
        onSelect(GetSelectedObject(), false);
    Notify(selectedObject, MessageName(Message::Select), calvex::Boxed<bool>::New(false));
    selectedObject = object;
    if (Exists(object.Get()))
    {
        if (temporary)
        {
            // Handlers run with the camera that draws the new object's layer as the current one.
            // If none does, current and currentCamera stay unchanged.
            Ref<UICamera> camera = FindCameraForLayer(object->get_layer());
            if (!camera.IsNull())
            {
                current = camera;
                currentCamera = camera->GetCachedCamera();
            }
        }
        inputHasFocus =
            WidgetTools::GetActive(object) && s_TextInputClass != nullptr &&
            !object->GetComponent(Ref<calvex::MObject>(calvex::TypeObjectOf(s_TextInputClass))).IsNull();
        NotifyState(onSelect, object, Message::Select, true);
    }
    // Releases only what was borrowed above; currentScheme stays at Controller.
    if (temporary)
    {
        current = nullptr;
        currentCamera = nullptr;
        currentTouch = nullptr;
        currentTouchID = -100;
    }
}

void UICamera::UpdateSelection()
{
    // With useMouse set, a cancel key clears the selection. Without it the selection stays, and
    // ProcessKeysAndController sends the object key 27 instead.
    if (useMouse && Exists(selectedObject.Get()))
    {
        for (int32_t key : {cancelKey0, cancelKey1})
            if (Down(key))
            {
                currentScheme = ControlScheme::Controller;
                currentKey = key;
                SetSelectedObject(nullptr);
                break;
            }
    }
    if (!Exists(selectedObject.Get()))
        inputHasFocus = false;
    else if (!WidgetTools::GetActive(selectedObject))
    {
        inputHasFocus = false;
        // Cleared directly and not through SetSelectedObject, so no select messages go out.
        selectedObject = nullptr;
    }
    if ((useKeyboard || useController) && Exists(selectedObject.Get()))
        ProcessKeysAndController();
}

// Needs an existing selectedObject, which UpdateSelection checks before calling.
void UICamera::ProcessKeysAndController()
{
    EnsureStaticState();
    currentTouchID = -100;
    currentTouch = controllerPointer;
    bool down = false;
    bool up = false;
    for (int32_t key : {submitKey0, submitKey1})
        if (Down(key))
        {
            currentKey = key;
            down = true;
        }
    // Runs after the down loop, so if one submit key goes down while the other comes up,
    // currentKey ends as the released one.
    for (int32_t key : {submitKey0, submitKey1})
        if (Up(key))
        {
            currentKey = key;
            up = true;
        }
    if (down)
        controllerPointer->pressTime = UnscaledClock::GetTime();
    if (down || up)
    {
        currentScheme = ControlScheme::Controller;
        // Makes the controller pointer look as if it had moved onto the selection, since
        // ProcessPointer works on currentTouch.
        currentTouch->last = currentTouch->current;
        currentTouch->current = selectedObject;
        ProcessPointer(down, up);
        currentTouch->last = nullptr;
    }
    int32_t vertical = 0;
    int32_t horizontal = 0;
    if (useKeyboard)
    {
        // While a text input has focus, keys 119, 115, 100 and 97 do not steer, so typing them
        // does not move the selection.
        if (inputHasFocus)
        {
            vertical = GetDirection(273, 274);
            horizontal = GetDirection(275, 276);
        }
        else
        {
            vertical = GetDirection(119, 273, 115, 274);
            horizontal = GetDirection(100, 275, 97, 276);
        }
    }
    if (useController)
    {
        // The axis is added to the key result: 1 and -1 cancel out, while 1 and 1 make 2, which
        // still sends one key because only the sign is used below.
        if (!verticalAxisName.IsNull() && verticalAxisName->Length() > 0)
            vertical += GetDirection(verticalAxisName);
        if (!horizontalAxisName.IsNull() && horizontalAxisName->Length() > 0)
            horizontal += GetDirection(horizontalAxisName);
    }
    if (vertical != 0)
    {
        currentScheme = ControlScheme::Controller;
        NotifyKey(selectedObject, vertical > 0 ? 273 : 274);
    }
    if (horizontal != 0)
    {
        currentScheme = ControlScheme::Controller;
        NotifyKey(selectedObject, horizontal > 0 ? 275 : 276);
    }
    if (useKeyboard && Down(9))
    {
        currentKey = 9;
        currentScheme = ControlScheme::Controller;
        NotifyKey(selectedObject, 9);
    }
    // Either cancel key reaches the object as 27, while currentKey holds the key really pressed.
    for (int32_t key : {cancelKey0, cancelKey1})
        if (Down(key))
        {
            currentKey = key;
            currentScheme = ControlScheme::Controller;
            NotifyKey(selectedObject, 27);
        }
    // SetSelectedObject takes a null currentTouch to mean that no pointer is in progress, so it
    // must not stay set.
    currentTouch = nullptr;
    currentKey = 0;
}

// The up key wins when both are down.
int32_t UICamera::GetDirection(int32_t up, int32_t down)
{
    if (Down(up))
        return 1;
    return Down(down) ? -1 : 0;
}

int32_t UICamera::GetDirection(int32_t up0, int32_t up1, int32_t down0, int32_t down1)
{
    if (Down(up0) || Down(up1))
        return 1;
    return Down(down0) || Down(down1) ? -1 : 0;
}

// Turns an axis into single steps: 0.8 gives 1, -0.8 gives -1, and exactly 0.75 gives 0. A step at
// time 10 blocks further ones until the clock passes 10.25. Both axes share that timer, so a
// vertical step also holds back the horizontal one.
int32_t UICamera::GetDirection(const Ref<calvex::String>& axisName)
{
    const float now = UnscaledClock::GetTime();
    if (!(now > nextAxisEventTime) || axisName.IsNull() || axisName->Length() == 0 || axisQuery.IsEmpty())
        return 0;
    const float value = axisQuery(axisName);
    if (value > 0.75f)
    {
        nextAxisEventTime = now + 0.25f;
        return 1;
    }
    if (value < -0.75f)
    {
        nextAxisEventTime = now + 0.25f;
        return -1;
    }
    return 0;
}

// The input scheme last used picks the object that counts; under touch nothing is highlighted.
bool UICamera::IsHighlighted(const Ref<GameObject>& object)
{
    switch (currentScheme)
    {
    case ControlScheme::Mouse:
        return Same(object, hoveredObject);
    case ControlScheme::Controller:
        return Same(object, GetSelectedObject());
    case ControlScheme::Touch:
        return false;
    }
    return false;
}

// Only the pointer is kept, so the class info must outlive its use in SetSelectedObject.
void UICamera::InstallTextInputClass(const calvex::ClassInfo* textInput)
{
    s_TextInputClass = textInput;
}

bool UICamera::IsPressed(const Ref<GameObject>& object)
{
    EnsureStaticState();
    // Keeps a missing object from being compared with pointers that press nothing.
    if (!Exists(object.Get()))
        return false;
    for (uint32_t i = 0; i < 3; ++i)
        if (Same((*mousePointers)[i]->pressed, object))
            return true;
    for (int32_t i = 0; i < activeTouches->Count(); ++i)
        if (Same(activeTouches->At(i)->pressed, object))
            return true;
    return Same(controllerPointer->pressed, object);
}

// Counts pointers that hold an object: two such touches and one mouse pointer give 3.
int32_t UICamera::CountInputSources()
{
    EnsureStaticState();
    int32_t count = 0;
    for (int32_t i = 0; i < activeTouches->Count(); ++i)
        count += Exists(activeTouches->At(i)->pressed.Get()) ? 1 : 0;
    for (uint32_t i = 0; i < 3; ++i)
        count += Exists((*mousePointers)[i]->pressed.Get()) ? 1 : 0;
    return count + (Exists(controllerPointer->pressed.Get()) ? 1 : 0);
}

// Counts like CountInputSources but by dragged object, so a pointer that presses without dragging
// adds nothing.
int32_t UICamera::GetDragCount()
{
    EnsureStaticState();
    int32_t count = 0;
    for (int32_t i = 0; i < activeTouches->Count(); ++i)
        count += Exists(activeTouches->At(i)->dragged.Get()) ? 1 : 0;
    for (uint32_t i = 0; i < 3; ++i)
        count += Exists((*mousePointers)[i]->dragged.Get()) ? 1 : 0;
    return count + (Exists(controllerPointer->dragged.Get()) ? 1 : 0);
}
} // namespace WidgetKit
