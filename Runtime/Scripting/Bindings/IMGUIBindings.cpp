/*
 * Exposes native GUI events, styles and per-display GUI state to scripts. Handle objects own
 * native records that Init makes and Cleanup frees; their accessors resolve the handle first and
 * raise when its field is empty. Measuring and drawing mostly take the style as a raw address,
 * have MarshalGUIContent turn the script's content into a native record, and pass both on with a
 * display's state. Drawing needs a display that is being dispatched, while measuring can fall back
 * to display 0. RegisterIMGUIBindings ties these functions to their script names.
 */
#include "Runtime/Scripting/Bindings/IMGUIBindings.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Strings/CopyBuffer.h"
#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/GUIStyleDrawing.h"
#include "Runtime/GUI/GUIStyleMeasure.h"
#include "Runtime/GUI/GUITextSelection.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/GUIScriptRecords.h"
#include "Runtime/Mono/GUIStyleRecord.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/HandleRecords.h"

// The immediate-mode GUI's internal calls. Display indices come from scripts unchecked (set_displayIndex
// and new Event(n) store any value): an event outside displays 0-7 reads its type against display 0's state
// and never becomes a state's current event.
namespace
{
// The way in for the event accessors. It returns the live record, not a copy, so writes through it
// change the script's event; after Cleanup the field is empty and the call raises.
InputEvent* EventOf(ScriptingObjectPtr self)
{
    return GetHandleOrThrow<InputEvent>(self);
}

// Everything but the display index keeps the default of a new InputEvent.
void EventInit(ScriptingObjectPtr self, int32_t displayIndex)
{
    NewHandleRecord<InputEvent>(self)->displayIndex = displayIndex;
}

// Detaches the record from the GUI states before freeing it. The scan covers all displays, not
// just the one the event names, because set_displayIndex may have changed the index after the
// event became current elsewhere. A second call finds an empty field, skips the scan and frees
// nothing.
void EventCleanup(ScriptingObjectPtr self)
{
    // A state still pointing at the record gets an event of its own again: the dispatch writes into it.
    if (InputEvent* record = GetHandleAddress<InputEvent>(self))
        for (int32_t display = 0; display < kGUIDisplayCount; ++display)
            if (DisplayGUIState* state = GetDisplayGUIState(display);
                state != nullptr && state->currentEvent == record)
                state->SetCurrentEvent(nullptr);
    // Has to stay last: until the scan is over, a state may still hold a pointer to this record.
    FreeHandleRecord<InputEvent>(self);
}

// The stored type as it is, with no display state consulted; get_type is the one that interprets
// it.
int32_t EventGetRawType(ScriptingObjectPtr self)
{
    return int32_t(EventOf(self)->type);
}

// The type as the GUI state sees it, which may differ from the stored one.
int32_t EventGetType(ScriptingObjectPtr self)
{
    const InputEvent& event = *EventOf(self);
    // With displayIndex 9 no state is found here, so display 0's is tried next. If that is missing
    // as well, the stored type is returned, the same as get_rawType.
    DisplayGUIState* state = GetDisplayGUIState(event.displayIndex);
    if (state == nullptr)
        state = GetDisplayGUIState(0);
    return state != nullptr ? GetEventTypeForScripts(*state, event) : int32_t(event.type);
}

// The event is resolved before the output pointer is tested, so a cleaned-up event raises even
// when position is null.
void EventGetMousePosition(ScriptingObjectPtr self, OrvelEngine::Vector2* position)
{
    const InputEvent& event = *EventOf(self);
    if (position != nullptr)
        *position = OrvelEngine::Vector2{event.mousePosition.x, event.mousePosition.y};
}

int32_t EventGetModifiers(ScriptingObjectPtr self)
{
    return EventOf(self)->modifiers;
}

uint16_t EventGetCharacter(ScriptingObjectPtr self)
{
    return EventOf(self)->character;
}

ScriptingStringPtr EventGetCommandName(ScriptingObjectPtr self)
{
    // An event without a command gives scripts an empty string, never null.
    const char* name = EventOf(self)->commandName;
    return NewScriptingString(name != nullptr ? name : "");
}

uint16_t EventGetKeyCode(ScriptingObjectPtr self)
{
    return EventOf(self)->keyCode;
}

// Makes an event current for the display it names. The argument is the record's address, not its
// handle, and the state keeps that address rather than a copy; this is why EventCleanup must look
// for it. A null address leaves the current event as it was.
void EventSetNativeEvent(void* nativeEvent)
{
    InputEvent* event = static_cast<InputEvent*>(nativeEvent);
    if (event == nullptr)
        return;
    // The index is read once, at this point. Changing it later does not move the event to another
    // display's state.
    if (DisplayGUIState* state = GetDisplayGUIState(event->displayIndex))
        state->SetCurrentEvent(event);
}

// Only the field changes. A state that already has this event as its current one keeps it until
// another event is set or the event is cleaned up.
void EventSetDisplayIndex(ScriptingObjectPtr self, int32_t displayIndex)
{
    EventOf(self)->displayIndex = displayIndex;
}

bool EventPopEvent(ScriptingObjectPtr outEvent)
{
    // The manager is given the script's own record to work on, so outEvent must have been through
    // Init. The handle is resolved before the call, so a cleaned-up one raises without touching
    // the queue.
    return GetGUIEventManager().PopEvent(*EventOf(outEvent));
}

// The GUI runtime's cursor blink rate, for skins that leave theirs unset.
constexpr float kCursorFlashSpeed = 2.0f;

// Running Init again replaces the record, and any address taken from the old one is then invalid.
void StyleStateInit(ScriptingObjectPtr self)
{
    NewHandleRecord<GUIStyleState>(self);
}

// Frees the record this handle owns. States that live inside a GUIStyle are part of that style's
// record and go with it.
void StyleStateCleanup(ScriptingObjectPtr self)
{
    FreeHandleRecord<GUIStyleState>(self);
}

// The state stores the texture's instance ID rather than a pointer, so the script object is looked
// up anew on each call.
ScriptingObjectPtr StyleStateGetBackground(ScriptingObjectPtr self)
{
    const int32_t instanceID = GetHandleOrThrow<GUIStyleState>(self)->m_Background.instanceID;
    return ScriptingObjectFromInstanceID(instanceID);
}

// Styles are read while the loader fills script fields: only a texture already in memory is handed out,
// looked up under the registry lock the loading thread shares.
ScriptingObjectPtr StyleStateGetBackgroundWhileLoading(ScriptingObjectPtr self)
{
    const int32_t instanceID = GetHandleOrThrow<GUIStyleState>(self)->m_Background.instanceID;
    // No texture is set, so the lock need not be taken.
    if (instanceID == 0)
        return nullptr;
    // Held across both the lookup and the making of the script object: the map returns a bare
    // pointer, which must stay valid until GetOrCreateScriptingObject has used it.
    LockObjectRegistry();
    const InstanceIDMap* map = GetInstanceIDMap();
    Object* texture = map != nullptr ? map->FindObject(instanceID) : nullptr;
    ScriptingObjectPtr object = texture != nullptr ? GetOrCreateScriptingObject(texture) : nullptr;
    // The single way out of the locked part. An early return added above it would leave the
    // registry locked for the loading thread.
    UnlockObjectRegistry();
    return object;
}

// A null colour leaves the old one in place, but the handle must still hold a record.
void StyleStateSetTextColor(ScriptingObjectPtr self, OrvelEngine::Color* color)
{
    GUIStyleState* state = GetHandleOrThrow<GUIStyleState>(self);
    if (color != nullptr)
        state->m_TextColor = ColorRGBAf(color->r, color->g, color->b, color->a);
}

float SettingsGetCursorFlashSpeed()
{
    return kCursorFlashSpeed;
}

// Styles. Scripts reach a style's states and offsets by index; an index outside the record raises
// IndexOutOfRangeException rather than handing out an address past it.
GUIStyle* StyleOf(ScriptingObjectPtr self)
{
    // Used where scripts pass the style object itself; bindings that receive a bare address go
    // through StyleFromPointer.
    return GetHandleOrThrow<GUIStyle>(self);
}

// For bindings that get the style's native address instead of its handle. Null raises the same
// "GetRef" error as an empty handle. Any other value is cast as it stands, so it must be the
// address of a live GUIStyle.
GUIStyle* StyleFromPointer(void* style)
{
    if (style == nullptr)
        RaiseNullException("GetRef");
    return static_cast<GUIStyle*>(style);
}

// Fixes which number means which offset, for reading and assigning alike. Index 2, for example, is
// the padding and index 4 raises. The numbers are shared with the script side, so reordering the
// cases would silently swap offsets there.
RectOffset& StyleOffset(GUIStyle& style, int32_t index)
{
    switch (index)
    {
    case 0:
        return style.m_Border;
    case 1:
        return style.m_Margin;
    case 2:
        return style.m_Padding;
    case 3:
        return style.m_Overflow;
    default:
        // Must leave by raising, as there is no reference to return after it.
        RaiseIndexOutOfRangeException("Rect offset index %d is outside 0 to 3", index);
    }
}

// Bounds-checked access to the state array, shared by StyleGetStateAddress and StyleAssignState.
// The limit comes from kStateCount, but the message spells out 7 as text, so the two have to
// change together.
GUIStyleState& StyleState(GUIStyle& style, int32_t index)
{
    if (index < 0 || index >= GUIStyle::kStateCount)
        RaiseIndexOutOfRangeException("Style state index %d is outside 0 to 7", index);
    return style.m_States[index];
}

void StyleInit(ScriptingObjectPtr self)
{
    NewHandleRecord<GUIStyle>(self);
}

// Gives self a record holding the values of other's.
void StyleInitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    // Copied to a local before self gets its new record. If both handles are the same object,
    // NewHandleRecord frees the source, and reading it afterwards would touch freed memory. An
    // empty other also raises here, before self has lost its old record.
    const GUIStyle copy = *StyleOf(other);
    *NewHandleRecord<GUIStyle>(self) = copy;
}

