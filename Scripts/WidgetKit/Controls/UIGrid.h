#pragma once

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Controls/UIWidgetContainer.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

namespace WidgetKit
{
class UIPanel;

// Lays out the direct children of its object in rows or columns of fixed
// cells, or snaps their positions to the cell raster; optionally sorted,
// moved by springs and kept inside the enclosing panel. It lays out once at
// start and switches itself off; setting repositionNow asks for one more
// layout at the next update. Positions are local to the grid; rotation,
// scale and each child's z are never touched. Cell sizes of 0 or less make
// snapping leave that axis alone.
class UIGrid : public UIWidgetContainer
{
    CALVEX_CLASS(UIGrid, UIWidgetContainer);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Transform = OrvelEngine::Transform;
    using TransformList = BufferList<Ref<Transform>>;
    using OnReposition = calvex::Delegate<void()>;
    using Comparison = calvex::Delegate<int32_t(Ref<Transform>, Ref<Transform>)>;

    // Stored as int: the numbers must stay.
    enum class Arrangement : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        CellSnap = 2,
    };
    // Values of 4 and above all mean Custom.
    enum class Sorting : int32_t
    {
        None = 0,
        Alphabetic = 1,
        Horizontal = 2,
        Vertical = 3,
        Custom = 4,
    };

    Arrangement arrangement;
    Sorting sorting;
    int32_t pivot;
    // Cells per row (horizontal) or column (vertical); 0 or less: one endless line.
    int32_t maxPerLine;
    float cellWidth;
    float cellHeight;
    bool animateSmoothly;
    bool hideInactive;
    bool keepWithinPanel;
    Ref<calvex::DelegateList> onReposition;
    Ref<calvex::DelegateList> onCustomSort;
    // Older files' sorted flag: becomes Alphabetic sorting at the next layout.
    bool legacySorted;
    Ref<UIPanel> panel;
    bool initialised;

    void Ctor();

    // True switches the grid on so its next update lays out again; false does nothing.
    void SetRepositionNow(bool value);
    // The direct children in transform order (with hideInactive only the
    // active ones), sorted by the sorting unless it is None or the
    // arrangement is CellSnap. Equal keys keep no defined order.
    Ref<TransformList> GetChildList();
    // Null at or past the list's end.
    Ref<Transform> GetChild(int32_t index);
    // -1 when absent.
    int32_t GetIndex(const Ref<Transform>& transform);
    // Parents the transform to the grid and places the list at once: no
    // springs' callbacks, no onReposition, no panel constraint.
    void AddChild(const Ref<Transform>& transform);
    void AddChild(const Ref<Transform>& transform, bool sort);
    // Leaves it out of a fresh list and places the rest; it stays a child.
    bool RemoveChild(const Ref<Transform>& transform);
    void ConstrainWithinPanel();

    virtual void Init();
    virtual void Start();
    virtual void Update();
    // The custom order without onCustomSort: the list as it is.
    virtual void Sort(const Ref<TransformList>& list);
    // Lays out, keeps within the panel when asked, then calls onReposition.
    virtual void Reposition();
    virtual void ResetPosition(const Ref<TransformList>& list);

    static int32_t SortByName(Ref<Transform> a, Ref<Transform> b);
    static int32_t SortHorizontal(Ref<Transform> a, Ref<Transform> b);
    static int32_t SortVertical(Ref<Transform> a, Ref<Transform> b);

private:
    // Fills the list as GetChildList does and returns it.
    Ref<TransformList> CollectChildren(const Ref<TransformList>& list);
    void SortList(const Ref<TransformList>& list);
    void ShiftToPivot(int32_t maxX, int32_t maxY);

    Ref<TransformList> layoutChildren;
};
} // namespace WidgetKit
