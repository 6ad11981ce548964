#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

namespace WidgetKit
{
class UIPanel;
class UIScrollView;

// Turns a fixed set of children, one row or one column itemSize apart, into
// an endless or long list inside a horizontal or vertical scroll view: each
// time the panel's clip offset moves, a child more than half the strip's
// length behind the view's centre moves by the strip's length to the other
// end, and onInitializeItem is told which item (real index: position over
// itemSize, rounded half to even) it shows now. With minIndex < maxIndex the
// list ends there: children stop moving and the scroll view restricts again
// (equal limits mean no limit). Culling deactivates children out of view,
// never one being pressed. Main thread only.
class UIWrapContent : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIWrapContent, OrvelEngine::MonoBehaviour);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Transform = OrvelEngine::Transform;
    using InitializeItemHandler = calvex::Delegate<void(Ref<OrvelEngine::GameObject>, int32_t, int32_t)>;

    int32_t itemSize;
    bool cullContent;
    int32_t minIndex;
    int32_t maxIndex;
    Ref<calvex::DelegateList> onInitializeItem; // InitializeItemHandler entries
    Ref<Transform> cachedTransform;
    Ref<UIPanel> panel;
    Ref<UIScrollView> scrollView;
    bool horizontal;
    bool firstTime;
    Ref<BufferList<Ref<Transform>>> children;

    void Ctor();

    void Start();
    void OnValidate();
    // Re-lays the children in the order of their positions along the scroll axis.
    void SortBasedOnScrollMovement();
    // Re-lays the children in the order of their names.
    void SortAlphabetically();
    // Finds the panel and its scroll view; false without one or for a movement other than one axis.
    bool CacheScrollView();
    // Places child i at i x itemSize along the axis (downwards when vertical) and initialises it.
    void ResetChildPositions();
    // Moves the children that fell behind to the other end, culls, and sets the view's restriction.
    void WrapContent();

    virtual void OnMove(Ref<UIPanel> movedPanel);
    virtual void UpdateItem(const Ref<Transform>& item, int32_t wrapIndex);

private:
    template <class Compare> void SortChildren(Compare compare);
    // One child's wrap along one axis (0: x, 1: y), its culling, and whether its move was allowed.
    bool WrapChild(int32_t index, int32_t axis, float centre, float extents, float lo, float hi);
};
} // namespace WidgetKit
