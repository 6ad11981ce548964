#pragma once

#include "Platform/Calvex/Dictionary.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineUI/EventSystem/InputModuleBase.h"

// The base of the modules that follow pointers: one record per touch finger id and per mouse button (the
// left button -1, the right -2, the middle -3), filled each frame from the touch or the mouse with a
// raycast, and the shared hover, drag, deselect-on-press and clearing steps. Records live from the first
// frame their pointer is seen until the touch ends or the module is deactivated.
namespace OrvelEngine::UI
{
enum class FramePress : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    NotChanged = 3,
};

class ButtonFrameState : public calvex::MObject
{
    CALVEX_CLASS(ButtonFrameState, calvex::MObject);

public:
    bool PressedThisFrame()
    {
        return pressState == FramePress::Pressed || pressState == FramePress::PressedAndReleased;
    }
    bool ReleasedThisFrame()
    {
        return pressState == FramePress::Released || pressState == FramePress::PressedAndReleased;
    }

    FramePress pressState;
    calvex::Ref<PointerEventRecord> record;
};

class ButtonEntry : public calvex::MObject
{
    CALVEX_CLASS(ButtonEntry, calvex::MObject);

public:
    PointerButton button;
    calvex::Ref<ButtonFrameState> frameState;
};

class MouseFrameState : public calvex::MObject
{
    CALVEX_CLASS(MouseFrameState, calvex::MObject);

public:
    void Ctor();
    bool AnyPressedThisFrame();
    bool AnyReleasedThisFrame();
    // The first entry of the button, appended when there is none.
    calvex::Ref<ButtonEntry> GetEntry(PointerButton button);
    void SetEntry(PointerButton button, FramePress pressState, calvex::Ref<PointerEventRecord> record);

    calvex::Ref<calvex::List<calvex::Ref<ButtonEntry>>> entries;
};

class PointerModuleBase : public InputModuleBase
{
    CALVEX_CLASS(PointerModuleBase, InputModuleBase);

public:
    using Records = calvex::Dictionary<int32_t, calvex::Ref<PointerEventRecord>>;
    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;

    void Ctor();

    // Whether a record was made: the existing one, else (when create is set) a new one for the id.
    bool GetPointerRecord(int32_t id, calvex::Ref<PointerEventRecord>& record, bool create);
    void RemovePointerRecord(const calvex::Ref<PointerEventRecord>& record);
    calvex::Ref<PointerEventRecord> LastPointerRecord(int32_t id);
    bool IsPointerOverObject(int32_t pointerId) override;
    static FramePress PressStateOf(int32_t button);
    calvex::Ref<PointerEventRecord> TouchRecordFor(const Touch& touch, bool& pressed, bool& released);
    virtual calvex::Ref<MouseFrameState> MouseFrameStateFor();
    virtual calvex::Ref<MouseFrameState> MouseFrameStateFor(int32_t id);
    static void CopyPointerState(const calvex::Ref<PointerEventRecord>& from,
                                 const calvex::Ref<PointerEventRecord>& to);
    static bool DragShouldStart(Vector2 pressPosition, Vector2 position, float threshold, bool useThreshold);
    virtual void ProcessHover(calvex::Ref<PointerEventRecord> record);
    virtual void ProcessDrag(calvex::Ref<PointerEventRecord> record);
    void DeselectIfChanged(const calvex::Ref<GameObject>& over, const calvex::Ref<SystemEventRecord>& record);
    void ClearSelection();
    // A touch's press and release (both, press first, for a tap within one frame): press target, click
    // counting and drag preparation; release, click or drop, drag end, and the exit of the hover target.
    void ProcessTouchPress(const calvex::Ref<PointerEventRecord>& record, bool pressed, bool released);
    // Every direct touch of this frame; whether there were touches (indirect ones count).
    bool ProcessTouches();
    calvex::Ref<calvex::String> ToString() override;

    calvex::Ref<Records> m_PointerRecords;
    calvex::Ref<MouseFrameState> m_MouseFrameState;

protected:
    // The current raycast of a record: the front-most hit of this frame.
    void RaycastFor(const calvex::Ref<PointerEventRecord>& record);
    void PressSteps(const calvex::Ref<PointerEventRecord>& record, const calvex::Ref<GameObject>& over,
                    bool hover);
    void ReleaseSteps(const calvex::Ref<PointerEventRecord>& record, const calvex::Ref<GameObject>& over);
};
} // namespace OrvelEngine::UI
