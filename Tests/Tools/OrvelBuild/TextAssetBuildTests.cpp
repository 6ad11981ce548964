/*
 * Runs the build tool as a separate process on small manifests and checks its exit status, its
 * error text and the files it writes. Each test has a temporary folder of its own that holds the
 * manifest, the sources, the captured errors and the output. Build writes the manifest, runs the
 * tool through the shell and hands back the status and the error text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const std::string kScene = "[[scenes]]\npath = \"Assets/A.scene\"\n";
// Bytes a text file would not hold: a NUL, a byte that is not UTF-8, CR LF.
const std::string kNotes("alpha\0beta\xff\r\nend", 15);

class TextAssetBuild : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/orvel-textassets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        std::ofstream(m_Folder + "/notes.bin", std::ios::binary) << kNotes;
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + m_Folder + "'").c_str()), 0); }

    static std::string ReadAll(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    // The tool's exit status; its error text in err.
    int Build(const std::string& text, const std::string& bundle, std::string& err) const
    {
        const std::string manifest = Manifest();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the tool starts.
        std::ofstream(manifest) << text;
        const std::string command = "'" + std::string(ORVEL_BUILD_TOOL) + "' '" + manifest + "' '" + bundle +
                                    "' >/dev/null 2>'" + m_Folder + "/err.txt'";
        const int status = std::system(command.c_str());
        err = ReadAll(m_Folder + "/err.txt");
        // Exit codes run from 0 to 255, so -1 cannot be mistaken for one; it means that the
        // command did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Manifest() const { return m_Folder + "/manifest.toml"; }
    static std::string TextAsset(const std::string& source)
    {
        return "[[textAssets]]\nname = \"Notes\"\nsource = \"" + source + "\"\n";
    }

    std::string m_Folder;
};

TEST_F(TextAssetBuild, TheSourceBytesAreStoredAsTheyAreAndAResourceNamesTheAsset)
{
    std::string err;
    const std::string text =
        kScene + TextAsset("notes.bin") + "[[resources]]\npath = \"Text/Notes\"\nasset = \"Notes\"\n";
    ASSERT_EQ(Build(text, m_Folder + "/Out", err), 0) << err;
    const std::string stored = ReadAll(m_Folder + "/Out/Data/sharedassets0.assets");
    // Searching for a std::string goes by its length, so the NUL inside does not cut the
    // comparison short.
    EXPECT_NE(stored.find(kNotes), std::string::npos) << "the bytes, NUL and all, are kept whole";
    EXPECT_NE(ReadAll(m_Folder + "/Out/Data/globalgamemanagers").find("text/notes"), std::string::npos)
        << "the resource path is stored lower-cased";
}

TEST_F(TextAssetBuild, SourcesThatAreNotRegularFilesUnderTheCapAndBadKeysAreRefusedAtTheirLine)
{
    // Opening a FIFO for reading waits for a writer, and /dev/zero below has no end, so the tool
    // has to refuse both by their kind rather than by reading them.
    ASSERT_EQ(mkfifo((m_Folder + "/fifo").c_str(), 0600), 0);
    ASSERT_TRUE(std::ofstream(m_Folder + "/large.bin").good());
    // truncate needs a file that exists, hence the empty one made first. 64 << 20 is 67108864
    // bytes, the cap, and this file is one byte longer.
    ASSERT_EQ(truncate((m_Folder + "/large.bin").c_str(), (64ll << 20) + 1), 0);
    ASSERT_TRUE(std::ofstream(m_Folder + "/cap.bin").good());
    ASSERT_EQ(truncate((m_Folder + "/cap.bin").c_str(), 64ll << 20), 0);
    const struct
    {
        std::string text;
        std::string error; // after "<manifest>:"
    } cases[] = {
        {kScene + TextAsset("fifo"),
         "5: textAssets[0].source: cannot read " + m_Folder + "/fifo: a FIFO, not a file"},
        {kScene + TextAsset("/dev/zero"),
         "5: textAssets[0].source: cannot read /dev/zero: a device, not a file"},
        {kScene + TextAsset("."),
         "5: textAssets[0].source: cannot read " + m_Folder + ": a directory, not a file"},
        {kScene + TextAsset("large.bin"),
         "5: textAssets[0].source: cannot read " + m_Folder + "/large.bin: larger than 67108864 bytes"},
        {kScene + TextAsset("none.bin"),
         "5: textAssets[0].source: cannot read " + m_Folder + "/none.bin: no such file"},
        {kScene + TextAsset("notes.bin") + "encoding = \"utf8\"\n", "6: textAssets[0].encoding: unknown key"},
        {kScene + "[[textAssets]]\nname = \"Notes\"\n", "3: textAssets[0].source: "},
        {kScene + TextAsset("notes.bin") + "[[assets]]\nname = \"Notes\"\nprefab = {}\n",
         "7: assets[0].name: asset \"Notes\" is listed twice (first at line 4)"},
        {kScene + TextAsset("notes.bin") + "[[resources]]\npath = \"Text/Notes\"\nasset = \"Nites\"\n",
         "8: resources[0].asset: no asset \"Nites\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string err;
        EXPECT_EQ(Build(c.text, m_Folder + "/Bad", err), 1);
        // rfind from position 0 can match only at the start, so this is a prefix test. A case may
        // give just the beginning of its message, as the one without a source does.
        EXPECT_EQ(err.rfind(Manifest() + ":" + c.error, 0), 0u) << err;
        // The cases share this output path, so a folder left by one would also fail those after
        // it.
        EXPECT_NE(access((m_Folder + "/Bad").c_str(), F_OK), 0) << "nothing is written for a refused source";
    }
    // Exactly at the cap is taken.
    std::string err;
    EXPECT_EQ(Build(kScene + TextAsset("cap.bin"), m_Folder + "/Cap", err), 0) << err;
}
} // namespace
