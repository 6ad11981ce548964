/*
 * Checks how assets are found by path at two levels: the static ResourceLoader functions first,
 * then ResourcePlatformManager, which adapts some paths before the lookup. The loading tests add
 * assets to the fixture's resources, load them by path and compare bytes, texts or object
 * identity. Loads that may raise run inside Raised, which gives the exception's type and message
 * as text, or a fixed text when nothing was raised. Tests that count log lines switch on the
 * static ModelDebugFlags::LogEnabled before they load.
 */
#include "Tests/Scripts/CharacterModel/ModelResourcesFixture.h"

#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/EngineDrawSettings.h"
#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Scripts/CharacterModel/Framework/ResourceLoader.h"
#include "Scripts/CharacterModel/Framework/ResourcePlatformManager.h"
#include "Scripts/EngineAPI/Core/Object.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"
#include "Tests/Scripts/CharacterModel/TestModelFile.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using Puppet::ModelDebugFlags;
using Puppet::ResourceLoader;
using ResourceLoading = ModelResourcesFixture;

TEST_F(ResourceLoading, TextAssetsGiveTheirBytesAndUtf8TextAndAMissingOneRaisesNamingItsPath)
{
    // Each accented letter takes two bytes in UTF-8 but one UTF-16 unit once decoded, so the 16
    // bytes counted below become 14 units of text.
    AddText("chars/a/setting", "{\"name\":\"\xC3\xA9t\xC3\xA9\"}");
    Ref<calvex::Array<uint8_t>> bytes;
    Ref<calvex::String> text;
    EXPECT_EQ(Raised([&] { bytes = ResourceLoader::LoadBytes(S("chars/a/setting")); }), "<nothing raised>");
    ASSERT_FALSE(bytes.IsNull());
    EXPECT_EQ(bytes->Length(), 16u);
    EXPECT_EQ(Raised([&] { text = ResourceLoader::LoadText(S("chars/a/setting")); }), "<nothing raised>");
    EXPECT_EQ(text->View(), u"{\"name\":\"\u00e9t\u00e9\"}");

    // Absence shows in two ways: LoadTextAsset gives null, while LoadBytes and LoadText raise with
    // the path at the end of the message.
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
    // Set before the first load because the count of path lines further down covers all three clip
    // loads that follow.
    ModelDebugFlags::LogEnabled = true;

    EXPECT_EQ(ResourceLoader::LoadTexture(S("chars/a/tex")).Get(), texture.Get());
    // A text asset under the path counts as no texture, so here a wrong type and a missing asset
    // look the same to the caller, unlike for clips.
    EXPECT_TRUE(ResourceLoader::LoadTexture(S("chars/a/notes")).IsNull());
    EXPECT_TRUE(ResourceLoader::LoadTexture(S("chars/a/none")).IsNull());

    Ref<OrvelEngine::AudioClip> found, absent, wrong;
    EXPECT_EQ(Raised([&] { found = ResourceLoader::LoadAudioClip(S("chars/a/voice")); }), "<nothing raised>");
    EXPECT_EQ(found.Get(), clip.Get());
    // A missing clip is a plain null without a failure line; the asset of another type, tried
    // afterwards, logs one and comes back as an object.
    EXPECT_EQ(Raised([&] { absent = ResourceLoader::LoadAudioClip(S("chars/a/none")); }), "<nothing raised>");
    EXPECT_TRUE(absent.IsNull());
    EXPECT_TRUE(LogsContaining("could not be loaded").empty());

    EXPECT_EQ(Raised([&] { wrong = ResourceLoader::LoadAudioClip(S("chars/a/notes")); }), "<nothing raised>");
    ASSERT_FALSE(wrong.IsNull()) << "an empty clip, not null";
    EXPECT_FALSE(static_cast<bool>(wrong)) << "which as an engine object equals null";
    const auto failures = LogsContaining("The audio clip chars/a/notes could not be loaded: ");
    EXPECT_EQ(failures.size(), 1u);
    // The three paths are voice, none and notes, so a path is logged even when nothing is found
    // there. The load made with the flag off leaves the count at three.
    EXPECT_EQ(LogsContaining("Load audio clip: chars/a/").size(), 3u) << "every path logged while enabled";

    ModelDebugFlags::LogEnabled = false;
    ResourceLoader::LoadAudioClip(S("chars/a/voice"));
    EXPECT_EQ(LogsContaining("Load audio clip: ").size(), 3u);
}

