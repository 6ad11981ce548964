/*
 * Wraps a native input event for scripts: the constructors set it up through Init, the getters
 * read it through internal calls, and the finalizer releases it through Cleanup. One shared master
 * event is created on first use and made current by Internal_MakeMasterEventCurrent; until that
 * has run, get_current returns null. Comparison, hashing and text all branch on the event type,
 * which get_isKey and get_isMouse sort into key, mouse and other events.
 */
#include "Scripts/EngineAPI/GUI/Event.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Math/ScriptString.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*, int32_t)> s_Init{"OrvelEngine.Event::Init(System.Int32)"};
InternalCall<void(MObject*)> s_Cleanup{"OrvelEngine.Event::Cleanup()"};
InternalCall<int32_t(MObject*)> s_GetRawType{"OrvelEngine.Event::get_rawType()"};
InternalCall<int32_t(MObject*)> s_GetType{"OrvelEngine.Event::get_type()"};
InternalCall<void(MObject*, Vector2*)> s_GetMousePosition{
    "OrvelEngine.Event::Internal_GetMousePosition(OrvelEngine.Vector2&)"};
InternalCall<int32_t(MObject*)> s_GetModifiers{"OrvelEngine.Event::get_modifiers()"};
InternalCall<uint16_t(MObject*)> s_GetCharacter{"OrvelEngine.Event::get_character()"};
InternalCall<String*(MObject*)> s_GetCommandName{"OrvelEngine.Event::get_commandName()"};
InternalCall<uint16_t(MObject*)> s_GetKeyCode{"OrvelEngine.Event::get_keyCode()"};
// Takes the bare native pointer rather than the Event object, unlike the other slots here.
InternalCall<void(void*)> s_SetNativeEvent{"OrvelEngine.Event::Internal_SetNativeEvent(System.IntPtr)"};
InternalCall<void(MObject*, int32_t)> s_SetDisplayIndex{"OrvelEngine.Event::set_displayIndex(System.Int32)"};
InternalCall<bool(MObject*)> s_PopEvent{"OrvelEngine.Event::PopEvent(OrvelEngine.Event)"};

// Clears the bit of value 32 and keeps the rest, so modifiers 33 and 1 compare as equal in Equals.
constexpr int32_t kUsedModifierMask = ~32;
} // namespace

void Event::Reflect(calvex::ClassBuilder<Event>& r)
{
    using Plain = void (Event::*)();
    using WithDisplay = void (Event::*)(int32_t);
    // Registers the field that holds the native pointer, which Internal_MakeMasterEventCurrent
    // passes on.
    r.Native(&Event::m_Ptr);
    r.StaticCtor(&Event::StaticInit);
    r.Finalizer(&Event::Finalize);
    // Both constructors share the name .ctor, and the casts select the overload to register.
    r.Method(".ctor", static_cast<Plain>(&Event::Ctor));
    r.Method(".ctor", static_cast<WithDisplay>(&Event::Ctor));
    r.Property("rawType", &Event::get_rawType);
    r.Property("type", &Event::get_type);
    r.Property("mousePosition", &Event::get_mousePosition);
    r.Property("modifiers", &Event::get_modifiers);
    r.Property("character", &Event::get_character);
    r.Property("commandName", &Event::get_commandName);
    r.Property("keyCode", &Event::get_keyCode);
    r.Method("set_displayIndex", &Event::set_displayIndex);
    r.Property("isKey", &Event::get_isKey);
    r.Property("isMouse", &Event::get_isMouse);
    r.Method("get_current", &Event::get_current, Public | Static);
    r.Method("PopEvent", &Event::PopEvent, Public | Static);
    r.Method("Internal_MakeMasterEventCurrent", &Event::Internal_MakeMasterEventCurrent, Private | Static);
    r.Method("GetHashCode", &Event::GetHashCode);
    r.Method("Equals", &Event::Equals);
    r.Method("ToString", &Event::ToString);
}

void Event::StaticInit()
{
    s_Current = nullptr;
    s_MasterEvent = nullptr;
}

void Event::Ctor()
{
    Init(0);
}

void Event::Ctor(int32_t displayIndex)
{
    Init(displayIndex);
}

void Event::Init(int32_t displayIndex)
{
    s_Init(this, displayIndex);
}

void Event::Cleanup()
{
    s_Cleanup(this);
}

// Runs when the runtime finalizes the object, so the native side is released without the script
// asking for it.
void Event::Finalize()
{
    Cleanup();
}

int32_t Event::get_rawType()
{
    return s_GetRawType(this);
}

