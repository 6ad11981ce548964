/*
 * Exercises Transform through small hierarchies: a test builds objects, changes one transform and
 * checks the messages, cached matrices, change flags or serialized bytes that result. Where
 * messages matter, listeners log lines such as "P:OnTransformChanged(2)", and TakeLog returns and
 * empties that log, so a call before the tested step discards the setup's messages. The logged
 * number is a sum of bits: 1 position, 2 rotation, 8 scale, 32 father, 256 inherited from above.
 * Setters ending in IfChanged record such bits silently until SendPendingChanges or
 * TakeSilentPendingChanges runs on the transform or one above it.
 */
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <cmath>

using Orvel::GameObject;

namespace
{
using StringList = std::vector<std::string>;

// Compares axis by axis with non-fatal checks, so a failure on one axis still lets the other two
// be reported. The 40-level chain passes a wider tolerance of 1e-3, because rounding errors grow
// with the number of multiplied matrices.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float epsilon = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, epsilon);
    EXPECT_NEAR(actual.y, expected.y, epsilon);
    EXPECT_NEAR(actual.z, expected.z, epsilon);
}

// A unit quaternion and its negation describe the same rotation and have a dot product of -1,
// hence the absolute value. The dot product is the cosine of half the angle between the two, so a
// tolerance of 1e-4 still accepts a difference of about 0.028 radians, or 1.6 degrees.
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b)
{
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, 1e-4f);
}

// Turns +Z onto +X and +X onto -Z; the expected directions and poses below rely on this sense of
// rotation.
const Quaternionf kQuarterTurnY = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707963f);

// Tests use MakeListener where they read messages and MakeObject elsewhere. The choice affects
// more than the log: a listener that a change reaches makes TakeSilentPendingChanges refuse, so
// giving a plain object a probe can turn a test's outcome around.
class TransformHierarchy : public SceneFixture
{
protected:
    // A listening object: its probe receives the transform messages.
    GameObject* MakeListener(const char* name)
    {
        GameObject* object = MakeObject(name);
        Add<SceneProbeComponent>(*object);
        return object;
    }
};
} // namespace

