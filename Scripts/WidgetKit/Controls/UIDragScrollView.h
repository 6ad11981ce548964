#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"

namespace WidgetKit
{
// Lets a press, drag or wheel turn that lands on an item scroll the view the
// item sits in: the notifications go on to the scroll view, the nearest one
// on this object or above it unless one is set. A found view is searched
// again after every release (the item may have moved to another view); a
// view set from outside is kept from the next press on. Without any view,
// nothing happens.
class UIDragScrollView : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIDragScrollView, OrvelEngine::MonoBehaviour);

public:
    template <class T> using Ref = calvex::Ref<T>;

    Ref<UIScrollView> scrollView;

    void OnEnable();
    void Start();
    void OnPress(bool pressed);
    void OnDrag(OrvelEngine::Vector2 ignored);
    void OnScroll(float delta);

private:
    Ref<UIScrollView> legacyPanel;
    Ref<OrvelEngine::Transform> cachedTransform;
    Ref<UIScrollView> rememberedView;
    bool autoFound;
    bool started;

    void FindScrollView();
    bool Drives();
};
} // namespace WidgetKit
