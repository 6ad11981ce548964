/*
 * Searches a small tree of game objects for components by class, downwards through children or
 * upwards through parents, and checks what is found and in which order. The fixture builds the
 * tree once for each test, and Collect turns a result into "object:class" strings so that order
 * and owner are compared together. One object is switched off, because the two directions treat
 * inactive objects differently.
 */
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include "Runtime/Mono/ComponentSearch.h"

#include <string>
#include <vector>

namespace
{
// root - a - a1
//      \ b (own flag off) - b1
// Each game object carries a probe behaviour; "a" a probe component too.
class ComponentSearch : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        root = MakeObject("root");
        a = MakeObject("a");
        a1 = MakeObject("a1");
        b = MakeObject("b");
        b1 = MakeObject("b1");
        Parent(a, root);
        Parent(a1, a);
        Parent(b, root);
        Parent(b1, b);
        // The behaviour is added before the probe component of a, and the order of adding is the
        // order in which the search reports them.
        for (Orvel::GameObject* object : {root, a, a1, b, b1})
            Add<SceneProbeBehaviour>(*object);
        Add<SceneProbeComponent>(*a);
        // Just the own flag of b is cleared. The flag of b1 stays set, yet b1 is inactive in the
        // hierarchy through its parent; the tests rely on this difference.
        b->SetActive(false);
    }

    static void Parent(Orvel::GameObject* child, Orvel::GameObject* parent)
    {
        TransformOf(child).SetParentWithFlags(&TransformOf(parent), 0);
    }

    static ComponentSearchKey ByClass(int32_t classID)
    {
        ComponentSearchKey key;
        key.classID = classID;
        return key;
    }

    static std::vector<std::string> Names(const dynamic_array<Orvel::Component*>& found)
    {
        std::vector<std::string> names;
        // GetName on a component gives the name of its game object, so the strings tell which
        // object a match came from.
        for (Orvel::Component* component : found)
            names.push_back(std::string(component->GetName()) + ":" + Object::ClassNameOf(component));
        return names;
    }

    std::vector<std::string> Collect(Orvel::GameObject* start, int32_t classID, bool recursive, bool inactive,
                                     ComponentSearchDirection direction)
    {
        dynamic_array<Orvel::Component*> found(kMemTempAlloc);
        CollectComponents(*start, ByClass(classID), recursive, inactive, direction, found);
        return Names(found);
    }

    Orvel::GameObject* root = nullptr;
    Orvel::GameObject* a = nullptr;
    Orvel::GameObject* a1 = nullptr;
    Orvel::GameObject* b = nullptr;
    Orvel::GameObject* b1 = nullptr;
};
} // namespace

TEST_F(ComponentSearch, EngineClassesMatchTheirSubclassesInComponentOrder)
{
    // The key names the base class, so the first component of the object matches, which is its
    // transform.
    EXPECT_EQ(FindFirstComponent(*a, ByClass(Orvel::Component::kClassID), false, false, kSearchDown),
              a->GetTransform());
    // Neither the transform nor the probe component derives from Behaviour, so one match is left.
    EXPECT_EQ(Collect(a, Behaviour::kClassID, false, false, kSearchDown),
              (std::vector<std::string>{"a:SceneProbeBehaviour"}));
    EXPECT_EQ(Collect(a, Orvel::Component::kClassID, false, false, kSearchDown),
              (std::vector<std::string>{"a:Transform", "a:SceneProbeBehaviour", "a:SceneProbeComponent"}));
}

TEST_F(ComponentSearch, CodesOutsideTheClassTableMatchNothing)
{
    // Negative values, kClassIDMatrixWidth itself and far larger numbers give null or an empty
    // list in both directions, even with inactive objects included.
    for (int32_t code : {100000, 100001, 100002, 100004, 100007, -1, kClassIDMatrixWidth, 1 << 30})
    {
        EXPECT_EQ(FindFirstComponent(*root, ByClass(code), true, true, kSearchDown), nullptr) << code;
        EXPECT_TRUE(Collect(root, code, true, true, kSearchUp).empty()) << code;
    }
}

TEST_F(ComponentSearch, DownwardsEntersChildrenByTheirOwnFlag)
{
    // The search stops at b because its own flag is off, so b1 is not reached although its own
    // flag is set. Including inactive objects brings both back, which makes five.
    EXPECT_EQ(Collect(root, SceneProbeBehaviour::kClassID, true, false, kSearchDown),
              (std::vector<std::string>{"root:SceneProbeBehaviour", "a:SceneProbeBehaviour",
                                        "a1:SceneProbeBehaviour"}));
    EXPECT_EQ(Collect(root, SceneProbeBehaviour::kClassID, true, true, kSearchDown).size(), 5u);
    // The start object counts though it is inactive, and so does a child whose own flag is set.
    EXPECT_EQ(Collect(b, SceneProbeBehaviour::kClassID, true, false, kSearchDown),
              (std::vector<std::string>{"b:SceneProbeBehaviour", "b1:SceneProbeBehaviour"}));
    Orvel::Component* first =
        FindFirstComponent(*root, ByClass(SceneProbeComponent::kClassID), true, false, kSearchDown);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "a");
}

TEST_F(ComponentSearch, UpwardsSkipsObjectsInactiveInTheHierarchy)
{
    // Upwards the activity in the hierarchy decides, not the own flag: b1 is left out because its
    // parent is off. The downward search from b above accepts both objects.
    EXPECT_EQ(Collect(b1, SceneProbeBehaviour::kClassID, true, false, kSearchUp),
              (std::vector<std::string>{"root:SceneProbeBehaviour"}))
        << "b1 and b are inactive in the hierarchy, the start included";
    EXPECT_EQ(Collect(b1, SceneProbeBehaviour::kClassID, true, true, kSearchUp),
              (std::vector<std::string>{"b1:SceneProbeBehaviour", "b:SceneProbeBehaviour",
                                        "root:SceneProbeBehaviour"}));
    Orvel::Component* first =
        FindFirstComponent(*a1, ByClass(SceneProbeComponent::kClassID), true, false, kSearchUp);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "a");
    EXPECT_EQ(Collect(b1, SceneProbeBehaviour::kClassID, false, false, kSearchUp),
              (std::vector<std::string>{"b1:SceneProbeBehaviour"}))
        << "without recursion activity is not checked";
}