TEST(TransformType, ClassifiesTheLocalScale)
{
    // The results combine bits: 1 for a uniform scale, 2 for a non-uniform one, 4 for mirroring.
    // Mirroring comes together with the 2, so (-2, -2, -2) gives 6 despite its equal axes. 1.00005
    // lies within the tolerance around one and counts as unscaled, while 1.001 is already
    // non-uniform.
    const struct
    {
        Vector3f scale;
        int type;
    } cases[] = {
        {{-2, -2, -2}, 6}, {{2, 2, 2}, 1}, {{1.00005f, 1, 1}, 0}, {{1, 1, 1.001f}, 2}, {{1, -1, 1}, 6},
    };
    for (const auto& c : cases)
    {
        // A transform without a game object is enough here, since the type follows from the local
        // scale alone.
        Transform transform(kMemBaseObject, kCreationModeNormal);
        transform.SetLocalScale(c.scale);
        EXPECT_EQ(transform.GetTransformType(), c.type) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformHierarchy, SettersCompareAndNotifyWithTheirMasks)
{
    GameObject* object = MakeListener("T");
    Transform& transform = TransformOf(object);
    // Log and flag are both cleared first, so that the two checks after the write speak of that
    // write and not of the setup.
    TakeLog();
    transform.SetHasChanged(false);
    transform.SetLocalPosition(Vector3f());
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_FALSE(transform.GetHasChanged()) << "an equal value changes nothing";

    // Each of these writes differs from the stored value, so four messages follow. SetLocalScale
    // reports 11 = 1 + 2 + 8, whereas its deferred counterpart further down records just the 8.
    // The zero quaternion is replaced by the identity, which still differs from the quarter turn
    // and therefore sends a 2.
    transform.SetLocalPosition(Vector3f(1, 0, 0));
    transform.SetLocalRotation(kQuarterTurnY);
    transform.SetLocalScale(Vector3f(2, 2, 2));
    transform.SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(TakeLog(), (StringList{"T:OnTransformChanged(1)", "T:OnTransformChanged(2)",
                                     "T:OnTransformChanged(11)", "T:OnTransformChanged(2)"}));
    EXPECT_EQ(transform.GetLocalRotation(), Quaternionf::Identity())
        << "a zero rotation becomes the identity";

    // The stored rotation is now the identity (0, 0, 0, 1), and this is its negation. A comparison
    // component by component would see a difference and record a change.
    const Quaternionf negated(-0.0f, -0.0f, -0.0f, -1.0f);
    transform.SetLocalRotationIfChanged(negated);
    EXPECT_EQ(transform.GetPendingChanges(), 0) << "q and -q are the same rotation";
    // Two deferred writes merge into a single message: 1 for the position plus 8 for the scale
    // gives 9.
    transform.SetLocalPositionIfChanged(Vector3f(5, 0, 0));
    transform.SetLocalScaleIfChanged(Vector3f(1, 1, 1));
    EXPECT_TRUE(TakeLog().empty());
    transform.SendPendingChanges();
    EXPECT_EQ(TakeLog(), (StringList{"T:OnTransformChanged(9)"}));
    // The scale went from 2 back to 1, so the type has to fall from 1 to 0; a deferred write must
    // update it as well.
    EXPECT_EQ(transform.GetTransformType(), 0);
}

TEST_F(TransformHierarchy, ChangesReachDescendantsMarkedInherited)
{
    GameObject* parent = MakeListener("P");
    GameObject* child = MakeListener("C");
    GameObject* grandchild = MakeListener("G");
    TransformOf(child).SetParentWithFlags(&TransformOf(parent), 0);
    TransformOf(grandchild).SetParentWithFlags(&TransformOf(child), 0);
    TakeLog();
    // Turning P also moves what hangs below it, so the descendants get 256 + 2 + 1 = 259 while P
    // itself gets 2. G receives the same number as C: the depth leaves no trace in the mask.
    TransformOf(parent).SetLocalRotation(kQuarterTurnY);
    EXPECT_EQ(TakeLog(), (StringList{"P:OnTransformChanged(2)", "C:OnTransformChanged(259)",
                                     "G:OnTransformChanged(259)"}));

    // The change sits on C while sending starts at P, so the walk has to find it below its start.
    // P has nothing recorded and hears nothing; G gets 256 + 1 = 257.
    TransformOf(child).SetLocalPositionIfChanged(Vector3f(0, 3, 0));
    TransformOf(parent).SendPendingChanges();
    EXPECT_EQ(TakeLog(), (StringList{"C:OnTransformChanged(1)", "G:OnTransformChanged(257)"}));
}

// Recorded changes that would send no message are taken where they stand, leaving every transform as sending
// them leaves it. The walk's start may hold anything and a listener the changes do not reach is no matter; a
// listener they reach, or an object below holding more than its transform, leaves all to SendPendingChanges.
TEST_F(TransformHierarchy, SilentPendingChangesAreTakenAsSendingThemLeavesThem)
{
    // The walk starts at the root and the arm carries the change. The hand shows that the change
    // is passed down, the side that a sibling is left alone.
    struct Tree
    {
        GameObject* root; // a listener
        GameObject* arm;  // changed
        GameObject* hand; // below it
        GameObject* side; // beside it
    };
    // Builds a tree whose one open change is the arm's deferred move. The prefix keeps the objects
    // of different trees apart in the log.
    const auto make = [&](const std::string& prefix)
    {
        Tree tree{MakeListener((prefix + "R").c_str()), MakeObject((prefix + "A").c_str()),
                  MakeObject((prefix + "H").c_str()), MakeObject((prefix + "S").c_str())};
        TransformOf(tree.arm).SetParentWithFlags(&TransformOf(tree.root), 0);
        TransformOf(tree.hand).SetParentWithFlags(&TransformOf(tree.arm), 0);
        TransformOf(tree.side).SetParentWithFlags(&TransformOf(tree.root), 0);
        // The order counts: links made above are settled first, because a change applied later
        // could drop a cached matrix. Then the matrices are cached and the flags cleared, and the
        // arm's move is recorded last, on top of a settled tree.
        TransformOf(tree.root).SendPendingChanges();
        for (GameObject* object : {tree.root, tree.arm, tree.hand, tree.side})
        {
            TransformOf(object).GetLocalToWorldMatrix();
            TransformOf(object).SetHasChanged(false);
        }
        TransformOf(tree.arm).SetLocalPositionIfChanged(Vector3f(0, 3, 0));
        return tree;
    };
    // Both trees start out alike, so the one that is sent serves as the reference for the one that
    // is taken. Its arm and hand have no listener, so sending logs nothing either, and the single
    // check for an empty log covers both.
    const Tree sent = make("S"), taken = make("T");
    TakeLog();
    TransformOf(sent.root).SendPendingChanges();
    ASSERT_TRUE(TransformOf(taken.root).TakeSilentPendingChanges());
    EXPECT_TRUE(TakeLog().empty());
    GameObject* const sentObjects[] = {sent.root, sent.arm, sent.hand, sent.side};
    GameObject* const takenObjects[] = {taken.root, taken.arm, taken.hand, taken.side};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const Transform& a = TransformOf(sentObjects[i]);
        const Transform& b = TransformOf(takenObjects[i]);
        EXPECT_EQ(a.GetPendingChanges(), b.GetPendingChanges());
        EXPECT_EQ(a.GetHasChanged(), b.GetHasChanged());
        EXPECT_EQ(a.IsCachedMatrixValid(), b.IsCachedMatrixValid());
    }
    // The pairwise comparison would also hold if neither call had done anything. These two checks
    // pin the outcome down: the hand below the moved arm is flagged, the side next to it is not.
    EXPECT_TRUE(TransformOf(taken.hand).GetHasChanged());
    EXPECT_FALSE(TransformOf(taken.side).GetHasChanged());

    const struct
    {
        const char* what;
        bool listener; // else a behaviour, which hears no transform message
        bool onHand;   // else beside the arm
        // What sending logs after the refusal. It is empty for the behaviours, so their refusal
        // does not depend on a message being due but on the object holding more than its
        // transform, even one the change does not reach.
        StringList sends;
    } refusals[] = {
        {"a listener the change reaches", true, true, {"XH:OnTransformChanged(257)"}},
        {"an object below holding more", false, true, {}},
        {"an object beside holding more", false, false, {}},
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.what);
        const Tree tree = make("X");
        GameObject& holder = *(refusal.onHand ? tree.hand : tree.side);
        // The component arrives after the matrices were cached and the move recorded, so apart
        // from it the tree equals the one that was taken successfully above.
        if (refusal.listener)
            Add<SceneProbeComponent>(holder);
        else
            Add<SceneProbeBehaviour>(holder);
        // A refusal must leave the tree untouched, or the sending that follows would miss part of
        // the change. The arm's matrix is still valid because recording a deferred change does not
        // drop it; that happens when the change is applied.
        EXPECT_FALSE(TransformOf(tree.root).TakeSilentPendingChanges());
        EXPECT_EQ(TransformOf(tree.arm).GetPendingChanges(), kPositionChanged) << "nothing was taken";
        EXPECT_TRUE(TransformOf(tree.arm).IsCachedMatrixValid());
        TakeLog();
        TransformOf(tree.root).SendPendingChanges();
        EXPECT_EQ(TakeLog(), refusal.sends);
    }
}

