#pragma once

#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineUI/Core/AxisNavigation.h"

// A selectable holding a number between a minimum and a maximum (whole numbers, halves to even, when
// asked), shown by stretching a fill rect and placing a handle rect along one axis of their parents. The
// value follows a press or drag in the handle's parent (a press on the handle keeps its grab point), the
// move keys along its axis (a tenth of the range, or 1 for whole numbers), code and animation; every
// change that reaches the stored value is announced. Direction, axis and reversal are shared with the
// scrollbar.
namespace OrvelEngine::UI
{
enum class SliderDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

class SliderValueEvent : public ScriptEventOf<float>
{
    CALVEX_CLASS(SliderValueEvent, ScriptEventOf<float>);

public:
    void Ctor() { ScriptEventOf<float>::Ctor(); }
};

class Slider : public Selectable, public IDraggedHandler, public IDragPreparedHandler, public ICanvasElement
{
    CALVEX_CLASS(Slider, Selectable);

public:
    void Ctor();

    calvex::Ref<RectTransform> get_fill() { return m_Fill; }
    void set_fill(calvex::Ref<RectTransform> value);
    calvex::Ref<RectTransform> get_handle() { return m_Handle; }
    void set_handle(calvex::Ref<RectTransform> value);
    SliderDirection get_direction() { return m_Direction; }
    void set_direction(SliderDirection value);
    float get_min() { return m_Min; }
    void set_min(float value);
    float get_max() { return m_Max; }
    void set_max(float value);
    bool get_integersOnly() { return m_IntegersOnly; }
    void set_integersOnly(bool value);
    virtual float get_value();
    virtual void set_value(float value) { Set(value, true); }
    float get_fraction();
    void set_fraction(float value);
    float get_keyStep();
    calvex::Ref<SliderValueEvent> get_onValueChanged() { return m_OnValueChanged; }
    int32_t get_axis() { return DirectionAxis(m_Direction); }
    bool get_reversed() { return DirectionReversed(m_Direction); }

    void Set(float input) { Set(input, true); }
    virtual void Set(float input, bool sendCallback);
    void ChangeDirection(SliderDirection direction, bool includeRectLayouts);

    void Rebuild(CanvasUpdateStage) override {}
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    calvex::Ref<Transform> get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void OnPointerPressed(calvex::Ref<PointerEventRecord> record) override;
    void OnDragged(calvex::Ref<PointerEventRecord> record) override;
    void OnDragPrepared(calvex::Ref<PointerEventRecord> record) override;
    void OnMoved(calvex::Ref<AxisEventRecord> record) override;
    calvex::Ref<Selectable> FindNeighbourLeft() override;
    calvex::Ref<Selectable> FindNeighbourRight() override;
    calvex::Ref<Selectable> FindNeighbourUp() override;
    calvex::Ref<Selectable> FindNeighbourDown() override;

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override;

    calvex::Ref<RectTransform> m_Fill;
    calvex::Ref<RectTransform> m_Handle;
    SliderDirection m_Direction;
    float m_Min;
    float m_Max;
    bool m_IntegersOnly;
    float m_Value;
    calvex::Ref<SliderValueEvent> m_OnValueChanged;
    calvex::Ref<Image> m_FillImage;
    calvex::Ref<Transform> m_FillTransform;
    calvex::Ref<RectTransform> m_FillContainer;
    calvex::Ref<Transform> m_HandleTransform;
    calvex::Ref<RectTransform> m_HandleContainer;
    Vector2 m_DragOffset;

private:
    float Constrain(float input);
    void RefreshContainers();
    void PlaceFillAndHandle();
    bool CanDrag(const calvex::Ref<PointerEventRecord>& record);
    void DragToPointer(const calvex::Ref<PointerEventRecord>& record, const calvex::Ref<Camera>& camera);
    bool FillIsFilledImage();
    void Step(float sign) { Set(get_value() + sign * get_keyStep()); }
};

// Rounds to the nearest whole number, halves to the even one (2.5 gives 2, 3.5 gives 4).
float RoundHalfEven(float value);
} // namespace OrvelEngine::UI
