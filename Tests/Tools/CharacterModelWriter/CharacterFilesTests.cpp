/*
 * Builds a description in memory and checks the names and texts of the character files made from
 * it. The setting must name the same files, but with the suffixes it uses for texts and sounds. No
 * file is read or written here, so the paths of motions and sounds need not exist.
 */
#include "Tools/CharacterModelWriter/CharacterFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace W = PuppetWriter;

// The bundle stores each file under the name the setting gives less the resource platform's bytes suffix;
// voices keep their source, named by the text key of their line when they have one.
TEST(CharacterFilesTest, NamesEveryFileAsTheSettingFindsIt)
{
    W::ModelDescription description;
    W::CharacterRecords& character = description.character;
    character.expressions = {{"smile", 100, 200, {}}, {"sad", 1000, 1000, {}}};
    W::Motion voiced{"a.mtn", "P=1\n", "voices/hi.wav", 7, "motions[1].sound", "HELLO", 0, std::nullopt};
    W::Motion silent{"b.mtn", "P=2\n", "", 0, "", "", std::nullopt, std::nullopt};
    W::Motion unkeyed{"c.mtn", "P=3\n",      "voices/hum.wav", 9, "motions[2].sound",
                      "",      std::nullopt, std::nullopt};
    // The silent motion comes first, so the numbers of motions and of voices drift apart: voiced
    // is motion 1 but voice 0.
    character.motionGroups = {{"idle", {silent, voiced}}, {"tap", {unkeyed}}};
    // Physics without entries still gets its physics.json, as does an empty pose its pose.json.
    character.physics.emplace();
    character.pose = W::Pose{};
    const W::CharacterFiles files = W::WriteCharacterFiles(description, "c", {"t0.png", "t1.png"});
    EXPECT_EQ(files.model, "c.moc");
    EXPECT_EQ(files.setting.resource, "c.json");
    std::vector<std::string> resources;
    for (const W::CharacterText& text : files.texts)
    {
        resources.push_back(text.resource);
        EXPECT_NE(files.setting.text.find("\"" + text.resource + ".bytes\""), std::string::npos)
            << text.resource;
    }
    // Motion numbers run on across groups: idle takes m0 and m1, and tap goes on with m2.
    EXPECT_EQ(resources,
              (std::vector<std::string>{"expressions/e0.json", "expressions/e1.json", "motions/m0.mtn",
                                        "motions/m1.mtn", "motions/m2.mtn", "physics.json", "pose.json"}));
    // Index 3 follows two expressions and the silent motion, so it is the voiced one.
    EXPECT_EQ(files.texts[3].text, "P=1\n");
    ASSERT_EQ(files.sounds.size(), 2u);
    EXPECT_EQ(files.sounds[0].resource, "sounds/voice0_HELLO");
    EXPECT_EQ(files.sounds[0].source, "voices/hi.wav");
    EXPECT_EQ(files.sounds[0].line, 7u);
    // Without a text key the name ends at the number, with no underscore.
    EXPECT_EQ(files.sounds[1].resource, "sounds/voice1");
    for (const W::CharacterSound& sound : files.sounds)
        EXPECT_NE(files.setting.text.find("\"" + sound.resource + ".wav\""), std::string::npos)
            << sound.resource;
    for (const char* name : {"\"c.moc\"", "\"t0.png\"", "\"t1.png\""})
        EXPECT_NE(files.setting.text.find(name), std::string::npos) << name;
}
} // namespace