// TakeChange tells a change of the transform's own values or father from one that only came from above,
// whichever way the values were written, and clears the flag as scripts clear it. Its own changes count
// until taken, even when the flag was cleared in between.
TEST_F(TransformHierarchy, TakingTheChangeTellsTheTransformsOwnFromAnInheritedOne)
{
    using Change = TransformChange;
    // The lambdas capture nothing, so they convert to plain function pointers and get the
    // transforms as arguments. The expected value is what the child reports, whichever of the
    // three was changed.
    struct Case
    {
        const char* what;
        void (*change)(Transform& parent, Transform& child, Transform& other);
        Change expected;
    } cases[] = {
        {"nothing", [](Transform&, Transform&, Transform&) {}, Change::kNone},
        {"the parent moved",
         [](Transform& p, Transform&, Transform&) { p.SetLocalPosition(Vector3f(1, 0, 0)); },
         Change::kInherited},
        {"the parent reparented", [](Transform& p, Transform&, Transform& o) { p.SetParentWithFlags(&o, 0); },
         Change::kInherited},
        {"the flag set by a script", [](Transform&, Transform& c, Transform&) { c.SetHasChanged(true); },
         Change::kInherited},
        {"moved", [](Transform&, Transform& c, Transform&) { c.SetLocalPosition(Vector3f(0, 2, 0)); },
         Change::kOwn},
        {"turned", [](Transform&, Transform& c, Transform&) { c.SetLocalRotation(kQuarterTurnY); },
         Change::kOwn},
        {"scaled", [](Transform&, Transform& c, Transform&) { c.SetLocalScale(Vector3f(1, 3, 1)); },
         Change::kOwn},
        {"moved, its flag cleared, then the parent moved",
         [](Transform& p, Transform& c, Transform&)
         {
             // Clearing the flag must not erase the record of the child's own move. The parent's
             // later move raises the flag again, and the answer is still kOwn because the record
             // outlives the flag.
             c.SetLocalPosition(Vector3f(0, 2, 0));
             c.SetHasChanged(false);
             p.SetLocalPosition(Vector3f(1, 0, 0));
         },
         Change::kOwn},
        {"a deferred move sent from the parent",
         [](Transform& p, Transform& c, Transform&)
         {
             // The walk starts above the child, yet the change it delivers is the child's own and
             // must not be reported as inherited.
             c.SetLocalPositionIfChanged(Vector3f(0, 2, 0));
             p.SendPendingChanges();
         },
         Change::kOwn},
        {"a deferred move taken silently",
         [](Transform& p, Transform& c, Transform&)
         {
             // Taking the move without messages has to leave the same record as sending it, or the
             // silent path would lose whose change it was.
             c.SetLocalPositionIfChanged(Vector3f(0, 2, 0));
             p.TakeSilentPendingChanges();
         },
         Change::kOwn},
        {"the parent's deferred move taken silently",
         [](Transform& p, Transform&, Transform&)
         {
             // Here the recorded change belongs to the parent, and the silent walk has to mark the
             // child below it as inherited.
             p.SetLocalPositionIfChanged(Vector3f(1, 0, 0));
             p.TakeSilentPendingChanges();
         },
         Change::kInherited},
        {"moved without notification, then the parent moved",
         [](Transform& p, Transform& c, Transform&)
         {
             // A write that sends no notification is still remembered as the child's own, even
             // though the change that follows it comes from above.
             c.SetPositionWithoutNotification(Vector3f(0, 2, 0));
             p.SetLocalPosition(Vector3f(1, 0, 0));
         },
         Change::kOwn},
        {"reparented without notifications",
         [](Transform&, Transform& c, Transform& o) { c.SetParentWithFlags(&o, kSuppressNotifications); },
         Change::kOwn},
        {"reparented keeping its world pose",
         [](Transform&, Transform& c, Transform& o) { c.SetParentWithFlags(&o, kKeepWorldPose); },
         Change::kOwn},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets three new transforms, so no record carries over from the case before. The
        // third stays unconnected until a case hangs the child under it.
        Transform& parent = TransformOf(MakeObject("P"));
        Transform& child = TransformOf(MakeObject("C"));
        Transform& other = TransformOf(MakeObject("O"));
        child.SetParentWithFlags(&parent, 0);
        // Linking the child is a change of its own, so it has to be taken before the case runs;
        // the "nothing" case would otherwise report kOwn.
        for (Transform* t : {&parent, &child, &other})
            t->TakeChange();
        c.change(parent, child, other);
        EXPECT_EQ(child.TakeChange(), c.expected);
        EXPECT_FALSE(child.GetHasChanged()) << "taken as a script clears it";
        EXPECT_EQ(child.TakeChange(), Change::kNone) << "taken once";
        // Asks for the current father because two cases moved the child to another one, and moving
        // the old parent would no longer reach it. The new position differs from those used in the
        // table, so it is never dropped as an equal value.
        child.GetParent()->SetLocalPosition(Vector3f(7, 7, 7));
        EXPECT_EQ(child.TakeChange(), Change::kInherited) << "its own change was taken with the flag";
    }
}

