#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

namespace WidgetKit
{
class UIWidget;

// A value from 0 to 1 shown by revealing part of a foreground widget (a
// filled sprite's fill amount, else its draw region) and by moving a thumb to
// the fill's leading edge. With two or more steps the value snaps to that many
// even positions, half to even. Setting a value redraws and runs onChange
// (with current set to the bar) only when the stepped value changes; a change
// made from inside onChange runs nothing again. Missing widgets are skipped.
class UIProgressBar : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIProgressBar, OrvelEngine::MonoBehaviour);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;
    using DragFinished = calvex::Delegate<void()>;

    // Stored as int: the numbers must stay.
    enum class FillDirection : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };

    static inline Ref<UIProgressBar> current;

    Ref<calvex::DelegateList> onDragFinished;
    Ref<OrvelEngine::Transform> thumb;
    Ref<UIWidget> backgroundWidget;
    Ref<UIWidget> foregroundWidget;
    float rawValue;
    FillDirection fillDirection;
    Ref<OrvelEngine::Transform> cachedTransform;
    bool dirty;
    Ref<OrvelEngine::Camera> cachedCamera;
    float dragOffset;
    int32_t numberOfSteps;
    Ref<EventDelegate::List> onChange;

    void Ctor();

    float GetValue() const;
    void SetValue(float value);
    FillDirection GetFillDirection() const { return fillDirection; }
    void SetFillDirection(FillDirection value);
    Ref<UIWidget> GetForegroundWidget() const { return foregroundWidget; }
    void SetForegroundWidget(const Ref<UIWidget>& widget);
    Ref<UIWidget> GetBackgroundWidget() const { return backgroundWidget; }
    void SetBackgroundWidget(const Ref<UIWidget>& widget);
    float GetAlpha() const;
    // Every widget of the bar gets the alpha; their colliders are on while it is above 0.001.
    void SetAlpha(float alpha);
    bool IsHorizontal() const;
    bool IsInverted() const;

    virtual void Upgrade() {}
    virtual void OnStart() {}
    // The value at a point of the bar's local plane, not clamped.
    virtual float LocalToValue(Vector2 local);
    // Redraws the fill and the thumb now.
    virtual void ForceUpdate();

    void Start();
    void Update();
    void OnValidate();

protected:
    Ref<OrvelEngine::Transform> CachedTransform();
    // The value under a screen point on the bar's plane; the current value when the ray misses it.
    float ScreenToValue(Vector2 screen);
    void SetThumbPosition(Vector3 world);
    // onChange with current set, unless a list already runs.
    void NotifyChange();
};
} // namespace WidgetKit
