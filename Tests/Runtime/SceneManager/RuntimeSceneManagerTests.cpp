#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include <gtest/gtest.h>

// A memory label in braces would have made the list's first element: a new
// manager keeps nothing alive across loads.
TEST(RuntimeSceneManager, StartsWithAnEmptyDontDestroyOnLoadList)
{
    RuntimeSceneManager manager;
    EXPECT_TRUE(manager.GetDontDestroyOnLoadList().empty());
}
