/*
 * Builds a small project from manifest text, dumps the level that the build wrote and searches the
 * dump for the Animator's fields. The manifest is two strings joined: kController defines the
 * controller Bobber, and Scene adds an object whose component refers to it. The same folder is
 * then built again with a controller name that nothing defines, and that build must fail.
 */
#include "Tests/Tools/OrvelBuild/BuildToolFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using buildtest::ReadAll;
using buildtest::ToolFolder;

// A controller of one state over one animator clip.
const std::string kController =
    "[[animationClips]]\nname = \"Bob\"\nlegacy = false\nloopTime = true\n"
    "position = [{ path = \"Body\", keys = [{ time = 0.0, value = [0, 0, 0] }, "
    "{ time = 1.0, value = [0, 1, 0] }] }]\n"
    "[[animatorControllers]]\nname = \"Bobber\"\n"
    "layers = [{ name = \"Base\", states = [{ name = \"Bob\", motion = \"Bob\" }] }]\n";

// The fields are spliced into an inline table, so they must be comma-separated key = value pairs.
// The child is called Body to match the path that the clip animates.
std::string Scene(const std::string& fields)
{
    return "[[scenes]]\npath = \"Assets/A.scene\"\n[[scenes.objects]]\nname = \"Walker\"\n"
           "components = [{ type = \"Animator\", fields = { " +
           fields + " } }]\n[[scenes.objects.children]]\nname = \"Body\"\n";
}

// An Animator component names its controller by name; the level stores it with the settings given.
TEST(AnimatorComponentBuild, AnimatorsNameTheirControllerAndKeepTheirSettings)
{
    ToolFolder folder("animator");
    std::string err;
    ASSERT_EQ(folder.Build(kController + Scene("m_Controller = \"Bobber\", m_HasTransformHierarchy = false, "
                                               "m_CullingMode = 1"),
                           "Out", err),
              0)
        << err;
    const std::string out = folder.path + "/dump.txt";
    ASSERT_EQ(folder.Run("'" + std::string(ORVEL_DATA_TOOL) + "' dump '" + folder.path +
                             "/Out/Data/level0' >'" + out + "'",
                         err),
              0)
        << err;
    const std::string dump = ReadAll(out);
    const size_t at = dump.find("type 95 Animator");
    ASSERT_NE(at, std::string::npos) << dump;
    // The first two values come from the manifest; m_ApplyRootMotion is not given there, so its
    // false is the default.
    for (const char* field : {"m_HasTransformHierarchy (bool) = false", "m_CullingMode (int) = 1",
                              "m_ApplyRootMotion (bool) = false"})
        EXPECT_NE(dump.find(field, at), std::string::npos) << field;
    const size_t controller = dump.find("m_Controller (PPtr<RuntimeAnimatorController>)", at);
    const std::string pathKey = "m_PathID (SInt64) = ";
    // A failed search for m_Controller gives npos, and searching from npos fails too, so the one
    // assertion below covers both.
    const size_t pathID = dump.find(pathKey, controller);
    ASSERT_NE(pathID, std::string::npos) << dump;
    EXPECT_NE(dump.substr(pathID + pathKey.size(), 2), "0\n") << "the controller is referenced";

    EXPECT_EQ(folder.Build(kController + Scene("m_Controller = \"Nothing\""), "Bad", err), 1);
    EXPECT_NE(err.find("Nothing"), std::string::npos) << err;
}
} // namespace