TEST_F(TransformHierarchy, ReparentingKeepsWorldPoseOrLocalValues)
{
    GameObject* parent = MakeListener("P");
    GameObject* child = MakeListener("C");
    GameObject* grandchild = MakeListener("G");
    TransformOf(grandchild).SetParentWithFlags(&TransformOf(child), 0);
    Transform& p = TransformOf(parent);
    Transform& c = TransformOf(child);
    // P is moved, turned and scaled so that keeping C's world pose needs a full inverse. C's local
    // position has to become (-1.5, 1, -4.5): turned by P it is (-4.5, 1, 1.5), doubled (-9, 2,
    // 3), and with (10, 0, 0) added again (1, 2, 3). Its local scale becomes 0.5.
    p.SetLocalTRS(Vector3f(10, 0, 0), kQuarterTurnY, Vector3f(2, 2, 2));
    c.SetLocalPosition(Vector3f(1, 2, 3));
    // The roots are P and C; G left the root list when it was linked under C.
    EXPECT_EQ(m_Roots.size(), 2u);
    TakeLog();

    // The whole moved subtree hears that the father is about to change before the first change
    // message goes out, and the new father hears last. C gets 32 without pose bits because its
    // world pose stays; G gets 256 + 32 + 1 = 289.
    ASSERT_TRUE(c.SetParentWithFlags(&p, kKeepWorldPose));
    const StringList log = TakeLog();
    EXPECT_EQ(log, (StringList{"C:OnBeforeTransformParentChanged", "G:OnBeforeTransformParentChanged",
                               "C:OnTransformChanged(32)", "C:OnTransformParentChanged",
                               "G:OnTransformChanged(289)", "G:OnTransformParentChanged",
                               "P:OnTransformChildrenChanged"}));
    ExpectNear(c.GetPosition(), Vector3f(1, 2, 3));
    ExpectSameRotation(c.GetRotation(), Quaternionf::Identity());
    ExpectNear(c.GetWorldScaleLossy(), Vector3f(1, 1, 1));
    EXPECT_EQ(m_Roots.size(), 1u) << "the child left the root list";
    EXPECT_EQ(&p.GetChild(p.GetChildrenCount() - 1), &c);

    ASSERT_TRUE(c.SetParentWithFlags(nullptr, kKeepLocalValues));
    EXPECT_EQ(m_Roots.size(), 2u);
    EXPECT_EQ(m_Roots.Next(*m_Roots.First()), &c) << "new roots are appended";
    TakeLog();
    ASSERT_TRUE(c.SetParentWithFlags(&p, kKeepLocalValues));
    // Index 2 follows the before-messages of C and G. With local values kept the world pose may
    // jump, so C gets 32 + 11 = 43 here.
    EXPECT_EQ(TakeLog()[2], "C:OnTransformChanged(43)");
    // Asking for the father already in place counts as success and does no work, so no message
    // goes out.
    EXPECT_TRUE(c.SetParentWithFlags(&p, 0)) << "the current father";
    EXPECT_TRUE(TakeLog().empty());
    // P is above C and C above G, so this link would close a loop. The call returns false and P
    // stays a root; the depth of 2 for G, with P at 0 and C at 1, shows the chain is intact.
    EXPECT_FALSE(p.SetParentWithFlags(&TransformOf(grandchild), 0)) << "under its own descendant";
    EXPECT_EQ(p.GetParent(), nullptr);
    EXPECT_EQ(TransformOf(grandchild).GetDepth(), 2);
    EXPECT_TRUE(TransformOf(grandchild).IsDescendantOf(p));
    EXPECT_FALSE(p.IsDescendantOf(c));
}

