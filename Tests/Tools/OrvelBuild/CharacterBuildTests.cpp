/*
 * Runs the build tool on small TOML manifests in a scratch folder and checks both what it writes
 * and what it refuses. Shared string constants supply a good scene, character and description. The
 * fixture builds them into a game, opens it and loads the model and textures through the resource
 * manager. The refusal test swaps or appends text in the same constants, so the line numbers in
 * its expected errors depend on how many lines each constant has.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/Services/UserDefaults.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Tests/Tools/OrvelBuild/BuildToolFolder.h"
#include "Tests/Tools/OrvelBuild/BuiltGameLoading.h"
#include "Tools/CharacterModelWriter/ModelDescription.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using buildtest::ReadAll;
using buildtest::ToolFolder;

const std::string kScene = "[[scenes]]\npath = \"Assets/A.scene\"\n";
// A character in a folder of its own, line 3 its [[characters]] heading.
const std::string kCharacter = "[[characters]]\n"              // 3
                               "name = \"hero\"\n"             // 4
                               "source = \"hero/hero.toml\"\n" // 5
                               "resources = \"Chars/Hero\"\n"; // 6
// Two textures, one in a folder below the description's, and one drawable on each.
const std::string kDescription = "canvas = [64, 64]\n"        // 1
                                 "[[textures]]\n"             // 2
                                 "number = 0\n"               // 3
                                 "png = \"t.png\"\n"          // 4
                                 "[[textures]]\n"             // 5
                                 "number = 1\n"               // 6
                                 "png = \"skin/face.png\"\n"  // 7
                                 "[[parts]]\n"                // 8
                                 "id = \"p\"\n"               // 9
                                 "[[parts.drawables]]\n"      // 10
                                 "id = \"a\"\n"               // 11
                                 "texture = 0\n"              // 12
                                 "pixels = [0, 0, 8, 4]\n"    // 13
                                 "rect = [0, 0, 32, 16]\n"    // 14
                                 "[[parts.drawables]]\n"      // 15
                                 "id = \"b\"\n"               // 16
                                 "texture = 1\n"              // 17
                                 "pixels = [0, 0, 8, 4]\n"    // 18
                                 "rect = [32, 32, 32, 16]\n"; // 19

void WritePng(const std::string& path)
{
    // Eight by four pixels at four bytes each is 128 bytes, every one 200. The size matches the 8
    // by 4 pixel rectangles in kDescription.
    std::vector<uint8_t> rgba(8 * 4 * 4, 200);
    // libpng's simplified API needs the whole struct zeroed, its opaque pointer above all, before
    // the version and format are set.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 8;
    image.height = 4;
    image.format = PNG_FORMAT_RGBA;
    // The row stride of 0 lets libpng work it out from width and format, here 32 bytes. A failed
    // ASSERT returns from this helper only, so the caller carries on with the test already marked
    // as failed.
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr), 0);
}

// The character's files in a tool folder: the description and its two PNGs under hero/.
void WriteCharacter(const ToolFolder& folder)
{
    // Makes hero and hero/skin in one call. This comes first because writing a PNG does not create
    // its parent folders.
    std::filesystem::create_directories(folder.path + "/hero/skin");
    folder.Write("hero/hero.toml", kDescription);
    WritePng(folder.path + "/hero/t.png");
    WritePng(folder.path + "/hero/skin/face.png");
}

// The character orvel-build wrote, loaded by resource path as a player loads it.
class CharacterBuildLoad : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Folder = std::make_unique<ToolFolder>("characters");
        UserDefaultsOpenStore((m_Folder->path + "/PlayerPrefs").c_str());
        WriteCharacter(*m_Folder);
        std::string err;
        // A good build must return 0 and, as the next check asks, leave the error text empty. If
        // the build fails, the ASSERT ends SetUp before any game is opened, and gtest skips the
        // test body.
        ASSERT_EQ(m_Folder->Build(kScene + kCharacter, "Game", err), 0) << err;
        EXPECT_EQ(err, "");
        OpenBuiltGame(m_Folder->path + "/Game", true);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The game and the preferences store both live under the tool
        // folder, so they are closed before the folder object is destroyed.
        CloseBuiltGame();
        UserDefaultsCloseStore();
        m_Folder.reset();
        SettingsTest::TearDown();
    }

    std::unique_ptr<ToolFolder> m_Folder;
};

TEST_F(CharacterBuildLoad, TheModelFileAndEveryPngLoadUnderTheFolder)
{
    // The model keeps its .moc extension in the resource path, while the textures below are asked
    // for without .png.
    auto* model =
        static_cast<TextAsset*>(GetResourceManager().Load("Chars/Hero/hero.moc", TextAsset::kClassID));
    ASSERT_NE(model, nullptr);
    // The expected bytes are encoded afresh from the description still in the tool folder, so the
    // test follows the encoder and holds no stored copy of the format.
    const PuppetWriter::DescriptionRead read =
        PuppetWriter::ReadDescription(m_Folder->path + "/hero/hero.toml");
    ASSERT_FALSE(read.error);
    const std::vector<uint8_t> written = PuppetWriter::EncodeModel(read.description.data);
    // The explicit length matters: a string made from c_str() alone would stop at the first NUL in
    // the binary model.
    EXPECT_EQ(std::string(model->GetText().c_str(), model->GetText().size()),
              std::string(written.begin(), written.end()))
        << "the writer's bytes, NULs and all";
    // The second path is in lower case although the manifest says Chars/Hero, so it also checks
    // that lookup ignores case. Its skin/ part comes from the png path in the description.
    for (const char* path : {"Chars/Hero/t", "chars/hero/skin/face"})
    {
        SCOPED_TRACE(path);
        auto* texture = static_cast<Texture2D*>(GetResourceManager().Load(path, Texture2D::kClassID));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetDataHeight(), 4);
        EXPECT_EQ(texture->GetStoredFormat(), kTexFormatRGBA32);
        EXPECT_EQ(texture->CountMipmaps(), 1);
        EXPECT_EQ(texture->GetFilterMode(), 1) << "bilinear";
        EXPECT_EQ(texture->GetWrapMode(), 1) << "clamped";
    }
}

TEST(CharacterBuild, BadEntriesDescriptionsAndFilesAreRefusedAtTheirFileAndLine)
{
    ToolFolder folder("characters-refused");
    WriteCharacter(folder);
    // A PNG whose header reads but whose pixels are damaged, and a description naming it.
    std::string damaged = ReadAll(folder.path + "/hero/t.png");
    const size_t pixels = damaged.find("IDAT");
    ASSERT_NE(pixels, std::string::npos);
    // The four letters IDAT are followed by the two-byte zlib header, so offset 6 is the first
    // byte of compressed data. XOR with a nonzero value is certain to change it, and the chunk's
    // checksum no longer matches, while the image header before it stays intact.
    damaged[pixels + 6] = char(damaged[pixels + 6] ^ 0x5a);
    folder.Write("hero/cut.png", damaged);
    std::string cut = kDescription;
    cut.replace(cut.find("t.png"), 5, "cut.png");
    folder.Write("hero/cut.toml", cut);
    std::string missing = kDescription;
    missing.replace(missing.find("t.png"), 5, "none.png");
    folder.Write("hero/missing.toml", missing);
    folder.Write("hero/bad.toml", kDescription + "colour = 3\n");
    const std::string manifest = folder.path + "/manifest.toml";
    const std::string description = folder.path + "/hero/";
    // Returns kCharacter with its 14-character source path replaced. The deduced return type is a
    // plain std::string, so the caller gets a copy and not a reference to the local text.
    const auto withSource = [](const std::string& source)
    {
        std::string text = kCharacter;
        return text.replace(text.find("hero/hero.toml"), 14, source);
    };
    const struct
    {
        std::string text;
        std::string error; // from the start
    } cases[] = {
        {kScene + kCharacter + "model = \"x\"\n", manifest + ":7: characters[0].model: unknown key"},
        {kScene + "[[characters]]\nname = \"hero\"\nsource = \"hero/hero.toml\"\n",
         manifest + ":3: characters[0].resources: "},
        {kScene + withSource("hero/none.toml"),
         manifest + ":5: characters[0].source: cannot read " + description + "none.toml: no such file"},
        {kScene + withSource("hero/bad.toml"),
         description + "bad.toml:20: parts[0].drawables[1].colour: unknown key"},
        {kScene + withSource("hero/missing.toml"),
         description + "missing.toml:4: textures[0].png: no PNG file"},
        {kScene + withSource("hero/cut.toml"),
         description + "cut.toml:4: textures[0].png: " + description + "cut.png does not decode"},
        {kScene + kCharacter + "[[resources]]\npath = \"chars/HERO/t\"\nasset = \"Chars/Hero/t\"\n",
         manifest + ":8: resources[0].path: resource path \"chars/HERO/t\" is already characters[0].source"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string err;
        EXPECT_EQ(folder.Build(c.text, "Bad", err), 1);
        // libpng says its own word first for a damaged file.
        EXPECT_TRUE(err.rfind(c.error, 0) == 0 || err.find("\n" + c.error) != std::string::npos) << err;
        EXPECT_NE(access((folder.path + "/Bad").c_str(), F_OK), 0)
            << "nothing is written for a refused character";
    }
    // A leading slash, a trailing slash and an empty middle segment: each must be refused as a
    // resources folder.
    const std::string folders[] = {"/Chars", "Chars/", "Chars//Hero"};
    for (const std::string& bad : folders)
    {
        SCOPED_TRACE(bad);
        std::string text = kCharacter;
        text.replace(text.find("Chars/Hero"), 10, bad);
        std::string err;
        EXPECT_EQ(folder.Build(kScene + text, "Bad", err), 1);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. No PNG is damaged here, so nothing may come before the error.
        EXPECT_EQ(err.rfind(manifest + ":6: characters[0].resources: expected a folder", 0), 0u) << err;
    }
}
} // namespace
