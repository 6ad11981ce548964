/*
 * Checks how a canvas group stores its alpha, when it tells its branch about a change, and how the
 * alphas along a parent chain combine into one factor. Messages are observed through probe
 * components that write "Object:Message" lines to a log, which TakeLog hands over and empties. A
 * test therefore drains the log after its set-up and counts what a single action adds.
 */
#include "Runtime/GUI/CanvasGroup.h"
#include "Tests/Runtime/GUI/GUITestSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
class CanvasGroupTest : public GUIFixture
{
protected:
    // Counts exact matches of the whole "Object:Message" entry, so messages to other objects do
    // not interfere.
    static size_t CountOf(const std::vector<std::string>& log, const std::string& entry)
    {
        return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
    }

    // A probe on the object that hears canvas-group messages.
    static void Listen(Orvel::GameObject* gameObject) { Add<SceneProbeComponent>(*gameObject); }
};

TEST_F(CanvasGroupTest, AlphaIsKeptInRange)
{
    // Values are clamped to 0..1, and NaN becomes 0, which also keeps the comparison below
    // meaningful, since NaN equals nothing.
    const struct
    {
        float set;
        float stored;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {NAN, 0.0f}};
    for (const auto& c : cases)
    {
        // The starting alpha of 0.5 differs from each value in the table, so no case is skipped as
        // unchanged.
        auto* group = AddGroup(MakeObject("Group"), 0.5f);
        group->SetAlpha(c.set);
        EXPECT_EQ(group->GetAlpha(), c.stored) << c.set;
    }
}

TEST_F(CanvasGroupTest, AConsistencyCheckClampsALoadedAlpha)
{
    auto* group = AddGroup(MakeObject("Group"), 1.0f);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*group, bytes, 0));
    const float loaded = 3.0f;
    // Overwrites the stored alpha, the four bytes that start eight from the end. This depends on
    // the serialized layout: a field added behind alpha would move the position.
    std::memcpy(&bytes[bytes.size() - 8], &loaded, sizeof(loaded));
    ASSERT_TRUE(ReadObjectFromVector(*group, bytes, 0));
    // Loading keeps the raw value; the clamp from 3 to 1 comes with CheckConsistency.
    EXPECT_EQ(group->GetAlpha(), 3.0f);
    group->CheckConsistency();
    EXPECT_EQ(group->GetAlpha(), 1.0f);
}

TEST_F(CanvasGroupTest, ChangesReachTheWholeBranchOnlyWhenActiveAndChanged)
{
    Orvel::GameObject* root = MakeObject("Root");
    Orvel::GameObject* child = MakeChild("Child", root);
    Listen(root);
    Listen(child);
    auto* group = AddGroup(root, 0.5f);
    // Drops the messages caused by building the branch, so the counts below start from zero.
    TakeLog();

    group->SetAlpha(0.5f);
    EXPECT_EQ(CountOf(TakeLog(), "Child:OnCanvasGroupChanged"), 0u) << "an unchanged alpha sends nothing";

    group->SetAlpha(0.75f);
    // Taken once and kept, because a second TakeLog would find the log already empty.
    const std::vector<std::string> log = TakeLog();
    EXPECT_EQ(CountOf(log, "Root:OnCanvasGroupChanged"), 1u);
    EXPECT_EQ(CountOf(log, "Child:OnCanvasGroupChanged"), 1u);

    group->SetEnabled(false);
    EXPECT_EQ(CountOf(TakeLog(), "Child:OnCanvasGroupChanged"), 1u)
        << "disabling changes what the branch sees";

    group->SetEnabled(true);
    root->SetActive(false);
    // Discards what enabling the group and deactivating the root sent, leaving the alpha change
    // alone to be counted.
    TakeLog();
    // The value is still stored, although no message goes out.
    group->SetAlpha(0.1f);
    EXPECT_EQ(CountOf(TakeLog(), "Child:OnCanvasGroupChanged"), 0u) << "an inactive object sends nothing";
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.1f);
}

TEST_F(CanvasGroupTest, ReparentingNotifiesTheBranch)
{
    Orvel::GameObject* group = MakeObject("Group");
    Orvel::GameObject* child = MakeChild("Child", group);
    Listen(child);
    AddGroup(group, 0.5f);
    TakeLog();
    TransformOf(group).SetParentWithFlags(&TransformOf(MakeObject("Other")), 0);
    // At least one message is asked for, not exactly one, so a move that notifies the branch more
    // than once also passes.
    EXPECT_GE(CountOf(TakeLog(), "Child:OnCanvasGroupChanged"), 1u);
}

// Canvas > Outer > Inner > Leaf, each of Outer and Inner optionally a group.
TEST_F(CanvasGroupTest, GroupAlphaOfABranch)
{
    // The arithmetic per row: 0.2 x 0.5 = 0.1; with an inherited 0.5 that is 0.05; when the inner
    // group ignores its parents just its own 0.5 is left. In the last two rows the outer alpha is
    // 0 but disabled, so counting it would give 0 instead of 1 and 0.25.
    const struct
    {
        const char* name;
        float outer;
        bool outerEnabled;
        float inner;
        bool innerIgnores;
        float inherited;
        float expected;
    } cases[] = {
        {"product of the chain", 0.2f, true, 0.5f, false, 1.0f, 0.1f},
        {"inherited factor joins at the stop", 0.2f, true, 0.5f, false, 0.5f, 0.05f},
        {"ignoring parents stops the walk and the inherited factor", 0.2f, true, 0.5f, true, 0.5f, 0.5f},
        {"a disabled group counts for nothing", 0.0f, false, 1.0f, false, 1.0f, 1.0f},
        {"a disabled group does not stop the walk", 0.0f, false, 0.5f, false, 0.5f, 0.25f},
    };
    for (const auto& c : cases)
    {
        Orvel::GameObject* canvas = MakeObject("Canvas");
        // With alpha 0 here, each expected result would drop to 0 if the walk included the stop.
        AddGroup(canvas, 0.0f); // at the stop: never read
        Orvel::GameObject* outer = MakeChild("Outer", canvas);
        Orvel::GameObject* inner = MakeChild("Inner", outer);
        Orvel::GameObject* leaf = MakeChild("Leaf", inner);
        AddGroup(outer, c.outer)->SetEnabled(c.outerEnabled);
        AddGroup(inner, c.inner, c.innerIgnores);
        EXPECT_FLOAT_EQ(UI::GetGroupAlpha(&TransformOf(leaf), &TransformOf(canvas), c.inherited), c.expected)
            << c.name;
    }
    // Without a stop the walk runs to the root.
    Orvel::GameObject* root = MakeObject("Root");
    AddGroup(root, 0.5f);
    // The group on the root is read this time: 0.5 x 1.0 = 0.5.
    EXPECT_FLOAT_EQ(UI::GetGroupAlpha(&TransformOf(MakeChild("Leaf", root)), nullptr, 1.0f), 0.5f);
}
} // namespace
