// orvel-model eval, which evaluates a model file through the character library, against the character
// model reference, which works the same description out in double precision from its own formulas.
#include "Samples/Check/CharacterModelReference.h"
#include "Tools/CharacterModelWriter/ModelDescription.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
namespace Reference = CharacterModelReference;

// Used for parameters and for part opacities alike; the list that holds it in ParameterSet decides
// whether it becomes --set or --part.
struct Setting
{
    // Goes into the shell command without quotes, so an id here must hold no space or shell
    // character.
    const char* id;
    float value;
};

// One evaluation: parameters and part opacities set in order, then that many updates.
struct ParameterSet
{
    const char* name;
    std::vector<Setting> parameters;
    std::vector<Setting> parts;
    // With 0 the model is drawn without an update, and Eval then requires a message on standard
    // error instead of silence.
    int frames = 1;
};

// A newline at the end adds no empty last line, and empty text gives an empty list, so the size
// can be compared directly with the reference's list.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Both sides start from one description: SetUp encodes m_Data into model.moc for the tool, and
// Expected hands the same m_Data to the reference. A difference in the output therefore comes from
// evaluation or from the encoded file, not from the input.
class CharacterModelReferenceCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/orvel-model-eval-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        const std::string description = m_Folder + "/character-model-eval.toml";
        // Copied so that the description lies in the same folder as the t.png written below.
        std::filesystem::copy_file(ORVEL_TESTS_SOURCE_DIR "/Tools/Golden/character-model-eval.toml",
                                   description);
        std::vector<uint8_t> rgba(8 * 8 * 4, 200);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 8;
        image.height = 8;
        image.format = PNG_FORMAT_RGBA;
        // The row stride of 0 lets libpng take it from the width and format. It returns 0 on
        // failure.
        ASSERT_NE(png_image_write_to_file(&image, (m_Folder + "/t.png").c_str(), 0, rgba.data(), 0, nullptr),
                  0);
        PuppetWriter::DescriptionRead read = PuppetWriter::ReadDescription(description);
        ASSERT_FALSE(read.error) << read.error->Describe();
        m_Data = read.description.data;
        const std::vector<uint8_t> bytes = PuppetWriter::EncodeModel(m_Data);
        // The stream is a temporary that ends with this statement, which flushes and closes the
        // file before any test runs the tool on it.
        std::ofstream(m_Folder + "/model.moc", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // orvel-model eval's standard output for the set. Its standard error stays empty, but for a model never
    // updated, whose draw logs why it draws nothing.
    std::string Eval(const ParameterSet& set) const
    {
        std::string command = std::string("'") + ORVEL_MODEL_TOOL + "' eval '" + m_Folder + "/model.moc'";
        // std::to_string writes six decimals, so -0.7f goes out as -0.700000, while Expected
        // passes the float itself. A value that needs more decimals would give the two sides
        // different inputs.
        for (const Setting& s : set.parameters)
            command += " --set " + std::string(s.id) + "=" + std::to_string(s.value);
        for (const Setting& s : set.parts)
            command += " --part " + std::string(s.id) + "=" + std::to_string(s.value);
        command += " --frames " + std::to_string(set.frames) + " 2>'" + m_Folder + "/err'";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return out;
        std::array<char, 4096> buffer;
        // Appends just the bytes read, as the last block is usually short; 0 means the end of the
        // output or a read error.
        for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            out.append(buffer.data(), got);
        // Waits for the tool to end, so its exit status is known and the err file is complete
        // before it is read below.
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << set.name;
        std::ifstream err(m_Folder + "/err");
        std::ostringstream errText;
        errText << err.rdbuf();
        // Works in both directions: an updated model that logs fails, and so does a model never
        // updated that stays silent.
        EXPECT_EQ(errText.str().empty(), set.frames > 0) << set.name << ": " << errText.str();
        return out;
    }

    std::vector<std::string> Expected(const ParameterSet& set) const
    {
        // A fresh model for each set, driven in the order of the command line that Eval builds:
        // parameters, parts, updates, then the draw.
        Reference::ReferenceModel model(m_Data);
        for (const Setting& s : set.parameters)
            model.SetParameter(s.id, s.value);
        for (const Setting& s : set.parts)
            model.SetPartOpacity(s.id, s.value);
        for (int frame = 0; frame < set.frames; ++frame)
            model.Update();
        return Reference::EvalLines(model.Draw(), set.frames > 0);
    }

    std::string m_Folder;
    PuppetWriter::PuppetData m_Data;
};

TEST_F(CharacterModelReferenceCheck, EvalDrawsWhatTheReferenceWorksOut)
{
    const ParameterSet sets[] = {
        {"defaults", {}, {}},
        {"between keys", {{"Turn", 0.5f}, {"Lean", 0.25f}}, {}},
        {"last keys, part at half", {{"Turn", -0.7f}, {"Lean", 1}}, {{"Extra", 0.5f}}},
        {"outside the keys of Tail and of Patch's single key",
         {{"Turn", 0.8f}, {"Wave", 0.5f}, {"Lean", 0.6f}},
         {}},
        {"clamped to the range, three frames", {{"Turn", -1.5f}, {"Lean", 0.3f}}, {{"Main", 0.75f}}, 3},
        {"never updated", {{"Turn", 0.2f}}, {}, 0},
    };
    for (const ParameterSet& set : sets)
    {
        const std::vector<std::string> expected = Expected(set);
        const std::vector<std::string> actual = Lines(Eval(set));
        // Stops the test on a different count, since the loop below indexes both lists by the size
        // of the expected one.
        ASSERT_EQ(actual.size(), expected.size()) << set.name;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(Reference::LinesAgree(expected[i], actual[i]))
                << set.name << "\nreference: " << expected[i] << "\neval:      " << actual[i];
    }
}

TEST(CharacterModelReferenceLines, NumbersAgreeWithinTheBoundsAndWordsExactly)
{
    struct Case
    {
        const char* expected;
        const char* actual;
        bool agree;
    };
    // The allowed difference grows with the number: 0.009 passes at 100, while 0.002 already fails
    // at 0. Near zero a change of sign is no matter, as -0.0004 and 0.0005 agree.
    const Case cases[] = {
        {"DrawTexture texture 1 points 100 -0.0004", "DrawTexture texture 1 points 100.009 0.0005", true},
        {"points 100", "points 100.02", false},
        {"points 0", "points 0.002", false},
        {"SetDrawable Body", "SetDrawable Bod", false},
        {"texture 1 points 1", "texture 1 points", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reference::LinesAgree(c.expected, c.actual), c.agree) << c.expected << " / " << c.actual;
}
} // namespace
