/*
 * Checks how transforms are found by slash-separated paths, how such paths are built from object
 * names, and how components are searched up and down a hierarchy. The HierarchyPaths fixture
 * builds one fixed tree before each of its tests and keeps the transforms in a map, so expected
 * results are written as keys of that tree. The last two tests use the plain SceneFixture and
 * build their own chain of Root, Arm and Hand with probe components on it.
 */
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scene/HierarchyPaths.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <map>

namespace
{
// Roots "A" (children "B" with "C", and "B2"), "AB" (child "C"), "" (child "E"),
// "D" (two children "X", only the second with a child "Y") and "Other" (child "A").
class HierarchyPaths : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // Fathers stand before their children: m_Nodes[parent] would insert a null entry for a key
        // not made yet, and the child would stay without its father.
        const std::pair<const char*, const char*> kTree[] = {
            {"A", nullptr}, {"A/B", "A"},       {"A/B/C", "A/B"},   {"A/B2", "A"},        {"AB", nullptr},
            {"AB/C", "AB"}, {"", nullptr},      {"/E", ""},         {"D", nullptr},       {"D/X1", "D"},
            {"D/X2", "D"},  {"D/X2/Y", "D/X2"}, {"Other", nullptr}, {"Other/A", "Other"},
        };
        for (const auto& [key, parent] : kTree)
        {
            std::string name = key;
            // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so "A" stays
            // whole; "A/B2" gives "B2" and "/E" gives "E".
            name = name.substr(name.find_last_of('/') + 1);
            // The keys have to differ within the map, but both objects get the same name.
            if (name == "X1" || name == "X2")
                name = "X";
            Orvel::GameObject* object = MakeObject(name.c_str());
            m_Nodes[key] = object->GetTransform();
            // A root is marked by null and not by an empty string, because "" is the key of a real
            // father here.
            if (parent != nullptr)
                m_Nodes[key]->SetParentWithFlags(m_Nodes[parent], 0);
        }
    }

    // at() throws for an unknown key, so a mistyped key cannot pass as the null of a failed
    // lookup.
    Transform* Node(const char* key) { return m_Nodes.at(key); }

    std::map<std::string, Transform*> m_Nodes;
};
} // namespace

TEST_F(HierarchyPaths, FindGameObjectWithPathMatchesWholeNamesOnly)
{
    const struct
    {
        const char* path;
        const char* expected; // key of the node, or null
    } kCases[] = {
        {"A/B/C", "A/B/C"},    {"/A/B/C", "A/B/C"}, {"AB/C", "AB/C"}, // "A" is only a prefix of "AB"
        {"A/B", "A/B"},        {"A/BC", nullptr},   {"A/B/C/D", nullptr},
        {"A/Q/C", nullptr},    {"/B", nullptr}, // an absolute path starts at a root
        {"B/C", "A/B/C"},                       // a relative path starts at any active object
        {"D/X/Y", "D/X2/Y"},                    // equally named siblings are all tried
        {"//E", "/E"},                          // the empty name is a name of its own
        {"A/B/../B2", "A/B2"}, {"", nullptr},       {"/", nullptr},
    };
    for (const auto& test : kCases)
        EXPECT_EQ(FindGameObjectWithPath(test.path), test.expected ? Node(test.expected) : nullptr)
            << test.path;

    // Switching off the root also rules out its child, and the absolute form skips the inactive
    // root as well.
    Node("AB")->GetGameObject()->SetActive(false);
    EXPECT_EQ(FindGameObjectWithPath("AB/C"), nullptr);
    EXPECT_EQ(FindGameObjectWithPath("/AB"), nullptr);
}