void StyleCleanup(ScriptingObjectPtr self)
{
    FreeHandleRecord<GUIStyle>(self);
}

// The address points into the style's own record, so writes through it change the style. It is
// valid only until that record is freed, by Cleanup or by another Init or InitCopy on the same
// handle.
void* StyleGetStateAddress(ScriptingObjectPtr self, int32_t index)
{
    return &StyleState(*StyleOf(self), index);
}

// Copies the values of source into the style, which keeps no link to it; source can be freed
// afterwards. The index is checked before source, so a bad index together with a null source
// raises the index error.
void StyleAssignState(ScriptingObjectPtr self, int32_t index, void* source)
{
    GUIStyleState& target = StyleState(*StyleOf(self), index);
    if (source == nullptr)
        RaiseNullException("GetRef");
    target = *static_cast<const GUIStyleState*>(source);
}

// As with a state's address, the result lives inside the style's record and ends with it.
void* StyleGetOffsetAddress(ScriptingObjectPtr self, int32_t index)
{
    return &StyleOffset(*StyleOf(self), index);
}

// Copies by value, with the same order of checks as StyleAssignState: handle, index, then source.
void StyleAssignOffset(ScriptingObjectPtr self, int32_t index, void* source)
{
    RectOffset& target = StyleOffset(*StyleOf(self), index);
    if (source == nullptr)
        RaiseNullException("GetRef");
    target = *static_cast<const RectOffset*>(source);
}