TEST_F(TransformHierarchy, SiblingIndexMovesAndClamps)
{
    GameObject* parent = MakeObject("P");
    Transform* children[3];
    for (Transform*& child : children)
    {
        child = &TransformOf(MakeObject("C"));
        child->SetParentWithFlags(&TransformOf(parent), 0);
    }
    const Transform& p = TransformOf(parent);
    // From [0, 1, 2] the index -1 sends child 0 to the end: [1, 2, 0]. Child 1 already stands at
    // index 0, so the next call keeps that order. 99 is clamped to the last place, which gives [1,
    // 0, 2].
    children[0]->SetSiblingIndex(-1, true);
    EXPECT_EQ(&p.GetChild(2), children[0]);
    children[1]->SetSiblingIndex(0, true);
    EXPECT_EQ(&p.GetChild(0), children[1]);
    children[2]->SetSiblingIndex(99, true);
    EXPECT_EQ(&p.GetChild(2), children[2]);
    EXPECT_EQ(&p.GetChild(1), children[0]);
}

TEST_F(TransformHierarchy, WorldSpaceConversions)
{
    Transform& root = TransformOf(MakeObject("R"));
    root.SetLocalPosition(Vector3f(1, 2, 3));
    root.SetLocalScale(Vector3f(2, 2, 2));
    // Scale applies before translation: (1, 0, 0) doubles to (2, 0, 0), and adding (1, 2, 3) gives
    // (3, 2, 3). The inverse undoes the two in the opposite order.
    ExpectNear(root.TransformPoint(Vector3f(1, 0, 0)), Vector3f(3, 2, 3));
    ExpectNear(root.InverseTransformPoint(Vector3f(3, 2, 3)), Vector3f(1, 0, 0));

    Transform& flat = TransformOf(MakeObject("F"));
    // A zero scale on X has no inverse. The conversion yields 0 on that axis, where a plain
    // division would give infinity, and lets the other axes through.
    flat.SetLocalScale(Vector3f(0, 1, 1));
    Transform& child = TransformOf(MakeObject("C"));
    child.SetParentWithFlags(&flat, 0);
    ExpectNear(child.InverseTransformPoint(Vector3f(5, 1, 1)), Vector3f(0, 1, 1));

    root.SetLocalRotation(kQuarterTurnY);
    Transform& inner = TransformOf(MakeObject("I"));
    inner.SetParentWithFlags(&root, 0);
    // A world position is stored as a local one, so the turned and doubled root has to be inverted
    // on writing; reading it back must give the same point.
    inner.SetPosition(Vector3f(4, 5, 6));
    ExpectNear(inner.GetPosition(), Vector3f(4, 5, 6));
    // The identity is stored as the local rotation, so in world space the object takes on the
    // root's quarter turn and not the world's identity.
    inner.SetRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(inner.GetLocalRotation(), Quaternionf::Identity()) << "a zero rotation stores the identity";
    ExpectSameRotation(inner.GetRotation(), kQuarterTurnY);
    // Directions are turned but not scaled: the result has length 1 although the root is scaled by
    // 2.
    ExpectNear(inner.TransformDirection(Vector3f(0, 0, 1)), Vector3f(1, 0, 0));
    Vector3f position;
    Quaternionf rotation;
    inner.GetPositionAndRotation(position, rotation);
    ExpectNear(position, Vector3f(4, 5, 6));
    Matrix4x4f product = inner.GetLocalToWorldMatrix() * inner.GetWorldToLocalMatrix();
    EXPECT_TRUE(CompareApproximately(product, Matrix4x4f(), 1e-4f));
}

