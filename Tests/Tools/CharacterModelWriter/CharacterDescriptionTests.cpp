/*
 * Checks how the character keys of a description, those beyond the model itself, are read or
 * refused. Each test appends TOML text to a small fixed model and reads the whole from memory,
 * while the texture, motion and sound files it names lie in a temporary folder made for that test.
 * Accepted text is compared field by field with the records it gives. Refused text must name the
 * file, line and key at fault, so the line count of the fixed model is part of each expected
 * result.
 */
#include "Tools/CharacterModelWriter/ModelDescription.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using PuppetWriter::DescriptionRead;

// A model of parameters P and Q and parts Arm, Sleeve with one drawable each; the character keys follow.
constexpr const char* kModel =
    "canvas = [64, 64]\n"
    "textures = [{ number = 0, png = \"t.png\" }]\n"
    "parameters = [{ id = \"P\", min = 0, max = 1 }, { id = \"Q\", min = -1, max = 1 }]\n"
    "[[parts]]\n"
    "id = \"Arm\"\n"
    "drawables = [{ id = \"Hand\", texture = 0, pixels = [0, 0, 1, 1], rect = [0, 0, 1, 1] }]\n"
    "[[parts]]\n"
    "id = \"Sleeve\"\n"
    "drawables = [{ id = \"Cuff\", texture = 0, pixels = [0, 0, 1, 1], rect = [0, 0, 1, 1] }]\n";
constexpr size_t kModelLines = 9;

// Gives each test its own folder with the files the descriptions name, and removes it afterwards.
class CharacterDescriptionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An array and not a pointer, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/orvel-character-description-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // Four bytes a pixel for a 4 x 4 image, large enough for the one-pixel cuts that kModel's
        // drawables take.
        std::vector<uint8_t> rgba(4 * 4 * 4, 255);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 4;
        image.height = 4;
        image.format = PNG_FORMAT_RGBA;
        ASSERT_NE(png_image_write_to_file(&image, (m_Folder + "/t.png").c_str(), 0, rgba.data(), 0, nullptr),
                  0);
        // Sets P and Q, the two parameters kModel declares, so it is accepted.
        Write("idle.mtn", "$fps=30\nP=0,0.5,1\nQ=1\n");
        Write("bad.mtn", "# line 1\nP=0\nR=1\n");
        // Four bytes and no real audio: the tests need the file to exist, and the description that
        // names it is read without an error.
        Write("tone.wav", "RIFF");
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // Binary mode keeps the newlines as given, so a test can compare a motion's text with the
    // exact string written here.
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_Folder + "/" + name, std::ios::binary) << text;
    }

    // top: keys of the root table, which come before the model's tables.
    DescriptionRead Read(const std::string& character, const std::string& top = "") const
    {
        // d.toml itself is not written to disk. Its path supplies the name that errors report and
        // the folder in which t.png and the motion and sound files are found. A line in top moves
        // all later line numbers down by one, so the refusal cases leave it empty.
        return PuppetWriter::ReadDescriptionText(top + kModel + character, m_Folder + "/d.toml");
    }

    std::string m_Folder;
};