// Not for use while loading; StyleGetFontWhileLoading does the lookup under the registry lock.
ScriptingObjectPtr StyleGetFont(ScriptingObjectPtr self)
{
    return ScriptingObjectFromInstanceID(StyleOf(self)->m_Font.instanceID);
}

// The font counterpart of StyleStateGetBackgroundWhileLoading: a font that is not in memory yet
// comes back as null instead of being loaded.
ScriptingObjectPtr StyleGetFontWhileLoading(ScriptingObjectPtr self)
{
    const int32_t instanceID = StyleOf(self)->m_Font.instanceID;
    if (instanceID == 0)
        return nullptr;
    // Covers the lookup and the making of the script object, since the pointer found must not go
    // away in between.
    LockObjectRegistry();
    const InstanceIDMap* map = GetInstanceIDMap();
    Object* font = map != nullptr ? map->FindObject(instanceID) : nullptr;
    ScriptingObjectPtr object = font != nullptr ? GetOrCreateScriptingObject(font) : nullptr;
    UnlockObjectRegistry();
    return object;
}

void StyleSetFont(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    // Only the ID is kept, so the style does not hold on to the font object itself.
    StyleOf(self)->m_Font.instanceID = GetInstanceIDFromScriptingObject(font);
}

// Belongs to no style: the ID goes to a setting of the GUI scripts as a whole, and no style record
// is changed.
void StyleSetDefaultFont(ScriptingObjectPtr font)
{
    SetGUIScriptDefaultFont(GetInstanceIDFromScriptingObject(font));
}

ScriptingStringPtr StyleGetName(ScriptingObjectPtr self)
{
    const String& name = StyleOf(self)->m_Name;
    // The length is passed along, so the name is not measured by a terminating zero.
    return NewScriptingStringWithLength(name.data(), name.size());
}

void StyleSetName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // Resolved first, so a cleaned-up style raises before the name is converted.
    GUIStyle* style = StyleOf(self);
    const String utf8 = ScriptingStringToUtf8(name);
    style->m_Name = utf8;
}

// Field accessors of the record, one getter and setter pair per field.
template <auto Field> auto StyleGet(ScriptingObjectPtr self)
{
    // Returns the field by value with the field's own declared type, so that type has to agree
    // with what the script property expects.
    return StyleOf(self)->*Field;
}
// Value is the type the script passes and is spelled out at registration, where it cannot be
// deduced. The number is stored without a range check, so code that reads enum-like fields such as
// the alignment may meet any int.
template <auto Field, class Value> void StyleSet(ScriptingObjectPtr self, Value value)
{
    StyleOf(self)->*Field = value;
}
// Vectors cross the script boundary by address, which is why they have accessors of their own
// instead of using StyleGet.
template <auto Field> void StyleGetVector(ScriptingObjectPtr self, OrvelEngine::Vector2* out)
{
    const Vector2f& value = StyleOf(self)->*Field;
    if (out != nullptr)
        *out = OrvelEngine::Vector2{value.x, value.y};
}
// A null vector changes nothing, though the style handle is still checked.
template <auto Field> void StyleSetVector(ScriptingObjectPtr self, OrvelEngine::Vector2* value)
{
    GUIStyle* style = StyleOf(self);
    if (value != nullptr)
        style->*Field = Vector2f(value->x, value->y);
}

