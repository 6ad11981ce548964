/*
 * Checks how game object hierarchies are cloned: which references move to the clones, which keep
 * their target, and in what order the clones wake. The fixture registers the built-in classes and
 * two test components, and the tests build small trees whose components refer inside and outside
 * the tree. CloneObject clones and wakes in one call, while CloneObjectAt and CloneObjectImpl fill
 * a TempRemapTable that the test then passes to AwakeClonedObjects. Waking is seen through a
 * shared log that AfterLoad appends to, so a test that compares the log clears it just before
 * cloning.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Core/Memory/SystemMemoryReservation.h"
#include "Runtime/Scene/CloneObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// One "name:mode" entry per AfterLoad call, in call order, so comparing the whole vector checks
// the wake order, the names and that nothing woke twice.
std::vector<std::string> s_CloneWakeLog;

// A component with references inside and outside its hierarchy.
class CloneRefComponent : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 264;
    CloneRefComponent(int32_t label, CreationMode mode) : Component(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    // The name is read at wake time, so the log also proves that the "(Clone)" suffix is already
    // in place when a clone wakes.
    void AfterLoad(int32_t mode) override
    {
        s_CloneWakeLog.push_back(std::string(GetName()) + ":" + std::to_string(mode));
    }

    // The base part goes first, then the four fields. A new field has to be passed here too, or
    // its value will not travel to the clone with the rest.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.Transfer(sibling, "m_Sibling");
        transfer.Transfer(child, "m_Child");
        transfer.Transfer(outside, "m_Outside");
        transfer.Transfer(value, "m_Value");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    PPtr<Object> sibling;
    PPtr<Object> child;
    PPtr<Object> outside;
    int32_t value = 0;
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(CloneRefComponent)

void RegisterClass_CloneRefComponent()
{
    // Component has to be registered before the entry below names it as the base class.
    Orvel::RegisterClass_Component();
    Object::RegisterClass(CloneRefComponent::kClassID, Orvel::Component::kClassID, "CloneRefComponent",
                          sizeof(CloneRefComponent), &ProduceObject<CloneRefComponent>, false);
}

// A component whose clones cannot be made while refused: the class of a
// source that a clone cannot be produced for.
bool s_RefuseProduction = false;

// Carries no data of its own; the tests only care whether an instance can be produced.
class RefusedComponent : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 265;
    RefusedComponent(int32_t label, CreationMode mode) : Component(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
};

// The factory registered for RefusedComponent. It reads the flag on each call, so a test can add a
// source component first and refuse only the clone made later.
Object* ProduceUnlessRefused(int32_t label, CreationMode mode)
{
    return s_RefuseProduction ? nullptr : ProduceObject<RefusedComponent>(label, mode);
}

void RegisterClass_RefusedComponent()
{
    Orvel::RegisterClass_Component();
    Object::RegisterClass(RefusedComponent::kClassID, Orvel::Component::kClassID, "RefusedComponent",
                          sizeof(RefusedComponent), &ProduceUnlessRefused, false);
}

// The root list providers are plain functions without a context argument, so they reach the
// running fixture's list through this pointer. It is null outside a test.
SceneRootList* s_CloneRoots = nullptr;
SceneRootList* CloneRoots()
{
    return s_CloneRoots;
}

class CloneHierarchyTest : public FreshObjectRegistry
{
protected:
    // The order matters: class registrations are collected first, SetUpClassRegistry turns them
    // into the registry, and the class initializers and the message table build on that registry.
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::AddClassRegistration(CloneRefComponent::kClassID, &RegisterClass_CloneRefComponent, nullptr,
                                     nullptr, nullptr);
        Object::AddClassRegistration(RefusedComponent::kClassID, &RegisterClass_RefusedComponent, nullptr,
                                     nullptr, nullptr);
        Object::SetUpClassRegistry();
        Object::CallClassInitializers();
        CreateMessageDispatchTable();
        BuildMessageDispatchTable();
        s_CloneRoots = &m_Roots;
        // Both providers answer the same list, so whichever one is asked, a root ends up in
        // m_Roots.
        SetSceneRootListProviders(&CloneRoots, &CloneRoots);
        s_CloneWakeLog.clear();
    }
    void TearDown() override
    {
        // Reset here as well, because a failed ASSERT leaves the test body early and would
        // otherwise carry the refusal into the next test.
        s_RefuseProduction = false;
        dynamic_array<Object*> objects(kMemTempAlloc);
        // The objects are gathered into an array before the first one is destroyed, since
        // destroying changes the registry that the search walks.
        Object::FindObjectsOfType(Object::kClassID, objects, false);
        for (Object* object : objects)
            DestroyObjectInstance(object);
        // The providers and the list pointer stay until the objects are gone, so transforms can
        // still reach their root list while they are being destroyed.
        SetSceneRootListProviders(nullptr, nullptr);
        s_CloneRoots = nullptr;
        FreshObjectRegistry::TearDown();
    }

    // Without a parent the object stays a root. With one, its transform is attached after
    // creation, so children appear under the parent in the order of the calls.
    static Orvel::GameObject* Make(const char* name, Orvel::GameObject* parent = nullptr)
    {
        Orvel::GameObject* gameObject = CreateGameObjectWithTransform(name);
        if (parent != nullptr)
            gameObject->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
        return gameObject;
    }
    // The error text is dropped, so a failed add shows only as a null result; callers use the
    // pointer directly and rely on the add succeeding.
    static CloneRefComponent* AddRef(Orvel::GameObject& gameObject)
    {
        std::string error;
        return static_cast<CloneRefComponent*>(AddComponent(gameObject, CloneRefComponent::kClassID, error));
    }
    // Null when the object has no such component, which is why the tests assert on the result
    // before using it.
    static CloneRefComponent* RefOf(Orvel::GameObject* gameObject)
    {
        return static_cast<CloneRefComponent*>(
            gameObject->GetComponentExactClass(CloneRefComponent::kClassID));
    }
    // The index must be below GetChildrenCount(), so tests check the count first.
    static Orvel::GameObject* ChildObject(Orvel::GameObject* gameObject, size_t index)
    {
        return gameObject->GetTransform()->GetChild(index).GetGameObject();
    }

    SceneRootList m_Roots;
};

TEST_F(CloneHierarchyTest, HierarchyCloneRemapsInternalReferencesAndKeepsExternalOnes)
{
    // Root > Child > Grandchild is the tree to clone; "Outside" is not part of it and must never
    // be cloned.
    Orvel::GameObject* outside = Make("Outside");
    Orvel::GameObject* root = Make("Root");
    Orvel::GameObject* child = Make("Child", root);
    Orvel::GameObject* grandchild = Make("Grandchild", child);
    root->GetTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    child->GetTransform()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    root->SetLayer(5);
    root->SetTag(3);
    grandchild->SetActive(false);
    CloneRefComponent* rootRef = AddRef(*root);
    CloneRefComponent* childRef = AddRef(*child);
    // The references cover the separate cases: a component on the same object, a game object two
    // levels down, an object outside the tree, and, from the child, a component further up. The
    // last one fails if references are remapped before all clones have their IDs.
    rootRef->sibling = PPtr<Object>(root->GetTransform()->GetInstanceID());
    rootRef->child = PPtr<Object>(grandchild->GetInstanceID());
    rootRef->outside = PPtr<Object>(outside->GetInstanceID());
    rootRef->value = 42;
    childRef->sibling = PPtr<Object>(rootRef->GetInstanceID());
    s_CloneWakeLog.clear();

    auto* clone = static_cast<Orvel::GameObject*>(CloneObject(*root));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, root);
    // Only the object the clone was asked for gets the suffix; the children below keep their plain
    // names.
    EXPECT_STREQ(clone->GetName(), "Root(Clone)");
    EXPECT_EQ(clone->GetLayer(), 5u);
    EXPECT_EQ(clone->GetTag(), 3u);
    EXPECT_TRUE(clone->IsActive());
    EXPECT_EQ(clone->GetTransform()->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(clone->GetTransform()->GetLocalPosition().y, 2.0f);
    ASSERT_EQ(clone->GetTransform()->GetChildrenCount(), 1u);
    Orvel::GameObject* childClone = ChildObject(clone, 0);
    ASSERT_NE(childClone, child);
    EXPECT_STREQ(childClone->GetName(), "Child");
    EXPECT_FLOAT_EQ(childClone->GetTransform()->GetLocalScale().x, 2.0f);
    ASSERT_EQ(childClone->GetTransform()->GetChildrenCount(), 1u);
    Orvel::GameObject* grandchildClone = ChildObject(childClone, 0);
    EXPECT_NE(grandchildClone, grandchild);
    EXPECT_STREQ(grandchildClone->GetName(), "Grandchild");
    EXPECT_FALSE(grandchildClone->IsActive()) << "each game object keeps its own active flag";
    EXPECT_EQ(root->GetTransform()->GetChildrenCount(), 1u) << "the source keeps its children";

    auto* rootRefClone = RefOf(clone);
    auto* childRefClone = RefOf(childClone);
    ASSERT_NE(rootRefClone, nullptr);
    ASSERT_NE(childRefClone, nullptr);
    EXPECT_EQ(rootRefClone->GetGameObject(), clone);
    EXPECT_EQ(rootRefClone->value, 42);
    // Each expected ID belongs to a clone here, except for "outside", whose ID must be the very
    // one the source holds.
    EXPECT_EQ(rootRefClone->sibling.GetInstanceID(), clone->GetTransform()->GetInstanceID());
    EXPECT_EQ(rootRefClone->child.GetInstanceID(), grandchildClone->GetInstanceID());
    EXPECT_EQ(rootRefClone->outside.GetInstanceID(), outside->GetInstanceID());
    EXPECT_EQ(childRefClone->sibling.GetInstanceID(), rootRefClone->GetInstanceID());

    // Woken by ascending source ID: the child's component was made last, so its ID is lower.
    EXPECT_EQ(s_CloneWakeLog, (std::vector<std::string>{"Child:4", "Root(Clone):4"}));
    EXPECT_TRUE(clone->GetTransform()->IsInSceneRootList()) << "the woken root joins the scene's roots";
    EXPECT_FALSE(childClone->GetTransform()->IsInSceneRootList());
}

// Asked for a component, CloneObject clones the whole game object with its children and returns
// the matching component on the new object. That is why the result can be cast to the component's
// class.
TEST_F(CloneHierarchyTest, ComponentCloneClonesItsGameObjectAndAnswersTheComponentsClone)
{
    Orvel::GameObject* root = Make("Holder");
    Make("Kid", root);
    CloneRefComponent* component = AddRef(*root);
    auto* clone = static_cast<CloneRefComponent*>(CloneObject(*component));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, component);
    ASSERT_NE(clone->GetGameObject(), nullptr);
    EXPECT_NE(clone->GetGameObject(), root);
    EXPECT_STREQ(clone->GetGameObject()->GetName(), "Holder(Clone)");
    // "Kid" came along, so the clone covers the hierarchy and not just the object holding the
    // component.
    EXPECT_EQ(clone->GetGameObject()->GetTransform()->GetChildrenCount(), 1u);
}

TEST_F(CloneHierarchyTest, ChildCloneIsARootAndActiveUnderAnInactiveParent)
{
    Orvel::GameObject* parent = Make("Parent");
    Orvel::GameObject* child = Make("Child", parent);
    Make("Leaf", child);
    // Only the parent's flag is cleared. The child's own flag stays set, so it is inactive purely
    // through its parent, and a clone without that parent is active again.
    parent->SetActive(false);
    ASSERT_FALSE(child->IsActiveInHierarchy());
    auto* clone = static_cast<Orvel::GameObject*>(CloneObject(*child));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(clone->GetTransform()->GetChildrenCount(), 1u);
    EXPECT_TRUE(clone->IsActiveInHierarchy());
    // Still one child: the clone was not attached next to its source.
    EXPECT_EQ(parent->GetTransform()->GetChildrenCount(), 1u);
}

TEST_F(CloneHierarchyTest, CloneAtPlacesTheCloneAndWaitsForTheWakeUp)
{
    Orvel::GameObject* parent = Make("Parent");
    Orvel::GameObject* root = Make("Spawn", parent);
    // The source stands at world x = 10 + 1 = 11 while the clone is asked for at x = 5, so a
    // leftover from the parent's offset or from the source's local position would show in the
    // result.
    parent->GetTransform()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    root->GetTransform()->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    AddRef(*root);
    s_CloneWakeLog.clear();
    // A quarter turn about y: the sine and cosine of the half angle, 45 degrees, are both
    // sqrt(0.5), and 0.5 + 0.5 = 1 keeps the quaternion at unit length.
    const Quaternionf quarterTurn(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));

    // Owned by the test and needed twice: CloneObjectAt records the source and clone IDs in it,
    // and AwakeClonedObjects reads from it which objects to wake.
    TempRemapTable table;
    auto* clone =
        static_cast<Orvel::GameObject*>(CloneObjectAt(*root, Vector3f(5.0f, 6.0f, 7.0f), quarterTurn, table));
    ASSERT_NE(clone, nullptr);
    const Vector3f position = clone->GetTransform()->GetPosition();
    EXPECT_FLOAT_EQ(position.x, 5.0f);
    EXPECT_FLOAT_EQ(position.z, 7.0f);
    EXPECT_NEAR(clone->GetTransform()->GetRotation().y, quarterTurn.y, 1e-6f);
    EXPECT_TRUE(s_CloneWakeLog.empty()) << "not woken before AwakeClonedObjects";
    EXPECT_EQ(table.size(), 3u) << "game object, transform, component";
    AwakeClonedObjects(table);
    EXPECT_EQ(s_CloneWakeLog, std::vector<std::string>{"Spawn(Clone):4"});
}
// Large enough for the clones' reserved memory and the radix-sorted table: the same structure, references
// and wake order as a small clone, and the reserved memory goes back with the clones.
TEST_F(CloneHierarchyTest, LargeHierarchyClonesWholeWakesInSourceOrderAndGivesItsMemoryBack)
{
    constexpr int kCount = 700;
    Orvel::GameObject* outside = Make("Outside");
    std::vector<Orvel::GameObject*> sources;
    std::vector<CloneRefComponent*> refs;
    // The parent of i is (i - 1) / 7, so 1 to 7 hang under 0, 8 to 14 under 1, and 699 under 99.
    // That index is always smaller than i, so the parent already exists when it is looked up.
    for (int i = 0; i < kCount; ++i)
    {
        // Seven children a parent, made level by level, as a scene built in code is.
        Orvel::GameObject* parent = i == 0 ? nullptr : sources[size_t(i - 1) / 7];
        sources.push_back(Make(("N" + std::to_string(i)).c_str(), parent));
        refs.push_back(AddRef(*sources.back()));
        // Refers to the parent's component, which gives every object but the root a reference that
        // has to be remapped across levels. The root gets ID 0, a null reference.
        refs.back()->sibling = PPtr<Object>(i == 0 ? 0 : refs[size_t(i - 1) / 7]->GetInstanceID());
        refs.back()->outside = PPtr<Object>(outside->GetInstanceID());
        refs.back()->value = i;
    }
    // A copy is sorted because refs itself must stay indexed by i.
    std::vector<CloneRefComponent*> wakeOrder = refs;
    std::sort(wakeOrder.begin(), wakeOrder.end(),
              [](const CloneRefComponent* a, const CloneRefComponent* b)
              { return a->GetInstanceID() < b->GetInstanceID(); });
    s_CloneWakeLog.clear();
    // Read after the sources exist, so the comparison at the end sees only what the clones
    // claimed.
    const size_t claimedBefore = SystemMemoryReservation::GetClaimedBytes();

    auto* clone = static_cast<Orvel::GameObject*>(CloneObject(*sources[0]));
    ASSERT_NE(clone, nullptr);
    std::vector<std::string> expectedLog;
    // The log is predicted from the sources in ascending ID order, with the suffix on the root
    // alone.
    for (const CloneRefComponent* ref : wakeOrder)
        expectedLog.push_back(std::string(ref == refs[0] ? "N0(Clone)" : ref->GetName()) + ":4");
    EXPECT_EQ(s_CloneWakeLog, expectedLog);

    // Depth first through source and clone side by side.
    std::vector<std::pair<Orvel::GameObject*, Orvel::GameObject*>> stack{{sources[0], clone}};
    int visited = 0;
    int reserved = 0;
    std::vector<Object*> clones;
    // Indexed by the component's value, which is its creation index, so a pair can be found later
    // no matter in which order the walk reached it.
    std::vector<std::pair<const CloneRefComponent*, const CloneRefComponent*>> pairs(kCount);
    while (!stack.empty())
    {
        auto [source, copy] = stack.back();
        stack.pop_back();
        ++visited;
        // The object and its components are collected for the clean-up at the end, since the
        // memory can only be given back once all of them are gone.
        clones.push_back(copy);
        for (size_t k = 0; k < copy->GetComponentCount(); ++k)
            clones.push_back(copy->GetComponentAtIndex(k));
        reserved += SystemMemoryReservation::Owns(copy) ? 1 : 0;
        auto* sourceRef = RefOf(source);
        auto* copyRef = RefOf(copy);
        ASSERT_NE(copyRef, nullptr);
        ASSERT_NE(copyRef, sourceRef);
        EXPECT_EQ(copyRef->value, sourceRef->value);
        EXPECT_EQ(copyRef->outside.GetInstanceID(), outside->GetInstanceID());
        pairs[size_t(sourceRef->value)] = {sourceRef, copyRef};
        // An ASSERT rather than an EXPECT, because the loop below uses the same index on both
        // sides.
        ASSERT_EQ(copy->GetTransform()->GetChildrenCount(), source->GetTransform()->GetChildrenCount());
        for (size_t k = 0; k < source->GetTransform()->GetChildrenCount(); ++k)
        {
            EXPECT_STREQ(ChildObject(copy, k)->GetName(), ChildObject(source, k)->GetName());
            stack.emplace_back(ChildObject(source, k), ChildObject(copy, k));
        }
    }
    EXPECT_EQ(visited, kCount);
    // More than 350 of the 700 game objects; the exact number is left open.
    EXPECT_GT(reserved, kCount / 2) << "most clones lie in reserved memory";
    // Starts at 1 because the root has no parent component. For i = 8 the clone's sibling must be
    // the ID of the clone of 1, as (8 - 1) / 7 = 1.
    for (int i = 1; i < kCount; ++i)
        EXPECT_EQ(pairs[size_t(i)].second->sibling.GetInstanceID(),
                  pairs[size_t(i - 1) / 7].second->GetInstanceID())
            << i;

    for (Object* object : clones)
        DestroyObjectInstance(object);
    EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes(), claimedBefore);
}
// A clone that cannot be made is left out with what hangs on it: a component
// alone, a game object's transform with every child. References to what was
// left out keep the source, and nothing half-made stays registered.
TEST_F(CloneHierarchyTest, SourcesThatCannotBeClonedAreLeftOutWithWhatHangsOnThem)
{
    struct Case
    {
        // Printed with a failure through SCOPED_TRACE, to tell the two rounds apart.
        const char* what;
        bool refuseTransforms;
        size_t registered; // objects the clone adds
        size_t rootChildren;
    };
    // The source holds nine objects: three game objects, three transforms, two references and the
    // refused component. Refusing that component alone leaves 8. Without the root's transform
    // nothing leads to Mid and Leaf, so only the root and its reference remain, 2.
    const Case cases[] = {
        {"a component", false, 8, 1},         // three game objects, three transforms, two references
        {"the root's transform", true, 2, 0}, // the root and its reference
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Orvel::GameObject* root = Make("Root");
        Orvel::GameObject* mid = Make("Mid", root);
        Make("Leaf", mid);
        CloneRefComponent* rootRef = AddRef(*root);
        CloneRefComponent* midRef = AddRef(*mid);
        std::string error;
        // Added while production is still allowed; the flag goes up only after the source tree is
        // complete.
        Object* refused = AddComponent(*mid, RefusedComponent::kClassID, error);
        ASSERT_NE(refused, nullptr) << error;
        // The target, Mid's component, is cloned in the first case and left out in the second, so
        // the same reference checks both remapping and keeping.
        rootRef->child = PPtr<Object>(midRef->GetInstanceID());
        midRef->sibling = PPtr<Object>(refused->GetInstanceID());
        // Counted once the sources are complete, so any growth comes from the clone.
        const size_t before = GetInstanceIDMap()->size();

        s_RefuseProduction = true;
        // The registry hands out const class info. The cast allows the factory of the real
        // Transform class to be swapped, which affects every transform made until it is put back.
        auto* transformInfo = const_cast<ClassInfo*>(Object::ClassIDToClassInfo(Transform::kClassID));
        const ObjectFactory transformFactory = transformInfo->factory;
        if (c.refuseTransforms)
            transformInfo->factory = [](int32_t, CreationMode) -> Object* { return nullptr; };
        TempRemapTable table;
        // Clones without waking, so the table and the registry can be examined before any
        // AfterLoad runs.
        auto* clone = static_cast<Orvel::GameObject*>(CloneObjectImpl(*root, table));
        // Factory and flag are restored before the first ASSERT; one that failed earlier would
        // leave the test with transforms still refused.
        transformInfo->factory = transformFactory;
        s_RefuseProduction = false;

        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(GetInstanceIDMap()->size() - before, c.registered);
        EXPECT_EQ(table.size(), c.registered);
        // Every entry must lead to a live object, so a clone that was given up may not linger in
        // the table.
        for (const TempRemapPair& pair : table)
            EXPECT_NE(DereferenceInstanceID(pair.clone), nullptr);
        // FindClone answers 0 for a source that has no clone.
        EXPECT_EQ(table.FindClone(refused->GetInstanceID()), 0);
        auto* rootRefClone = RefOf(clone);
        ASSERT_NE(rootRefClone, nullptr);
        EXPECT_EQ(clone->GetTransform() != nullptr, !c.refuseTransforms);
        if (c.rootChildren == 0)
        {
            EXPECT_EQ(table.FindClone(mid->GetInstanceID()), 0);
            EXPECT_EQ(rootRefClone->child.GetInstanceID(), midRef->GetInstanceID()) << "not cloned, kept";
        }
        else
        {
            ASSERT_EQ(clone->GetTransform()->GetChildrenCount(), c.rootChildren);
            Orvel::GameObject* midClone = ChildObject(clone, 0);
            EXPECT_EQ(midClone->GetComponentExactClass(RefusedComponent::kClassID), nullptr);
            auto* midRefClone = RefOf(midClone);
            ASSERT_NE(midRefClone, nullptr);
            EXPECT_EQ(rootRefClone->child.GetInstanceID(), midRefClone->GetInstanceID());
            EXPECT_EQ(midRefClone->sibling.GetInstanceID(), refused->GetInstanceID()) << "not cloned, kept";
            EXPECT_EQ(midClone->GetTransform()->GetChildrenCount(), 1u);
        }
        AwakeClonedObjects(table);
        // Each ID is looked up again right before use, because destroying one clone may already
        // have taken others with it.
        for (const TempRemapPair& pair : table)
            if (Object* made = DereferenceInstanceID(pair.clone))
                DestroyObjectInstance(made);
        // Back to the count with only the sources left. Those stay until TearDown, so the second
        // round measures against a new starting count.
        EXPECT_EQ(GetInstanceIDMap()->size(), before);
    }
}
} // namespace
