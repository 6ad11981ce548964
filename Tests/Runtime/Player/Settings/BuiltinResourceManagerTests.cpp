/*
 * Looks up built-in resources by class ID and name before the table is registered, while it is
 * filled and after it is unloaded. A failed lookup returns null but only sometimes logs, so the
 * tests clear the log between steps and check its contents each time.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Runtime/Player/Settings/BuiltinResourceManager.h"

#include <cstring>

namespace
{
using BuiltinResourceTest = SettingsTest;

TEST_F(BuiltinResourceTest, BeforeRegistrationOnlyTheEarlyNamesAreAskedFor)
{
    BuiltinResourceManager resources;
    EXPECT_EQ(resources.GetResource(28, "Soft.psd"), nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "The resource Soft.psd could not be loaded from the resource file!"}));
    Log().clear();
    EXPECT_EQ(resources.GetResource(43, "Cube.fbx"), nullptr);
    EXPECT_TRUE(Log().empty()) << "other names are refused silently";
}

TEST_F(BuiltinResourceTest, TableIsSortedByNameThenClassAndLooksUpExactClasses)
{
    BuiltinResourceManager resources;
    resources.RegisterResources();
    EXPECT_STREQ(resources.GetFilePath(), "Library/orvel default resources");
    const auto& entries = resources.GetResources();
    ASSERT_EQ(entries.size(), 78u); // with the GI debug view's three shaders
    for (size_t i = 1; i < entries.size(); ++i)
    {
        const int order = std::strcmp(entries[i - 1].name, entries[i].name);
        // The class ID breaks ties between equal names. Both comparisons are strict, so the check
        // also rules out two entries with the same name and class.
        EXPECT_TRUE(order < 0 || (order == 0 && entries[i - 1].classID < entries[i].classID)) << i;
    }
    // One name under three classes; a base class of a registered one is not a match.
    EXPECT_EQ(resources.GetResourceInstanceID(128, "Arial.ttf"), 0) << "no persistent manager here: no ID";
    // The name is registered, but not for class 27, so the result is null and one message is
    // logged.
    EXPECT_EQ(resources.GetResource(27, "Soft.psd"), nullptr);
    EXPECT_EQ(Log().size(), 1u);
    resources.UnloadAllResources();
    EXPECT_TRUE(resources.GetResources().empty());
    Log().clear();
    EXPECT_EQ(resources.GetResource(48, "Internal-ErrorShader.shader"), nullptr);
    EXPECT_TRUE(Log().empty()) << "after unloading, names outside the early ones are refused silently again";
}
} // namespace