// The cut falls just after the last slash, which stays with the directory: "a//b" gives "a//" and
// "b", and "a/" gives an empty name. Without a slash the whole path is the name, so directory plus
// name gives back the path in each case.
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
    // The 1048576 letters plus the slash that ends the directory.
    EXPECT_EQ(ResourceLoader::DirectoryOf(S(longPath))->Length(), (1 << 20) + 1);
}
} // namespace

namespace
{
using Puppet::ResourcePlatformManager;

// The resource platform over the fixture's resources, drawing on a test device.
class ResourcePlatform : public ModelResourcesFixture
{
protected:
    // Members are built in this order and destroyed in reverse, so the device goes before the
    // reference to the platform does.
    Ref<ResourcePlatformManager> platform = calvex::New<ResourcePlatformManager>();
    ScopedTestDevice m_Device{kGfxRendererOpenGLES3x};
};

TEST_F(ResourcePlatform, FixedTextsLeaveTheBytesAndTexturePathsButNotTheModelPath)
{
    // Kept in a named vector because the string_view passed to AddText only borrows the bytes. The
    // view gets an explicit size since binary data can hold zero bytes, and a view made from the
    // pointer alone would end at the first one.
    const std::vector<uint8_t> model = TestModelFile().Bytes();
    AddText("chars/a/idle.mtn", "PARAM=0\n");
    AddText("chars/a/setting.json", "{}");
    AddText("chars/a/model.moc", std::string_view(reinterpret_cast<const char*>(model.data()), model.size()));
    const Ref<OrvelEngine::Texture2D> texture = AddTexture("chars/a/tex_00");
    ModelDebugFlags::LogEnabled = true;

    Ref<calvex::Array<uint8_t>> bytes;
    Ref<calvex::String> text;
    Ref<Puppet::PuppetModel> loaded;
    // The asset is stored as "chars/a/idle.mtn", so ".bytes" has to be dropped before the lookup.
    // The 8 bytes are "PARAM=0" and the newline.
    ASSERT_EQ(Raised([&] { bytes = platform->LoadBytes(S("chars/a/idle.mtn.bytes")); }), "<nothing raised>");
    EXPECT_EQ(bytes->Length(), 8u);
    ASSERT_EQ(Raised([&] { text = platform->LoadText(S("chars/a/setting.json.bytes")); }),
              "<nothing raised>");
    EXPECT_EQ(Utf8(text), "{}");
    ASSERT_EQ(Raised([&] { text = platform->LoadText(S("chars/a/setting.json")); }), "<nothing raised>")
        << "a path without the text is looked up as it is";
    ASSERT_EQ(Raised([&] { loaded = platform->LoadModel(S("chars/a/model.moc")); }), "<nothing raised>");
    ASSERT_TRUE(calvex::IsInstanceOf(loaded.Get(), calvex::ClassOf<Puppet::EnginePuppetModel>()));
    EXPECT_EQ(loaded->errorFlags, 0);
    // No asset has this longer name, so an unshortened path finds nothing and raises. Searching
    // with rfind from position 0 can match only at the start, so a result of 0 means the text
    // begins with the type name.
    EXPECT_EQ(
        Raised([&] { platform->LoadModel(S("chars/a/model.moc.bytes")); }).rfind("System.NullReference", 0),
        0u)
        << "a model's path is used as it is";

    // The asset has no ".png" in its name, so the ending is dropped for the lookup, yet the log
    // line keeps the path as given. Binding at index 1 with nothing bound at 0 makes the list two
    // long.
    ASSERT_EQ(Raised([&] { platform->LoadTexture(loaded, 1, S("chars/a/tex_00.png")); }), "<nothing raised>");
    // This cast is unchecked and relies on the IsInstanceOf assertion above, which ends the test
    // for a model of another type.
    const auto& settings = *static_cast<Puppet::EnginePuppetModel&>(*loaded).GetDrawSettings();
    ASSERT_EQ(settings.GetTextures()->Count(), 2);
    EXPECT_EQ(settings.GetTextures()->At(1).Get(), texture.Get());
    EXPECT_EQ(LogsContaining("Load texture: chars/a/tex_00.png").size(), 1u);
    // The same path has just loaded, so what raises here is the model's type and not the lookup.
    EXPECT_EQ(
        Raised([&] { platform->LoadTexture(calvex::New<Puppet::PuppetModel>(), 0, S("chars/a/tex_00.png")); })
            .rfind("System.InvalidCastException", 0),
        0u)
        << "textures bind to engine-bound models";

    platform->Log(S("a platform line"));
    EXPECT_EQ(LogsContaining("a platform line").size(), 1u);
}
} // namespace
