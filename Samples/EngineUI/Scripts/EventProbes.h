#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineUI/EventSystem/EventHandlers.h"

// The event bundle's handlers. PointerProbe takes the pointer and drag kinds and logs "<kind> <object>
// clicks <n> at <x> <y>" (a raycast hit's distance and point too, for a click); KeyProbe takes the
// selection and navigation kinds and logs "<kind> <object>" (a move with its direction, the selection's
// update once); TriggerLog is what an EventTrigger's listeners call, logging their text.
namespace UISample
{
class PointerProbe : public OrvelEngine::MonoBehaviour,
                     public OrvelEngine::UI::IPointerEnteredHandler,
                     public OrvelEngine::UI::IPointerExitedHandler,
                     public OrvelEngine::UI::IPointerPressedHandler,
                     public OrvelEngine::UI::IPointerReleasedHandler,
                     public OrvelEngine::UI::IPointerClickedHandler,
                     public OrvelEngine::UI::IDragPreparedHandler,
                     public OrvelEngine::UI::IDragStartedHandler,
                     public OrvelEngine::UI::IDraggedHandler,
                     public OrvelEngine::UI::IDragEndedHandler,
                     public OrvelEngine::UI::IDroppedHandler
{
    CALVEX_CLASS(PointerProbe, OrvelEngine::MonoBehaviour);

public:
    using Record = calvex::Ref<OrvelEngine::UI::PointerEventRecord>;
    void OnPointerEntered(Record r) override { Log("entered", r); }
    void OnPointerExited(Record r) override { Log("exited", r); }
    void OnPointerPressed(Record r) override { Log("pressed", r); }
    void OnPointerReleased(Record r) override { Log("released", r); }
    void OnPointerClicked(Record r) override;
    void OnDragPrepared(Record r) override { Log("drag prepared", r); }
    void OnDragStarted(Record r) override { Log("drag started", r); }
    void OnDragged(Record r) override { Log("dragged", r); }
    void OnDragEnded(Record r) override { Log("drag ended", r); }
    void OnDropped(Record r) override { Log("dropped", r); }

private:
    void Log(const char* kind, const Record& record, const std::string& extra = {});
};

class KeyProbe : public OrvelEngine::MonoBehaviour,
                 public OrvelEngine::UI::ISelectedHandler,
                 public OrvelEngine::UI::IDeselectedHandler,
                 public OrvelEngine::UI::IMovedHandler,
                 public OrvelEngine::UI::ISubmittedHandler,
                 public OrvelEngine::UI::ICancelledHandler,
                 public OrvelEngine::UI::ISelectionUpdatedHandler
{
    CALVEX_CLASS(KeyProbe, OrvelEngine::MonoBehaviour);

public:
    using Record = calvex::Ref<OrvelEngine::UI::SystemEventRecord>;
    void OnSelected(Record) override { Log("selected"); }
    void OnDeselected(Record) override { Log("deselected"); }
    void OnMoved(calvex::Ref<OrvelEngine::UI::AxisEventRecord> record) override;
    void OnSubmitted(Record) override { Log("submitted"); }
    void OnCancelled(Record) override { Log("cancelled"); }
    void OnSelectionUpdated(Record) override;

    bool updated;

private:
    void Log(const std::string& kind);
};

class TriggerLog : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TriggerLog, OrvelEngine::MonoBehaviour);

public:
    void Write(calvex::Ref<calvex::String> text);
};
} // namespace UISample
