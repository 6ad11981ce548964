/*
 * Provides the scripts that event tests attach to objects, and the log they write to. A probe's
 * handlers all end in Got, which logs the event and then carries out whatever reaction the test
 * asked for by kind. The fake raycaster copies prepared hits into the result list it is handed,
 * and the two old-data classes hold serialized fields under their former names.
 * RegisterEventTestScripts makes the classes known under the names that tests use to create them.
 */
#include "Tests/Scripts/EngineUI/EventTestScripts.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

namespace UITest
{
using calvex::Ref;

// The list is built on the first call and every caller gets the same one, so probes on different
// objects share a single order of events.
std::vector<std::string>& EventLog()
{
    static std::vector<std::string> log;
    return log;
}

void EventProbe::Reflect(calvex::ClassBuilder<EventProbe>& r)
{
    r.Implements<OrvelEngine::UI::IPointerEnteredHandler>();
    r.Implements<OrvelEngine::UI::IPointerExitedHandler>();
    r.Implements<OrvelEngine::UI::IPointerPressedHandler>();
    r.Implements<OrvelEngine::UI::IPointerReleasedHandler>();
    r.Implements<OrvelEngine::UI::IPointerClickedHandler>();
    r.Implements<OrvelEngine::UI::IDragPreparedHandler>();
    r.Implements<OrvelEngine::UI::IDragStartedHandler>();
    r.Implements<OrvelEngine::UI::IDraggedHandler>();
    r.Implements<OrvelEngine::UI::IDragEndedHandler>();
    r.Implements<OrvelEngine::UI::IDroppedHandler>();
    r.Implements<OrvelEngine::UI::IScrolledHandler>();
    r.Implements<OrvelEngine::UI::ISelectionUpdatedHandler>();
    r.Implements<OrvelEngine::UI::ISelectedHandler>();
    r.Implements<OrvelEngine::UI::IDeselectedHandler>();
    r.Implements<OrvelEngine::UI::IMovedHandler>();
    r.Implements<OrvelEngine::UI::ISubmittedHandler>();
    r.Implements<OrvelEngine::UI::ICancelledHandler>();
    // The one probe field the runtime is told about, and it is kept out of stored data; the
    // strings that choose reactions are plain C++ members.
    r.Field("selectOnEvent", &EventProbe::selectOnEvent, calvex::FA::Public | calvex::FA::NotSerialized);
}

void EventProbe::OnPointerClicked(PointerRecord r)
{
    // The click count is part of the logged kind: a second click on "Button" gives "PointerClicked
    // 2 Button". The temporary string lives until Got returns, so passing its c_str() is valid.
    Got(("PointerClicked " + std::to_string(r->consecutiveClicks)).c_str(), r);
}

void EventProbe::OnMoved(Ref<OrvelEngine::UI::AxisEventRecord> r)
{
    // The direction is logged as the number of its enum value.
    Got(("Moved " + std::to_string(static_cast<int32_t>(r->moveDirection))).c_str(), r);
}

// The entry is logged before any reaction, so events caused by a selection or destruction here
// come after it in the log. The reactions are separate tests, and one kind may trigger several:
// consume, select, destroy, then raise.
void EventProbe::Got(const char* kind, const SystemRecord& record)
{
    const std::string name = kind;
    EventLog().push_back(name + " " + get_gameObject()->get_name()->ToUtf8());
    // Cuts off a count or direction, so "PointerClicked 2" matches a reaction set for
    // "PointerClicked". Without a space, find gives npos and substr keeps the whole name.
    const std::string base = name.substr(0, name.find(' '));
    if (base == consumeOn)
        record->Consume();
    if (base == selectOn)
        record->get_eventSystem()->SetSelection(selectOnEvent, record);
    if (base == destroyOn)
        OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(get_gameObject()));
    if (base == raiseOn)
        calvex::RaiseFormatted(calvex::SystemExceptionClass("InvalidOperationException"), "%s failed", kind);
}

void PressOnly::Reflect(calvex::ClassBuilder<PressOnly>& r)
{
    r.Implements<OrvelEngine::UI::IPointerPressedHandler>();
}

void PressOnly::OnPointerPressed(Ref<OrvelEngine::UI::PointerEventRecord>)
{
    // "Pressed", where a probe logs "PointerPressed", so the two can be told apart in the shared
    // log.
    EventLog().push_back("Pressed " + get_gameObject()->get_name()->ToUtf8());
}

void FakeRaycaster::Reflect(calvex::ClassBuilder<FakeRaycaster>&)
{
}

void FakeRaycaster::Raycast(Ref<OrvelEngine::UI::PointerEventRecord>, Ref<Results> results)
{
    // Removes whatever the list held on entry, including results of raycasters asked earlier.
    if (clearFirst)
        results->Clear();
    // Copied by value: the raycaster and index are filled in on the copy, so the test's hits stay
    // unchanged for the next cast.
    for (OrvelEngine::UI::RaycastEntry entry : hits)
    {
        entry.raycaster = Ref<OrvelEngine::UI::RaycasterBase>(this);
        // The length before the append: with two entries already present, the first hit gets index
        // 2.
        entry.index = static_cast<float>(results->Count());
        results->Add(entry);
    }
    // Raised after the loop, so the hits are already in the caller's list when the exception
    // leaves.
    if (raiseAfterAppending)
        calvex::RaiseFormatted(calvex::SystemExceptionClass("InvalidOperationException"), "%s",
                               "cast failed");
}

void OldModuleData::Reflect(calvex::ClassBuilder<OldModuleData>& r)
{
    using calvex::FA::Private;
    // The registered name is what stored data is matched by, so it must stay exactly the former
    // name. Being private, the field carries SerializeField, unlike the public ones of
    // OldRaycasterData.
    r.Field("m_AllowActivationOnMobileDevice", &OldModuleData::m_AllowActivationOnMobileDevice, Private)
        .Attr<OrvelEngine::SerializeField>();
    r.Field("m_AllowActivationOnStandalone", &OldModuleData::m_AllowActivationOnStandalone, Private)
        .Attr<OrvelEngine::SerializeField>();
}

void OldRaycasterData::Reflect(calvex::ClassBuilder<OldRaycasterData>& r)
{
    r.Field("ignoreReversedGraphics", &OldRaycasterData::ignoreReversedGraphics, calvex::FA::Public);
    r.Field("blockingObjects", &OldRaycasterData::blockingObjects, calvex::FA::Public);
}

void RegisterEventTestScripts(calvex::AssemblyBuilder& a)
{
    a.Class<OldModuleData>(kNamespace, "OldModuleData");
    a.Class<OldRaycasterData>(kNamespace, "OldRaycasterData");
    a.Class<EventProbe>(kNamespace, "EventProbe");
    a.Class<PressOnly>(kNamespace, "PressOnly");
    a.Class<FakeRaycaster>(kNamespace, "FakeRaycaster");
}
} // namespace UITest