int32_t Event::get_type()
{
    return s_GetType(this);
}

// The position comes back through an out parameter, which starts at zero so that it is never read
// unset.
Vector2 Event::get_mousePosition()
{
    Vector2 position{0.0f, 0.0f};
    s_GetMousePosition(this, &position);
    return position;
}

int32_t Event::get_modifiers()
{
    return s_GetModifiers(this);
}

uint16_t Event::get_character()
{
    return s_GetCharacter(this);
}

Ref<String> Event::get_commandName()
{
    return Ref<String>(s_GetCommandName(this));
}

uint16_t Event::get_keyCode()
{
    return s_GetKeyCode(this);
}

void Event::set_displayIndex(int32_t displayIndex)
{
    s_SetDisplayIndex(this, displayIndex);
}

// Types 4 and 5 count as keys. The type is read once, so both comparisons see the same value.
bool Event::get_isKey()
{
    const int32_t type = get_type();
    return type == 4 || type == 5;
}

// Types 0 to 3 count as mouse events. This range does not overlap the key types, so an event is
// never both.
bool Event::get_isMouse()
{
    const int32_t type = get_type();
    return type >= 0 && type <= 3;
}

Ref<Event> Event::get_current()
{
    return s_Current;
}

// Fills the caller's event instead of returning a new one; the result is the call's own flag.
bool Event::PopEvent(Ref<Event> outEvent)
{
    return s_PopEvent(outEvent.Get());
}

// The master event is reused for every display, so a script that keeps the reference from
// get_current sees the same object change under it later.
void Event::Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    if (s_MasterEvent.IsNull())
    {
        s_MasterEvent = calvex::New<Event>(displayIndex);
    }
    // Needed when the master already exists and may still be set to another display; just after
    // creation it repeats the same index.
    s_MasterEvent->set_displayIndex(displayIndex);
    s_Current = s_MasterEvent;
    s_SetNativeEvent(s_MasterEvent->m_Ptr);
}

// Starts from the key code or the mouse position, and from 1 for other types, which gives 37
// combined with the modifiers.
int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    if (get_isKey())
        hash = get_keyCode();
    if (get_isMouse())
        hash = get_mousePosition().GetHashCode();
    // Multiplying as unsigned lets the product wrap, where signed overflow would be undefined. Key
    // code 97 with modifiers 2 gives 3589 | 2, which is 3591.
    return static_cast<int32_t>(static_cast<uint32_t>(hash) * 37u) | get_modifiers();
}

bool Event::Equals(Ref<MObject> other)
{
    if (other.IsNull())
        return false;
    // The only way for an event that is neither key nor mouse to compare equal.
    if (other.Get() == this)
        return true;
    // The exact class match is what makes the static_cast below valid.
    if (other->GetClass() != GetClass())
        return false;
    Event* event = static_cast<Event*>(other.Get());
    if (get_type() != event->get_type())
        return false;
    if ((get_modifiers() & kUsedModifierMask) != (event->get_modifiers() & kUsedModifierMask))
        return false;
    // The types already match, so if this event is a key event the other is one too; the same
    // holds for the mouse test below.
    if (get_isKey())
        return get_keyCode() == event->get_keyCode();
    if (get_isMouse())
        return Vector2::Equal(get_mousePosition(), event->get_mousePosition());
    // Two separate objects of any other type are unequal even when type and modifiers agree.
    return false;
}

// Chooses the layout by event type, with the type itself printed as a number.
Ref<String> Event::ToString()
{
    const int32_t type = get_type();
    if (get_isKey())
    {
        // A key event without a character leaves that field out, for example "Event:4
        // Modifiers:0   KeyCode:97".
        if (get_character() == 0)
            return ScriptString::Format("Event:{0}   Modifiers:{1}   KeyCode:{2}",
                                        {type, get_modifiers(), int32_t(get_keyCode())});
        return ScriptString::Format(
            "Event:{0}   Character:{1}   Modifiers:{2}   KeyCode:{3}",
            {type, int32_t(get_character()), get_modifiers(), int32_t(get_keyCode())});
    }
    if (get_isMouse())
        return ScriptString::Format("Event:{0}   Position:{1}   Modifiers:{2}",
                                    {type, get_mousePosition().ToString(), get_modifiers()});
    // These two types print their command name in quotes; the remaining types fall through to the
    // bare number.
    if (type == 13 || type == 14)
        return ScriptString::Format("Event:{0}  \"{1}\"", {type, get_commandName()});
    return ScriptString::Format("{0}", {type});
}
} // namespace OrvelEngine