// Uses one description with a table of each kind, leaving some keys out on purpose so that the
// defaults show as well.
TEST_F(CharacterDescriptionTest, ReadsTheSettingExpressionsMotionsPhysicsAndPose)
{
    const DescriptionRead read =
        Read("[setting]\n"
             "name = \"Sample\"\n"
             "hitAreas = [{ name = \"Body\", drawable = \"Hand\" }]\n"
             "initialParameters = [{ id = \"Q\", value = -0.5 }]\n"
             "initialParts = [{ id = \"Sleeve\", opacity = 0 }]\n"
             "layout = { width = 2, center_x = 0.25 }\n"
             "[[expressions]]\n"
             "name = \"smile\"\n"
             "fadeIn = 200\n"
             "params = [{ id = \"P\", value = 1, calc = \"set\" }, { id = \"Q\", value = 15, def = 10 }]\n"
             "[[motions]]\n"
             "group = \"tap\"\n"
             "file = \"idle.mtn\"\n"
             "sound = \"tone.wav\"\n"
             "line = \"HELLO-1\"\n"
             "fadeIn = 0\n"
             "[[motions]]\n"
             "group = \"idle\"\n"
             "file = \"idle.mtn\"\n"
             "[[motions]]\n"
             "group = \"tap\"\n"
             "file = \"idle.mtn\"\n"
             "fadeOut = 250\n"
             "[[physics]]\n"
             "length = 0.2\n"
             "resistance = 0.5\n"
             "mass = 0.1\n"
             "sources = [{ id = \"P\", kind = \"x\", scale = 0.01, weight = 1 }]\n"
             "targets = [{ id = \"Q\", kind = \"angle\", scale = 1, weight = 0.5 }]\n"
             "[pose]\n"
             "fade = 300\n"
             "[[pose.groups]]\n"
             "parts = [{ id = \"Arm\", link = [\"Sleeve\"] }, { id = \"Sleeve\" }]\n");
    // An assertion, since the records below are worth checking only after a read without error;
    // the message then tells what was refused.
    ASSERT_FALSE(read.error) << read.error->Describe();
    const PuppetWriter::CharacterRecords& character = read.description.character;
    EXPECT_EQ(character.name, "Sample");
    ASSERT_EQ(character.hitAreas.size(), 1u);
    EXPECT_EQ(character.hitAreas[0].drawable, "Hand");
    ASSERT_EQ(character.initialParameters.size(), 1u);
    EXPECT_EQ(character.initialParameters[0].value, -0.5f);
    ASSERT_EQ(character.initialParts.size(), 1u);
    EXPECT_EQ(character.initialParts[0].id, "Sleeve");
    // The description gives width before center_x, yet center_x comes first here: the entries do
    // not keep the written order.
    ASSERT_EQ(character.layout.size(), 2u);
    EXPECT_EQ(character.layout[0].first, "center_x");
    ASSERT_EQ(character.expressions.size(), 1u);
    EXPECT_EQ(character.expressions[0].fadeIn, 200);
    // Not given in the description, so this is the default of an expression's fade.
    EXPECT_EQ(character.expressions[0].fadeOut, 1000);
    ASSERT_EQ(character.expressions[0].changes.size(), 2u);
    // The second change names no calc and gets "add"; the first one gives "set" itself.
    EXPECT_EQ(character.expressions[0].changes[1].calc, "add");
    EXPECT_EQ(character.expressions[0].changes[1].def, 10.0f);
    // Groups in the order of their first motion, each motion's file read whole.
    ASSERT_EQ(character.motionGroups.size(), 2u);
    // The file lists tap, idle, tap. The third motion joins the group the first one opened, so
    // there are two groups and tap holds two motions.
    EXPECT_EQ(character.motionGroups[0].name, "tap");
    ASSERT_EQ(character.motionGroups[0].motions.size(), 2u);
    const PuppetWriter::Motion& voiced = character.motionGroups[0].motions[0];
    EXPECT_EQ(voiced.text, "$fps=30\nP=0,0.5,1\nQ=1\n");
    EXPECT_EQ(voiced.sound, "tone.wav");
    EXPECT_EQ(voiced.line, "HELLO-1");
    // A fade of 0 that was written is kept as a value, distinct from a fade left out.
    EXPECT_EQ(voiced.fadeIn, 0);
    // A motion's missing fade stays unset, unlike an expression's, which becomes 1000.
    EXPECT_FALSE(voiced.fadeOut);
    EXPECT_EQ(character.motionGroups[0].motions[1].fadeOut, 250);
    EXPECT_EQ(character.motionGroups[1].name, "idle");
    // Physics and pose are optional records, so their presence is asserted before they are
    // dereferenced.
    ASSERT_TRUE(character.physics);
    ASSERT_EQ(character.physics->size(), 1u);
    EXPECT_EQ(character.physics->at(0).targets.at(0).weight, 0.5f);
    ASSERT_TRUE(character.pose);
    EXPECT_EQ(character.pose->fade, 300);
    ASSERT_EQ(character.pose->groups.size(), 1u);
    EXPECT_EQ(character.pose->groups[0][0].link, std::vector<std::string>{"Sleeve"});
}

// An empty list still counts as given: physics is present with no entries, while pose, not
// mentioned at all, is absent. The key goes in front of the model because after it TOML would
// place it in the last [[parts]] table and not in the root.
TEST_F(CharacterDescriptionTest, AnEmptyHairListIsPhysicsWithoutHairs)
{
    const DescriptionRead read = Read("", "physics = []\n");
    ASSERT_FALSE(read.error) << read.error->Describe();
    ASSERT_TRUE(read.description.character.physics);
    EXPECT_TRUE(read.description.character.physics->empty());
    EXPECT_FALSE(read.description.character.pose);
}

// One text to refuse and the place and reason the error must give.
struct CharacterRefusal
{
    const char* added; // after kModel
    const char* file;  // the file named, relative to the folder
    // Counted from 1, in the description or in the motion file, whichever the file field names.
    size_t line;       // in that file
    // The path of the value from the root, with list positions counted from 0.
    const char* key;
    const char* message; // the start of it
};

