#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"

namespace WidgetKit
{
class UIScrollView;

// Sits on the object whose children are a scroll view's items. When a drag
// ends it springs the view's panel so that the child nearest the panel's
// centre, taking the remaining momentum into account, comes to the centre;
// with a page threshold above 0, a swipe longer than it moves exactly one
// item of the object's sorted grid instead (wrapping round when the object
// also wraps its content). Inactive children are never chosen. Only the axes
// the view can move along are corrected. Main thread only.
class UICenterOnChild : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UICenterOnChild, OrvelEngine::MonoBehaviour);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Vector3 = OrvelEngine::Vector3;
    using CenterHandler = calvex::Delegate<void(Ref<OrvelEngine::GameObject>)>;

    float strength;
    float pageThreshold;
    Ref<calvex::DelegateList> onFinished; // the panel spring's finished callback, handed to each spring
    Ref<calvex::DelegateList> onCentered; // CenterHandler entries, told the centred child or null

    void Ctor();

    Ref<OrvelEngine::GameObject> GetCenteredObject() const { return centeredObject; }
    // Finds the child to centre and springs the panel to it.
    void Recenter();
    // Springs the panel so the child comes to the panel's centre.
    void CenterOn(const Ref<OrvelEngine::Transform>& target);

    void Start();
    void OnEnable();
    void OnDisable();
    void OnValidate();

private:
    // Looks the scroll view up once and registers with it and its bars; false (and disabled) without one.
    bool AttachScrollView();
    void OnDragFinished();
    Vector3 PanelCentre();
    // The child nearest the point among the active ones, its child index and its index among the active.
    Ref<OrvelEngine::Transform> Nearest(Vector3 point, int32_t& childIndex, int32_t& activeIndex);
    // The neighbour a swipe past the threshold moves to, else the nearest child itself.
    Ref<OrvelEngine::Transform> Paged(const Ref<OrvelEngine::Transform>& nearest, int32_t childIndex,
                                      int32_t activeIndex);
    void CenterOn(const Ref<OrvelEngine::Transform>& target, Vector3 centre);

    Ref<UIScrollView> scrollView;
    Ref<OrvelEngine::GameObject> centeredObject;
};
} // namespace WidgetKit