TEST_F(TransformHierarchy, CachedMatricesCoverDeepChainsAndAreInvalidatedByChanges)
{
    constexpr int kDepth = 40;
    Transform* chain[kDepth];
    // Starts as the identity and gathers the local matrices from the root down, which gives a
    // result computed without any cache to compare with.
    Matrix4x4f expected;
    for (int i = 0; i < kDepth; ++i)
    {
        chain[i] = &TransformOf(MakeObject("N"));
        if (i > 0)
            chain[i]->SetParentWithFlags(chain[i - 1], 0);
        // The first transform and every seventh after it are stretched by 1.01 on Y, beyond the
        // tolerance for unscaled, so unscaled and non-uniform levels mix along the chain.
        chain[i]->SetLocalTRS(Vector3f(float(i), 1, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.05f * i),
                              Vector3f(1, i % 7 == 0 ? 1.01f : 1.0f, 1));
        Matrix4x4f local;
        local.SetTRS(chain[i]->GetLocalPosition(), chain[i]->GetLocalRotation(), chain[i]->GetLocalScale());
        expected = expected * local;
    }
    Matrix4x4f deepest;
    chain[kDepth - 1]->CalculateTransformMatrix(deepest);
    EXPECT_TRUE(CompareApproximately(deepest, expected, 1e-3f));
    // Asking for the deepest matrix also has to fill caches on the way up. Indices 9 to 39 are
    // checked, the deepest and the 30 above it; the first nine carry no promise here.
    for (int i = kDepth - 31; i < kDepth; ++i)
        EXPECT_TRUE(chain[i]->IsCachedMatrixValid()) << i;
    ExpectNear(deepest.GetPosition(), chain[kDepth - 1]->GetPosition(), 1e-3f);

    // A change in the middle splits the chain: 19 does not depend on 20 and stays valid, while 20
    // and what hangs below it must drop their matrices or they would serve an outdated pose.
    chain[20]->SetLocalPosition(Vector3f(0, 0, 9));
    EXPECT_TRUE(chain[19]->IsCachedMatrixValid());
    for (int i = 20; i < kDepth; ++i)
        EXPECT_FALSE(chain[i]->IsCachedMatrixValid()) << i;
    chain[kDepth - 1]->CalculateTransformMatrix(deepest);
    ExpectNear(deepest.GetPosition(), chain[kDepth - 1]->GetPosition(), 1e-3f);
}

