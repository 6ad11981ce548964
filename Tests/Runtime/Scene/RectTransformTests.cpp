/*
 * Checks the layout of rect transforms: how anchors, pivot, anchored position and size delta
 * become a local position and a rectangle, and which messages a change sends down the hierarchy.
 * Further tests cover moves through the plain transform setter, re-parenting, replacing a plain
 * transform, serialization and cloning. MakeRect gives each object a probe that writes what it
 * hears into the shared log. Tests that look at messages empty that log with TakeLog after the
 * set-up, so what they read next comes from the step under test.
 */
#include "Runtime/Scene/CloneObject.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Transfer/FieldRenames.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <cstring>

using UI::RectTransform;

namespace
{
// A game object whose transform is a rect transform, with a probe that hears its messages.
RectTransform* MakeRect(const char* name, Transform* parent = nullptr)
{
    Orvel::GameObject* object = CreateGameObject(name, {"RectTransform"});
    std::string error;
    auto* probe =
        static_cast<SceneProbeComponent*>(AddComponent(*object, SceneProbeComponent::kClassID, error));
    // The interest is a plain field, and setting it tells nobody; the game object is therefore
    // asked to refresh its flags afterwards.
    probe->interest = Transform::kTransformChangedInterest;
    object->UpdateMessageInterestFlags();
    auto* rect = DynamicCastRectTransform(object->GetTransform());
    // Flags of 0 leave out kKeepWorldPose, so the layout fields stay as they are and the position
    // follows from the new father.
    if (parent != nullptr)
        rect->SetParentWithFlags(parent, 0);
    return rect;
}

void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
{
    // The comparison allows a few units in the last place, since the layout is computed in
    // floating point.
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

bool Contains(const std::vector<std::string>& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// The five layout fields under the names older files used.
struct OldRectLayout
{
    Vector2f m_AnchorMin{0.0f, 0.25f};
    Vector2f m_AnchorMax{1.0f, 0.75f};
    Vector2f m_Position{7.0f, -3.0f};
    Vector2f m_SizeDelta{20.0f, 10.0f};
    Vector2f m_Pivot{0.0f, 1.0f};
    template <typename F> void Transfer(F& transfer)
    {
        // The names and their order go into the type tree made from this struct. "m_Position" is
        // the one that differs from today's "m_AnchoredPosition".
        transfer.Transfer(m_AnchorMin, "m_AnchorMin");
        transfer.Transfer(m_AnchorMax, "m_AnchorMax");
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_SizeDelta, "m_SizeDelta");
        transfer.Transfer(m_Pivot, "m_Pivot");
    }
};
} // namespace

TEST_F(SceneFixture, RectTransformLaysOutInsideItsFathersRectangle)
{
    RectTransform* root = MakeRect("Root");
    // A new root measures 100 x 100 with its pivot in the middle, and the rectangle is given
    // relative to the pivot: -0.5 * 100 = -50.
    ExpectRect(root->GetRect(), -50, -50, 100, 100);
    RectTransform* child = MakeRect("Child", root);
    // The default child sits at the father's centre with the same rectangle.
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(0, 0, 0));
    ExpectRect(child->GetRect(), -50, -50, 100, 100);

