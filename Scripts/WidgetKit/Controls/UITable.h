#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

namespace WidgetKit
{
class UIPanel;

// Lays out the children of its object in rows and columns sized by the
// children's own widget bounds: each column as wide as its widest cell, each
// row as tall as its tallest, with padding on every side of a cell, an
// alignment of each cell inside its column and row, rows growing down or up,
// optional sorting, a shift of the block to a pivot and clamping into the
// panel. It lays out at start and at the late update after repositionNow is
// set, then switches itself off; Reposition lays out at once.
class UITable : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UITable, OrvelEngine::MonoBehaviour);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Transform = OrvelEngine::Transform;
    using TransformList = BufferList<Ref<Transform>>;
    using OnReposition = calvex::Delegate<void()>;
    using Comparison = calvex::Delegate<int32_t(Ref<Transform>, Ref<Transform>)>;

    // Stored as int: the numbers must stay.
    enum class Direction : int32_t
    {
        Down = 0,
        Up = 1,
    };
    // The grid's orders; 4 and above all mean Custom.
    enum class Sorting : int32_t
    {
        None = 0,
        Alphabetic = 1,
        Horizontal = 2,
        Vertical = 3,
        Custom = 4,
    };

    // Cells per row; 0 or less: one row of all children.
    int32_t columns;
    Direction direction;
    Sorting sorting;
    int32_t pivot;
    int32_t cellAlignment;
    bool hideInactive;
    bool keepWithinPanel;
    OrvelEngine::Vector2 padding;
    Ref<calvex::DelegateList> onReposition;
    Ref<calvex::DelegateList> onCustomSort;
    Ref<UIPanel> panel;
    bool initialised;
    bool repositionPending;

    void Ctor();

    // True lays out at the next late update; false does nothing.
    void SetRepositionNow(bool value);
    // The children to lay out (with hideInactive only the active ones), in the sorting's order.
    Ref<TransformList> GetChildList();

    // The custom order without onCustomSort: by name.
    virtual void Sort(const Ref<TransformList>& list);
    virtual void Start();
    virtual void Init();
    virtual void LateUpdate();
    // Lays out now, keeps within the panel when asked, then calls onReposition.
    virtual void Reposition();
    void OnValidate();

private:
    void SortList(const Ref<TransformList>& list);
    void RepositionVariableSize(const Ref<TransformList>& children);
    void ShiftToPivot();
};
} // namespace WidgetKit