TEST_F(TransformHierarchy, CombinedTypeCancelsMirroringAndDetectsScale)
{
    Transform& a = TransformOf(MakeObject("A"));
    Transform& b = TransformOf(MakeObject("B"));
    b.SetParentWithFlags(&a, 0);
    // Taken alone each scale has type 6, made of 4 for the mirroring and 2 for the uneven axes.
    // Combining them has to toggle the 4 and keep the 2; merely joining the bits would give 6.
    a.SetLocalScale(Vector3f(-1, 1, 1));
    b.SetLocalScale(Vector3f(-1, 1, 1));
    Matrix4x4f matrix;
    EXPECT_EQ(b.CalculateTransformMatrix(matrix), 2) << "two mirrorings cancel; non-uniform remains";
    Transform& plain = TransformOf(MakeObject("P"));
    plain.SetLocalRotation(kQuarterTurnY);
    // A rotation is no scale, so the type is 0, and the tolerance of zero leaves the matrix no
    // rounding at all.
    EXPECT_EQ(plain.GetWorldScaleMatrix(matrix), 0);
    EXPECT_TRUE(CompareApproximately(matrix, Matrix4x4f(), 0.0f));
}

TEST_F(TransformHierarchy, SerializedFormAndRepairs)
{
    GameObject* parent = MakeObject("P");
    Transform& p = TransformOf(parent);
    Transform& a = TransformOf(MakeObject("A"));
    Transform& b = TransformOf(MakeObject("B"));
    a.SetParentWithFlags(&p, 0);
    b.SetParentWithFlags(&p, 0);
    p.SetLocalTRS(Vector3f(1, 2, 3), kQuarterTurnY, Vector3f(2, 2, 2));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(p, bytes, 0));
    // The parts are the owner link (12), rotation, position and scale (16 + 12 + 12 = 40), the
    // child count (4), one link of 12 for each child and the father link (12), 92 bytes in total.
    // The type is not among them and has to be derived from the scale on reading.
    EXPECT_EQ(bytes.size(), 12u + 40u + 4u + 2 * 12u + 12u);

    auto* copy =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // The copy now lists A and B while both still name P as their father. CheckConsistency
    // resolves such one-sided links by dropping the child from the list, with one message for
    // each.
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, 0));
    EXPECT_EQ(copy->GetLocalPosition(), p.GetLocalPosition());
    EXPECT_EQ(copy->GetTransformType(), 1);
    ASSERT_EQ(copy->GetChildrenCount(), 2u);
    EXPECT_EQ(&copy->GetChild(1), &b);
    PrintedLogCapture capture;
    copy->CheckConsistency();
    EXPECT_EQ(capture.Count("CheckConsistency: Transform child has another parent"), 2);
    EXPECT_EQ(copy->GetChildrenCount(), 0u);
    // Reading also gave the copy P's game object as its owner; that link is cut before the fixture
    // cleans up.
    copy->SetGameObjectInternal(nullptr);

    dynamic_array<uint8_t> linkless(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(p, linkless, kIgnoreHierarchyLinks));
    EXPECT_EQ(linkless.size(), 40u) << "no owner, children or father";
    // Overwritten so that finding the old position again can only be the work of the read.
    p.SetLocalPosition(Vector3f());
    ASSERT_TRUE(ReadObjectFromVector(p, linkless, kIgnoreHierarchyLinks));
    EXPECT_EQ(p.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(p.GetChildrenCount(), 2u) << "children survive a read that leaves links out";
    EXPECT_EQ(p.GetGameObject(), parent);
}

