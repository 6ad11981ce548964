/*
 * Covers how a game object's active state, layer, tag, components and interest mask change, and
 * who is told. Being active in the hierarchy needs both the object's own flag and active
 * ancestors; Activate and Deactivate walk the transforms to keep that result, the component
 * callbacks and the active lists in step. Probes write their callbacks to the fixture's log, so a
 * test drains it with TakeLog before the step it examines and compares the order afterwards.
 */
#include "Tests/Runtime/Scene/SceneTestSupport.h"

using Orvel::GameObject;

namespace
{
using StringList = std::vector<std::string>;

class GameObjectActivation : public SceneFixture
{
protected:
    // parent P (probe) with child C (probe) with grandchild G (probe).
    void MakeChain()
    {
        parent = MakeObject("P");
        child = MakeObject("C");
        grandchild = MakeObject("G");
        Add<SceneProbeComponent>(*parent);
        Add<SceneProbeComponent>(*child);
        Add<SceneProbeComponent>(*grandchild);
        TransformOf(child).SetParentWithFlags(&TransformOf(parent), 0);
        TransformOf(grandchild).SetParentWithFlags(&TransformOf(child), 0);
        TakeLog();
    }

    // Keeps the entries that contain the event text, in their order. The match is by substring:
    // "activate" would also keep "deactivate" entries.
    static StringList Only(const StringList& log, const std::string& event)
    {
        StringList kept;
        for (const std::string& entry : log)
        {
            if (entry.find(event) != std::string::npos)
                kept.push_back(entry);
        }
        return kept;
    }

    // Null until MakeChain has run, so a test must call it before using the three pointers.
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
};
} // namespace

TEST_F(GameObjectActivation, DeactivationRunsDeepestFirstAndWakeUpsFollowTheWalk)
{
    MakeChain();
    parent->Deactivate(0);
    // The digit after the event is the argument given to Deactivate, as the call with 2 further
    // down shows.
    EXPECT_EQ(Only(TakeLog(), "deactivate"), (StringList{"G:deactivate0", "C:deactivate0", "P:deactivate0"}));
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_TRUE(child->IsActive()) << "the child's own flag stays";
    // The active lists hold objects that are active in the hierarchy, so the descendants are
    // unlinked along with P although their own flags stay set.
    EXPECT_FALSE(parent->GetActiveListNode().IsLinked());
    EXPECT_FALSE(grandchild->GetActiveListNode().IsLinked());

    parent->Activate();
    EXPECT_EQ(Only(TakeLog(), "awake"), (StringList{"G:awake8", "C:awake8", "P:awake8"}))
        << "children are queued before their parent";
    EXPECT_TRUE(grandchild->IsActiveInHierarchy());
    EXPECT_TRUE(grandchild->GetActiveListNode().IsLinked());

    grandchild->Deactivate(2);
    EXPECT_EQ(Only(TakeLog(), "deactivate"), (StringList{"G:deactivate2"}));
}