    struct Case
    {
        Vector2f anchorMin, anchorMax, anchored, sizeDelta, pivot;
        Vector3f position;
        Rectf rect;
    };
    // Father: 200 x 100 centred on its pivot.
    root->SetSizeDelta(Vector2f(200, 100));
    // Size is the anchor span times the father's size plus the size delta, and the rectangle
    // starts at minus pivot times size. The position is the anchor point, taken between both
    // anchors by the pivot, plus the anchored position. In the last case the width is 1 * 200 - 20
    // = 180 and x is -0.5 * 180 = -90. In the third the position is -100 + 10 = -90 and -50 + 20 =
    // -30.
    const Case kCases[] = {
        // Stretched over the father whatever the anchored position.
        {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0, 0}, {-100, -50, 200, 100}},
        {{0, 0}, {1, 1}, {30, -5}, {0, 0}, {0.5f, 0.5f}, {30, -5, 0}, {-100, -50, 200, 100}},
        // Lower-left corner anchor, pivot at the corner.
        {{0, 0}, {0, 0}, {10, 20}, {40, 30}, {0, 0}, {-90, -30, 0}, {0, 0, 40, 30}},
        // Upper-right anchor, pivot at the top right: the rectangle hangs below and left of it.
        {{1, 1}, {1, 1}, {0, 0}, {40, 30}, {1, 1}, {100, 50, 0}, {-40, -30, 40, 30}},
        // Horizontal stretch with a margin of 10 on each side.
        {{0, 0.5f}, {1, 0.5f}, {0, 0}, {-20, 10}, {0.5f, 0.5f}, {0, 0, 0}, {-90, -5, 180, 10}},
    };
    for (const Case& test : kCases)
    {
        // The same child serves all cases, so all five fields are set each time and nothing
        // carries over from the case before.
        child->SetAnchorMin(test.anchorMin);
        child->SetAnchorMax(test.anchorMax);
        child->SetPivot(test.pivot);
        child->SetSizeDelta(test.sizeDelta);
        child->SetAnchoredPosition(test.anchored);
        SCOPED_TRACE(testing::Message() << test.anchored.x << "," << test.sizeDelta.x << "," << test.pivot.x);
        EXPECT_EQ(child->GetLocalPosition(), test.position);
        ExpectRect(child->GetRect(), test.rect.x, test.rect.y, test.rect.width, test.rect.height);
    }
}

TEST_F(SceneFixture, RectTransformSizeChangesReachTheDescendantsAndMovesAreMarkedAsLayout)
{
    RectTransform* root = MakeRect("Root");
    RectTransform* child = MakeRect("Child", root);
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    child->SetSizeDelta(Vector2f(0, 0));
    RectTransform* grandchild = MakeRect("Grandchild", child);
    grandchild->SetAnchorMin(Vector2f(0, 0));
    grandchild->SetAnchorMax(Vector2f(1, 0));
    grandchild->SetSizeDelta(Vector2f(0, 10));
    // Drops what the set-up above has logged.
    TakeLog();

    root->SetSizeDelta(Vector2f(300, 100));
    // The child spans its father fully, so its width becomes 300. The grandchild takes that width
    // in turn, but its anchors share one height, which leaves 0 * 100 + 10 = 10.
    ExpectRect(child->GetRect(), -150, -50, 300, 100);
    ExpectRect(grandchild->GetRect(), -150, -5, 300, 10);
    const std::vector<std::string> log = TakeLog();
    // The order of these entries and any others in the log are left open; each of the three
    // objects just has to hear of its new size.
    EXPECT_TRUE(Contains(log, "Grandchild:OnRectTransformDimensionsChange"));
    EXPECT_TRUE(Contains(log, "Child:OnRectTransformDimensionsChange"));
    EXPECT_TRUE(Contains(log, "Root:OnRectTransformDimensionsChange"));

    // A pure move re-derives the position only: mask 65 here, 321 below, rectangles untouched.
    root->SetAnchoredPosition(Vector2f(5, 0));
    // Here the whole log is compared, so a dimensions message for a mere move would fail the test,
    // as would a child hearing before its father.
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"Root:OnTransformChanged(65)", "Child:OnTransformChanged(321)",
                                        "Grandchild:OnTransformChanged(321)"}));
    EXPECT_EQ(root->GetLocalPosition(), Vector3f(5, 0, 0));
}

