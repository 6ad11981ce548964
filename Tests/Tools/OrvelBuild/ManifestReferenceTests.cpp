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
} // namespace