float StyleGetLineHeight(void* style)
{
    return GetGUIStyleLineHeight(*StyleFromPointer(style));
}

// GUI utilities read the current display's state; outside any dispatch there is none, and they read the
// values of a fresh state.
float UtilityGetPixelsPerPoint()
{
    // With no display being dispatched the scale is 1, so one point counts as one pixel.
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    return state != nullptr ? state->pixelsPerPoint : 1.0f;
}

// The hot control sits behind a second pointer that can be null even when there is a state. In
// both cases scripts read 0.
int32_t UtilityGetHotControl()
{
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    return state != nullptr && state->sharedFlags != nullptr ? state->sharedFlags->hotControl : 0;
}

// Unlike the hot control, this value is held in the display state itself.
int32_t UtilityGetKeyboardControl()
{
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    return state != nullptr ? int32_t(state->keyboardControl) : 0;
}

// Reports how deeply OnGUI calls are nested on the current display, and 0 outside a dispatch.
int32_t UtilityGetGUIDepth()
{
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    return state != nullptr ? int32_t(state->onGUINesting) : 0;
}

ScriptingStringPtr UtilityGetCopyBuffer()
{
    const String& text = GetCopyBuffer();
    return NewScriptingStringWithLength(text.data(), text.size());
}

void UtilitySetCopyBuffer(ScriptingStringPtr text)
{
    // The view handed on below points into this local, which is gone when the function returns.
    const String utf8 = ScriptingStringToUtf8(text);
    SetCopyBuffer(std::string_view(utf8.data(), utf8.size()));
}

// The GUI state is left by the pass's own end; nothing is kept here to undo.
void UtilityExitGUI()
{
}

// Contents. A null content draws and measures as empty, after the log the scripts' own overloads avoid.
void CopyUtf16(const calvex::String* text, std::vector<uint16_t>& out)
{
    // Clearing first makes a null string come out empty, where the vector would otherwise keep the
    // text of an earlier content. Lengths count UTF-16 units, not characters: one outside the
    // basic plane takes two.
    out.clear();
    if (text != nullptr)
        out.assign(text->Chars(), text->Chars() + text->Length());
}

// Fills the caller's record and returns the same reference, so the call can stand directly in an
// argument list. Text, tooltip and image are set on both paths, so nothing from an earlier content
// survives. A caller that needs two contents at the same time needs two records.
GUIContentRecord& MarshalGUIContent(ScriptingObjectPtr content, GUIContentRecord& record)
{
    const GUIContentFields* fields = GetGUIContentFields(content);
    if (fields == nullptr)
    {
        ORVEL_LOG_ERROR("GUIContent is null. Use GUIContent.none.");
        record.text.clear();
        record.tooltip.clear();
        record.image = 0;
        return record;
    }
    CopyUtf16(fields->text, record.text);
    CopyUtf16(fields->tooltip, record.tooltip);
    const int32_t image = GetInstanceIDFromScriptingObject(fields->image);
    // The ID is kept only if it resolves to a texture now. A destroyed or unsuitable image becomes
    // 0, and the GUI code then sees a content without an image.
    record.image = ResolveGUITexture(image) != nullptr ? image : 0;
    return record;
}

// The state measures and draws use: the dispatching display's, else display 0's.
DisplayGUIState* MeasureState()
{
    // Called by the size, height, width and cursor lookup bindings, so scripts can measure text
    // outside a GUI pass. The drawing bindings ask for the current state themselves and have no
    // such fallback.
    DisplayGUIState* state = GetCurrentDisplayGUIState();
    return state != nullptr ? state : GetDisplayGUIState(0);
}

// A null rectangle becomes an empty one at the origin, so callers need no test of their own.
Rectf ToRect(const OrvelEngine::Rect* rect)
{
    return rect != nullptr ? Rectf{rect->x, rect->y, rect->width, rect->height}
                           : Rectf{0.0f, 0.0f, 0.0f, 0.0f};
}

// Checks the style first, then measures if a state exists. Without one the size is 0 by 0 and the
// content is never marshalled, so a null content is not logged either.
void StyleCalcSize(void* style, ScriptingObjectPtr content, OrvelEngine::Vector2* out)
{
    const GUIStyle& record = *StyleFromPointer(style);
    Vector2f size(0.0f, 0.0f);
    if (DisplayGUIState* state = MeasureState())
        size = CalcGUIStyleSize(record, *state, MarshalGUIContent(content, GetGUIContentRecord()));
    if (out != nullptr)
        *out = OrvelEngine::Vector2{size.x, size.y};
}

