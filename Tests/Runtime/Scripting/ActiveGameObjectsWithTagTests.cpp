/*
 * Checks that collecting by tag returns only active objects with that tag, newest link first, and
 * nothing for an unused tag.
 */
#include "Runtime/Scripting/ActiveGameObjectsWithTag.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

using Orvel::GameObject;

TEST_F(SceneFixture, ActiveObjectsWithATagComeInListOrder)
{
    GameObject* a = MakeObject("A");
    GameObject* b = MakeObject("B");
    GameObject* other = MakeObject("O");
    GameObject* inactive = MakeObject("I");
    a->SetTag(5);
    other->SetTag(7);
    b->SetTag(5);
    inactive->SetTag(5);
    // Carries the wanted tag, so only its inactive state can keep it out of the result.
    inactive->Deactivate(0);
    dynamic_array<GameObject*> found;
    CollectActiveGameObjectsWithTag(5, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], b) << "the list links new members at the front";
    EXPECT_EQ(found[1], a);
    found.clear();
    CollectActiveGameObjectsWithTag(9, found);
    EXPECT_TRUE(found.empty());
}