TEST_F(GameObjectActivation, ActivatingUnderAnInactiveParentOnlySetsTheFlag)
{
    MakeChain();
    parent->Deactivate(0);
    // C is already inactive through P; what changes here is its own flag, which Activate below
    // sets again.
    child->Deactivate(0);
    TakeLog();
    child->Activate();
    EXPECT_TRUE(child->IsActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_TRUE(Only(TakeLog(), "awake").empty());
    EXPECT_FALSE(child->GetActiveListNode().IsLinked());

    // Once P is active, C's restored flag lets the walk wake C and G as well.
    parent->Activate();
    EXPECT_EQ(Only(TakeLog(), "awake"), (StringList{"G:awake8", "C:awake8", "P:awake8"}));
}

TEST_F(GameObjectActivation, ReentrantActivationIsDroppedWithAnError)
{
    MakeChain();
    auto* probe =
        static_cast<SceneProbeComponent*>(parent->FindComponentOfClass(SceneProbeComponent::kClassID));
    // Runs while P is in the middle of its own deactivation, so the opposite request is refused
    // and P ends inactive.
    probe->onDeactivate = [this] { parent->SetActive(true); };
    PrintedLogCapture capture;
    parent->SetActive(false);
    EXPECT_EQ(capture.Count("GameObject is already being activated or deactivated."), 1);
    EXPECT_FALSE(parent->IsActiveInHierarchy());
    // The in-progress mark must be cleared at the end, or later activations would be refused as
    // well.
    EXPECT_FALSE(parent->IsActivationInProgress());
}

TEST_F(GameObjectActivation, ReparentingUnderAnInactiveObjectDeactivates)
{
    MakeChain();
    GameObject* other = MakeObject("O");
    other->Deactivate(0);
    TakeLog();
    ASSERT_TRUE(TransformOf(child).SetParentWithFlags(&TransformOf(other), 0));
    // P is not part of the move and logs no deactivation: only the moved subtree changes, deepest
    // object first.
    EXPECT_EQ(Only(TakeLog(), "deactivate"), (StringList{"G:deactivate0", "C:deactivate0"}));
    EXPECT_FALSE(grandchild->IsActiveInHierarchy());
}

TEST_F(GameObjectActivation, PersistentObjectsAreNeverActive)
{
    GameObject* asset = MakeObject("A");
    asset->SetIsPersistent(true);
    // Clears the flag first so that Activate has a change to make. The flag then comes back, but
    // the asset is still not active in the hierarchy.
    asset->Deactivate(0);
    asset->Activate();
    EXPECT_TRUE(asset->IsActive());
    EXPECT_FALSE(asset->IsActiveInHierarchy());
}

TEST_F(SceneFixture, LayersAreRangeCheckedAndAnnounced)
{
    GameObject* object = MakeObject("L");
    Add<SceneProbeComponent>(*object);
    TakeLog();
    {
        PrintedLogCapture capture;
        // 32 is the first value past the range: the layer stays 0 and OnLayersChanged is not sent.
        // 31, tried below, is the last valid one.
        object->SetLayer(32);
        EXPECT_EQ(capture.Count("The layer needs to be in the range [0...31]"), 1);
    }
    EXPECT_EQ(object->GetLayer(), 0u);
    EXPECT_TRUE(TakeLog().empty());
    object->SetLayer(31);
    EXPECT_EQ(object->GetLayer(), 31u);
    EXPECT_EQ(TakeLog(), (StringList{"L:OnLayersChanged"}));
}

TEST_F(SceneFixture, TagsMoveObjectsBetweenTheActiveLists)
{
    GameObject* tagged = MakeObject("T");
    GameObject* first = MakeObject("U");
    Orvel::ActiveGameObjectLists& lists = Orvel::GetActiveGameObjectLists();
    EXPECT_EQ(lists.untagged.First()->owner, first) << "linked at the front";
    EXPECT_TRUE(lists.tagged.empty());
    // Giving T a tag takes it out of the untagged list, which leaves U as the sole entry there,
    // followed directly by the end node.
    tagged->SetTag(5);
    EXPECT_EQ(lists.tagged.First()->owner, tagged);
    EXPECT_EQ(lists.untagged.First()->owner, first);
    EXPECT_EQ(lists.untagged.First()->next, lists.untagged.End());

    first->Deactivate(0);
    first->SetTag(3);
    EXPECT_FALSE(first->GetActiveListNode().IsLinked()) << "inactive objects stay unlinked";
    // T left this list through its tag and U through its deactivation.
    EXPECT_TRUE(lists.untagged.empty());
}

TEST_F(SceneFixture, ComponentQueriesAndRemoval)
{
    GameObject* object = MakeObject("Q");
    auto* probe = Add<SceneProbeComponent>(*object);
    auto* behaviour = Add<SceneProbeBehaviour>(*object);
    EXPECT_EQ(object->GetComponentIndex(object->GetTransform()), 0);
    // A base class matches derived components, and the first in list order wins, here the
    // Transform at index 0.
    EXPECT_EQ(object->FindComponentOfClass(Orvel::Component::kClassID), object->GetTransform());
    EXPECT_EQ(object->FindComponentOfClass(Behaviour::kClassID), behaviour);
    EXPECT_EQ(object->GetComponentExactClass(Behaviour::kClassID), nullptr) << "exact class only";
    EXPECT_EQ(object->CountComponentsOfClass(Orvel::Component::kClassID), 3);
    EXPECT_EQ(object->FindComponentOfAnyClass(SceneProbeComponent::kClassID), nullptr);
    // An attached component answers with its object's name, and setting the name through it
    // renames the object.
    EXPECT_STREQ(behaviour->GetName(), "Q");
    behaviour->SetName("Renamed");
    EXPECT_STREQ(object->GetName(), "Renamed");
    TakeLog();

    object->RemoveComponentAtIndex(1);
    EXPECT_EQ(probe->GetGameObject(), nullptr);
    // With no owner to ask, the name falls back to the class name.
    EXPECT_STREQ(probe->GetName(), "SceneProbeComponent");
    // Entries close up after a removal: the behaviour moves from index 2 to 1.
    EXPECT_EQ(object->GetComponentIndex(behaviour), 1);
    EXPECT_EQ(object->GetComponentIndex(probe), -1);
    EXPECT_TRUE(TakeLog().empty()) << "the removed probe no longer hears its old owner";
    // Removal only unlinks. The probe has no owner left to destroy it, so the test does.
    DestroyObjectInstance(probe);
}

TEST_F(SceneFixture, InterestMaskIsCombinedAndFrozenWhileDying)
{
    GameObject* object = MakeObject("I");
    auto* a = static_cast<SceneProbeComponent*>(
        Object::Produce(SceneProbeComponent::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // Set before the probe is added, so that the mask combined on adding already includes it.
    a->interest = 2;
    object->AddComponentInternal(a);
    EXPECT_EQ(object->GetMessageInterestFlags(), 2u | Transform::kTransformChangedInterest)
        << "the probe listens to OnTransformChanged, so the transform asks for bit 8";
    EXPECT_TRUE(object->GetTransform()->SendsTransformChanged());
    TakeLog();
    object->WillDestroy();
    EXPECT_EQ(TakeLog(), (StringList{"I:willDestroy"}));
    // The probe still asks for 2, but recomputing must leave a dying object's mask at 0.
    object->UpdateMessageInterestFlags();
    EXPECT_EQ(object->GetMessageInterestFlags(), 0u);
    EXPECT_TRUE(TakeLog().empty()) << "nobody hears of a dying object's mask";
}

TEST_F(GameObjectActivation, HierarchyIsLockedWhileItIsBeingDeactivated)
{
    MakeChain();
    GameObject* other = MakeObject("O");
    auto* probe =
        static_cast<SceneProbeComponent*>(child->FindComponentOfClass(SceneProbeComponent::kClassID));
    // Starts true so that a false afterwards can only come from the refused call.
    bool moved = true;
    // Runs from C's callback, when G has been deactivated but the walk started on P has not
    // finished, so the hierarchy is still locked.
    probe->onDeactivate = [&] { moved = TransformOf(grandchild).SetParentWithFlags(&TransformOf(other), 0); };
    PrintedLogCapture capture;
    parent->Deactivate(0);
    EXPECT_EQ(
        capture.Count("Cannot change GameObject hierarchy while activating or deactivating the parent."), 1);
    EXPECT_FALSE(moved);
    EXPECT_EQ(TransformOf(grandchild).GetParent(), &TransformOf(child));
}

TEST_F(SceneFixture, CreatesGameObjectsWithComponentsByName)
{
    PrintedLogCapture capture;
    // A bad name costs only its own entry: of the four, two are reported and skipped, and the
    // other two are added in the order given.
    GameObject* object =
        CreateGameObject("", {"Transform", "SceneProbeComponent", "NoSuchClass", "GameObject"});
    EXPECT_EQ(capture.Count("Can't add component because class 'NoSuchClass' doesn't exist!"), 1);
    EXPECT_EQ(capture.Count("Can't add component because 'GameObject' is not derived from Component."), 1);
    ASSERT_EQ(object->GetComponentCount(), 2u);
    EXPECT_EQ(object->GetComponentEntry(0).classID, Transform::kClassID);
    EXPECT_EQ(object->GetComponentEntry(1).classID, SceneProbeComponent::kClassID);
    EXPECT_TRUE(object->IsActiveInHierarchy());
    // A null name falls back to the default one.
    EXPECT_STREQ(CreateGameObjectWithTransform(nullptr)->GetName(), "New Game Object");
}