TEST_F(SceneFixture, RectTransformSettersIgnoreApproximatelyEqualValues)
{
    RectTransform* rect = MakeRect("Button");
    // At 10 a step of 0.00005 is ignored and one of 0.0002 is taken; at 100000 the border lies
    // between 0.05 and 0.5. Floats near 100000 are 1/128 apart, so 100000.05f is a different
    // number from 100000 and the second case does test the tolerance.
    const struct
    {
        Vector2f stored, next;
        bool changes;
    } kCases[] = {
        {{10, 10}, {10.00005f, 10}, false},
        {{100000, 0}, {100000.05f, 0}, false}, // the tolerance grows with the magnitude
        {{10, 10}, {10.0002f, 10}, true},
        {{100000, 0}, {100000.5f, 0}, true},
    };
    for (const auto& test : kCases)
    {
        rect->SetAnchoredPosition(test.stored);
        // Storing the first value logs messages of its own, which must not count for the second.
        TakeLog();
        rect->SetAnchoredPosition(test.next);
        EXPECT_EQ(!TakeLog().empty(), test.changes) << test.next.x;
        // An ignored value is not stored either: the getter still returns the old one.
        EXPECT_EQ(rect->GetAnchoredPosition() == test.next, test.changes) << test.next.x;
    }
}

TEST_F(SceneFixture, RectTransformFollowsPlainTransformMovesAndKeepsItsWorldRectWhenReparented)
{
    RectTransform* canvas = MakeRect("Canvas");
    canvas->SetSizeDelta(Vector2f(400, 200));
    RectTransform* panel = MakeRect("Panel", canvas);
    panel->SetAnchoredPosition(Vector2f(10, 20));
    // Moving through the plain setter moves the anchored position by the same amount.
    panel->SetLocalPosition(Vector3f(25, 20, 3));
    // The local x went from 10 to 25, and the anchored x follows by the same 15. The depth of 3
    // has no place in the two-dimensional anchored position and lives in the local position alone.
    EXPECT_FLOAT_EQ(panel->GetAnchoredPosition().x, 25);
    EXPECT_FLOAT_EQ(panel->GetAnchoredPosition().y, 20);
    EXPECT_EQ(panel->GetLocalPosition(), Vector3f(25, 20, 3));

    // Re-parenting with the world pose kept: world position and size stay.
    RectTransform* other = MakeRect("Other", canvas);
    // These anchors cover the lower left quarter of the canvas, so the pivot of "Other" lands at x
    // = -200 + 0.25 * 400 - 40 = -140. The panel at world x 25 therefore needs a local x of 165
    // under it.
    other->SetAnchorMin(Vector2f(0, 0));
    other->SetAnchorMax(Vector2f(0.5f, 0.5f));
    other->SetAnchoredPosition(Vector2f(-40, 30));
    // Both values are taken before the move, because the panel's layout is derived anew from its
    // next father.
    const Vector3f world = panel->GetPosition();
    const Rectf before = panel->GetRect();
    ASSERT_TRUE(panel->SetParentWithFlags(other, kKeepWorldPose));
    const Vector3f after = panel->GetPosition();
    // The world position is worked out again through the new father, so rounding has to be allowed
    // for.
    EXPECT_NEAR(after.x, world.x, 1e-3f);
    EXPECT_NEAR(after.y, world.y, 1e-3f);
    EXPECT_NEAR(after.z, world.z, 1e-3f);
    EXPECT_FLOAT_EQ(panel->GetRect().width, before.width);
    EXPECT_FLOAT_EQ(panel->GetRect().height, before.height);

    // Under a plain transform the layout uses a zero rectangle at the father's origin.
    Orvel::GameObject* plain = MakeObject("Plain");
    TransformOf(plain).SetLocalPosition(Vector3f(100, 0, 0));
    RectTransform* loose = MakeRect("Loose");
    loose->SetAnchoredPosition(Vector2f(3, 4));
    ASSERT_TRUE(loose->SetParentWithFlags(&TransformOf(plain), 0));
    // With a zero rectangle all anchors fall on the father's origin, and the anchored position
    // becomes the local position. The father's own offset of 100 would show in world space.
    EXPECT_EQ(loose->GetLocalPosition(), Vector3f(3, 4, 0));
    // Nothing is added for the anchor span, as a span of a zero rectangle is zero; the size is the
    // size delta.
    ExpectRect(loose->GetRect(), -50, -50, 100, 100);
}