void StyleCalcSizeWithConstraints(void* style, ScriptingObjectPtr content, OrvelEngine::Vector2* constraints,
                                  OrvelEngine::Vector2* out)
{
    const GUIStyle& record = *StyleFromPointer(style);
    // Missing constraints are passed on as 0 by 0.
    const Vector2f limits =
        constraints != nullptr ? Vector2f(constraints->x, constraints->y) : Vector2f(0.0f, 0.0f);
    Vector2f size(0.0f, 0.0f);
    if (DisplayGUIState* state = MeasureState())
        size = CalcGUIStyleSizeWithConstraints(record, *state,
                                               MarshalGUIContent(content, GetGUIContentRecord()), limits);
    if (out != nullptr)
        *out = OrvelEngine::Vector2{size.x, size.y};
}

// The width is given and the height follows from it, as wrapped text needs; without a state the
// answer is 0.
float StyleCalcHeight(void* style, ScriptingObjectPtr content, float width)
{
    const GUIStyle& record = *StyleFromPointer(style);
    DisplayGUIState* state = MeasureState();
    return state != nullptr
               ? CalcGUIStyleHeight(record, *state, MarshalGUIContent(content, GetGUIContentRecord()), width)
               : 0.0f;
}

void StyleCalcMinMaxWidth(void* style, ScriptingObjectPtr content, float* minWidth, float* maxWidth)
{
    const GUIStyle& record = *StyleFromPointer(style);
    // Both start at 0, so the outputs are defined even when there is no state to measure with.
    // Either output may be null, in which case just the other is written.
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (DisplayGUIState* state = MeasureState())
        CalcGUIStyleMinMaxWidth(record, *state, MarshalGUIContent(content, GetGUIContentRecord()), minimum,
                                maximum);
    if (minWidth != nullptr)
        *minWidth = minimum;
    if (maxWidth != nullptr)
        *maxWidth = maximum;
}

// Turns a character index into a point inside the given rectangle; StyleGetCursorStringIndex goes
// the other way.
void StyleGetCursorPixelPosition(void* style, OrvelEngine::Rect* position, ScriptingObjectPtr content,
                                 int32_t index, OrvelEngine::Vector2* out)
{
    const GUIStyle& record = *StyleFromPointer(style);
    Vector2f point(0.0f, 0.0f);
    if (DisplayGUIState* state = MeasureState())
        point = GetGUIStyleCursorPixelPosition(record, *state, ToRect(position),
                                               MarshalGUIContent(content, GetGUIContentRecord()), index);
    if (out != nullptr)
        *out = OrvelEngine::Vector2{point.x, point.y};
}

int32_t StyleGetCursorStringIndex(void* style, OrvelEngine::Rect* position, ScriptingObjectPtr content,
                                  OrvelEngine::Vector2* point)
{
    const GUIStyle& record = *StyleFromPointer(style);
    DisplayGUIState* state = MeasureState();
    // With no state at all, index 0 is returned, the start of the text.
    if (state == nullptr)
        return 0;
    const Vector2f at = point != nullptr ? Vector2f(point->x, point->y) : Vector2f(0.0f, 0.0f);
    return GetGUIStyleCursorStringIndex(record, *state, ToRect(position),
                                        MarshalGUIContent(content, GetGUIContentRecord()), at);
}

// Needs neither a display state nor a content, just the style and the text. The string's own
// characters are passed without a copy, and the length goes with them in UTF-16 units.
int32_t StyleGetCharactersFittingWidth(void* style, ScriptingStringPtr text, float width)
{
    const GUIStyle& record = *StyleFromPointer(style);
    if (text == nullptr)
        return 0;
    return GetGUIStyleCharactersFittingWidth(record, reinterpret_cast<const uint16_t*>(text->Chars()),
                                             text->Length(), width);
}

// Draws into the display being dispatched. Outside a dispatch nothing is drawn, but a null style
// still raises because it is resolved first.
void StyleDrawControl(void* style, OrvelEngine::Rect* position, ScriptingObjectPtr content, int32_t controlID,
                      bool on)
{
    const GUIStyle& record = *StyleFromPointer(style);
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        DrawGUIStyleControl(record, *state, ToRect(position),
                            MarshalGUIContent(content, GetGUIContentRecord()), controlID, on);
}

// Differs from StyleDrawControl in the record it fills: the label has one to itself, so
// marshalling the next control's content does not overwrite the label's text.
void StyleDrawPrefixLabel(void* style, OrvelEngine::Rect* position, ScriptingObjectPtr content,
                          int32_t controlID, bool on)
{
    const GUIStyle& record = *StyleFromPointer(style);
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        DrawGUIStyleControl(record, *state, ToRect(position),
                            MarshalGUIContent(content, GetPrefixLabelContentRecord()), controlID, on);
}

// The parameters arrive as one block with the style's address in target. A null block draws
// nothing, while a block with a null target raises.
void StyleDraw(ScriptingObjectPtr content, OrvelEngine::Internal_DrawArguments* arguments)
{
    if (arguments == nullptr)
        return;
    const GUIStyle& record = *StyleFromPointer(arguments->target);
    // The block carries its flags as integers, and any value other than 0 counts as set.
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        DrawGUIStyle(record, *state, ToRect(&arguments->position),
                     MarshalGUIContent(content, GetGUIContentRecord()), arguments->isHover != 0,
                     arguments->isActive != 0, arguments->on != 0, arguments->hasKeyboardFocus != 0);
}