TEST_F(HierarchyPaths, FindRelativePathWalksDownAndUp)
{
    Transform& a = *Node("A");
    Transform& b = *Node("A/B");
    // An empty path means the start itself here, while FindGameObjectWithPath gives null for it.
    EXPECT_EQ(FindRelativePath(a, "", true), &a);
    // "A" is a root with nothing above it, so "../A" fails at its first segment although a root
    // named "A" exists.
    EXPECT_EQ(FindRelativePath(a, "..", true), nullptr);
    EXPECT_EQ(FindRelativePath(a, "../A", true), nullptr);
    EXPECT_EQ(FindRelativePath(b, "..", true), &a);
    EXPECT_EQ(FindRelativePath(b, "../B2", true), Node("A/B2"));
    EXPECT_EQ(FindRelativePath(b, "C", true), Node("A/B/C"));
    // A leading slash leaves the start behind and searches from the roots.
    EXPECT_EQ(FindRelativePath(b, "/AB/C", true), Node("AB/C"));
    EXPECT_EQ(FindRelativePath(*Node("D"), "X/Y", true), Node("D/X2/Y"));

    // Only the first segment skips inactive children.
    b.GetGameObject()->SetActive(false);
    EXPECT_EQ(FindRelativePath(a, "B/C", true), nullptr);
    EXPECT_EQ(FindRelativePath(a, "B/C", false), Node("A/B/C"));
    b.GetGameObject()->SetActive(true);

    // Every segment counts against the nesting limit of 2000.
    std::string shallow, deep;
    for (int i = 0; i < 10; ++i)
        shallow += "B/../";
    // 1001 rounds make 2002 segments and the last "B" makes 2003, while the 10 rounds above come
    // to 21. Each round ends back at "A", so the long path fails through the limit alone.
    for (int i = 0; i < 1001; ++i)
        deep += "B/../";
    EXPECT_EQ(FindRelativePath(a, (shallow + "B").c_str(), false), &b);
    EXPECT_EQ(FindRelativePath(a, (deep + "B").c_str(), false), nullptr);
    EXPECT_EQ(FindRelativePath(a, "B", false), &b) << "the depth counter is back at zero";
}

TEST_F(SceneFixture, HierarchyPathsAreBuiltFromTheNames)
{
    Orvel::GameObject* root = MakeObject("Root");
    Orvel::GameObject* arm = MakeObject("Arm");
    Orvel::GameObject* hand = MakeObject("Hand");
    TransformOf(arm).SetParentWithFlags(&TransformOf(root), 0);
    TransformOf(hand).SetParentWithFlags(&TransformOf(arm), 0);
    auto* probe = Add<SceneProbeComponent>(*hand);
    Orvel::GameObject* stranger = MakeObject("Stranger");

    EXPECT_EQ(BuildRelativePath(TransformOf(hand), &TransformOf(root)), "Arm/Hand");
    EXPECT_EQ(BuildRelativePath(TransformOf(hand), &TransformOf(hand)), "");
    // The stranger is not above the hand, so the climb runs past the root and the whole path
    // results.
    EXPECT_EQ(BuildRelativePath(TransformOf(hand), &TransformOf(stranger)), "Root/Arm/Hand");
    EXPECT_EQ(GetSceneHierarchyPath(probe), "Root/Arm/Hand");
    EXPECT_EQ(GetSceneHierarchyPath(hand), "Root/Arm/Hand");
    EXPECT_EQ(FormatSceneHierarchyPath(probe), "Scene hierarchy path \"Root/Arm/Hand\"");
    // An object that is neither a game object nor a component has no place in the hierarchy, so
    // its text is empty as it is for null.
    Object* asset = Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    EXPECT_EQ(FormatSceneHierarchyPath(asset), "");
    EXPECT_EQ(FormatSceneHierarchyPath(nullptr), "");
}

TEST_F(SceneFixture, ComponentSearchesUpAndDownTheHierarchy)
{
    Orvel::GameObject* root = MakeObject("Root");
    Orvel::GameObject* arm = MakeObject("Arm");
    Orvel::GameObject* hand = MakeObject("Hand");
    TransformOf(arm).SetParentWithFlags(&TransformOf(root), 0);
    TransformOf(hand).SetParentWithFlags(&TransformOf(arm), 0);
    auto* armProbe = Add<SceneProbeComponent>(*arm);
    auto* handProbe = Add<SceneProbeComponent>(*hand);

    // The search starts at the object itself, so the hand's own probe wins over the arm's.
    EXPECT_EQ(GetComponentInParentsByClassID(*hand, SceneProbeComponent::kClassID), handProbe);
    EXPECT_EQ(GetComponentInParentsByClassID(*root, SceneProbeComponent::kClassID), nullptr);
    EXPECT_EQ(GetComponentInParentsByClassID(*hand, Orvel::Component::kClassID), nullptr)
        << "exact class only";

    // The arm is inactive, and with it the hand below it.
    arm->SetActive(false);
    dynamic_array<Orvel::Component*> found(kMemTempAlloc);
    CollectComponentsInHierarchy(*root, false, SceneProbeComponent::kClassID, found);
    EXPECT_TRUE(found.empty());
    CollectComponentsInHierarchy(*root, true, SceneProbeComponent::kClassID, found);
    // The walk goes from father to child, hence the arm's probe before the hand's.
    EXPECT_EQ(std::vector<Orvel::Component*>(found.begin(), found.end()),
              (std::vector<Orvel::Component*>{armProbe, handProbe}));
    found.clear();
    // Classes derived from the requested one count here, unlike in the upward search above.
    CollectComponentsInHierarchy(*root, true, Orvel::Component::kClassID, found);
    EXPECT_EQ(found.size(), 5u) << "three transforms and two probes";
}
