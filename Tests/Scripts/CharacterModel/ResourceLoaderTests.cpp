#include "Tests/Scripts/CharacterModel/ModelResourcesFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ResourceLoader.h"
#include "Scripts/EngineAPI/Core/Object.h"

#include <string>

namespace
{
using calvex::Ref;
using Puppet::ResourceLoader;
using ResourceLoading = ModelResourcesFixture;

TEST_F(ResourceLoading, TextAssetsGiveTheirBytesAndUtf8TextAndAMissingOneRaisesNamingItsPath)
{
    AddText("chars/a/setting", "{\"name\":\"\xC3\xA9t\xC3\xA9\"}");
    Ref<calvex::Array<uint8_t>> bytes;
    Ref<calvex::String> text;
    EXPECT_EQ(Raised([&] { bytes = ResourceLoader::LoadBytes(S("chars/a/setting")); }), "<nothing raised>");
    ASSERT_FALSE(bytes.IsNull());
    EXPECT_EQ(bytes->Length(), 16u);
    EXPECT_EQ(Raised([&] { text = ResourceLoader::LoadText(S("chars/a/setting")); }), "<nothing raised>");
    EXPECT_EQ(text->View(), u"{\"name\":\"\u00e9t\u00e9\"}");

    EXPECT_TRUE(ResourceLoader::LoadTextAsset(S("chars/a/none")).IsNull());
    const std::string missing =
        std::string("System.NullReferenceException: ") + Puppet::kMissingTextAssetMessage + "chars/a/none";
    EXPECT_EQ(Raised([&] { ResourceLoader::LoadBytes(S("chars/a/none")); }), missing);
    EXPECT_EQ(Raised([&] { ResourceLoader::LoadText(S("chars/a/none")); }), missing);
}

TEST_F(ResourceLoading, TexturesAndClipsAreFoundByTypeAndAClipOfAnotherTypeIsLoggedAsTheEmptyClip)
{
    const Ref<OrvelEngine::Texture2D> texture = AddTexture("chars/a/tex");
    const Ref<OrvelEngine::AudioClip> clip = AddClip("chars/a/voice");
    AddText("chars/a/notes", "not a sound");
    ResourceLoader::SetLogEnabled(true);

    EXPECT_EQ(ResourceLoader::LoadTexture(S("chars/a/tex")).Get(), texture.Get());
    EXPECT_TRUE(ResourceLoader::LoadTexture(S("chars/a/notes")).IsNull());
    EXPECT_TRUE(ResourceLoader::LoadTexture(S("chars/a/none")).IsNull());

    Ref<OrvelEngine::AudioClip> found, absent, wrong;
    EXPECT_EQ(Raised([&] { found = ResourceLoader::LoadAudioClip(S("chars/a/voice")); }), "<nothing raised>");
    EXPECT_EQ(found.Get(), clip.Get());
    EXPECT_EQ(Raised([&] { absent = ResourceLoader::LoadAudioClip(S("chars/a/none")); }), "<nothing raised>");
    EXPECT_TRUE(absent.IsNull());
    EXPECT_TRUE(LogsContaining("could not be loaded").empty());

    EXPECT_EQ(Raised([&] { wrong = ResourceLoader::LoadAudioClip(S("chars/a/notes")); }), "<nothing raised>");
    ASSERT_FALSE(wrong.IsNull()) << "an empty clip, not null";
    EXPECT_FALSE(static_cast<bool>(wrong)) << "which as an engine object equals null";
    const auto failures = LogsContaining("The audio clip chars/a/notes could not be loaded: ");
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(LogsContaining("Load audio clip: chars/a/").size(), 3u) << "every path logged while enabled";

    ResourceLoader::SetLogEnabled(false);
    ResourceLoader::LoadAudioClip(S("chars/a/voice"));
    EXPECT_EQ(LogsContaining("Load audio clip: ").size(), 3u);
}

TEST_F(ResourceLoading, PathsSplitAtTheirLastSlash)
{
    struct Case
    {
        const char* path;
        const char* fileName;
        const char* directory;
    } cases[] = {
        {"a/b/c.x", "c.x", "a/b/"}, {"c.x", "c.x", ""}, {"a/", "", "a/"},
        {"/c", "c", "/"},           {"", "", ""},       {"a//b", "b", "a//"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Utf8(ResourceLoader::FileNameOf(S(c.path))), c.fileName);
        EXPECT_EQ(Utf8(ResourceLoader::DirectoryOf(S(c.path))), c.directory);
    }
    // A long path costs one search, not one stack frame per character.
    std::string longPath(1 << 20, 'd');
    longPath += "/name.x";
    EXPECT_EQ(Utf8(ResourceLoader::FileNameOf(S(longPath))), "name.x");
    EXPECT_EQ(ResourceLoader::DirectoryOf(S(longPath))->Length(), (1 << 20) + 1);
}
} // namespace
