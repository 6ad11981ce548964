/*
 * Runs the orvel-model program as a child process and checks its exit status, its two output
 * streams and the files it leaves. The fixture fills a scratch folder with a golden description
 * and a small texture, then passes each command line through the shell, with standard output on a
 * pipe and standard error in a file. The tests cover bad usage, a description written and dumped
 * back, and the messages for a refused description and a model cut in half.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
struct Result
{
    // The program's exit status, or -1 when the shell could not be started or did not exit
    // normally.
    int status;
    std::string out;
    std::string err;
};

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// orvel-model with a golden description and its texture in a scratch folder.
class OrvelModelProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvel-model-tool-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        std::filesystem::copy_file(ORVEL_TESTS_SOURCE_DIR "/Tools/Golden/character-model.toml",
                                   m_Folder + "/character-model.toml");
        // An 8 × 8 texture of four channels, 256 bytes, each of them 128.
        std::vector<uint8_t> rgba(8 * 8 * 4, 128);
        // libpng's simplified API wants the structure zeroed and its version set before use.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 8;
        image.height = 8;
        image.format = PNG_FORMAT_RGBA;
        // This libpng call returns zero on failure, and a row stride of 0 means tightly packed
        // rows.
        ASSERT_NE(png_image_write_to_file(&image, (m_Folder + "/t.png").c_str(), 0, rgba.data(), 0, nullptr),
                  0);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // The arguments go to the shell as they are, so a caller puts paths in single quotes itself.
    Result Run(const std::string& arguments) const
    {
        const std::string command =
            std::string("'") + ORVEL_MODEL_TOOL + "' " + arguments + " 2>'" + m_Folder + "/err'";
        Result result{-1, "", ""};
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return result;
        std::array<char, 4096> buffer;
        // Reads until the pipe closes, so the program cannot block on a full pipe and pclose finds
        // it finished.
        for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            result.out.append(buffer.data(), got);
        const int raw = pclose(pipe);
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // Read after pclose, when the error file is complete.
        result.err = Read(m_Folder + "/err");
        return result;
    }

    std::string m_Folder;
};

TEST_F(OrvelModelProgram, HelpAndBadUsage)
{
    struct Case
    {
        const char* arguments;
        int status;
        bool usageOnStdout;
    };
    // None of the cases creates the m.moc it names, so status 2 has to come from the arguments
    // themselves.
    const Case cases[] = {{"--help", 0, true},
                          {"", 2, false},
                          {"write only-one", 2, false},
                          {"dump", 2, false},
                          {"bogus a b", 2, false},
                          {"eval", 2, false},
                          {"eval m.moc --set Turn", 2, false},
                          {"eval m.moc --set =1", 2, false},
                          {"eval m.moc --part Main=x", 2, false},
                          {"eval m.moc --frames -1", 2, false},
                          {"eval m.moc --colour 1", 2, false}};
    for (const Case& c : cases)
    {
        const Result r = Run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_NE((c.usageOnStdout ? r.out : r.err).find("usage: orvel-model write"), std::string::npos)
            << c.arguments;
    }
}

// The description written and dumped back through the character library gives the golden dump: every
// record field as the library read it.
TEST_F(OrvelModelProgram, WritesADescriptionThatDumpsAsTheGoldenFile)
{
    const std::string model = m_Folder + "/character-model.moc";
    const Result write = Run("write '" + m_Folder + "/character-model.toml' '" + model + "'");
    // An ASSERT, since the dump below needs the file written here.
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_NE(write.out.find("wrote"), std::string::npos);
    EXPECT_EQ(write.err, "");
    const Result dump = Run("dump '" + model + "'");
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out, Read(ORVEL_TESTS_SOURCE_DIR "/Tools/Golden/character-model.dump"));
}

TEST_F(OrvelModelProgram, NamesTheLineOfARefusalAndTheErrorOfADamagedFile)
{
    // The unknown key is on the fourth line, after the canvas, the table header and the id, hence
    // ":4:" in the expected message.
    std::ofstream(m_Folder + "/bad.toml") << "canvas = [8, 8]\n[[parts]]\nid = \"p\"\nshade = 1\n";
    const Result refused = Run("write '" + m_Folder + "/bad.toml' '" + m_Folder + "/bad.moc'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, m_Folder + "/bad.toml:4: parts[0].shade: unknown key\n");
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/bad.moc"));

    const std::string model = m_Folder + "/character-model.moc";
    ASSERT_EQ(Run("write '" + m_Folder + "/character-model.toml' '" + model + "'").status, 0);
    // Half the size cuts the model off inside its data, and the reader must report the end of the
    // stream without printing a partial dump.
    std::filesystem::resize_file(model, std::filesystem::file_size(model) / 2);
    const Result cut = Run("dump '" + model + "'");
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, "");
    EXPECT_NE(cut.err.find(model + ": Puppet.EndOfModelStreamException: "), std::string::npos) << cut.err;
}
} // namespace
