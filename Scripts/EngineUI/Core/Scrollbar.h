#pragma once

#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineUI/Core/AxisNavigation.h"

// A selectable whose handle slides along one axis of its parent (the track). The value runs from 0 to 1
// (quantised to `steps` positions when there are more than one), the size is the handle's share of the
// track. A drag moves the handle with the pointer; a press on the track beside the handle moves it one
// handle size toward the pointer every frame until released, dragged or reached; move keys step it.
// Directions are the slider's.
namespace OrvelEngine::UI
{
enum class ScrollbarDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

class ScrollbarValueEvent : public ScriptEventOf<float>
{
    CALVEX_CLASS(ScrollbarValueEvent, ScriptEventOf<float>);

public:
    void Ctor() { ScriptEventOf<float>::Ctor(); }
};

class Scrollbar : public Selectable,
                  public IDragStartedHandler,
                  public IDraggedHandler,
                  public IDragPreparedHandler,
                  public ICanvasElement
{
    CALVEX_CLASS(Scrollbar, Selectable);

public:
    void Ctor();

    calvex::Ref<RectTransform> get_handle() { return m_Handle; }
    void set_handle(calvex::Ref<RectTransform> value);
    ScrollbarDirection get_direction() { return m_Direction; }
    void set_direction(ScrollbarDirection value);
    // The stored value, stepped when there are steps.
    float get_value();
    void set_value(float value) { Set(value, true); }
    float get_size() { return m_Size; }
    void set_size(float value);
    int32_t get_steps() { return m_Steps; }
    void set_steps(int32_t value);
    float get_keyStep() { return m_Steps > 1 ? 1.0f / static_cast<float>(m_Steps - 1) : 0.1f; }
    calvex::Ref<ScrollbarValueEvent> get_onValueChanged() { return m_OnValueChanged; }
    int32_t get_axis() { return DirectionAxis(m_Direction); }
    bool get_reversed() { return DirectionReversed(m_Direction); }

    void Set(float input) { Set(input, true); }
    void Set(float input, bool sendCallback);
    void ChangeDirection(ScrollbarDirection direction, bool includeRectLayouts);

    void Rebuild(CanvasUpdateStage) override {}
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    calvex::Ref<Transform> get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void OnPointerPressed(calvex::Ref<PointerEventRecord> record) override;
    void OnPointerReleased(calvex::Ref<PointerEventRecord> record) override;
    void OnDragStarted(calvex::Ref<PointerEventRecord> record) override;
    void OnDragged(calvex::Ref<PointerEventRecord> record) override;
    void OnDragPrepared(calvex::Ref<PointerEventRecord> record) override;
    void OnMoved(calvex::Ref<AxisEventRecord> record) override;
    calvex::Ref<Selectable> FindNeighbourLeft() override;
    calvex::Ref<Selectable> FindNeighbourRight() override;
    calvex::Ref<Selectable> FindNeighbourUp() override;
    calvex::Ref<Selectable> FindNeighbourDown() override;

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;

    // One run of the hold-to-repeat routine: false once the hold has ended.
    bool RepeatStep(const calvex::Ref<PointerEventRecord>& record);

    calvex::Ref<RectTransform> m_Handle;
    ScrollbarDirection m_Direction;
    float m_Value;
    float m_Size;
    int32_t m_Steps;
    calvex::Ref<ScrollbarValueEvent> m_OnValueChanged;
    calvex::Ref<RectTransform> m_Track;
    Vector2 m_DragOffset;
    calvex::Ref<Coroutine> m_RepeatRoutine;
    bool repeatActive;

private:
    void RefreshContainers();
    void PlaceHandle();
    bool CanDrag(const calvex::Ref<PointerEventRecord>& record);
    void DragToPointer(const calvex::Ref<PointerEventRecord>& record);
    void Step(float sign) { Set(get_value() + sign * get_keyStep()); }
};
} // namespace OrvelEngine::UI