TEST_F(SceneFixture, RectTransformTakesOverAPlainTransformAndCannotBeDestroyedAlone)
{
    Orvel::GameObject* object = MakeObject("Widget");
    Orvel::GameObject* child = MakeObject("Label");
    // The label is attached before the takeover, so the test can see that children are handed on
    // to the new transform.
    TransformOf(child).SetParentWithFlags(object->GetTransform(), 0);
    std::string error;
    auto* rect = static_cast<RectTransform*>(AddComponent(*object, RectTransform::kClassID, error));
    ASSERT_NE(rect, nullptr) << error;
    EXPECT_EQ(object->GetTransform(), rect);
    // The rect transform replaces the plain one; had it been added beside it, the count would be
    // 2.
    EXPECT_EQ(object->GetComponentCount(), 1u);
    EXPECT_EQ(TransformOf(child).GetParent(), rect);
    EXPECT_TRUE(rect->SendsTransformChanged());

    // The capture has to exist before the call whose message it counts.
    PrintedLogCapture capture;
    DestroyObjectImmediate(rect, true);
    EXPECT_EQ(capture.Count("Can't destroy RectTransform component of 'Widget'."), 1);
    // The refusal leaves the component in place and still serving as the object's transform.
    EXPECT_EQ(object->GetTransform(), rect);
}

TEST_F(SceneFixture, RectTransformSerializesInEveryPass)
{
    RectTransform* rect = MakeRect("Stored");
    // All ten numbers differ, so two fields swapped in the stream would show in the comparisons
    // below.
    rect->SetAnchorMin(Vector2f(0.1f, 0.2f));
    rect->SetAnchorMax(Vector2f(0.3f, 0.4f));
    rect->SetAnchoredPosition(Vector2f(5, 6));
    rect->SetSizeDelta(Vector2f(7, 8));
    rect->SetPivot(Vector2f(0.9f, 1.0f));

    TypeTree tree;
    GenerateObjectTypeTree(*rect, tree, 0);
    std::vector<std::string> ownFields;
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
    {
        // Picks out the rect transform's own five fields by type; a Vector2f among the inherited
        // fields would end up in the list and fail the comparison below.
        if (it.TypeName() == std::string("Vector2f"))
        {
            ownFields.push_back(it.Name());
            // The two alignment flags are masked out, so the check is about the remaining flags of
            // the node.
            EXPECT_EQ(it.GetNode().m_MetaFlag & ~uint32_t(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag),
                      0x200000u);
            EXPECT_STREQ(it.FirstChild().Name(), "x");
            EXPECT_STREQ(it.FirstChild().TypeName(), "float");
        }
    }
    EXPECT_STREQ(tree.Root().TypeName(), "RectTransform");
    EXPECT_EQ(ownFields, (std::vector<std::string>{"m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition",
                                                   "m_SizeDelta", "m_Pivot"}));

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*rect, bytes, 0));
    // The ten floats follow the transform's bytes unpadded.
    float tail[10];
    // Ten floats make the last 40 bytes. They are copied out because a byte buffer need not be
    // aligned for floats.
    std::memcpy(tail, bytes.data() + bytes.size() - sizeof(tail), sizeof(tail));
    const float expected[10] = {0.1f, 0.2f, 0.3f, 0.4f, 5, 6, 7, 8, 0.9f, 1.0f};
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(tail[i], expected[i]) << i;

    dynamic_array<uint8_t> swapped = bytes;
    // The type tree tells where each value starts and how wide it is, so values are reversed one
    // by one and not the buffer as a whole.
    ReverseByTree(tree.Root(), swapped, 0);
    // Pass 0 reads the bytes directly, pass 1 reads them with swapped byte order, and pass 2
    // matches the fields through the type tree. Each pass fills a new object, so no value can be
    // left over from the pass before.
    for (int pass = 0; pass < 3; ++pass)
    {
        auto* copy = static_cast<RectTransform*>(
            Object::Produce(RectTransform::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        SCOPED_TRACE(pass);
        if (pass == 0)
            ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, 0));
        else if (pass == 1)
        {
            MemoryCacheReader source(swapped);
            SwappedBinaryStreamReader reader;
            reader.GetCachedReader().Start(&source, 0, swapped.size());
            copy->VirtualTransferSwappedRead(reader);
            // Ending exactly at the size shows that the swapped read took as many bytes as were
            // written.
            EXPECT_EQ(reader.GetCachedReader().End(), swapped.size());
        }
        else
            ASSERT_TRUE(ReadTolerantFromBytes(*copy, "RectTransform", tree, bytes));
        EXPECT_EQ(copy->GetAnchorMin(), rect->GetAnchorMin());
        EXPECT_EQ(copy->GetAnchorMax(), rect->GetAnchorMax());
        EXPECT_EQ(copy->GetAnchoredPosition(), rect->GetAnchoredPosition());
        EXPECT_EQ(copy->GetSizeDelta(), rect->GetSizeDelta());
        EXPECT_EQ(copy->GetPivot(), rect->GetPivot());
        DestroyObjectInstance(copy);
    }
}