// A fault inside a motion file is reported at that file's own line, but under the key of the
// description that names it. A motion file that does not exist is reported at the description's
// line instead.
TEST_F(CharacterDescriptionTest, RefusesAtTheLineOfTheDescriptionOrOfTheMotionFile)
{
    const size_t next = kModelLines + 1;
    const CharacterRefusal cases[] = {
        {"[setting]\nhitAreas = [{ name = \"Body\", drawable = \"Foot\" }]\n", "d.toml", next + 1,
         "setting.hitAreas[0].drawable", "the model has no drawable \"Foot\""},
        {"[setting]\nhitAreas = [{ name = \"B\", drawable = \"Hand\" }, { name = \"B\", drawable = \"Cuff\" "
         "}]\n",
         "d.toml", next + 1, "setting.hitAreas[1].name", "duplicate"},
        {"[setting]\ninitialParameters = [{ id = \"R\", value = 1 }]\n", "d.toml", next + 1,
         "setting.initialParameters[0].id", "the model has no parameter \"R\""},
        {"[setting]\ninitialParts = [{ id = \"Leg\", opacity = 1 }]\n", "d.toml", next + 1,
         "setting.initialParts[0].id", "the model has no part \"Leg\""},
        {"[setting]\nname = \"\xc4\xa2\"\n", "d.toml", next + 1, "setting.name", "holds U+0122"},
        {"[setting]\nlayout = { width = \"wide\" }\n", "d.toml", next + 1, "setting.layout.width",
         "not a number"},
        {"[[expressions]]\nname = \"e\"\nfadeIn = -1\n", "d.toml", next + 2, "expressions[0].fadeIn",
         "a negative fade"},
        {"[[expressions]]\nname = \"e\"\nparams = [{ id = \"P\", value = 1, calc = \"divide\" }]\n", "d.toml",
         next + 2, "expressions[0].params[0].calc", "neither \"add\""},
        {"[[expressions]]\nname = \"e\"\n[[expressions]]\nname = \"e\"\n", "d.toml", next + 3,
         "expressions[1].name", "duplicate"},
        {"[[motions]]\ngroup = \"idle\"\nfile = \"bad.mtn\"\n", "bad.mtn", 3, "motions[0].file",
         "the model declares no parameter \"R\""},
        {"[[motions]]\ngroup = \"idle\"\nfile = \"none.mtn\"\n", "d.toml", next + 2, "motions[0].file",
         "no file at"},
        {"[[motions]]\ngroup = \"idle\"\nfile = \"idle.mtn\"\nsound = \"none.wav\"\n", "d.toml", next + 3,
         "motions[0].sound", "no WAV file at"},
        {"[[motions]]\ngroup = \"idle\"\nfile = \"idle.mtn\"\nline = \"HI\"\n", "d.toml", next + 3,
         "motions[0].line", "a spoken line needs a sound"},
        {"[[motions]]\ngroup = \"idle\"\nfile = \"idle.mtn\"\nsound = \"tone.wav\"\nline = \"HI_THERE\"\n",
         "d.toml", next + 4, "motions[0].line", "a text key is letters, digits and '-'"},
        {"[[motions]]\ngroup = \"idle\"\nfile = \"idle.mtn\"\nfadeOut = -5\n", "d.toml", next + 3,
         "motions[0].fadeOut", "a negative fade"},
        {"[[physics]]\nlength = 1\nresistance = 1\nmass = 0\n", "d.toml", next + 3, "physics[0].mass",
         "the pendulum's mass must be above 0"},
        {"[[physics]]\nlength = 1\nresistance = 1\nmass = 1\nsources = [{ id = \"P\", kind = \"z\", scale = "
         "1, "
         "weight = 1 }]\n",
         "d.toml", next + 4, "physics[0].sources[0].kind", "not one of \"x\", \"y\", \"angle\""},
        {"[[physics]]\nlength = 1\nresistance = 1\nmass = 1\ntargets = [{ id = \"P\", kind = \"x\", scale = "
         "1, "
         "weight = 1 }]\n",
         "d.toml", next + 4, "physics[0].targets[0].kind", "not one of \"angle\", \"angleVelocity\""},
        {"[[physics]]\nlength = 1\nmass = 1\n", "d.toml", next, "physics[0].resistance", "missing"},
        {"[pose]\n[[pose.groups]]\nparts = [{ id = \"Leg\" }]\n", "d.toml", next + 2,
         "pose.groups[0].parts[0].id", "the model has no part \"Leg\""},
        {"[pose]\n[[pose.groups]]\nparts = [{ id = \"Arm\", link = [\"Leg\"] }]\n", "d.toml", next + 2,
         "pose.groups[0].parts[0].link[0]", "names no part of the model"},
        {"[pose]\n[[pose.groups]]\nparts = []\n", "d.toml", next + 2, "pose.groups[0].parts",
         "a pose group holds one part or more"},
        {"[pose]\nfade = -1\n", "d.toml", next + 1, "pose.fade", "a negative fade"},
    };
    for (const CharacterRefusal& refusal : cases)
    {
        const DescriptionRead read = Read(refusal.added);
        // Must hold before the error is dereferenced below. The added text in the message tells
        // which case was accepted by mistake.
        ASSERT_TRUE(read.error) << refusal.added;
        EXPECT_EQ(read.error->file, m_Folder + "/" + refusal.file) << refusal.added;
        EXPECT_EQ(read.error->line, refusal.line) << refusal.added;
        EXPECT_EQ(read.error->key, refusal.key) << refusal.added;
        // rfind from position 0 can match only at the start, so this checks a prefix and leaves
        // the rest of the message free.
        EXPECT_EQ(read.error->message.rfind(refusal.message, 0), 0u)
            << refusal.added << " gives " << read.error->message;
    }
}
} // namespace
