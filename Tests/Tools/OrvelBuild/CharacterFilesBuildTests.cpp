#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/Services/UserDefaults.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Tests/Tools/OrvelBuild/BuildToolFolder.h"
#include "Tests/Tools/OrvelBuild/BuiltGameLoading.h"
#include "Tools/CharacterModelWriter/CharacterFiles.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using buildtest::ToolFolder;

const std::string kScene = "[[scenes]]\npath = \"Assets/A.scene\"\n";
const std::string kCharacter =
    "[[characters]]\nname = \"hero\"\nsource = \"hero/hero.toml\"\nresources = \"Chars/Hero\"\n";
// A model of one parameter and one part, then a character of every kind of file (no hair swings).
const std::string kDescription = "canvas = [64, 64]\n"                                             // 1
                                 "textures = [{ number = 0, png = \"t.png\" }]\n"                  // 2
                                 "parameters = [{ id = \"P\", min = 0, max = 1 }]\n"               // 3
                                 "physics = []\n"                                                  // 4
                                 "[[parts]]\n"                                                     // 5
                                 "id = \"p\"\n"                                                    // 6
                                 "drawables = [{ id = \"d\", texture = 0, pixels = [0, 0, 4, 4], " // 7
                                 "rect = [0, 0, 8, 8] }]\n"
                                 "[[expressions]]\n"                          // 8
                                 "name = \"e\"\n"                             // 9
                                 "[[motions]]\n"                              // 10
                                 "group = \"idle\"\n"                         // 11
                                 "file = \"idle.mtn\"\n"                      // 12
                                 "sound = \"hi.wav\"\n"                       // 13
                                 "line = \"HI\"\n"                            // 14
                                 "[pose]\n"                                   // 15
                                 "groups = [{ parts = [{ id = \"p\" }] }]\n"; // 16

// A tenth of a second of 16-bit mono silence at 8000 Hz.
std::string Wav()
{
    std::string bytes;
    auto number = [&](uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(char(value >> (8 * i)));
    };
    const uint32_t data = 800 * 2;
    bytes += "RIFF";
    number(36 + data, 4);
    bytes += "WAVEfmt ";
    number(16, 4);
    number(1, 2);
    number(1, 2);
    number(8000, 4);
    number(16000, 4);
    number(2, 2);
    number(16, 2);
    bytes += "data";
    number(data, 4);
    bytes.append(data, '\0');
    return bytes;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

void WriteCharacter(const ToolFolder& folder, const std::string& description, const std::string& wav)
{
    std::filesystem::create_directories(folder.path + "/hero");
    folder.Write("hero/hero.toml", description);
    folder.Write("hero/idle.mtn", "$fps=30\nP=0,1\n");
    folder.Write("hero/hi.wav", wav);
    std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 4;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_NE(
        png_image_write_to_file(&image, (folder.path + "/hero/t.png").c_str(), 0, rgba.data(), 0, nullptr),
        0);
}

class CharacterFilesBuildLoad : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Folder = std::make_unique<ToolFolder>("character-files");
        UserDefaultsOpenStore((m_Folder->path + "/PlayerPrefs").c_str());
        WriteCharacter(*m_Folder, kDescription, Wav());
        std::string err;
        ASSERT_EQ(m_Folder->Build(kScene + kCharacter, "Game", err), 0) << err;
        OpenBuiltGame(m_Folder->path + "/Game", true);
    }
    void TearDown() override
    {
        CloseBuiltGame();
        UserDefaultsCloseStore();
        m_Folder.reset();
        SettingsTest::TearDown();
    }

    std::unique_ptr<ToolFolder> m_Folder;
};

// Every text the writer makes is a text asset under the folder, and the voice an audio clip, each at the
// name the setting gives less the resource platform's texts.
TEST_F(CharacterFilesBuildLoad, TheSettingsFilesAndVoicesLoadByTheNamesTheSettingGives)
{
    const PuppetWriter::DescriptionRead read =
        PuppetWriter::ReadDescription(m_Folder->path + "/hero/hero.toml");
    ASSERT_FALSE(read.error) << read.error->Describe();
    const PuppetWriter::CharacterFiles files =
        PuppetWriter::WriteCharacterFiles(read.description, "hero", {"t.png"});
    std::vector<PuppetWriter::CharacterText> texts = files.texts;
    texts.push_back(files.setting);
    ASSERT_EQ(texts.size(), 5u);
    for (const PuppetWriter::CharacterText& text : texts)
    {
        SCOPED_TRACE(text.resource);
        auto* asset = static_cast<TextAsset*>(
            GetResourceManager().Load(("Chars/Hero/" + text.resource).c_str(), TextAsset::kClassID));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(std::string(asset->GetText().c_str(), asset->GetText().size()), text.text);
    }
    ASSERT_EQ(files.sounds.size(), 1u);
    auto* clip = static_cast<AudioClip*>(
        GetResourceManager().Load("Chars/Hero/sounds/voice0_HI", AudioClip::kClassID));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->m_Frequency, 8000);
    EXPECT_EQ(clip->m_Channels, 1);
    EXPECT_FLOAT_EQ(clip->m_Length, 0.1f);
    EXPECT_EQ(clip->m_CompressionFormat, 0) << "PCM";
}

TEST(CharacterFilesBuild, AVoiceThatIsNoWavAndATextureGapAreRefusedInTheDescription)
{
    ToolFolder folder("character-files-refused");
    const std::string description = folder.path + "/hero/hero.toml";
    const struct
    {
        std::string description;
        std::string wav;
        std::string error; // from the start
    } cases[] = {
        {kDescription, "RIFF but no wave", description + ":13: motions[0].sound: "},
        {Replaced(Replaced(kDescription, "number = 0", "number = 1"), "texture = 0", "texture = 1"), Wav(),
         description + ":2: textures[0]: a character's textures are numbered from 0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        WriteCharacter(folder, c.description, c.wav);
        std::string err;
        EXPECT_EQ(folder.Build(kScene + kCharacter, "Bad", err), 1);
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
    }
}
} // namespace
