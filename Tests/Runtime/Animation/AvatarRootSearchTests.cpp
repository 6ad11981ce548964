/*
 * Builds small object hierarchies and a hand-made avatar skeleton, then checks which transform
 * FindAvatarRoot picks as the one the skeleton's paths start from. Two fixture builders feed the
 * search: one creates the objects and records their transforms by path, the other fills m_Avatar
 * with hashed paths. Expected roots are looked up in m_Nodes by path, so a tree has to exist
 * before an expectation can name a node. The search's last argument selects matching by whole path
 * (true) or by the names of direct children (false).
 */
#include "Runtime/Animation/AvatarRootSearch.h"

#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The terminating zero is not hashed: strlen stops before it, so "Hips" goes in as four bytes.
uint32_t Hash(const char* text)
{
    return CRC32(text, std::strlen(text));
}

// Game objects laid out from "parent/child" paths below one object named "Object".
class AvatarRootSearchTest : public RendererFixture
{
protected:
    // A parent must be listed before its children, because at() throws for a path not yet
    // recorded. The top object is stored under the empty path, which is where names without a
    // slash are attached.
    Transform& MakeTree(std::initializer_list<const char*> paths)
    {
        Orvel::GameObject* root = CreateGameObject("Object", {"Transform"});
        m_Nodes[""] = root->GetTransform();
        for (const char* path : paths)
        {
            const std::string full(path);
            // Splitting at the last slash turns "Model/Armature/Hips" into parent "Model/Armature"
            // and name "Hips".
            const size_t slash = full.rfind('/');
            const std::string parent = slash == std::string::npos ? "" : full.substr(0, slash);
            const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
            Orvel::GameObject* child = CreateGameObject(name.c_str(), {"Transform"});
            child->GetTransform()->SetParentWithFlags(m_Nodes.at(parent), 0);
            m_Nodes[full] = child->GetTransform();
        }
        return *root->GetTransform();
    }
    // A skeleton of the root and nodes at the given paths below it, each with its parent index.
    void MakeSkeleton(std::initializer_list<std::pair<int32_t, const char*>> nodes)
    {
        // Node 0 is the root, so listed nodes start at index 1: {1, "Hips/Spine"} hangs below the
        // first listed node.
        m_SkeletonNodes = {{-1, -1}};
        m_IDs = {0};
        for (const auto& [parent, path] : nodes)
        {
            m_SkeletonNodes.push_back({parent, -1});
            m_IDs.push_back(Hash(path));
        }
        m_Skeleton.m_NodeCount = uint32_t(m_SkeletonNodes.size());
        // The addresses are taken after the last push_back, since growing a vector can move its
        // storage.
        m_Skeleton.m_Nodes.Set(m_SkeletonNodes.data());
        m_Skeleton.m_NodeIDs.Set(m_IDs.data());
        m_Avatar.m_AvatarSkeleton.Set(&m_Skeleton);
    }
    std::map<std::string, Transform*> m_Nodes;
    std::vector<trovant::SkeletonNode> m_SkeletonNodes;
    std::vector<uint32_t> m_IDs;
    trovant::Skeleton m_Skeleton;
    trovant::AvatarConstant m_Avatar;
};

TEST_F(AvatarRootSearchTest, TheBestMatchingSubtreeWinsAndTheEarlierOnAnEqualScore)
{
    MakeSkeleton({{0, "Hips"}, {1, "Hips/Spine"}, {2, "Hips/Spine/Head"}});
    // In the first case "Other" matches Hips alone while "Rig" matches Hips and Hips/Spine. In the
    // wrong-path case "Spine/Head" below "Rig" is no skeleton path, so nothing matches and the
    // object itself is expected.
    const struct
    {
        const char* name;
        std::initializer_list<const char*> tree;
        const char* root;
    } cases[] = {
        {"a child matches better", {"Other", "Other/Hips", "Rig", "Rig/Hips", "Rig/Hips/Spine"}, "Rig"},
        {"equal scores: the earlier", {"A", "A/Hips", "A/Hips/Spine", "B", "B/Hips", "B/Hips/Spine"}, "A"},
        {"the object itself", {"Hips", "Hips/Spine", "Hips/Spine/Head", "Mesh"}, ""},
        {"a wrong path scores nothing below it", {"Rig", "Rig/Spine", "Rig/Spine/Head"}, ""},
        {"a deeper rig",
         {"Model", "Model/Armature", "Model/Armature/Hips", "Model/Armature/Hips/Spine"},
         "Model/Armature"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Paths of the previous tree would otherwise stay in the map, pointing at destroyed
        // objects.
        m_Nodes.clear();
        Transform& object = MakeTree(c.tree);
        EXPECT_EQ(&FindAvatarRoot(object, &m_Avatar, true), m_Nodes.at(c.root));
        DestroyObjectImmediate(object.GetGameObject(), true);
    }
}

TEST_F(AvatarRootSearchTest, SiblingsOutOfSkeletonOrderStillMatch)
{
    MakeSkeleton({{0, "Hips"}, {1, "Hips/LeftLeg"}, {1, "Hips/RightLeg"}, {1, "Hips/Spine"}});
    // The legs and spine are listed in the reverse of the skeleton's order. Rig matches four nodes
    // and Other two, so losing Rig's siblings over their order would hand the win to Other.
    Transform& object = MakeTree({"Extra", "Rig", "Rig/Hips", "Rig/Hips/Spine", "Rig/Hips/RightLeg",
                                  "Rig/Hips/LeftLeg", "Other", "Other/Hips", "Other/Hips/Spine"});
    EXPECT_EQ(&FindAvatarRoot(object, &m_Avatar, true), m_Nodes.at("Rig"));
}

TEST_F(AvatarRootSearchTest, WithoutASkeletonOrMatchTheObjectIsTheRoot)
{
    Transform& object = MakeTree({"Rig", "Rig/Hips"});
    EXPECT_EQ(&FindAvatarRoot(object, nullptr, true), &object);
    // This must come before MakeSkeleton, while m_Avatar still has no skeleton set.
    EXPECT_EQ(&FindAvatarRoot(object, &m_Avatar, true), &object) << "no skeleton";
    MakeSkeleton({{0, "Chest"}});
    EXPECT_EQ(&FindAvatarRoot(object, &m_Avatar, true), &object);
}

// An optimized hierarchy keeps the skinned objects as direct children: their names are compared with the
// avatar's node names.
TEST_F(AvatarRootSearchTest, AnOptimizedHierarchyScoresDirectChildrenByName)
{
    MakeSkeleton({{0, "Hips"}, {1, "Hips/Spine"}});
    uint32_t names[3] = {0, Hash("Body"), Hash("Head")};
    m_Avatar.m_SkeletonNameIDCount = 3;
    m_Avatar.m_SkeletonNameIDArray.Set(names);
    // Character has two direct children among the names, Body and Head, against one for Props.
    Transform& object = MakeTree({"Props", "Props/Body", "Character", "Character/Body", "Character/Head"});
    EXPECT_EQ(&FindAvatarRoot(object, &m_Avatar, false), m_Nodes.at("Character"));
    m_Avatar.m_SkeletonNameIDCount = 2;
    EXPECT_EQ(&FindAvatarRoot(object, &m_Avatar, false), m_Nodes.at("Props"))
        << "only the first identifiers count, then the earlier candidate keeps an equal score";
}
} // namespace