TEST_F(TransformHierarchy, ConsistencyRepairsValuesAndChildLists)
{
    Transform& p = TransformOf(MakeObject("P"));
    Transform& a = TransformOf(MakeObject("A"));
    Transform& other = TransformOf(MakeObject("O"));
    Transform& c = TransformOf(MakeObject("C"));
    a.SetParentWithFlags(&p, 0);
    c.SetParentWithFlags(&other, 0);
    p.SetLocalRotation(kQuarterTurnY);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(p, bytes, 0));
    // Patch the stored values: rotation (0, 0, 0, 0), a NaN position x, children [A, A, C].
    const float zero = 0.0f, nan = std::nanf("");
    // The offsets follow from the stored layout: rotation after the 12-byte owner link, position
    // after four floats at 28, the child count after position and scale at 52. A change to
    // Transform's stored fields has to be carried over here.
    const size_t rotationAt = 12, positionAt = 28, childrenAt = 52;
    for (int i = 0; i < 4; ++i)
        std::memcpy(bytes.data() + rotationAt + 4 * i, &zero, 4);
    std::memcpy(bytes.data() + positionAt, &nan, 4);
    dynamic_array<uint8_t> patched(kMemTempAlloc);
    patched.assign(bytes.begin(), bytes.begin() + childrenAt);
    // The leading 3 is the child count and is written as 4 bytes. The other entries become 12-byte
    // links with the ID in front and zeros behind it.
    const int32_t ids[] = {3, a.GetInstanceID(), a.GetInstanceID(), c.GetInstanceID()};
    for (int i = 0; i < 4; ++i)
    {
        uint8_t field[12] = {};
        std::memcpy(field, &ids[i], 4);
        patched.insert(patched.end(), field, field + (i == 0 ? 4 : 12));
    }
    // The father link is copied from the end of the original, which makes 52 + 4 + 36 + 12 = 104
    // bytes.
    patched.insert(patched.end(), bytes.end() - 12, bytes.end());

    auto* loaded =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    ASSERT_TRUE(ReadObjectFromVector(*loaded, patched, 0));
    // Makes the loaded transform A's real father and appends A once more, so the list reads [A, A,
    // C, A]. Without this step A would still name P and be dropped just like C.
    a.SetParentWithFlags(loaded, 0);
    ASSERT_EQ(loaded->GetChildrenCount(), 4u);
    PrintedLogCapture capture;
    // One call repairs values and links: the zero rotation becomes the identity, the NaN becomes
    // 0, and C goes because its father is another. The two surplus entries of A are removed with a
    // single message.
    loaded->CheckConsistency();
    EXPECT_EQ(loaded->GetLocalRotation(), Quaternionf::Identity());
    EXPECT_EQ(loaded->GetLocalPosition().x, 0.0f);
    EXPECT_EQ(capture.Count("has another parent"), 1) << "C's father is O";
    EXPECT_EQ(capture.Count("is linked multiple times to parent"), 1);
    ASSERT_EQ(loaded->GetChildrenCount(), 1u);
    EXPECT_EQ(&loaded->GetChild(0), &a);
    loaded->SetGameObjectInternal(nullptr);
}
