/*
 * Checks the flat entry list a canvas builds from its hierarchy: which renderers and nested
 * canvases get an entry, in what order, and which depth each renderer ends up with. Changes to the
 * hierarchy take effect in the list at the next Refresh, which rebuilds it and syncs the relinked
 * renderers. The last test works on bare entries and covers the bounds test used to decide whether
 * two of them overlap.
 */
#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasRenderData.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Tests/Runtime/GUI/GUITestSupport.h"

using UI::Canvas;
using UI::CanvasRenderer;

namespace
{
class CanvasRenderDataTest : public GUIFixture
{
protected:
    // Returns depths in the order of the arguments, so one comparison shows both the values and
    // the relative order of the renderers.
    static std::vector<int32_t> Depths(std::initializer_list<CanvasRenderer*> renderers)
    {
        std::vector<int32_t> depths;
        for (CanvasRenderer* renderer : renderers)
            depths.push_back(renderer->GetAbsoluteDepth());
        return depths;
    }
    // Gives one flag per entry in list order, true for a placeholder, so comparing the vector also
    // checks the number of entries.
    static std::vector<bool> NestedFlags(Canvas* canvas)
    {
        std::vector<bool> flags;
        for (const UI::CanvasRenderEntry& entry : canvas->GetRenderData().GetEntries())
            flags.push_back(entry.nestedCanvas);
        return flags;
    }
};

TEST_F(CanvasRenderDataTest, APopEntryFollowsTheDescendants)
{
    Canvas* canvas = MakeCanvas("Canvas");
    CanvasRenderer* a = MakeElement("A", canvas->GetGameObject());
    // B sits under A and C beside A, which makes the place of A's pop entry visible: behind B but
    // ahead of C.
    CanvasRenderer* b = MakeElement("B", a->GetGameObject());
    CanvasRenderer* c = MakeElement("C", canvas->GetGameObject());
    a->SetHasPopInstruction(true);
    Refresh(canvas);
    EXPECT_EQ(a->GetMainLink().entryIndex, 0);
    EXPECT_EQ(b->GetMainLink().entryIndex, 1);
    EXPECT_EQ(a->GetPopLink().entryIndex, 2);
    EXPECT_EQ(c->GetMainLink().entryIndex, 3);
    // C gets 3 rather than 2, because the pop entry of A takes up a depth of its own.
    EXPECT_EQ(Depths({a, b, c}), (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(a->GetPopLink().absoluteDepth, 2);
    // The rebuild uses up the restructure request but leaves the rebatch request standing, since
    // the geometry has yet to be batched.
    EXPECT_FALSE(canvas->GetRenderData().HasFlags(UI::CanvasRenderData::kCanvasRestructure));
    EXPECT_TRUE(canvas->GetRenderData().HasFlags(UI::CanvasRenderData::kCanvasRebatch));
    EXPECT_EQ(a->GetDirtyFlags(), 0) << "relinked renderers are synced";
}

TEST_F(CanvasRenderDataTest, NestedCanvasesGetPlaceholdersOnlyWhenTheyDrawInside)
{
    Canvas* canvas = MakeCanvas("Canvas");
    CanvasRenderer* first = MakeElement("First", canvas->GetGameObject());
    Canvas* empty = MakeCanvas("Empty", canvas->GetGameObject());
    Canvas* overriding = MakeCanvas("Overriding", canvas->GetGameObject());
    // This canvas does have something to draw, so its missing placeholder can come from the
    // sorting override alone.
    MakeElement("InOverriding", overriding->GetGameObject());
    overriding->SetOverrideSorting(true);
    Canvas* nested = MakeCanvas("Nested", canvas->GetGameObject());
    CanvasRenderer* inner = MakeElement("Inner", nested->GetGameObject());
    CanvasRenderer* last = MakeElement("Last", canvas->GetGameObject());
    Refresh(canvas);
    Refresh(nested);
    // The three entries are First, the placeholder of Nested, and Last.
    EXPECT_EQ(NestedFlags(canvas), (std::vector<bool>{false, true, false}))
        << "no placeholder for a canvas without renderers or one that overrides sorting";
    EXPECT_EQ(empty->GetRenderData().GetEntries().size(), 0u);
    // Inner takes depth 1, the place its canvas's placeholder holds in the outer list, so Last
    // follows with 2.
    EXPECT_EQ(Depths({first, inner, last}), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(nested->GetHierarchyOrder(), 0.0f);
}

TEST_F(CanvasRenderDataTest, NestedCanvasesTakePlaceholdersInSortedOrder)
{
    // The nested canvases are placed on either side of a plain element, so both have to be woven
    // into the list by hierarchy position and not collected at one end.
    Canvas* canvas = MakeCanvas("Canvas");
    Canvas* early = MakeCanvas("Early", canvas->GetGameObject());
    CanvasRenderer* inEarly = MakeElement("InEarly", early->GetGameObject());
    CanvasRenderer* between = MakeElement("Between", canvas->GetGameObject());
    Canvas* late = MakeCanvas("Late", canvas->GetGameObject());
    CanvasRenderer* inLate = MakeElement("InLate", late->GetGameObject());
    // The outer canvas alone is passed to Refresh, and the renderers inside the nested ones are
    // expected to have their depths afterwards.
    Refresh(canvas);
    EXPECT_EQ(Depths({inEarly, between, inLate}), (std::vector<int32_t>{0, 1, 2}))
        << "equal sorting: hierarchy";
}

TEST_F(CanvasRenderDataTest, ARemovedRendererSlotIsSkipped)
{
    Canvas* canvas = MakeCanvas("Canvas");
    CanvasRenderer* a = MakeElement("A", canvas->GetGameObject());
    CanvasRenderer* b = MakeElement("B", canvas->GetGameObject());
    CanvasRenderer* c = MakeElement("C", canvas->GetGameObject());
    Refresh(canvas);
    DestroyObjectImmediate(b->GetGameObject(), true);
    // The slot of the destroyed renderer is set to null rather than closed up, so the slots of the
    // others keep their numbers; code that walks the links has to expect null.
    EXPECT_EQ(canvas->GetRenderData().GetLinks()[1], nullptr);
    EXPECT_EQ(c->GetAbsoluteDepth(), 2) << "kept until the rebuild";
    Refresh(canvas);
    // The rebuild passes over the empty slot, and C moves from depth 2 to 1.
    EXPECT_EQ(Depths({a, c}), (std::vector<int32_t>{0, 1}));
}

TEST_F(CanvasRenderDataTest, OverlapVectorsAndFlatness)
{
    UI::CanvasRenderEntry entry;
    entry.localBounds = MinMaxAABB{{0, 0, 0}, {10, 10, 0}};
    // The overlap vectors and the flat flag are derived from localBounds, so this call is needed
    // after each change to the bounds.
    entry.UpdateCanvasBounds();
    EXPECT_TRUE(entry.flat);
    UI::CanvasRenderEntry other;
    // Sharing an edge is no overlap: the first box ends at x = 10 where the touching one begins at
    // 10. The corner case begins at 9, which is below 10, and counts.
    const struct
    {
        const char* name;
        MinMaxAABB bounds;
        bool overlaps;
    } cases[] = {
        {"inside", {{2, 2, 0}, {3, 3, 0}}, true},
        {"touching edge", {{10, 0, 0}, {20, 10, 0}}, false},
        {"apart", {{30, 30, 0}, {40, 40, 0}}, false},
        {"crossing a corner", {{9, 9, 0}, {20, 20, 0}}, true},
    };
    for (const auto& c : cases)
    {
        other.localBounds = c.bounds;
        other.UpdateCanvasBounds();
        EXPECT_EQ(
            UI::CanvasEntriesOverlap(entry.overlapMin, entry.overlapMax, other.overlapMin, other.overlapMax),
            c.overlaps)
            << c.name;
        // The same pair with the roles swapped, because the answer must not depend on which entry
        // comes first.
        EXPECT_EQ(
            UI::CanvasEntriesOverlap(other.overlapMin, other.overlapMax, entry.overlapMin, entry.overlapMax),
            c.overlaps)
            << c.name;
    }
    // A depth range from -1 to 0 is enough to lose the flat flag, with x and y unchanged.
    entry.localBounds = MinMaxAABB{{0, 0, -1}, {10, 10, 0}};
    entry.UpdateCanvasBounds();
    EXPECT_FALSE(entry.flat);
}
} // namespace