// Like StyleDraw, with the selection's two ends and the cursor and selection colours added. The
// positions are passed on as given, without ordering or clamping them here.
void StyleDrawWithTextSelection(ScriptingObjectPtr content,
                                OrvelEngine::Internal_DrawWithTextSelectionArguments* arguments)
{
    if (arguments == nullptr)
        return;
    const GUIStyle& record = *StyleFromPointer(arguments->target);
    const auto color = [](const OrvelEngine::Color& c) { return ColorRGBAf(c.r, c.g, c.b, c.a); };
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        DrawGUIStyleWithTextSelection(
            record, *state, ToRect(&arguments->position), MarshalGUIContent(content, GetGUIContentRecord()),
            arguments->isHover != 0, arguments->isActive != 0, arguments->on != 0,
            arguments->hasKeyboardFocus != 0, arguments->drawSelectionAsComposition != 0, arguments->firstPos,
            arguments->lastPos, color(arguments->cursorColor), color(arguments->selectionColor));
}

void StyleDrawCursor(void* style, OrvelEngine::Rect* position, ScriptingObjectPtr content, int32_t index,
                     OrvelEngine::Color* cursorColor)
{
    const GUIStyle& record = *StyleFromPointer(style);
    // A missing colour becomes transparent black.
    const ColorRGBAf color = cursorColor != nullptr
                                 ? ColorRGBAf(cursorColor->r, cursorColor->g, cursorColor->b, cursorColor->a)
                                 : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        DrawGUIStyleCursor(record, *state, ToRect(position),
                           MarshalGUIContent(content, GetGUIContentRecord()), index, color);
}

// The blink starts again at the last input of the display being dispatched.
float StyleGetCursorFlashOffset()
{
    const IMGUIManager* manager = GetIMGUIManagerPtr();
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    // The index is compared as unsigned, so one test rejects both too large and negative values:
    // -1 would read as 4294967295. After it, the cast to int32_t below cannot change the value.
    if (manager == nullptr || state == nullptr || state->displayIndex >= uint32_t(kGUIDisplayCount))
        return 0.0f;
    return manager->GetLastInputTime(int32_t(state->displayIndex));
}

// Labels take no control ID or on flag, unlike StyleDrawControl.
void GUIDoLabel(OrvelEngine::Rect* position, ScriptingObjectPtr content, void* style)
{
    const GUIStyle& record = *StyleFromPointer(style);
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        DoGUILabel(record, *state, ToRect(position), MarshalGUIContent(content, GetGUIContentRecord()));
}

void LayoutGetWindowRect(int32_t windowID, OrvelEngine::Rect* rect)
{
    // Outside a dispatch there are no windows to ask about, and the script gets an all-zero
    // rectangle.
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    const Rectf window =
        state != nullptr ? GetGUIWindowRect(*state, windowID) : Rectf{0.0f, 0.0f, 0.0f, 0.0f};
    *rect = OrvelEngine::Rect{window.x, window.y, window.width, window.height};
}

// Acts on a window of the current display; outside a dispatch the request is dropped.
void LayoutMoveWindow(int32_t windowID, OrvelEngine::Rect* rect)
{
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        MoveGUIWindow(*state, windowID, ToRect(rect));
}

// The skin mode (game or editor skin) is not used: the player has the game skin only.
ScriptingObjectPtr UtilityGetDefaultSkin(int32_t)
{
    return GetDefaultGUISkin();
}

// Stored as 0 or 1 in the current display's state, so the flag is per display, and setting it
// outside a dispatch has no effect.
void GUISetChanged(bool changed)
{
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        state->changed = changed ? 1 : 0;
}

} // namespace

