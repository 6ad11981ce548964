#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"

#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using TextRenderingPrivate::Font;

// Builds manifests with fonts in a folder of its own; the engine's classes are
// registered so that built bundles can be loaded in this process.
class FontBuild : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        char pattern[] = "/tmp/orvel-fonts-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        std::system(
            ("cp /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf '" + m_Folder + "/bold.ttf'").c_str());
        // An 8 x 8 white PNG for the static font's texture.
        std::system(
            ("cp '" ORVEL_TESTS_SOURCE_DIR "/../Samples/Sprites/white.png' '" + m_Folder + "/'").c_str());
    }
    void TearDown() override
    {
        SettingsTest::TearDown();
        EXPECT_EQ(std::system(("rm -rf '" + m_Folder + "'").c_str()), 0);
    }
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The builder's exit status; its standard error in err.
    int Build(const std::string& text, std::string& err, bool check = false)
    {
        std::ofstream(m_Folder + "/fonts.toml") << text;
        const std::string command = std::string("'") + ORVEL_BUILD_TOOL + "' '" + m_Folder +
                                    "/fonts.toml' '" + m_Folder + "/Bundle'" + (check ? " --check" : "") +
                                    " >/dev/null 2>'" + m_Folder + "/err.txt'";
        const int status = std::system(command.c_str());
        err = ReadAll(m_Folder + "/err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Dump(const char* file)
    {
        const std::string listing = m_Folder + "/dump.txt";
        EXPECT_EQ(std::system(("'" ORVEL_DATA_TOOL "' dump '" + m_Folder + "/Bundle/Data/" + file + "' >'" +
                               listing + "' 2>&1")
                                  .c_str()),
                  0);
        return ReadAll(listing);
    }
    // The listing of the first object of class 128 named name, up to the next object.
    static std::string FontListing(const std::string& dump, const std::string& name)
    {
        const size_t at = dump.find("m_Name (string) = \"" + name + "\"\n  m_AsciiStartOffset");
        if (at == std::string::npos)
            return "";
        const size_t start = dump.rfind("Object ", at);
        return dump.substr(start, dump.find("\nObject ", at) - start);
    }

    std::string m_Folder;
};

const std::string kFonts = R"([[scenes]]
path = "Assets/A.scene"

[[textures]]
name = "White"
source = "white.png"

[[fonts]]
name = "Title"
source = "bold.ttf"
names = ["Title Face"]
fallbacks = ["Small"]
renderingMode = 2

[[fonts]]
name = "Small"
texture = "White"
characters = [
  { index = 65, uv = [0.0, 0.5, 0.5, 0.5], vert = [0, 0, 4, -4], advance = 5 },
  { index = 66, uv = [0.5, 0.5, 0.5, 0.5], vert = [0, 0, 4, -4], advance = 5, flipped = true },
  { index = 67, uv = [0.0, 0.0, 0.5, 0.5], vert = [0, 0, 4, -4], advance = 5 },
]
)";

TEST_F(FontBuild, DynamicAndStaticFontsBuildAndCheckIdentical)
{
    std::string err;
    ASSERT_EQ(Build(kFonts, err), 0) << err;
    EXPECT_EQ(Build(kFonts, err, true), 0) << err;
    const std::string dump = Dump("sharedassets0.assets");
    const std::string title = FontListing(dump, "Title");
    const std::string small = FontListing(dump, "Small");
    ASSERT_FALSE(title.empty()) << dump;
    ASSERT_FALSE(small.empty()) << dump;
    EXPECT_NE(title.find("m_FontSize (float) = 16\n"), std::string::npos) << title;
    EXPECT_NE(title.find("m_ConvertCase (int) = -2\n"), std::string::npos);
    EXPECT_NE(title.find("m_CharacterRects (vector) [0]\n"), std::string::npos);
    EXPECT_NE(title.find("m_FontRenderingMode (int) = 2"), std::string::npos);
    EXPECT_NE(title.find("data (string) = \"Title Face\""), std::string::npos);
    EXPECT_NE(title.find("m_FallbackFonts (vector) [1]"), std::string::npos);
    // 12 for the name "Small" (4 + 5 + 3), 136 for three records (4 + 3 x 44), 84 for the rest.
    EXPECT_NE(small.find("Font, 232 bytes"), std::string::npos) << small.substr(0, 80);
    EXPECT_NE(small.find("m_CharacterRects (vector) [3]\n"), std::string::npos);
    EXPECT_NE(small.find("flipped (bool) = true"), std::string::npos);
    // The dynamic font's texture and material.
    EXPECT_NE(dump.find("m_Name (string) = \"Title\"\n  m_Width (int) = 256\n  m_Height (int) = 256\n  "
                        "m_CompleteImageSize (int) = 65536\n  m_TextureFormat (int) = 1\n"),
              std::string::npos);
}

