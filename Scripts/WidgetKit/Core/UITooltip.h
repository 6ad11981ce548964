#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

namespace WidgetKit
{
class UILabel;
class UIWidget;

// The one tooltip window: a label on a background widget, shown through
// Show for the object the event camera finds under the pointer and hidden as
// soon as the pointer leaves it. It sizes its background to the text, sits
// next to the pointer inside the screen, and fades (the widgets get the
// square of its alpha) while growing from 1.5 times its size and sliding in
// from the left and above. IsShowing follows the alpha it heads for, not the
// one it shows. The last tooltip to wake is the one the statics reach.
class UITooltip : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UITooltip, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using Vector3 = OrvelEngine::Vector3;

    Ref<OrvelEngine::Camera> renderCamera;
    Ref<UILabel> outputLabel;
    Ref<UIWidget> frame;
    float fadeSpeed;
    bool scaleWhileFading;
    Ref<OrvelEngine::GameObject> shownFor;
    Ref<OrvelEngine::Transform> transformCache;
    float targetAlpha;
    float currentAlpha;
    Vector3 restPosition;
    Vector3 contentSize;
    Ref<calvex::Array<Ref<UIWidget>>> fadedWidgets;

    static Ref<UITooltip> instance;

    static void Show(Ref<calvex::String> text);
    // The older name of Show.
    static void ShowText(Ref<calvex::String> text);
    static void Hide();
    static bool IsShowing();

    void Ctor();
    void Awake();
    void OnDestroy();
    void Start();
    void Update();
    virtual void Present(Ref<calvex::String> text);
    virtual void ApplyAlpha(float alpha);
};
} // namespace WidgetKit
