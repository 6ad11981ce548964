#include "Tests/Tools/OrvelBuild/BuildToolFolder.h"
#include "Tools/OrvelBuild/ManifestKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Output(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        text.append(buffer, got);
    pclose(pipe);
    return text;
}

bool HasSection(const std::string& reference, const std::string& heading)
{
    return reference.find("\n### " + heading + "\n") != std::string::npos;
}

// The reference is made from the builder's key tables and the engine classes' stored fields: a key,
// a choice or a field added to either without the document regenerated fails here.
TEST(ManifestReference, TheDocumentIsWhatTheBuildersTablesMake)
{
    const std::string document = ReadAll(std::string(ORVEL_TESTS_SOURCE_DIR) + "/../docs/MANIFEST.md");
    const std::string generated = Output(std::string("'") + ORVEL_BUILD_TOOL + "' --manifest-reference");
    ASSERT_FALSE(generated.empty());
    EXPECT_TRUE(document == generated)
        << "docs/MANIFEST.md differs from what the builder's tables make: regenerate it with\n"
           "  build/Tools/orvel-build --manifest-reference > docs/MANIFEST.md";
    // Every section of the builder, each choice of a reader's own table and each engine class are in it.
    for (const char* text : {"### `[[textures]]`", "\"ETC2_RGBA8\"", "\"lz4hc\"", "### `[input]`",
                             "### LODGroup", "0 (Spot), 1 (Directional), 2 (Point) or 3 (Area)"})
        EXPECT_NE(generated.find(text), std::string::npos) << text;
}

// The builder reads settings tables and engine components from tables of its own: each table the
// manifest may hold at its top has a section, and each component type the builder writes is one the
// reference has a section for and no other is taken.
TEST(ManifestReference, EveryTableAndComponentTheBuilderTakesHasASection)
{
    const std::string reference = Output(std::string("'") + ORVEL_BUILD_TOOL + "' --manifest-reference");
    ASSERT_FALSE(reference.empty());
    for (const ManifestKey& key : SectionOf(ManifestTable::kRoot).keys)
    {
        const std::string name(key.name);
        EXPECT_TRUE(HasSection(reference, key.type == "table" ? "`[" + name + "]`" : "`[[" + name + "]]`"))
            << name;
    }

    std::string objects, types;
    for (const ManifestClassSection& section : ManifestClassSections())
    {
        if (!IsComponentSection(section))
            continue;
        const std::string type(section.className);
        EXPECT_TRUE(HasSection(reference, type)) << type;
        objects +=
            "[[scenes.objects]]\nname = \"" + type + "\"\ncomponents = [{ type = \"" + type + "\" }]\n";
        types += ", " + type;
    }
    const std::string scene = "[[scenes]]\npath = \"Assets/A.scene\"\n";
    const buildtest::ToolFolder folder("reference");
    std::string err;
    EXPECT_EQ(folder.Build(scene + objects, "Every", err), 0) << err;
    // Any other type is refused, naming the written ones.
    EXPECT_EQ(folder.Build(scene + "[[scenes.objects]]\nname = \"Ball\"\ncomponents = [{ type = "
                                   "\"SphereCollider\" }]\n",
                           "Other", err),
              1);
    EXPECT_NE(err.find("component \"SphereCollider\" is not written by this build yet (MonoBehaviour" +
                       types + " are)"),
              std::string::npos)
        << err;
}
} // namespace