TEST_F(SceneFixture, RectTransformReadsTheOldAnchoredPositionName)
{
    OldRectLayout stored;
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    TypeTree tree;
    // The tree is named "RectTransform" like the class, but holds the five layout fields alone;
    // the tolerant read has to cope with the transform's missing ones.
    GenerateTypeTree(stored, "RectTransform", tree, 0);
    auto* rect = static_cast<RectTransform*>(
        Object::Produce(RectTransform::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    ASSERT_TRUE(ReadTolerantFromBytes(*rect, "RectTransform", tree, bytes));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(7, -3));
    EXPECT_EQ(rect->GetAnchorMax(), Vector2f(1, 0.75f));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0, 1));
    // After loading, the layout is derived from the stored values.
    rect->AfterLoad(0);
    // Without a father the anchor span adds nothing, although the anchors run from 0 to 1, so the
    // width is the size delta's 20.
    EXPECT_FLOAT_EQ(rect->GetRect().width, 20);
    DestroyObjectInstance(rect);
}

TEST_F(SceneFixture, ClonedRectTransformHierarchyKeepsItsLayoutAndIsPlacedInWorldSpace)
{
    RectTransform* canvas = MakeRect("Canvas");
    canvas->SetSizeDelta(Vector2f(300, 100));
    RectTransform* bar = MakeRect("Bar", canvas);
    bar->SetAnchorMin(Vector2f(0, 0));
    bar->SetAnchorMax(Vector2f(1, 0));
    bar->SetSizeDelta(Vector2f(0, 10));

    Object* clone =
        InstantiateObjectAt(*canvas->GetGameObject(), Vector3f(40, 50, 0), Quaternionf::Identity());
    ASSERT_NE(clone, nullptr);
    auto* root = DynamicCastRectTransform(static_cast<Orvel::GameObject*>(clone)->GetTransform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetPosition(), Vector3f(40, 50, 0));
    EXPECT_EQ(root->GetSizeDelta(), Vector2f(300, 100));
    ASSERT_EQ(root->GetChildrenCount(), 1u);
    auto* barCopy = DynamicCastRectTransform(&root->GetChild(0));
    ASSERT_NE(barCopy, nullptr);
    // The copied bar stretches over the copied canvas: 1 * 300 + 0 wide and 0 * 100 + 10 high.
    ExpectRect(barCopy->GetRect(), -150, -5, 300, 10);
    // The bar hangs on the lower edge of a canvas 100 high whose centre is at y 50, hence 50 - 50
    // = 0.
    EXPECT_EQ(barCopy->GetPosition(), Vector3f(40, 0, 0));
}