// The least dynamic entry, as the manifest reference shows it: without names the font searches its file's
// family, where the player would otherwise log that it has no names and search "Arial".
TEST_F(FontBuild, ADynamicFontWithoutNamesTakesItsFilesFamily)
{
    std::string err;
    ASSERT_EQ(Build("[[scenes]]\npath = \"Assets/A.scene\"\n[[fonts]]\nname = \"Title\"\nsource = "
                    "\"bold.ttf\"\nsize = 24\n",
                    err),
              0)
        << err;
    const std::string title = FontListing(Dump("sharedassets0.assets"), "Title");
    ASSERT_FALSE(title.empty());
    EXPECT_NE(title.find("m_FontNames (vector) [1]\n"), std::string::npos) << title;
    EXPECT_NE(title.find("data (string) = \"DejaVu Sans\""), std::string::npos) << title;
}

TEST_F(FontBuild, BadFontTablesAreRefusedAtTheirLine)
{
    const struct
    {
        const char* entry;
        const char* where; // after "<manifest>:"
    } cases[] = {
        {"name = \"F\"\nsource = \"bold.ttf\"\ncolour = 1\n", "9: fonts[0].colour: unknown key"},
        {"name = \"F\"\nsource = \"bold.ttf\"\nrenderingMode = 4\n",
         "9: fonts[0].renderingMode: expected an integer"},
        {"name = \"F\"\n", "6: fonts[0]: give a font file"},
        {"name = \"F\"\nsource = \"bold.ttf\"\nfallbacks = [\"Nobody\"]\n",
         "9: fonts[0].fallbacks[0]: no font"},
        {"name = \"F\"\ntexture = \"White\"\ncharacters = [{ index = 1, uv = [0, 0, 1], vert = [0, 0, 1, 1], "
         "advance = 1 }]\n",
         "9: fonts[0].characters[0].uv: expected [x, y, width, height]"},
        {"name = \"F\"\nsource = \"missing.ttf\"\n", "8: fonts[0].source: cannot read"},
        {"name = \"F\"\nsource = \"white.png\"\n", "8: fonts[0].source: not a font file"},
        {"name = \"F\"\nsource = \"bold.ttf\"\ntracking = nan\n",
         "9: fonts[0].tracking: expected a finite number\n"},
        {"name = \"F\"\nsource = \"bold.ttf\"\nlineSpacing = -inf\n",
         "9: fonts[0].lineSpacing: expected a finite number\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        std::string err;
        const std::string manifest = "[[scenes]]\npath = \"Assets/A.scene\"\n[[textures]]\nname = \"White\"\n"
                                     "source = \"white.png\"\n[[fonts]]\n" +
                                     std::string(c.entry);
        EXPECT_EQ(Build(manifest, err), 1);
        EXPECT_EQ(err.rfind(m_Folder + "/fonts.toml:" + c.where, 0), 0u) << err;
    }
}

// What no font file FreeType opens is refused at the source, at once and saying why: nothing blocks on a
// FIFO, reads /dev/zero or a hole past the cap, or stores bytes the player could not load.
TEST_F(FontBuild, SourcesThatAreNoFontFileAreRefusedAtOnceSayingWhy)
{
    ASSERT_EQ(mkfifo((m_Folder + "/fifo").c_str(), 0600), 0); // nothing writes to it
    std::ofstream(m_Folder + "/huge.ttf").close();
    ASSERT_EQ(truncate((m_Folder + "/huge.ttf").c_str(), 3ll << 30), 0);
    std::ofstream(m_Folder + "/twelve.ttf", std::ios::binary)
        << std::string("\0\1\0\0\0\x0c\0\x80\0\3\0\x40", 12);
    const std::string bold = ReadAll(m_Folder + "/bold.ttf");
    std::ofstream(m_Folder + "/half.ttf", std::ios::binary) << bold.substr(0, bold.size() / 2);
    const std::string source = "8: fonts[0].source: ";
    const struct
    {
        std::string file;
        std::string error; // after "<manifest>:"
    } cases[] = {
        {"fifo", source + "cannot read " + m_Folder + "/fifo: a FIFO, not a file\n"},
        {"/dev/zero", source + "cannot read /dev/zero: a device, not a file\n"},
        {".", source + "cannot read " + m_Folder + ": a directory, not a file\n"},
        {"huge.ttf", source + "cannot read " + m_Folder + "/huge.ttf: larger than 1073741824 bytes\n"},
        {"twelve.ttf", source + "not a font file FreeType can open: invalid stream operation\n"},
        {"half.ttf", source + "not a font file FreeType can open: unknown file format\n"},
        // Refused whether or not the entry names its faces.
        {"white.png", source + "not a font file FreeType can open: invalid stream operation\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::string err;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Build("[[scenes]]\npath = \"Assets/A.scene\"\n[[textures]]\nname = \"White\"\n"
                        "source = \"white.png\"\n[[fonts]]\nname = \"F\"\nsource = \"" +
                            c.file + "\"\nnames = [\"F\"]\n",
                        err),
                  1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(err, m_Folder + "/fonts.toml:" + c.error);
    }
}

// The built-in font comes from the compiled-in DejaVu Sans: loaded, it names its face's family first.
TEST_F(FontBuild, TheBuiltinFontLoadsWithItsFamilyBeforeArial)
{
    std::string err;
    ASSERT_EQ(Build("[[scenes]]\npath = \"Assets/A.scene\"\n", err), 0) << err;
    const std::string dump = Dump("orvel default resources");
    const size_t shader = dump.find("m_Name (string) = \"GUI/Text Shader\"");
    EXPECT_NE(shader, std::string::npos);
    EXPECT_EQ(dump.rfind("Object 10101:", shader), dump.rfind("Object ", shader)) << "Font.shader is 10101";
    EXPECT_NE(dump.find("Object 10102: class 128"), std::string::npos);
    EXPECT_NE(dump.find("Object 10103: class 28"), std::string::npos);
    EXPECT_NE(dump.find("Object 10100: class 21"), std::string::npos);
    TextRenderingPrivate::InitializeFontClass();
    InitializeFileSystem();
    InitializeManagerTableClassIDs();
    ASSERT_TRUE(CreateAsyncReadManager());
    SetCurrentDirectory((m_Folder + "/Bundle/Data").c_str());
    CreatePersistentManager();
    RegisterBuiltinResourceFiles((m_Folder + "/Bundle").c_str());
    BuiltinResourceManager builtins;
    builtins.RegisterResources();
    auto* font = static_cast<Font*>(builtins.GetResource(Font::kClassID, "Arial.ttf"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->m_FontNames, (std::vector<String>{String("DejaVu Sans"), String("Arial")}));
    EXPECT_EQ(font->m_FontSize, 16);
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_GT(font->m_Ascent, 0.0f) << "metrics from the face";
    // Its material and texture are the built-in ones (the material's shader is checked by the dump).
    EXPECT_EQ(font->m_DefaultMaterial.GetInstanceID(),
              builtins.GetResourceInstanceID(Orvel::Material::kClassID, "Arial.ttf"));
    EXPECT_EQ(font->m_Texture.GetInstanceID(),
              builtins.GetResourceInstanceID(Texture2D::kClassID, "Arial.ttf"));

    DeleteEveryObject();
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    ResetCurrentDirectory();
}
} // namespace
