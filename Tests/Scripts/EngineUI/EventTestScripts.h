#pragma once

#include "Scripts/EngineUI/EventSystem/EventHandlers.h"
#include "Scripts/EngineUI/EventSystem/RaycastEntry.h"
#include "Scripts/EngineUI/EventSystem/RaycasterBase.h"

#include <string>
#include <vector>

// Script classes of the test library that take UI events as a game's classes do.
namespace UITest
{
// "Kind Object" for every event an EventProbe receives, in order (process-wide; tests clear it).
std::vector<std::string>& EventLog();

// Handles all seventeen kinds and logs each. Told a kind (its method's name without "On"), it also
// consumes the record, raises, selects `selectOnEvent` or destroys its own object when it gets that kind.
class EventProbe : public OrvelEngine::MonoBehaviour,
                   public OrvelEngine::UI::IPointerEnteredHandler,
                   public OrvelEngine::UI::IPointerExitedHandler,
                   public OrvelEngine::UI::IPointerPressedHandler,
                   public OrvelEngine::UI::IPointerReleasedHandler,
                   public OrvelEngine::UI::IPointerClickedHandler,
                   public OrvelEngine::UI::IDragPreparedHandler,
                   public OrvelEngine::UI::IDragStartedHandler,
                   public OrvelEngine::UI::IDraggedHandler,
                   public OrvelEngine::UI::IDragEndedHandler,
                   public OrvelEngine::UI::IDroppedHandler,
                   public OrvelEngine::UI::IScrolledHandler,
                   public OrvelEngine::UI::ISelectionUpdatedHandler,
                   public OrvelEngine::UI::ISelectedHandler,
                   public OrvelEngine::UI::IDeselectedHandler,
                   public OrvelEngine::UI::IMovedHandler,
                   public OrvelEngine::UI::ISubmittedHandler,
                   public OrvelEngine::UI::ICancelledHandler
{
    CALVEX_CLASS(EventProbe, OrvelEngine::MonoBehaviour);

public:
    using PointerRecord = calvex::Ref<OrvelEngine::UI::PointerEventRecord>;
    using SystemRecord = calvex::Ref<OrvelEngine::UI::SystemEventRecord>;

    void OnPointerEntered(PointerRecord r) override { Got("PointerEntered", r); }
    void OnPointerExited(PointerRecord r) override { Got("PointerExited", r); }
    void OnPointerPressed(PointerRecord r) override { Got("PointerPressed", r); }
    void OnPointerReleased(PointerRecord r) override { Got("PointerReleased", r); }
    void OnPointerClicked(PointerRecord r) override;
    void OnDragPrepared(PointerRecord r) override { Got("DragPrepared", r); }
    void OnDragStarted(PointerRecord r) override { Got("DragStarted", r); }
    void OnDragged(PointerRecord r) override { Got("Dragged", r); }
    void OnDragEnded(PointerRecord r) override { Got("DragEnded", r); }
    void OnDropped(PointerRecord r) override { Got("Dropped", r); }
    void OnScrolled(PointerRecord r) override { Got("Scrolled", r); }
    void OnSelectionUpdated(SystemRecord r) override { Got("SelectionUpdated", r); }
    void OnSelected(SystemRecord r) override { Got("Selected", r); }
    void OnDeselected(SystemRecord r) override { Got("Deselected", r); }
    void OnMoved(calvex::Ref<OrvelEngine::UI::AxisEventRecord> r) override;
    void OnSubmitted(SystemRecord r) override { Got("Submitted", r); }
    void OnCancelled(SystemRecord r) override { Got("Cancelled", r); }

    std::string consumeOn;
    std::string raiseOn;
    std::string selectOn;
    std::string destroyOn;
    calvex::Ref<OrvelEngine::GameObject> selectOnEvent;

private:
    void Got(const char* kind, const SystemRecord& record);
};

// Handles only pointer presses, logging "Pressed Object".
class PressOnly : public OrvelEngine::MonoBehaviour, public OrvelEngine::UI::IPointerPressedHandler
{
    CALVEX_CLASS(PressOnly, OrvelEngine::MonoBehaviour);

public:
    void OnPointerPressed(calvex::Ref<OrvelEngine::UI::PointerEventRecord> record) override;
};

// A raycaster answering what the test sets: its camera, priorities and the hits it appends.
class FakeRaycaster : public OrvelEngine::UI::RaycasterBase
{
    CALVEX_CLASS(FakeRaycaster, OrvelEngine::UI::RaycasterBase);

public:
    void Raycast(calvex::Ref<OrvelEngine::UI::PointerEventRecord> record,
                 calvex::Ref<Results> results) override;
    calvex::Ref<OrvelEngine::Camera> get_eventCamera() override { return camera; }
    int32_t get_sortOrderPriority() override { return sortOrder; }
    int32_t get_renderOrderPriority() override { return renderOrder; }

    calvex::Ref<OrvelEngine::Camera> camera;
    int32_t sortOrder = INT32_MIN;
    int32_t renderOrder = INT32_MIN;
    std::vector<OrvelEngine::UI::RaycastEntry> hits;
    // As a game's raycaster may: empty the shared list before appending, or raise after it.
    bool clearFirst = false;
    bool raiseAfterAppending = false;
};

// The event components' data as older stored files hold it, under the fields' former names.
class OldModuleData : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(OldModuleData, OrvelEngine::MonoBehaviour);

public:
    bool m_AllowActivationOnMobileDevice;
    bool m_AllowActivationOnStandalone;
};

class OldRaycasterData : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(OldRaycasterData, OrvelEngine::MonoBehaviour);

public:
    bool ignoreReversedGraphics;
    int32_t blockingObjects;
};

void RegisterEventTestScripts(calvex::AssemblyBuilder& a);
} // namespace UITest
