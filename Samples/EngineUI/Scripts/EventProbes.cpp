/*
 * Turns event callbacks into log lines. The handlers pass a word for the event to their class's
 * Log, which adds the object's name and hands the line to the frame logger.
 */
#include "EventProbes.h"
#include "FrameLog.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineUI/EventSystem/EventRecords.h"

namespace UISample
{
namespace
{
// Indexed by the numeric value of moveDirection, so the order must follow that enum: 0 prints Left
// and 3 prints Down.
const char* const kDirections[] = {"Left", "Up", "Right", "Down", "None"};
} // namespace

void PointerProbe::Reflect(calvex::ClassBuilder<PointerProbe>& r)
{
    // The list matches the handler interfaces the class derives from; keep the two in step.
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
}

void PointerProbe::OnPointerClicked(Record r)
{
    const OrvelEngine::UI::RaycastEntry& hit = r->pointerPressRaycast;
    Log("clicked", r,
        Format(" distance %.3f z %.3f", static_cast<double>(hit.distance),
               static_cast<double>(hit.worldPosition.z)));
}

void PointerProbe::Log(const char* kind, const Record& record, const std::string& extra)
{
    // The extra text is appended after formatting, so a percent sign in it is printed as it
    // stands.
    Write(Format("%s %s pointer %d clicks %d at %.0f %.0f", kind,
                 get_gameObject()->get_name()->ToUtf8().c_str(), record->pointerId, record->consecutiveClicks,
                 static_cast<double>(record->position.x), static_cast<double>(record->position.y)) +
          extra);
}

void KeyProbe::Reflect(calvex::ClassBuilder<KeyProbe>& r)
{
    r.Implements<OrvelEngine::UI::ISelectedHandler>();
    r.Implements<OrvelEngine::UI::IDeselectedHandler>();
    r.Implements<OrvelEngine::UI::IMovedHandler>();
    r.Implements<OrvelEngine::UI::ISubmittedHandler>();
    r.Implements<OrvelEngine::UI::ICancelledHandler>();
    r.Implements<OrvelEngine::UI::ISelectionUpdatedHandler>();
    r.Field("updated", &KeyProbe::updated, calvex::FA::Private | calvex::FA::NotSerialized);
}

void KeyProbe::OnMoved(calvex::Ref<OrvelEngine::UI::AxisEventRecord> record)
{
    Log(std::string("moved ") + kDirections[static_cast<int32_t>(record->moveDirection)]);
}

void KeyProbe::OnSelectionUpdated(Record)
{
    // The flag is set on the first call and nothing here clears it, so later updates stay silent.
    if (!updated)
        Log("selection updated");
    updated = true;
}

void KeyProbe::Log(const std::string& kind)
{
    Write(kind + " " + get_gameObject()->get_name()->ToUtf8());
}

void TriggerLog::Reflect(calvex::ClassBuilder<TriggerLog>& r)
{
    r.Method("Write", &TriggerLog::Write);
}

void TriggerLog::Write(calvex::Ref<calvex::String> text)
{
    // The qualification is needed: inside this class a plain Write names the member, which hides
    // the frame logger.
    UISample::Write("trigger " + text->ToUtf8());
}
} // namespace UISample
