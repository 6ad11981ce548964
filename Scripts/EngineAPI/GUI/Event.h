#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstdint>

// One immediate-mode GUI event as scripts see it: a handle over a native input event (made by the
// constructor, freed by the finaliser), read through internal calls. Event.current is the event of the
// GUI pass that runs; the engine reuses one master event for its passes. Equal events have the same
// filtered type, the same modifiers apart from bit 5, and the same key code (key events) or mouse position
// (mouse events); other types are never equal to another event. Main thread only.
namespace OrvelEngine
{
class Event : public calvex::MObject
{
    CALVEX_CLASS(Event, calvex::MObject);

public:
    void Ctor();
    void Ctor(int32_t displayIndex);
    void Finalize();

    // Each raises NullReferenceException "GetRef" on an event without a record.
    int32_t get_rawType();
    int32_t get_type();
    Vector2 get_mousePosition();
    int32_t get_modifiers();
    uint16_t get_character();
    // The empty string without a command name.
    calvex::Ref<calvex::String> get_commandName();
    uint16_t get_keyCode();
    void set_displayIndex(int32_t displayIndex);
    bool get_isKey();
    bool get_isMouse();

    static calvex::Ref<Event> get_current();
    // Moves the oldest queued event into outEvent's record; false, with outEvent unchanged, when none is
    // queued.
    static bool PopEvent(calvex::Ref<Event> outEvent);
    // The engine's call before each pass: the master event (made on first use) on that display, current.
    static void Internal_MakeMasterEventCurrent(int32_t displayIndex);

    int32_t GetHashCode();
    bool Equals(calvex::Ref<calvex::MObject> other);
    calvex::Ref<calvex::String> ToString();

    void* m_Ptr;

private:
    void Init(int32_t displayIndex);
    void Cleanup();
    static void StaticInit();
    static inline calvex::Ref<Event> s_Current;
    static inline calvex::Ref<Event> s_MasterEvent;
};
} // namespace OrvelEngine