// Each entry joins a script method's full name to a native function. The name is plain text and
// the compiler cannot compare the two signatures, so a changed parameter list must be changed on
// the script side too. Names with INTERNAL_ in capitals pass structs such as Rect, Color and
// Vector2 by address.
void RegisterIMGUIBindings()
{
    RegisterBinding("OrvelEngine.Event::Init", &EventInit);
    RegisterBinding("OrvelEngine.Event::Cleanup", &EventCleanup);
    RegisterBinding("OrvelEngine.Event::get_rawType", &EventGetRawType);
    RegisterBinding("OrvelEngine.Event::get_type", &EventGetType);
    RegisterBinding("OrvelEngine.Event::Internal_GetMousePosition", &EventGetMousePosition);
    RegisterBinding("OrvelEngine.Event::get_modifiers", &EventGetModifiers);
    RegisterBinding("OrvelEngine.Event::get_character", &EventGetCharacter);
    RegisterBinding("OrvelEngine.Event::get_commandName", &EventGetCommandName);
    RegisterBinding("OrvelEngine.Event::get_keyCode", &EventGetKeyCode);
    RegisterBinding("OrvelEngine.Event::Internal_SetNativeEvent", &EventSetNativeEvent);
    RegisterBinding("OrvelEngine.Event::set_displayIndex", &EventSetDisplayIndex);
    RegisterBinding("OrvelEngine.Event::PopEvent", &EventPopEvent);
    RegisterBinding("OrvelEngine.GUIStyleState::Init", &StyleStateInit);
    RegisterBinding("OrvelEngine.GUIStyleState::Cleanup", &StyleStateCleanup);
    RegisterBinding("OrvelEngine.GUIStyleState::GetBackgroundInternal", &StyleStateGetBackground);
    RegisterBinding("OrvelEngine.GUIStyleState::GetBackgroundInternalFromDeserialization",
                    &StyleStateGetBackgroundWhileLoading);
    RegisterBinding("OrvelEngine.GUIStyleState::INTERNAL_set_textColor", &StyleStateSetTextColor);
    RegisterBinding("OrvelEngine.GUISettings::Internal_GetCursorFlashSpeed", &SettingsGetCursorFlashSpeed);
    RegisterBinding("OrvelEngine.GUIStyle::Init", &StyleInit);
    RegisterBinding("OrvelEngine.GUIStyle::InitCopy", &StyleInitCopy);
    RegisterBinding("OrvelEngine.GUIStyle::Cleanup", &StyleCleanup);
    RegisterBinding("OrvelEngine.GUIStyle::GetStyleStatePtr", &StyleGetStateAddress);
    RegisterBinding("OrvelEngine.GUIStyle::AssignStyleState", &StyleAssignState);
    RegisterBinding("OrvelEngine.GUIStyle::GetRectOffsetPtr", &StyleGetOffsetAddress);
    RegisterBinding("OrvelEngine.GUIStyle::AssignRectOffset", &StyleAssignOffset);
    RegisterBinding("OrvelEngine.GUIStyle::GetFontInternal", &StyleGetFont);
    RegisterBinding("OrvelEngine.GUIStyle::GetFontInternalDuringLoadingThread", &StyleGetFontWhileLoading);
    RegisterBinding("OrvelEngine.GUIStyle::SetFontInternal", &StyleSetFont);
    RegisterBinding("OrvelEngine.GUIStyle::SetDefaultFont", &StyleSetDefaultFont);
    RegisterBinding("OrvelEngine.GUIStyle::get_name", &StyleGetName);
    RegisterBinding("OrvelEngine.GUIStyle::set_name", &StyleSetName);
    // Each instance of the template is a separate function for one field. A getter and its setter
    // must name the same field, since nothing else ties them together.
    RegisterBinding("OrvelEngine.GUIStyle::get_imagePosition", &StyleGet<&GUIStyle::m_ImagePosition>);
    RegisterBinding("OrvelEngine.GUIStyle::set_imagePosition",
                    &StyleSet<&GUIStyle::m_ImagePosition, int32_t>);
    RegisterBinding("OrvelEngine.GUIStyle::get_alignment", &StyleGet<&GUIStyle::m_Alignment>);
    RegisterBinding("OrvelEngine.GUIStyle::set_alignment", &StyleSet<&GUIStyle::m_Alignment, int32_t>);
    RegisterBinding("OrvelEngine.GUIStyle::get_wordWrap", &StyleGet<&GUIStyle::m_WordWrap>);
    RegisterBinding("OrvelEngine.GUIStyle::set_wordWrap", &StyleSet<&GUIStyle::m_WordWrap, bool>);
    RegisterBinding("OrvelEngine.GUIStyle::get_clipping", &StyleGet<&GUIStyle::m_TextClipping>);
    RegisterBinding("OrvelEngine.GUIStyle::set_clipping", &StyleSet<&GUIStyle::m_TextClipping, int32_t>);
    // The vector fields use the by-address accessors, so their getters return nothing and write
    // through the pointer.
    RegisterBinding("OrvelEngine.GUIStyle::INTERNAL_get_contentOffset",
                    &StyleGetVector<&GUIStyle::m_ContentOffset>);
    RegisterBinding("OrvelEngine.GUIStyle::INTERNAL_set_contentOffset",
                    &StyleSetVector<&GUIStyle::m_ContentOffset>);
    RegisterBinding("OrvelEngine.GUIStyle::INTERNAL_get_Internal_clipOffset",
                    &StyleGetVector<&GUIStyle::m_ClipOffset>);
    RegisterBinding("OrvelEngine.GUIStyle::INTERNAL_set_Internal_clipOffset",
                    &StyleSetVector<&GUIStyle::m_ClipOffset>);
    RegisterBinding("OrvelEngine.GUIStyle::get_fixedWidth", &StyleGet<&GUIStyle::m_FixedWidth>);
    RegisterBinding("OrvelEngine.GUIStyle::set_fixedWidth", &StyleSet<&GUIStyle::m_FixedWidth, float>);
    RegisterBinding("OrvelEngine.GUIStyle::get_fixedHeight", &StyleGet<&GUIStyle::m_FixedHeight>);
    RegisterBinding("OrvelEngine.GUIStyle::set_fixedHeight", &StyleSet<&GUIStyle::m_FixedHeight, float>);
    RegisterBinding("OrvelEngine.GUIStyle::get_stretchWidth", &StyleGet<&GUIStyle::m_StretchWidth>);
    RegisterBinding("OrvelEngine.GUIStyle::set_stretchWidth", &StyleSet<&GUIStyle::m_StretchWidth, bool>);
    RegisterBinding("OrvelEngine.GUIStyle::get_stretchHeight", &StyleGet<&GUIStyle::m_StretchHeight>);
    RegisterBinding("OrvelEngine.GUIStyle::set_stretchHeight", &StyleSet<&GUIStyle::m_StretchHeight, bool>);
    RegisterBinding("OrvelEngine.GUIStyle::get_fontSize", &StyleGet<&GUIStyle::m_FontSize>);
    RegisterBinding("OrvelEngine.GUIStyle::set_fontSize", &StyleSet<&GUIStyle::m_FontSize, int32_t>);
    RegisterBinding("OrvelEngine.GUIStyle::get_fontStyle", &StyleGet<&GUIStyle::m_FontStyle>);
    RegisterBinding("OrvelEngine.GUIStyle::set_fontStyle", &StyleSet<&GUIStyle::m_FontStyle, int32_t>);
    RegisterBinding("OrvelEngine.GUIStyle::get_richText", &StyleGet<&GUIStyle::m_RichText>);
    RegisterBinding("OrvelEngine.GUIStyle::set_richText", &StyleSet<&GUIStyle::m_RichText, bool>);
    // From here on the style is mostly passed as a bare address, so these functions resolve it
    // with StyleFromPointer and not with StyleOf.
    RegisterBinding("OrvelEngine.GUIStyle::Internal_GetLineHeight", &StyleGetLineHeight);
    RegisterBinding("OrvelEngine.GUIUtility::Internal_GetPixelsPerPoint", &UtilityGetPixelsPerPoint);
    RegisterBinding("OrvelEngine.GUIUtility::Internal_GetHotControl", &UtilityGetHotControl);
    RegisterBinding("OrvelEngine.GUIUtility::get_keyboardControl", &UtilityGetKeyboardControl);
    RegisterBinding("OrvelEngine.GUIUtility::Internal_GetGUIDepth", &UtilityGetGUIDepth);
    RegisterBinding("OrvelEngine.GUIUtility::get_systemCopyBuffer", &UtilityGetCopyBuffer);
    RegisterBinding("OrvelEngine.GUIUtility::set_systemCopyBuffer", &UtilitySetCopyBuffer);
    RegisterBinding("OrvelEngine.GUIUtility::Internal_ExitGUI", &UtilityExitGUI);
    RegisterBinding("OrvelEngine.GUIStyle::Internal_CalcSize", &StyleCalcSize);
    RegisterBinding("OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints",
                    &StyleCalcSizeWithConstraints);
    RegisterBinding("OrvelEngine.GUIStyle::Internal_CalcHeight", &StyleCalcHeight);
    RegisterBinding("OrvelEngine.GUIStyle::Internal_CalcMinMaxWidth", &StyleCalcMinMaxWidth);
    RegisterBinding("OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
                    &StyleGetCursorPixelPosition);
    RegisterBinding("OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex",
                    &StyleGetCursorStringIndex);
    RegisterBinding("OrvelEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth",
                    &StyleGetCharactersFittingWidth);
    RegisterBinding("OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &StyleDrawControl);
    RegisterBinding("OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel", &StyleDrawPrefixLabel);
    // Takes the content and one argument block, where the Draw2 entry above takes its values one
    // by one.
    RegisterBinding("OrvelEngine.GUIStyle::Internal_Draw", &StyleDraw);
    RegisterBinding("OrvelEngine.GUI::INTERNAL_CALL_DoLabel", &GUIDoLabel);
    RegisterBinding("OrvelEngine.GUI::set_changed", &GUISetChanged);
    RegisterBinding("OrvelEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect",
                    &LayoutGetWindowRect);
    RegisterBinding("OrvelEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow", &LayoutMoveWindow);
    RegisterBinding("OrvelEngine.GUIUtility::Internal_GetDefaultSkin", &UtilityGetDefaultSkin);
    RegisterBinding("OrvelEngine.GUIStyle::Internal_DrawWithTextSelection", &StyleDrawWithTextSelection);
    RegisterBinding("OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor", &StyleDrawCursor);
    RegisterBinding("OrvelEngine.GUIStyle::Internal_GetCursorFlashOffset", &StyleGetCursorFlashOffset);
}
