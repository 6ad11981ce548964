/*
 * Drives the orvel-build tool end to end. A test writes a TOML manifest into a temporary folder,
 * runs the tool through the shell and judges its exit status, its output and the files it left.
 * Good manifests often go on to --check, to the data tool's dump and to a headless run of the
 * player; bad ones mostly go through ExpectRefused, which pins the line and key of the error. One
 * fixture loads a built sample inside the test process instead. Expected line numbers are counted
 * over joined text pieces, so a line added to a shared snippet shifts them.
 */
#include "../../Runtime/Graphics/Image/ImageFileTestSupport.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/Services/UserDefaults.h"
#include "Platform/SoundKitLinux/SoundBank.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/DeviceSupport/SharedTextureData.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Tests/Runtime/Shaders/Vesperine/ShaderDeviceTestSupport.h"
#include "Tools/OrvelBuild/BuiltinGameSkin.h"
#include "Tools/OrvelBuild/SoftSpotCookie.h"
#include "Tools/OrvelBuild/TextureCompression.h"

#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace
{
// What one run of the tool left behind. The status is the exit code, or -1 when the shell itself
// did not exit normally, and the two texts are the captured standard output and standard error.
struct ToolResult
{
    int status;
    std::string out;
    std::string err;
};

// A manifest that must be refused. The expected text is compared as a prefix of the error line, so
// a case can stop before wording it does not care about, as "1: (syntax): " does, or end in a
// newline to pin the whole line.
struct BadManifest
{
    std::string text;
    std::string where; // the error's line after "<manifest>:"
};

// Gives a test its own temporary folder, which holds the manifest, the bundles, the captured
// output and the player's logs. The helpers use fixed file names in it, so a later run replaces
// what an earlier one captured.
class OrvelBuildTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/orvel-build-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    // Paths are put in single quotes for the shell here and in the other commands. That works as
    // long as no folder or file name holds a single quote itself.
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + m_Folder + "'").c_str()), 0); }

    // Reads a whole file, binary ones included. A file that cannot be opened reads as an empty
    // string, so a test that only looks for the absence of some text should also check that the
    // file was really written.
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The tool run by the shell after `before` (shell commands ending in "; ").
    ToolResult Run(const std::string& manifest, const std::string& bundle, bool check = false,
                   const std::string& before = "") const
    {
        // The two names are the same for each run, which is why the contents are read into the
        // result before returning: the next run overwrites them.
        const std::string out = m_Folder + "/out.txt", err = m_Folder + "/err.txt";
        // The script library folder is passed each time, so a manifest can list an assembly by
        // name without giving a path. The text in front runs in the same shell and can set limits
        // that the tool inherits.
        const std::string command = before + "'" + ORVEL_BUILD_TOOL + "' '" + manifest + "' '" + bundle +
                                    "' --assembly-dir '" + ORVEL_SCRIPT_LIBRARY_DIR + "'" +
                                    (check ? " --check" : "") + " >'" + out + "' 2>'" + err + "'";
        // std::system returns a wait status, not an exit code, so it has to be taken apart with
        // the wait macros.
        const int status = std::system(command.c_str());
        // The value -1 matches none of the statuses the tests expect, so a shell that was killed
        // shows up as a failure.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    }
    // The data tool's listing of a serialized file of the bundle's Data folder.
    std::string Dump(const std::string& bundle, const std::string& file) const
    {
        // Standard error goes into the same listing, so a search for a word such as "damaged" also
        // sees what the data tool complained about.
        const std::string listing = m_Folder + "/dump.txt";
        // A failed dump is recorded with EXPECT because the fatal ASSERT macros can stand only in
        // functions that return void. The caller then searches whatever text was written.
        EXPECT_EQ(std::system(("'" + std::string(ORVEL_DATA_TOOL) + "' dump '" + bundle + "/Data/" + file +
                               "' >'" + listing + "' 2>&1")
                                  .c_str()),
                  0);
        return ReadAll(listing);
    }
    // Writes the text to the one manifest.toml of the folder and returns its path. A second call
    // replaces the first text under the same path, so a test that needs two manifests side by side
    // has to write the other one itself.
    std::string WriteManifest(const std::string& text) const
    {
        const std::string path = m_Folder + "/manifest.toml";
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // the tool opens the file.
        std::ofstream(path) << text;
        return path;
    }

    // Builds the manifest into bundle, checks it clean and plays it headless for that many
    // frames without a logged error or an object left.
    void ExpectBuildsChecksAndPlaysClean(const std::string& manifest, const std::string& bundle,
                                         int frames) const
    {
        // A fatal failure in here ends this helper but not the test that called it. Statements
        // after the call still run and may then fail on files that were not made.
        const ToolResult built = Run(manifest, bundle);
        ASSERT_EQ(built.status, 0) << built.err;
        // The check runs on the same manifest and the same folder, so it compares the fresh bundle
        // with what the manifest makes a second time.
        const ToolResult checked = Run(manifest, bundle, true);
        EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
        // The log stays in the folder after the helper returns. Tests read it to find the lines
        // their scripts wrote, and a second call replaces it.
        const std::string log = m_Folder + "/player.log";
        // The player's summary goes to play.txt and its log to a file of its own, so the two can
        // be searched apart.
        const std::string play = std::string("'") + ORVEL_PLAYER_TOOL + "' '" + bundle +
                                 "' --headless --frames " + std::to_string(frames) +
                                 " --deterministic --log '" + log + "' >'" + m_Folder + "/play.txt'";
        ASSERT_EQ(std::system(play.c_str()), 0);
        const std::string summary = ReadAll(m_Folder + "/play.txt");
        // The exit status alone does not cover logged errors, so the summary's own count is
        // searched for; the log is printed with it on failure.
        EXPECT_NE(summary.find("log errors: 0"), std::string::npos) << summary << ReadAll(log);
        EXPECT_NE(summary.find("objects left: 0"), std::string::npos) << summary;
    }

    // The Lit sample's shader and quad beside the manifest.
    bool CopyLitAssets() const
    {
        // The source folder is a macro that expands to a string literal, since it is joined to its
        // neighbours by placing them side by side. A failed copy returns false at once, and
        // callers stop the test on it.
        for (const char* file : {"/Lit.shader", "/lit-quad.gltf"})
            if (std::system(
                    ("cp '" ORVEL_LIT_ASSETS "'" + std::string(file) + " '" + m_Folder + "/'").c_str()) != 0)
                return false;
        return true;
    }

    // Each manifest is refused with exactly one error line, and nothing is written.
    void ExpectRefused(std::span<const BadManifest> cases) const
    {
        for (const BadManifest& c : cases)
        {
            // The trace is cut to 200 characters because some manifests here are thousands of
            // brackets or table names long.
            SCOPED_TRACE(c.text.substr(0, 200));
            const std::string manifest = WriteManifest(c.text);
            // The cases share one output folder name. That works because a refused manifest must
            // not create it, which the access check at the end of the round confirms.
            const ToolResult result = Run(manifest, m_Folder + "/Bad");
            EXPECT_EQ(result.status, 1);
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. A case with "3: player.bogus" has to begin the output as "<manifest>:3:
            // player.bogus".
            EXPECT_EQ(result.err.rfind(manifest + ":" + c.where, 0), 0u) << result.err;
            // One newline means one message. A second error or a warning printed beside the first
            // would raise the count to 2.
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            // access returns a nonzero value when the path does not exist, which is the wanted
            // result here.
            EXPECT_NE(access((m_Folder + "/Bad").c_str(), F_OK), 0)
                << "nothing is written for a bad manifest";
        }
    }

    std::string m_Folder;
};

TEST_F(OrvelBuildTest, SampleBuildsAndChecksClean)
{
    const std::string bundle = m_Folder + "/Sample";
    const ToolResult built = Run(ORVEL_SAMPLE_MANIFEST, bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    // The sample has two scenes, so there are two level files and two shared asset files with the
    // same numbers. The managers and the default resources come once for the whole bundle.
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", "level0", "level1",
                             "sharedassets0.assets", "sharedassets1.assets", "orvel default resources"})
        EXPECT_EQ(access((bundle + "/Data/" + name).c_str(), R_OK), 0) << name;
    // The library is expected in the bundle unchanged, byte for byte, under the name it has in the
    // library folder.
    EXPECT_EQ(ReadAll(bundle + "/Data/Managed/Assembly-CSharp.so"),
              ReadAll(std::string(ORVEL_SCRIPT_LIBRARY_DIR) + "/Assembly-CSharp.so"));
    // The player checks the libraries against the digests; sha256sum reads the same list.
    const std::string digests =
        "cd '" + bundle + "/Data/Managed' && sha256sum --check --strict --quiet Libraries.sha256";
    // The list is checked from inside the Managed folder, as sha256sum looks up listed names from
    // the current folder. With --strict a badly formed line fails as well as a wrong digest.
    EXPECT_EQ(std::system(digests.c_str()), 0) << digests;
    // The text is compared whole, so a key the sample does not set, such as one for the status
    // bar, must not appear here at all.
    EXPECT_EQ(ReadAll(bundle + "/Info.txt"),
              "# Written by orvel-build\nCFBundleIdentifier = com.orvel.sample\n"
              "CFBundleShortVersionString = 1.2\nCFBundleVersion = 7\n");
    const ToolResult checked = Run(ORVEL_SAMPLE_MANIFEST, bundle, true);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_NE(checked.out.find("orvel-build: " + bundle + " matches the manifest\n"), std::string::npos);
}

TEST_F(OrvelBuildTest, ACleanBuildAndCheckOfTheBasicsSampleLogNothingButTheirResult)
{
    // Every script of the sample has its class here, as have the default resources' scripts.
    const std::string bundle = m_Folder + "/Basics";
    const ToolResult built = Run(ORVEL_BASICS_MANIFEST, bundle);
    EXPECT_EQ(built.status, 0);
    // Output is compared whole rather than searched, so one stray log line from the engine code
    // inside the tool would fail the test.
    EXPECT_EQ(built.out, "orvel-build: wrote " + bundle + "\n");
    EXPECT_EQ(built.err, "");
    const ToolResult checked = Run(ORVEL_BASICS_MANIFEST, bundle, true);
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.out, "orvel-build: " + bundle + " matches the manifest\n");
    EXPECT_EQ(checked.err, "");
}

TEST_F(OrvelBuildTest, ArchivedBundleHoldsEveryFileAndChecksClean)
{
    // The archive key replaces the loose data files by a single data.orvel3d. Both halves are
    // looked at below: the archive is there and level0 does not lie beside it.
    const std::string manifest =
        WriteManifest("[bundle]\narchive = true\n[[scenes]]\npath = \"Assets/A.scene\"\n");
    const std::string bundle = m_Folder + "/Packed";
    ASSERT_EQ(Run(manifest, bundle).status, 0);
    EXPECT_EQ(access((bundle + "/Data/data.orvel3d").c_str(), R_OK), 0);
    EXPECT_NE(access((bundle + "/Data/level0").c_str(), F_OK), 0) << "no loose copies";
    const ToolResult checked = Run(manifest, bundle, true);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

TEST_F(OrvelBuildTest, CheckNamesTheFieldThatDiffers)
{
    const std::string scenes = "[[scenes]]\npath = \"Assets/A.scene\"\n";
    const std::string bundle = m_Folder + "/Bundle";
    // Both manifests use the same path, so the second text replaces the first while the bundle
    // still holds the value Old. Old and New have the same length, so the two objects differ in
    // their bytes and not in their size.
    ASSERT_EQ(Run(WriteManifest("[player]\ncompanyName = \"Old\"\n" + scenes), bundle).status, 0);
    const ToolResult checked = Run(WriteManifest("[player]\ncompanyName = \"New\"\n" + scenes), bundle, true);
    EXPECT_EQ(checked.status, 1);
    // The message has to lead from the file to the object and on to the byte, and then name the
    // field that byte belongs to.
    EXPECT_NE(checked.out.find("globalgamemanagers: object 1 (PlayerSettings) differs at byte"),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("field companyName"), std::string::npos) << checked.out;
}

const std::string kScene = "[[scenes]]\npath = \"Assets/A.scene\"\n";
const std::string kScript =
    "[[assemblies]]\nname = \"Game.dll\"\n[[scripts]]\nclass = \"Spinner\"\nnamespace = "
    "\"Basics\"\nassembly = \"Game.dll\"\n";
// Three lines that list one prefab asset, whose asset name and root object name are both Coin.
const std::string kCoin = "[[assets]]\nname = \"Coin\"\nprefab = { name = \"Coin\" }\n";

// LoaderHeir.dll's class derives from one of LoaderBase.dll and calls nothing of it. Listed first, it is
// still loaded after its base: its component takes the field of its class and runs.
TEST_F(OrvelBuildTest, AScriptLibraryLoadsAfterTheOneItBuildsOnWhereverTheListPutsIt)
{
    // The heir is listed before its base on purpose. Loading strictly in the listed order would
    // meet LoaderHeir.dll before the library it is linked against.
    const std::string manifest = WriteManifest(
        "[[assemblies]]\nname = \"LoaderHeir.dll\"\n[[assemblies]]\nname = \"LoaderBase.dll\"\n"
        "[[scripts]]\nclass = \"Heir\"\nnamespace = \"LoaderTests\"\nassembly = \"LoaderHeir.dll\"\n" +
        kScene +
        "[[scenes.objects]]\nname = \"Heir\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
        "\"LoaderTests.Heir\", fields = { level = 3 } }]\n");
    ExpectBuildsChecksAndPlaysClean(manifest, m_Folder + "/Heir", 2);
    // The helper left the player's log behind. The line shows two things at once: the script ran,
    // and its field held the 3 that the manifest gave.
    EXPECT_NE(ReadAll(m_Folder + "/player.log").find("heir level 3"), std::string::npos);
}

// A graphic of the engine UI module requires a RectTransform and a CanvasRenderer: an object that lists
// neither gets both, as AddComponent gives them, and one listing the renderer keeps its one.
TEST_F(OrvelBuildTest, RequiredComponentsAManifestOmitsAreAdded)
{
    // The object Bare lists just the script, while Listed puts a CanvasRenderer in front of it.
    // Neither child has a rect key, so their RectTransforms can come only from what the script
    // class requires.
    const std::string manifest = WriteManifest(
        "[[assemblies]]\nname = \"OrvelEngine.UI.dll\"\n[[assemblies]]\nname = \"EngineUISample.dll\"\n"
        "[[scripts]]\nclass = \"ColourQuad\"\nnamespace = \"UISample\"\nassembly = \"EngineUISample.dll\"\n" +
        kScene +
        "[[scenes.objects]]\nname = \"Canvas\"\nrect = {}\ncomponents = [{ type = \"Canvas\" }]\n"
        "children = [{ name = \"Bare\", components = [{ type = \"MonoBehaviour\", script = "
        "\"UISample.ColourQuad\" }] }, "
        "{ name = \"Listed\", components = [{ type = \"CanvasRenderer\" }, { type = \"MonoBehaviour\", "
        "script = "
        "\"UISample.ColourQuad\" }] }]\n");
    ExpectBuildsChecksAndPlaysClean(manifest, m_Folder + "/Required", 3);
    const std::string scene = Dump(m_Folder + "/Required", "level0");
    // Counts objects by the listing's form of a class name, a space before it and a comma after
    // it. Without that frame, a search for Transform would also hit inside RectTransform.
    const auto objectsOfClass = [&](const std::string& name)
    {
        size_t count = 0;
        for (size_t at = scene.find(" " + name + ","); at != std::string::npos;
             at = scene.find(" " + name + ",", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(objectsOfClass("RectTransform"), 3u) << "the canvas's and both graphics'\n" << scene;
    // One renderer was added to Bare and one was listed for Listed. If the builder added a second
    // one to Listed, the count would be 3.
    EXPECT_EQ(objectsOfClass("CanvasRenderer"), 2u) << scene;
}

// A data asset, its fields inline or in a file of their own, named by a component's field and a
// resource; the player loads it with the scene and the component reads it.
TEST_F(OrvelBuildTest, AScriptableObjectIsWrittenFromItsFieldsAndReadByTheScriptNamingIt)
{
    // Twelve lines: two assemblies of two lines each and two scripts of four. The expected error
    // lines further down are computed from the newline count of this text rather than written as
    // fixed numbers.
    const std::string heir =
        "[[assemblies]]\nname = \"LoaderHeir.dll\"\n[[assemblies]]\nname = \"LoaderBase.dll\"\n"
        "[[scripts]]\nclass = \"Heir\"\nnamespace = \"LoaderTests\"\nassembly = \"LoaderHeir.dll\"\n"
        "[[scripts]]\nclass = \"Ladder\"\nnamespace = \"LoaderTests\"\nassembly = "
        "\"LoaderHeir.dll\"\n";
    // The component's field names the data asset Rungs, which the case adds to the manifest in
    // front of this scene text.
    const std::string scene =
        kScene + "[[scenes.objects]]\nname = \"Heir\"\ncomponents = [{ type = \"MonoBehaviour\", "
                 "script = \"LoaderTests.Heir\", fields = { ladder = \"Rungs\" } }]\n";
    // The same asset is also listed as a resource, so it is reached in two ways: by the
    // component's field and under a resource path.
    const std::string resource = "[[resources]]\npath = \"Data/Rungs\"\nasset = \"Rungs\"\n";
    // The file lies beside the manifest, which names it as just "rungs.toml". It holds bare keys
    // without a table header, because the whole file is the fields of one object.
    std::ofstream(m_Folder + "/rungs.toml")
        << "# the ladder's own file\ntitle = \"From a file\"\nsteps = [4, 5]\n";
    // One way of giving the asset its fields, with the line the component logs after reading them.
    // The last case gives no fields at all and expects an empty title and no steps.
    struct Case
    {
        const char* what;
        std::string asset;
        const char* logged;
    };
    const Case cases[] = {
        {"inline",
         "[[scriptableObjects]]\nname = \"Rungs\"\nscript = \"LoaderTests.Ladder\"\nfields = { title = "
         "\"Up\", "
         "steps = [1, 2, 3] }\n",
         "ladder Up: 1 2 3"},
        {"from a file",
         "[[scriptableObjects]]\nname = \"Rungs\"\nscript = \"LoaderTests.Ladder\"\nsource = "
         "\"rungs.toml\"\n",
         "ladder From a file: 4 5"},
        {"defaults", "[[scriptableObjects]]\nname = \"Rungs\"\nscript = \"LoaderTests.Ladder\"\n",
         "ladder :"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string manifest = WriteManifest(heir + c.asset + resource + scene);
        ExpectBuildsChecksAndPlaysClean(manifest, m_Folder + "/Ladder", 2);
        EXPECT_NE(ReadAll(m_Folder + "/player.log").find(c.logged), std::string::npos)
            << ReadAll(m_Folder + "/player.log");
        // The three cases share the folder name, so the bundle is removed to let the next case
        // start from nothing.
        ASSERT_EQ(std::system(("rm -rf '" + m_Folder + "/Ladder'").c_str()), 0);
    }

    // Errors name the line of the manifest or of the fields' own file.
    std::ofstream(m_Folder + "/bad-rungs.toml") << "title = \"x\"\n\nrungs = 3\n";
    const std::string rungs = "[[scriptableObjects]]\nname = \"Rungs\"\nscript = \"LoaderTests.";
    // The block opens on the line after the 12 of the shared text, so its header is 13, its name
    // 14 and its script 15. Keys added after the script fall on 16 and 17, hence the 4 and 5 added
    // in the cases.
    const std::string manifestLine = std::to_string(std::count(heir.begin(), heir.end(), '\n') + 3) + ": ";
    const BadManifest bad[] = {
        {heir + rungs + "Heir\"\n" + scene, manifestLine + "scriptableObjects[0].script: the class of script "
                                                           "\"LoaderTests.Heir\" is not a ScriptableObject"},
        {heir + rungs + "Rung\"\n" + scene,
         manifestLine + "scriptableObjects[0].script: no script \"LoaderTests.Rung\""},
        {heir + rungs + "Ladder\"\nsource = \"none.toml\"\n" + scene,
         std::to_string(std::count(heir.begin(), heir.end(), '\n') + 4) +
             ": scriptableObjects[0].source: cannot read"},
        {heir + rungs + "Ladder\"\nsource = \"rungs.toml\"\nfields = {}\n" + scene,
         std::to_string(std::count(heir.begin(), heir.end(), '\n') + 5) +
             ": scriptableObjects[0].fields: give the fields inline or in source, not both"},
        {heir + rungs + "Ladder\"\nprefab = {}\n" + scene,
         std::to_string(std::count(heir.begin(), heir.end(), '\n') + 4) +
             ": scriptableObjects[0].prefab: unknown key"},
    };
    ExpectRefused(bad);
    // This case stays out of ExpectRefused because its error does not begin with the manifest's
    // path: it names the separate fields file and the line in it, followed by the key path the
    // fields would have in the manifest.
    const std::string manifest =
        WriteManifest(heir + rungs + "Ladder\"\nsource = \"bad-rungs.toml\"\n" + scene);
    const ToolResult refused = Run(manifest, m_Folder + "/Bad");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.rfind(m_Folder + "/bad-rungs.toml:3: scriptableObjects[0].fields.rungs:", 0), 0u)
        << refused.err;
}

// The 2D settings from their own table, the bodies and colliders through their fields; the
// player runs the world with them.
TEST_F(OrvelBuildTest, The2DSettingsBodiesAndCollidersAreWrittenAndPlay)
{
    // One number per layer, 32 in all, each a mask of 32 bits. Row 3 gets 7, the three lowest
    // bits, and the other rows 4294967295, which is all bits set.
    std::string matrix = "m_LayerCollisionMatrix = [";
    for (int row = 0; row < 32; ++row)
        matrix += (row == 0 ? "" : ", ") + std::to_string(row == 3 ? 7 : 4294967295u);
    const std::string manifest = WriteManifest(
        "[physics2d]\nm_Gravity = { x = 0.5, y = -4.0 }\nm_VelocityIterations = 6\n" + matrix + "]\n" +
        kScene +
        "[[scenes.objects]]\nname = \"Ground\"\ncomponents = [{ type = \"BoxCollider2D\", fields = { m_Size "
        "= "
        "{ x = 20.0, y = 1.0 } } }]\n[[scenes.objects]]\nname = \"Crate\"\nposition = [0.0, 3.0, 0.0]\n"
        "components = [{ type = \"Rigidbody2D\", fields = { m_Mass = 2.0 } }, { type = \"BoxCollider2D\" "
        "}]\n");
    // The crate starts 3 units up with gravity pulling down at 4, so over these 60 frames the
    // player has a moving body and two colliders to step.
    ExpectBuildsChecksAndPlaysClean(manifest, m_Folder + "/Bundle", 60);
    const std::string managers = Dump(m_Folder + "/Bundle", "globalgamemanagers");
    EXPECT_NE(managers.find("Physics2DSettings"), std::string::npos) << managers;
    // The value 6 can come only from the [physics2d] table, so finding it shows that the table
    // reached the stored settings object.
    EXPECT_NE(managers.find("m_VelocityIterations (int) = 6"), std::string::npos) << managers;
}

// Network instantiation finds its prefabs by GUID: the builder stores each listed asset under its four words.
TEST_F(OrvelBuildTest, TheNetworkPrefabsAreStoredUnderTheirGuids)
{
    // The GUID is 32 hexadecimal digits that split into four words of eight: 00000001, 00000002,
    // 00000003 and 000000a0.
    const std::string manifest = WriteManifest(
        "[network]\nm_Sendrate = 20.0\nprefabs = [{ guid = \"000000010000000200000003000000a0\", "
        "prefab = \"Coin\" }]\n" +
        kCoin + kScene);
    ExpectBuildsChecksAndPlaysClean(manifest, m_Folder + "/Bundle", 10);
    const std::string managers = Dump(m_Folder + "/Bundle", "globalgamemanagers");
    EXPECT_NE(managers.find("m_Sendrate (float) = 20"), std::string::npos) << managers;
    // The last word, a0 in hexadecimal, is 160 in the listing. A word stored with its digits or
    // bytes swapped would give a different number.
    for (const char* word :
         {"data[0] (unsigned int) = 1", "data[2] (unsigned int) = 3", "data[3] (unsigned int) = 160"})
        EXPECT_NE(managers.find(word), std::string::npos) << word << "\n" << managers;
}

// A rect makes the transform a rect transform; the canvas classes go through their stored fields.
TEST_F(OrvelBuildTest, RectTransformsAndCanvasClassesAreWrittenAndPlay)
{
    // The child Image has a pivot, position and size but no anchors, so its stored transform mixes
    // given values with defaults.
    const std::string manifest = WriteManifest(
        kScene +
        "[[scenes.objects]]\nname = \"Front\"\nrect = { anchorMin = [0.0, 0.0], anchorMax = [0.0, 0.0] }\n"
        "components = [{ type = \"Canvas\", fields = { m_RenderMode = 0, m_SortingOrder = 5 } }, "
        "{ type = \"CanvasGroup\", fields = { m_Alpha = 0.5 } }]\n"
        "children = [{ name = \"Image\", rect = { anchoredPosition = [10.0, 20.0], sizeDelta = [30.0, 40.0], "
        "pivot = [0.0, 1.0] }, components = [{ type = \"CanvasRenderer\" }] }]\n");
    ExpectBuildsChecksAndPlaysClean(manifest, m_Folder + "/Bundle", 10);
    const std::string scene = Dump(m_Folder + "/Bundle", "level0");
    // The number 40 is the second part of sizeDelta, listed as the y of m_SizeDelta. The sorting
    // order is listed with a 16-bit type although the manifest writes a plain integer.
    for (const char* expected : {"RectTransform", "m_SizeDelta", "y (float) = 40",
                                 "m_SortingOrder (SInt16) = 5", "m_Alpha (float) = 0.5", "CanvasRenderer"})
        EXPECT_NE(scene.find(expected), std::string::npos) << expected << "\n" << scene;

    const BadManifest cases[] = {
        {kScene + "[[scenes.objects]]\nname = \"A\"\nrect = { anchor = [0.0, 0.0] }\n",
         "5: scenes[0].objects[0].rect.anchor: unknown key"},
        {kScene + "[[scenes.objects]]\nname = \"A\"\nrect = { pivot = [0.0] }\n",
         "5: scenes[0].objects[0].rect.pivot: expected 2 numbers"},
        {kScene + "[[scenes.objects]]\nname = \"A\"\ncomponents = [{ type = \"Canvas\", fields = { m_Mode = "
                  "0 } }]\n",
         "5: scenes[0].objects[0].components[0].fields.m_Mode: no such field in Canvas"},
    };
    ExpectRefused(cases);
}

TEST_F(OrvelBuildTest, TheShellsInterfaceKeysGoIntoInfoOnlyWhenSetAndBadOnesAreRefused)
{
    const std::string bundle = m_Folder + "/Keys";
    // One manifest sets the interface keys together, with false and -1 among the values. Both have
    // to be written out, so the builder cannot treat them as keys left unset.
    const std::string manifest = WriteManifest(
        "[bundle]\nidentifier = \"com.orvel.keys\"\nstatusBarHidden = false\nstatusBarStyle = "
        "\"UIStatusBarStyleBlackOpaque\"\nlaunchStoryboard = \"Launch\"\nloadingActivityIndicatorStyle = -1\n"
        "orientations = [\"landscapeRight\", \"portrait\"]\n" +
        kScene);
    const ToolResult built = Run(manifest, bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    // The version 1.0 and the build number 1 are defaults, as the manifest gives neither. The
    // boolean false becomes NO, and the orientations are written in the manifest's order,
    // separated by a space, under their platform names.
    EXPECT_EQ(
        ReadAll(bundle + "/Info.txt"),
        "# Written by orvel-build\nCFBundleIdentifier = com.orvel.keys\nCFBundleShortVersionString = 1.0\n"
        "CFBundleVersion = 1\nUIStatusBarHidden = NO\nUIStatusBarStyle = UIStatusBarStyleBlackOpaque\n"
        "UILaunchStoryboardName = Launch\nOrvel_LoadingActivityIndicatorStyle = -1\n"
        "UISupportedInterfaceOrientations = UIInterfaceOrientationLandscapeRight "
        "UIInterfaceOrientationPortrait\n");
    EXPECT_EQ(Run(manifest, bundle, true).status, 0);

    // The status bar case holds an escaped line break: written as it stands, it would add a
    // UIStatusBarHidden line of its own to Info.txt. The number 3000000000 is a valid TOML integer
    // but lies past the 32-bit limit of 2147483647.
    const BadManifest cases[] = {
        {"[bundle]\nstatusBarHidden = \"yes\"\n" + kScene,
         "2: bundle.statusBarHidden: expected true or false"},
        {"[bundle]\nstatusBarStyle = \"a\\nUIStatusBarHidden = YES\"\n" + kScene,
         "2: bundle.statusBarStyle: "},
        {"[bundle]\nloadingActivityIndicatorStyle = \"large\"\n" + kScene,
         "2: bundle.loadingActivityIndicatorStyle: expected an integer, found a string"},
        {"[bundle]\nloadingActivityIndicatorStyle = 3000000000\n" + kScene,
         "2: bundle.loadingActivityIndicatorStyle: expected -2147483648 to 2147483647"},
        {"[bundle]\norientations = [\"portrait\", \"sideways\"]\n" + kScene,
         "2: bundle.orientations[1]: expected portrait, portraitUpsideDown, landscapeLeft or landscapeRight"},
        {"[bundle]\norientations = \"portrait\"\n" + kScene, "2: bundle.orientations: expected an array"},
    };
    ExpectRefused(cases);
}

TEST_F(OrvelBuildTest, ManifestErrorsNameFileLineAndKey)
{
    const BadManifest cases[] = {
        {"[player]\ncompanyName = \"x\"\nbogus = 3\n" + kScene,
         "3: player.bogus: no such field in PlayerSettings"},
        {"[player]\ndefaultScreenWidth = \"wide\"\n" + kScene,
         "2: player.defaultScreenWidth: expected an integer, found a string"},
        {"[player]\nm_SupportedAspectRatios = { \"3:2\" = true }\n" + kScene,
         "2: player.m_SupportedAspectRatios.3:2: no such field in AspectRatios"},
        {"[quality]\nm_QualitySettings = [\n  { name = \"A\" },\n  { name = 5 },\n]\n" + kScene,
         "4: quality.m_QualitySettings[1].name: expected a string"},
        {"[time]\nm_TimeScale = true\n" + kScene, "2: time.m_TimeScale: expected a number"},
        {"[audio]\nm_Volume = 0.5\nm_Volme = 0.5\n" + kScene,
         "3: audio.m_Volme: no such field in AudioManager"},
        {"[audio]\nm_DisableAudio = 1\n" + kScene, "2: audio.m_DisableAudio: expected true or false"},
        {"[physics2d]\nm_VelocityIterations = 8\nm_Gravty = { x = 0.0 }\n" + kScene,
         "3: physics2d.m_Gravty: no such field in Physics2DSettings"},
        {"[physics2d]\nm_QueriesHitTriggers = 1\n" + kScene,
         "2: physics2d.m_QueriesHitTriggers: expected true or false"},
        {"[input]\naxes = []\n" + kScene, "2: input.axes: no such field in InputManager"},
        {"[input]\nm_Axes = [{ m_Name = \"Jump\", positiveButton = \"spcae\" }]\n" + kScene,
         "2: input.m_Axes[0].positiveButton: no key named \"spcae\""},
        {kScene + "[[scenes.objects]]\nname = \"A\"\ntag = \"Nope\"\n",
         "5: scenes[0].objects[0].tag: no such tag"},
        {kScene + "[[scenes.objects]]\nlayer = 32\n", "4: scenes[0].objects[0].layer: a layer is 0 to 31"},
        {kScene + "[[scenes.objects]]\nposition = [1.0, \"up\", 0.0]\n",
         "4: scenes[0].objects[0].position[1]: expected a number"},
        {kScene + "[[scenes.objects]]\ncomponents = [{ type = \"WindZone\" }]\n",
         "4: scenes[0].objects[0].components[0].type: component \"WindZone\" is not written"},
        {"[[assemblies]]\nname = \"Game.dll\"\n[[scripts]]\nclass = \"S\"\nassembly = \"Game.dll\"\n"
         "fields = { speed = 1 }\n" +
             kScene,
         "6: scripts[0].fields: script field layouts need the script binding"},
        {"[[scripts]]\nclass = \"S\"\n" + kScene, "1: scripts[0].assembly: assembly \"Assembly-CSharp.dll\""},
        {"[player]\n", "1: scenes: a bundle needs at least one scene"},
        {"[player\n", "1: (syntax): "},
        {"[[assemblies]]\nname = \"../x.dll\"\n" + kScene,
         "2: assemblies[0].name: an assembly name is a plain"},
        {"[[assemblies]]\nname = \"x.dll\"\npath = \"missing.dll\"\n" + kScene,
         "3: assemblies[0].path: no such file"},
        {"[[assemblies]]\nname = \"x.dll\"\npath = \"/dev/null\"\n" + kScene,
         "3: assemblies[0].path: a device, not a file: /dev/null\n"},
        // Script libraries: found, loadable, one file per assembly.
        {"[[assemblies]]\nname = \"Nowhere.dll\"\n" + kScene,
         "2: assemblies[0].name: assembly \"Nowhere.dll\" is not built in, and there is no script library "},
        {"[[assemblies]]\nname = \"Text.dll\"\npath = \"manifest.toml\"\n" + kScene,
         "3: assemblies[0].path: " + m_Folder + "/manifest.toml: not a shared object (no ELF header)\n"},
        {"[[assemblies]]\nname = \"Game.dll\"\n[[assemblies]]\nname = \"Game\"\n" + kScene,
         "4: assemblies[1].name: assembly \"Game\" is the script library Game.so of assembly \"Game.dll\" "
         "too"},
        // LoaderHeir.dll builds on LoaderBase.dll (its LINKS), which the list leaves out.
        {"[[assemblies]]\nname = \"Game.dll\"\n[[assemblies]]\nname = \"LoaderHeir.dll\"\n" + kScene,
         "4: assemblies[1].name: " ORVEL_SCRIPT_LIBRARY_DIR
         "/LoaderHeir.so: needs the script library LoaderBase.so (it builds on it), which is no assembly of "
         "the list\n"},
        // A script's class must be in its assembly: the error is at the class's own line, naming the
        // first object that uses the script.
        {kScript + "[[scripts]]\nclass = \"Spiner\"\nnamespace = \"Basics\"\nassembly = \"Game.dll\"\n" +
             kScene,
         "8: scripts[1].class: assembly \"Game.dll\" has no class \"Basics.Spiner\"\n"},
        {kScript + "[[scripts]]\nclass = \"Spiner\"\nnamespace = \"Basics\"\nassembly = \"Game.dll\"\n" +
             kScene +
             "[[scenes.objects]]\nname = \"Top\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
             "\"Basics.Spinner\" }, { type = \"MonoBehaviour\", script = \"Basics.Spiner\" }]\n",
         "8: scripts[1].class: assembly \"Game.dll\" has no class \"Basics.Spiner\"; object \"Top\" uses the "
         "script as scenes[0].objects[0].components[1]\n"},
        // A class of the name in another listed assembly is not the script's: before its fields are read.
        {"[[assemblies]]\nname = \"Game.dll\"\n[[assemblies]]\nname = \"ScriptCoreTests.dll\"\n[[scripts]]\n"
         "class = \"Spinner\"\nnamespace = \"Basics\"\nassembly = \"ScriptCoreTests.dll\"\n" +
             kScene +
             "[[scenes.objects]]\nname = \"Top\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
             "\"Basics.Spinner\", fields = { speed = 2.0 } }]\n",
         "6: scripts[0].class: assembly \"ScriptCoreTests.dll\" has no class \"Basics.Spinner\"; object "
         "\"Top\" "
         "uses the script as scenes[0].objects[0].components[0]\n"},
        // A class that is there but is no script component is refused where a component names it.
        {"[[assemblies]]\nname = \"ScriptCoreTests.dll\"\n[[scripts]]\nclass = \"Calls10\"\n"
         "assembly = \"ScriptCoreTests.dll\"\n" +
             kScene +
             "[[scenes.objects]]\nname = \"Top\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
             "\"Calls10\" }]\n",
         "10: scenes[0].objects[0].components[0].script: The class named 'Calls10' is not "
         "derived from MonoBehaviour or ScriptableObject!\n"},
        // The TOML library's own errors are not the builder's: kinds are checked, by the manifest's keys.
        {kScript + "engineClass = \"yes\"\n" + kScene,
         "7: scripts[0].engineClass: expected true or false, found a string"},
        {kScript + "executionOrder = \"5\"\n" + kScene,
         "7: scripts[0].executionOrder: expected an integer, found a string"},
        {kScene + "[[scenes.objects]]\nactive = 1\n",
         "4: scenes[0].objects[0].active: expected true or false"},
        {kScript + kScene +
             "[[scenes.objects]]\ncomponents = [{ type = \"MonoBehaviour\", script = \"Basics.Spinner\", "
             "enabled = 2 }]\n",
         "10: scenes[0].objects[0].components[0].enabled: expected true or false, found an integer"},
    };
    ExpectRefused(cases);
}

// Game objects are read one `[[scenes.objects]]` block at a time: errors keep their lines in the
// file, and a syntax error anywhere still comes before what the build finds.
TEST_F(OrvelBuildTest, ErrorsInGameObjectBlocksNameTheirLinesInTheFile)
{
    const std::string blocks =
        kScene + "[[scenes.objects]]\nname = \"A\"\n[[scenes.objects]]\nname = \"B\"\n";
    const BadManifest cases[] = {
        {blocks + "[[scenes.objects]]\nname = \"C\"\nlayer = 32\n",
         "9: scenes[0].objects[2].layer: a layer is 0 to 31"},
        {blocks +
             "[[scenes]]\npath = \"B\"\n[[scenes.objects]]\n[[scenes.objects]]\n# one\nposition = [0.0]\n",
         "12: scenes[1].objects[1].position: expected 3 numbers"},
        {kScene + "[[scenes.objects]]\nlayer = 32\n[[scenes.objects]]\n[[scenes.objects]]\nname = "
                  "\"C\"\nname = \"D\"\n",
         "8: (syntax): "},
        {blocks + "[bundle]\nidentifier = \"a\"\n[[scenes.objects]]\n[bundle]\n", "10: (syntax): "},
        // A header line inside a string (continued past its line break) is the string's.
        {blocks + "[[scenes.objects]]\nname = \"\"\"C\\\n[[scenes.objects]]\"\"\"\nlayer = -1\n",
         "10: scenes[0].objects[2].layer: a layer is 0 to 31"},
    };
    ExpectRefused(cases);
}

TEST_F(OrvelBuildTest, EveryTableRefusesKeysNotOnItsListNamingTheNearestKnownOne)
{
    const std::string object = kScene + "[[scenes.objects]]\n";
    // Case matters in keys: executionorder, testmode and Player are refused with the right
    // spelling offered. A key that resembles nothing, such as kind or sounds, gets no suggestion,
    // which the newline straight after "unknown key" pins.
    const BadManifest cases[] = {
        {"[bundle]\nidentifer = \"com.x\"\n" + kScene,
         "2: bundle.identifer: unknown key (did you mean \"identifier\"?)"},
        {kScript + kScene +
             "[[scenes.objects]]\ncomponents = [{ type = \"MonoBehaviour\", script = \"Basics.Spinner\", "
             "enable = false }]\n",
         "10: scenes[0].objects[0].components[0].enable: unknown key (did you mean \"enabled\"?)"},
        {kScript + "executionorder = 5\n" + kScene,
         "7: scripts[0].executionorder: unknown key (did you mean \"executionOrder\"?)"},
        {"[[assemblies]]\nname = \"A.dll\"\npth = \"A.dll\"\n" + kScene,
         "3: assemblies[0].pth: unknown key (did you mean \"path\"?)"},
        {"[[assets]]\nname = \"A\"\nkind = \"prefab\"\nprefab = {}\n" + kScene,
         "3: assets[0].kind: unknown key\n"},
        {kCoin + "[[resources]]\npath = \"a\"\nasset = \"Coin\"\ndependancies = []\n" + kScene,
         "7: resources[0].dependancies: unknown key (did you mean \"dependencies\"?)"},
        {kScript + "runOnLoad = [{ method = \"Boot\", phaze = \"before\" }]\n" + kScene,
         "7: scripts[0].runOnLoad[0].phaze: unknown key (did you mean \"phase\"?)"},
        {kScene + "objcts = []\n", "3: scenes[0].objcts: unknown key (did you mean \"objects\"?)"},
        {object + "nmae = \"A\"\n", "4: scenes[0].objects[0].nmae: unknown key (did you mean \"name\"?)"},
        {"[sounds]\nx = 1\n" + kScene, "1: sounds: unknown key\n"},
        {"[connect]\nenabled = true\ntestmode = true\n" + kScene,
         "3: connect.testmode: unknown key (did you mean \"testMode\"?)"},
        {"[connect]\nenabled = \"yes\"\n" + kScene, "2: connect.enabled: expected true or false"},
        {"[connect]\ntestEventUrl = \"http://a\\r\\nb\"\n" + kScene, "2: connect.testEventUrl: "},
        {"[Player]\n" + kScene, "1: Player: unknown key (did you mean \"player\"?)"},
        {kScene + "[[scenes.objects]]\ncomponents = [{ type = \"Camera\", script = \"Basics.Spinner\" }]\n",
         "4: scenes[0].objects[0].components[0].script: unknown key"},
        {kScene + "[[scenes.objects]]\ncomponents = [{ type = \"Camera\", fields = { m_Dept = 1.0 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Dept: no such field in Camera (did you mean "
         "\"m_Depth\"?)"},
        {"[player]\ncompanyname = \"x\"\n" + kScene,
         "2: player.companyname: no such field in PlayerSettings (did you mean \"companyName\"?)"},
    };
    // A script key on a Camera is refused although components do know that key: the list of
    // allowed keys depends on the component's type, and script belongs to MonoBehaviour.
    ExpectRefused(cases);
}

TEST_F(OrvelBuildTest, ValuesWrongWithoutBeingMalformedAreRefusedAtTheirLine)
{
    const std::string object = kScene + "[[scenes.objects]]\n";
    const std::string axis = "[input]\nm_Axes = [{ m_Name = \"X\", ";
    // The 2D body and the 3D body below share field names but not ranges: m_Mass starts at 0.0001
    // here and at 1e-07 there, and the upper ends are 1000000 and 1000000000.
    const std::string body = "components = [{ type = \"Rigidbody2D\", fields = { ";
    const std::string rigidbody = "components = [{ type = \"Rigidbody\", fields = { ";
    // The position 1e300 is finite as TOML reads it but too large for a float, so it is refused
    // like infinity. Resource paths are compared without regard to case, which makes prefabs/COIN
    // a repeat of Prefabs/Coin. The tag Player is refused with no earlier entry in the list,
    // because it is a tag already.
    const BadManifest cases[] = {
        {object + "position = [nan, 0, 0]\n",
         "4: scenes[0].objects[0].position[0]: expected a finite number"},
        {object + "position = [0, inf, 0]\n",
         "4: scenes[0].objects[0].position[1]: expected a finite number"},
        {object + "scale = [1, 1, -inf]\n", "4: scenes[0].objects[0].scale[2]: expected a finite number"},
        {object + "position = [1e300, 0, 0]\n",
         "4: scenes[0].objects[0].position[0]: expected a finite number"},
        {object + "rotation = [0, 0.0, 0, 0]\n",
         "4: scenes[0].objects[0].rotation: a rotation is not all zero"},
        {"[time]\nm_TimeScale = nan\n" + kScene, "2: time.m_TimeScale: expected a finite number"},
        {kScene + "[[scenes]]\npath = \"Assets/A.scene\"\n",
         "4: scenes[1].path: scene \"Assets/A.scene\" is already scenes[0]"},
        {"[[scenes]]\npath = \"\"\n", "2: scenes[0].path: a scene needs a path"},
        {"[[assemblies]]\nname = \"A.dll\"\n[[assemblies]]\nname = \"A.dll\"\n" + kScene,
         "4: assemblies[1].name: assembly \"A.dll\" is listed twice"},
        {kCoin +
             "[[resources]]\npath = \"Prefabs/Coin\"\nasset = \"Coin\"\n[[resources]]\npath = "
             "\"prefabs/COIN\"\nasset = \"Coin\"\n" +
             kScene,
         "8: resources[1].path: resource path \"prefabs/COIN\" is already resources[0]"},
        {"[tags]\ntags = [\"A\", \"B\", \"A\"]\n" + kScene, "2: tags.tags[2]: tag \"A\" is already a tag"},
        {"[network]\nprefabs = [{ guid = \"0123\", prefab = \"Coin\" }]\n" + kCoin + kScene,
         "2: network.prefabs[0].guid: a GUID is 32 hexadecimal digits"},
        {"[network]\nprefabs = [{ guid = \"0000000100000002000000030000000g\", prefab = \"Coin\" }]\n" +
             kCoin + kScene,
         "2: network.prefabs[0].guid: a GUID is 32 hexadecimal digits"},
        {"[network]\nprefabs = [{ guid = \"00000001000000020000000300000004\", prefab = \"Gem\" }]\n" +
             kCoin + kScene,
         "2: network.prefabs[0].prefab: no prefab named \"Gem\" in [[assets]]"},
        {"[network]\nprefabs = [{ guid = \"00000001000000020000000300000004\", prefab = \"Coin\" }, { guid = "
         "\"00000001000000020000000300000004\", prefab = \"Coin\" }]\n" +
             kCoin + kScene,
         "2: network.prefabs[1].guid: GUID 00000001000000020000000300000004 names a prefab already"},
        {"[network]\nprefabs = [{ guid = \"00000001000000020000000300000004\", prefab = \"Coin\", x = 1 "
         "}]\n" +
             kCoin + kScene,
         "2: network.prefabs[0].x: unknown key"},

        {"[tags]\ntags = [\"Player\"]\n" + kScene, "2: tags.tags[0]: tag \"Player\" is already a tag"},
        {axis + "type = 3 }]\n" + kScene, "2: input.m_Axes[0].type: expected 0 to 2, found 3"},
        {axis + "type = -1 }]\n" + kScene, "2: input.m_Axes[0].type: expected 0 to 2, found -1"},
        {axis + "axis = 28 }]\n" + kScene, "2: input.m_Axes[0].axis: expected 0 to 27, found 28"},
        {axis + "joyNum = 12 }]\n" + kScene, "2: input.m_Axes[0].joyNum: expected 0 to 11, found 12"},
        {axis + "gravity = -1.0 }]\n" + kScene, "2: input.m_Axes[0].gravity: must not be negative"},
        {axis + "dead = -0.001 }]\n" + kScene, "2: input.m_Axes[0].dead: must not be negative"},
        // Fields the player keeps in a range: a value outside it is refused rather than clamped, or run.
        {"[physics2d]\nm_VelocityIterations = 2147483647\n" + kScene,
         "2: physics2d.m_VelocityIterations: expected 1 to 100, found 2147483647"},
        {"[physics2d]\nm_PositionIterations = 0\n" + kScene,
         "2: physics2d.m_PositionIterations: expected 1 to 100, found 0"},
        {"[physics]\nm_SolverIterationCount = -1\n" + kScene,
         "2: physics.m_SolverIterationCount: expected 1 to 100, found -1"},
        {"[physics]\nm_SolverIterationCount = 0\n" + kScene,
         "2: physics.m_SolverIterationCount: expected 1 to 100, found 0"},
        {"[physics]\nm_SolverIterationCount = 101\n" + kScene,
         "2: physics.m_SolverIterationCount: expected 1 to 100, found 101"},
        {"[audio]\nm_VirtualVoiceCount = -1\n" + kScene,
         "2: audio.m_VirtualVoiceCount: expected 1 to 4095, found -1"},
        {"[audio]\nm_VirtualVoiceCount = 4096\n" + kScene,
         "2: audio.m_VirtualVoiceCount: expected 1 to 4095, found 4096"},
        {"[audio]\nm_RealVoiceCount = 0\n" + kScene, "2: audio.m_RealVoiceCount: expected 1 to 255, found 0"},
        {object + body + "m_LinearDrag = -1.0 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_LinearDrag: expected 0 to 1000000, found -1"},
        {object + body + "m_AngularDrag = 2e6 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_AngularDrag: expected 0 to 1000000, found 2000000"},
        {object + body + "m_Mass = 0 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Mass: expected 0.0001 to 1000000, found 0"},
        {object + body + "m_GravityScale = -1e7 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_GravityScale: expected -1000000 to 1000000, found "
         "-10000000"},
        {"[physics]\nm_DefaultContactOffset = 0.0\n" + kScene,
         "2: physics.m_DefaultContactOffset: expected above 0, at most 1000000, found 0"},
        {"[physics]\nm_DefaultContactOffset = -1.0\n" + kScene,
         "2: physics.m_DefaultContactOffset: expected above 0, at most 1000000, found -1"},
        {"[physics]\nm_DefaultContactOffset = 1e30\n" + kScene,
         "2: physics.m_DefaultContactOffset: expected above 0, at most 1000000, found 1e+30"},
        {"[audio]\nm_SampleRate = -1\n" + kScene, "2: audio.m_SampleRate: expected 0 to 96000, found -1"},
        {"[audio]\nm_SampleRate = 2147483647\n" + kScene,
         "2: audio.m_SampleRate: expected 0 to 96000, found 2147483647"},
        {"[audio]\nm_DSPBufferSize = -1\n" + kScene,
         "2: audio.m_DSPBufferSize: expected 0 to 8192, found -1"},
        {"[audio]\nm_DSPBufferSize = 8193\n" + kScene,
         "2: audio.m_DSPBufferSize: expected 0 to 8192, found 8193"},
        {object + rigidbody + "m_Mass = 0 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Mass: expected 1e-07 to 1000000000, found 0"},
        {object + rigidbody + "m_Mass = -1.0 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Mass: expected 1e-07 to 1000000000, found -1"},
        {object + rigidbody + "m_Drag = -5.0 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Drag: expected at least 0, found -5"},
        {object + rigidbody + "m_AngularDrag = -0.5 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_AngularDrag: expected at least 0, found -0.5"},
        // A box of 1e30 posed its body at NaN from the first step.
        {object +
             "components = [{ type = \"BoxCollider\", fields = { m_Size = { x = 1e30, y = 1, z = 1 } } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Size.x: expected -1000000 to 1000000, found 1e+30"},
        {object + "components = [{ type = \"BoxCollider\", fields = { m_Size = { z = -2e6 } } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Size.z: expected -1000000 to 1000000, found "
         "-2000000"},
        {object + "components = [{ type = \"AudioSource\", fields = { MinDistance = -1.0 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.MinDistance: expected at least 0, found -1"},
    };
    // The messages tell three kinds of range apart: both ends allowed ("1 to 100"), an open lower
    // end ("above 0, at most 1000000", so 0 itself fails) and no upper end ("at least 0").
    ExpectRefused(cases);
}

// The ends of each range build: a float bound (1e-7f) admits the number written as its digits.
TEST_F(OrvelBuildTest, ValuesAtTheEndsOfTheirRangesBuild)
{
    // The float nearest to 1e-7 is slightly larger than the decimal number. Comparing the
    // manifest's double directly with that bound would refuse 1e-7, the very number the error
    // message offers as the smallest. The angular drag of 1e30 passes because that field has no
    // upper end.
    const std::string manifest = WriteManifest(
        "[physics]\nm_DefaultContactOffset = 1e6\nm_SolverIterationCount = 100\n"
        "[audio]\nm_SampleRate = 96000\nm_DSPBufferSize = 0\nm_VirtualVoiceCount = 4095\n" +
        kScene +
        "[[scenes.objects]]\ncomponents = [\n"
        "  { type = \"Rigidbody\", fields = { m_Mass = 1e-7, m_Drag = 0.0, m_AngularDrag = 1e30 } },\n"
        "  { type = \"BoxCollider\", fields = { m_Size = { x = -1e6, y = 1e6, z = 0.0 } } },\n"
        "  { type = \"AudioSource\", fields = { MinDistance = 0.0 } },\n]\n"
        "[[scenes.objects]]\ncomponents = [{ type = \"Rigidbody\", fields = { m_Mass = 1e9 } }]\n");
    // Only the build is asked for here. Whether the player does anything sensible with such
    // extreme values is not part of this test.
    const ToolResult built = Run(manifest, m_Folder + "/Ends");
    EXPECT_EQ(built.status, 0) << built.err;
}

TEST_F(OrvelBuildTest, ControlCharactersAreRefusedInNamesAndInfoLines)
{
    // These are TOML escapes and not the characters themselves: the manifest text holds a
    // backslash and a letter, which the parser turns into the control character. A raw line break
    // inside a quoted TOML string would already be a syntax error.
    const char* const controls[] = {"\\n", "\\r", "\\u0000"};
    for (const char* control : controls)
    {
        SCOPED_TRACE(control);
        const std::string text = std::string("a") + control + "b";
        // The build case shows what the rule prevents. With the escape decoded, the value would
        // end its line in Info.txt and start a second CFBundleIdentifier line. The other keys
        // carry the plain text a, control character, b.
        const BadManifest cases[] = {
            {"[bundle]\nbuild = \"7" + std::string(control) + "CFBundleIdentifier = com.evil\"\n" + kScene,
             "2: bundle.build: a control character (CR, LF or NUL) is not allowed here"},
            {"[bundle]\nidentifier = \"" + text + "\"\n" + kScene,
             "2: bundle.identifier: a control character"},
            {"[bundle]\nversion = \"" + text + "\"\n" + kScene, "2: bundle.version: a control character"},
            {kScene + "[[scenes.objects]]\nname = \"" + text + "\"\n",
             "4: scenes[0].objects[0].name: a control character"},
            {"[player]\ncompanyName = \"" + text + "\"\n" + kScene,
             "2: player.companyName: a control character"},
            {"[[scenes]]\npath = \"" + text + "\"\n", "2: scenes[0].path: a control character"},
        };
        // Each of the three characters goes through the six keys, which makes 18 refused
        // manifests.
        ExpectRefused(cases);
    }
}

TEST_F(OrvelBuildTest, DeepNestingIsRefusedWithoutCrashing)
{
    // Game objects through children headers: each header opens one level deeper.
    std::string children = kScene, header = "scenes.objects";
    for (int depth = 0; depth <= 128; ++depth, header += ".children")
        children += "[[" + header + "]]\n";
    std::string key = "scenes[0].objects[0]";
    // The object of depth 0 is the first level, so 127 steps down give the 128th level, the
    // deepest one allowed. The error names the children key of that object, since it is what would
    // open level 129.
    for (int depth = 0; depth < 127; ++depth)
        key += ".children[0]";
    std::string arrays = "[player]\nx = " + std::string(8000, '[') + std::string(8000, ']') + "\n";
    // Starts as one header of 11999 letters. The loop below turns each second letter into a dot,
    // which leaves 6000 table names of one letter: [a.a.a and so on.
    std::string tables = "[" + std::string(6000 * 2 - 1, 'a') + "]\n";
    for (size_t i = 2; i < tables.size() - 2; i += 2)
        tables[i] = '.';
    const BadManifest cases[] = {
        {children, "131: " + key + ".children: game objects nest at most 128 deep"},
        {arrays, "2: (syntax): "},
        {tables + kScene, "1: a: unknown key"},
    };
    // ExpectRefused wants exit status 1 and one error line. A tool that ran out of stack would be
    // ended by a signal and show neither.
    ExpectRefused(cases);
}

TEST_F(OrvelBuildTest, AManifestThatIsNotARegularFileOrTooLargeIsRefused)
{
    const std::string fifo = m_Folder + "/fifo.toml", large = m_Folder + "/large.toml";
    // Opening a pipe that has no writer blocks a plain read, so the tool has to look at the kind
    // of file before it reads. Otherwise this test would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(truncate(WriteManifest(kScene).c_str(), 0), 0);
    std::ofstream(large) << kScene;
    // Makes the file one byte longer than 64 MiB, 67108865 bytes in all. truncate adds the length
    // as a hole, so the test does not have to write that much data.
    ASSERT_EQ(truncate(large.c_str(), (64ll << 20) + 1), 0);
    // These errors carry no line number, since the refusal comes before any manifest text has been
    // read. They are compared whole.
    const struct
    {
        std::string path;
        std::string error;
    } cases[] = {
        {m_Folder, m_Folder + ": not a regular file\n"},
        {fifo, fifo + ": not a regular file\n"},
        {large, large + ": larger than the 64 MiB a manifest may be\n"},
        {m_Folder + "/none.toml", m_Folder + "/none.toml: No such file or directory\n"},
    };
    for (const auto& c : cases)
    {
        const ToolResult result = Run(c.path, m_Folder + "/Bad");
        EXPECT_EQ(result.status, 1) << c.path;
        EXPECT_EQ(result.err, c.error);
    }
}

TEST_F(OrvelBuildTest, HelpListsEveryOptionAndBadUsageExitsTwo)
{
    // Builds its own command line, because Run puts in a manifest, an output folder and the
    // library folder each time, and these cases are about leaving arguments out.
    const std::string tool = std::string("'") + ORVEL_BUILD_TOOL + "'";
    const std::string out = m_Folder + "/out.txt", err = m_Folder + "/err.txt";
    // Status 2 stands for a wrong command line, apart from the 1 that a bad manifest or a failed
    // check gives. The misspelled --chek has to be refused rather than ignored, as the tool would
    // otherwise build where a check was meant.
    const struct
    {
        std::string arguments;
        int status;
    } cases[] = {
        {"--help", 0},
        {"", 2},
        {"'" + WriteManifest(kScene) + "'", 2},
        {"'" + WriteManifest(kScene) + "' ''", 2}, // an empty folder would write into the working directory
        {"'" + WriteManifest(kScene) + "' '" + m_Folder + "/B' --chek", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const int status =
            std::system((tool + " " + c.arguments + " >'" + out + "' 2>'" + err + "'").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        // Help goes to standard output and must name the options and arguments. The other cases
        // have to say something on standard error; the wording is left open.
        if (c.status == 0)
            for (const char* option : {"--help", "--check", "manifest", "out-folder"})
                EXPECT_NE(ReadAll(out).find(option), std::string::npos) << option;
        else
            EXPECT_FALSE(ReadAll(err).empty());
    }
    EXPECT_NE(access((m_Folder + "/Data").c_str(), F_OK), 0) << "nothing written into the working directory";
}

TEST_F(OrvelBuildTest, CheckComparesEveryFileByteForByteAndListsFilesTheManifestDoesNotMake)
{
    const std::string manifest = WriteManifest(kScene), bundle = m_Folder + "/Bundle";
    ASSERT_EQ(Run(manifest, bundle).status, 0);
    // Each case spoils a good bundle in one way and gives the one report line expected for it.
    const struct
    {
        // The functions capture by reference and run later, inside the loop, once the bundle has
        // been rebuilt for their case.
        std::function<void()> spoil;
        // The appended text of the Info.txt case is 30 bytes long: 18 for the key, 3 for the
        // equals sign with its spaces, 8 for the value and 1 for the newline.
        std::string report;
    } cases[] = {
        {[&] { std::ofstream(bundle + "/Data/level0", std::ios::app) << 'x'; },
         "Data/level0: 1 bytes longer than the manifest makes it\n"},
        {[&] { std::ofstream(bundle + "/Info.txt", std::ios::app) << "CFBundleIdentifier = com.evil\n"; },
         "Info.txt: 30 bytes longer than the manifest makes it\n"},
        {[&] { std::ofstream(bundle + "/Data/level7") << 'x'; }, "Data/level7: not made by the manifest\n"},
        {[&] { std::ofstream(bundle + "/Data/Managed/Old.dll") << 'x'; },
         "Data/Managed/Old.dll: not made by the manifest\n"},
        {[&] { std::filesystem::remove(bundle + "/Data/sharedassets0.assets"); },
         "Data/sharedassets0.assets: missing (or not a readable file)\n"},
        // The same bytes, in a file outside the bundle.
        {[&]
         {
             // The file moves out of the bundle and a link takes its place, so reading through the
             // link still gives the right bytes. A comparison of contents alone would pass this.
             std::filesystem::rename(bundle + "/Data/level0", m_Folder + "/level0");
             std::filesystem::create_symlink(m_Folder + "/level0", bundle + "/Data/level0");
         },
         "Data/level0: reached through a symbolic link, not a file of the bundle's own\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.report);
        // Building again repairs what the last case changed or removed. It does not remove files
        // the manifest does not make, which is why two of them are deleted by hand at the end of
        // the round.
        ASSERT_EQ(Run(manifest, bundle).status, 0);
        c.spoil();
        const ToolResult checked = Run(manifest, bundle, true);
        EXPECT_EQ(checked.status, 1);
        // The output is compared whole, so one spoiled file must give one report line followed by
        // the closing verdict.
        EXPECT_EQ(checked.out, c.report + "orvel-build: " + bundle + " differs from the manifest\n");
        // Removing a path that does not exist is no error for std::filesystem::remove, so this can
        // run after each case and not just after the two that made these files.
        std::filesystem::remove(bundle + "/Data/level7");
        std::filesystem::remove(bundle + "/Data/Managed/Old.dll");
    }
}

// Every entry below folder: a file's bytes, or "folder" for a folder.
std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    // Keys are paths relative to the folder. Comparing two such maps finds added, removed and
    // changed entries in one step, and empty folders as well, since a folder has an entry of its
    // own.
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream bytes;
        if (!entry.is_directory())
            bytes << file.rdbuf();
        contents[std::filesystem::relative(entry.path(), folder).string()] =
            entry.is_directory() ? "folder" : bytes.str();
    }
    return contents;
}

// A build that fails part way (a write past the file-size limit, a file where the bundle has a
// folder) leaves an earlier bundle byte for byte as it was, and no half-made folder beside it; one
// that succeeds keeps the files the manifest does not make.
TEST_F(OrvelBuildTest, AFailedWriteLeavesTheEarlierBundleWholeAndNothingBesideIt)
{
    // Imported without a format, the image is stored as RGBA32: 256 x 256 x 4 bytes, or 256 KiB
    // for its first level alone. That is what runs into the file-size limit below.
    const std::vector<uint8_t> png = WritePngFixture({256, 256, PNG_COLOR_TYPE_RGB_ALPHA, 8});
    std::ofstream(m_Folder + "/big.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::string small = WriteManifest(kScene);
    const std::string large = m_Folder + "/large.toml";
    // Written by hand instead of through WriteManifest, because the small manifest must stay
    // readable under its own path for the last part of the test.
    std::ofstream(large) << kScene + "[[textures]]\nname = \"Big\"\nsource = \"big.png\"\n";
    const std::string bundle = m_Folder + "/Bundle";
    ASSERT_EQ(Run(small, bundle).status, 0);
    // Two files and a folder that no manifest makes, one beside Info.txt and one deeper inside
    // Data. They have to live through failed and successful builds alike.
    std::filesystem::create_directories(bundle + "/Data/Extra");
    std::ofstream(bundle + "/notes.txt") << "kept";
    std::ofstream(bundle + "/Data/Extra/keep.bin") << "kept too";
    // Lists what a build might leave next to the bundle: entries whose name begins with ".Bundle",
    // and the folder New that the second failed build has to create on its way.
    const auto leftovers = [&]
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
            if (entry.path().filename().string().rfind(".Bundle", 0) == 0 || entry.path().filename() == "New")
                names.push_back(entry.path().filename().string());
        return names;
    };
    // The shell's file-size limit (in blocks of 512 bytes or more) fails the write of the
    // large texture's asset file with EFBIG, its signal ignored.
    const std::string limited = "trap '' XFSZ; ulimit -f 200; ";
    const auto before = FolderContents(bundle);
    const ToolResult full = Run(large, bundle, false, limited);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("orvel-build: cannot write '" + bundle + "/Data/"), std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("': File too large\n"), std::string::npos) << full.err;
    // Compared with the snapshot taken just before the build, so a single data file already
    // replaced when the write failed would show.
    EXPECT_EQ(FolderContents(bundle), before);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    // Neither New nor the bundle in it exists yet. The tool must create the parent folder to get
    // as far as the failing write, and then take it away again.
    const ToolResult fresh = Run(large, m_Folder + "/New/Bundle", false, limited);
    EXPECT_EQ(fresh.status, 1);
    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "the folders made for a new bundle go again";

    // The same manifest without the limit. This shows that the earlier failure came from the limit
    // and that the failed attempt does not stand in the way of a later build.
    ASSERT_EQ(Run(large, bundle).status, 0);
    EXPECT_EQ(ReadAll(bundle + "/notes.txt"), "kept");
    EXPECT_EQ(ReadAll(bundle + "/Data/Extra/keep.bin"), "kept too");
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    // The kept files are not forgotten by the check: it reports both as not made by the manifest.
    const ToolResult checked = Run(large, bundle, true);
    for (const char* kept : {"Data/Extra/keep.bin", "notes.txt"})
        EXPECT_NE(checked.out.find(std::string(kept) + ": not made by the manifest\n"), std::string::npos)
            << checked.out;

    std::filesystem::remove(bundle + "/Info.txt");
    // Puts a folder with something in it where the bundle has a file. It cannot be replaced by
    // simply moving a file over it.
    std::filesystem::create_directories(bundle + "/Info.txt/inside");
    const auto withFolder = FolderContents(bundle);
    const ToolResult blocked = Run(small, bundle);
    EXPECT_EQ(blocked.status, 1);
    // The message uses the system's own text for the error and the path inside the real bundle,
    // not that of any folder used while building.
    EXPECT_EQ(blocked.err, "orvel-build: cannot write '" + bundle + "/Info.txt': Is a directory\n");
    EXPECT_EQ(FolderContents(bundle), withFolder);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// The engine loads what the builder wrote: managers into their slots, scenes by name, resources by path.
class OrvelBuildLoadThreaded : public SettingsTest
{
protected:
    // Builds the sample and brings up the parts of the engine that load it. The test body can then
    // read the bundle's files by their plain names.
    void SetUp() override
    {
        SettingsTest::SetUp();
        char pattern[] = "/tmp/orvel-build-load-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // The preferences store is opened inside the temporary folder, so a test run does not
        // touch a store elsewhere.
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
        // Runs the tool directly, since this fixture does not derive from the one that has Run.
        // Only its output is thrown away; errors still reach the test's own output.
        const std::string command = std::string("'") + ORVEL_BUILD_TOOL + "' '" + ORVEL_SAMPLE_MANIFEST +
                                    "' '" + m_Folder + "/Sample' --assembly-dir '" +
                                    ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        InitializeFileSystem();
        InitializeManagerTableClassIDs();
        ASSERT_TRUE(CreateAsyncReadManager());
        // The data folder becomes the current one for the engine's file system, so a relative name
        // such as "globalgamemanagers" is found in the bundle.
        SetCurrentDirectory((m_Folder + "/Sample/Data").c_str());
        CreatePersistentManager();
        RegisterBuiltinResourceFiles((m_Folder + "/Sample").c_str());
    }
    // Takes the set-up apart in roughly the opposite order. The temporary folder goes last, after
    // the parts that may hold its files open are gone.
    void TearDown() override
    {
        // The slots are emptied first. The next step deletes the managers along with the other
        // objects, and the table would otherwise still point at them.
        for (int32_t slot = 0; slot < ManagerTable::kSlotCount; ++slot)
            GetManagerTable().SetManager(slot, nullptr);
        DeleteEveryObject();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        ResetCurrentDirectory();
        UserDefaultsCloseStore();
        SettingsTest::TearDown();
        EXPECT_EQ(std::system(("rm -rf '" + m_Folder + "'").c_str()), 0);
    }
    std::string m_Folder;
};

TEST_F(OrvelBuildLoadThreaded, SettingsScenesAndResourcesLoadThroughStartUp)
{
    // One bit per manager slot. The mask names the managers this test wants and goes to
    // LoadGlobalManagers together with the two files of the bundle.
    const uint32_t slots = (1u << kPlayerSettingsSlot) | (1u << kInputManagerSlot) | (1u << kTagManagerSlot) |
                           (1u << kTimeManagerSlot) | (1u << kBuildSettingsSlot) |
                           (1u << kQualitySettingsSlot) | (1u << kResourceManagerSlot) |
                           (1u << kRuntimeInitializeOnLoadManagerSlot) | (1u << kAudioManagerSlot);
    // The loader answers with a text, empty on success, so comparing with the empty string also
    // prints the reason when loading fails.
    ASSERT_STREQ(LoadGlobalManagers("globalgamemanagers", "globalgamemanagers.assets", slots).c_str(), "");

    const PlayerSettings& player = GetPlayerSettings();
    EXPECT_STREQ(player.companyName.c_str(), "Orvel");
    EXPECT_EQ(player.defaultScreenOrientation, 3);
    EXPECT_TRUE(player.overrideIPodMusic);
    EXPECT_FALSE(player.m_SupportedAspectRatios.ratio16x10);
    EXPECT_EQ(player.defaultScreenWidth, 1024) << "not in the manifest: the default";

    const BuildSettings& build = GetBuildSettings();
    // A scene is found by a bare name or by a name with its folder. The index is also the number
    // in the level's file name, so scene 1 is level1.
    EXPECT_EQ(build.GetSceneIndex("main"), 0);
    EXPECT_EQ(build.GetSceneIndex("Scenes/Menu"), 1);
    EXPECT_STREQ(build.GetLevelFileName(1).c_str(), "level1");
    EXPECT_FALSE(build.isDebugBuild);
    EXPECT_EQ(build.GetRuntimeClassHash(4).bytes[0], 0xFF) << "listed after 114 in the manifest";
    EXPECT_EQ(build.m_GraphicsAPIs.size(), 2u);

    const QualitySettings& quality = GetQualitySettings();
    ASSERT_EQ(quality.GetLevels().size(), 2u);
    EXPECT_STREQ(quality.GetCurrent().name.c_str(), "High");
    EXPECT_EQ(quality.GetCurrent().antiAliasing, 4);
    EXPECT_EQ(quality.GetLevels()[0].particleRaycastBudget, 4) << "unlisted level values: a new level's";

    // The coin loaded further down carries this same number as its tag, which ties the tag list in
    // the managers to the tag written into the prefab.
    EXPECT_EQ(GetTagManager().TagIDOfName("Pickup"), 20001);
    const dynamic_array<InputAxis>& axes = GetInputManager().GetAxes();
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_STREQ(axes[1].GetName().c_str(), "Fire1");
    // The manifest gives a button by its key name. The stored axis holds a code, so the expected
    // value goes through the same conversion.
    EXPECT_EQ(axes[0].positiveButton, KeyNameToCode("right"));
    EXPECT_EQ(axes[0].gravity, 3.0f);
    EXPECT_NEAR(GetTimeManager().GetFixedDeltaTime(), 0.0166667f, 1e-7f);
    const AudioManager& audio = GetAudioManager();
    EXPECT_EQ(audio.m_Volume, 0.75f);
    EXPECT_EQ(audio.m_VirtualVoiceCount, 256);
    EXPECT_EQ(audio.m_RealVoiceCount, 32) << "not in the manifest: the default";
    // This accessor may answer null, so the pointer is checked before the lists are read. A plain
    // reference would give no way to see that the manager was not loaded.
    const RuntimeInitializeOnLoadManager* onLoad = GetRuntimeInitializeOnLoadManagerIfExists();
    ASSERT_NE(onLoad, nullptr);
    ASSERT_EQ(onLoad->m_BeforeMethodExecutionOrders.size(), 1u);
    EXPECT_STREQ(onLoad->m_ClassMethodInfos[0].m_MethodName.c_str(), "Boot");

    // The prefab is loaded by a path in other cases and slashes, with its script dependency.
    Object* coin = GetResourceManager().Load("prefabs\\COIN", Orvel::GameObject::kClassID);
    ASSERT_NE(coin, nullptr);
    EXPECT_STREQ(coin->GetName(), "Coin");
    // The cast is sound because the load asked for the GameObject class by its id.
    EXPECT_EQ(static_cast<Orvel::GameObject*>(coin)->GetTag(), 20001);
    // The same path asked for as a Transform gives the component and not the object. Its game
    // object is the very coin loaded before, so the second load made no new copy.
    Object* transform = GetResourceManager().Load("Prefabs/Coin", Transform::kClassID);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(static_cast<Transform*>(transform)->GetGameObject(), coin);
    // The prefab's script is loaded along with it as a dependency, but it is not what the path
    // names, so asking for a script there finds nothing.
    EXPECT_EQ(GetResourceManager().Load("Prefabs/Coin", MonoScript::kClassID), nullptr);

    BuiltinResourceManager builtins;
    builtins.RegisterResources();
    Object* skinScript = builtins.GetResource(MonoScript::kClassID, "GUISkin");
    ASSERT_NE(skinScript, nullptr);
    EXPECT_STREQ(skinScript->GetName(), "GUISkin");
    // The second lookup returns the same pointer, so the resource is kept after it is loaded.
    EXPECT_EQ(builtins.GetResource(MonoScript::kClassID, "GUISkin"), skinScript) << "loaded once";
    // The default spot cookie is generated: round, full in the middle, nothing at its border.
    auto* cookie = static_cast<Texture2D*>(builtins.GetResource(Texture2D::kClassID, "Soft.psd"));
    ASSERT_NE(cookie, nullptr);
    ASSERT_NE(cookie->GetTextureData(), nullptr);
    EXPECT_EQ(cookie->GetDataWidth(), kSoftSpotCookieSize);
    EXPECT_EQ(cookie->GetDataHeight(), kSoftSpotCookieSize);
    EXPECT_EQ(cookie->GetFormat(), kTexFormatAlpha8);
    ImageRef level;
    // Gives a view of the cookie's pixels. The format is Alpha8, one byte per pixel, so an index
    // into a row is directly a column.
    ASSERT_TRUE(cookie->GetTextureData()->GetImageRef(level, 0, 0));
    const int32_t half = kSoftSpotCookieSize / 2, last = kSoftSpotCookieSize - 1;
    EXPECT_EQ(level.GetRow(half)[half], 255);
    // Walks the four edges in one loop: the top and bottom rows by column, and the first and last
    // columns by row.
    for (int32_t i = 0; i < kSoftSpotCookieSize; ++i)
    {
        EXPECT_EQ(level.GetRow(0)[i], 0) << i;
        EXPECT_EQ(level.GetRow(last)[i], 0) << i;
        EXPECT_EQ(level.GetRow(i)[0], 0) << i;
        EXPECT_EQ(level.GetRow(i)[last], 0) << i;
    }
    // A point halfway out along the row must equal the point halfway out along the column. A
    // cookie stretched in one direction would fail this, and the next two lines make sure the
    // value is neither empty nor full.
    EXPECT_EQ(level.GetRow(half)[half / 2], level.GetRow(half / 2)[half]) << "round";
    EXPECT_GT(level.GetRow(half)[half / 2], 0);
    EXPECT_LT(level.GetRow(half)[half / 2], 255) << "soft";
    // The game skin's images are generated too (the skin itself needs the GUI scripts, which this build
    // lacks).
    auto* button = static_cast<Texture2D*>(builtins.GetResource(Texture2D::kClassID, "GameSkin/button.png"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetDataWidth(), kGameSkinImageSize);
    EXPECT_STREQ(button->GetName(), "button");
    // Every build carries the built-in shaders, compiled from their source; they parse after load.
    ShaderDeviceTesting::ScopedShaderTestDevice device;
    // Sprite renderers start with the sprite material over the sprite shader.
    auto* sprites =
        static_cast<Orvel::Material*>(builtins.GetResource(Orvel::Material::kClassID, "Sprites-Default.mat"));
    ASSERT_NE(sprites, nullptr);
    const Shader* spriteShader = sprites->GetShader();
    ASSERT_NE(spriteShader, nullptr);
    EXPECT_STREQ(spriteShader->GetName(), "Sprites/Default");
    // Destroyed here while the test's graphics device still exists. The device is a local object
    // and lives to the end of the function.
    DestroyObjectInstance(sprites);
    // The two columns are different names for one shader: the resource path it is looked up by,
    // and the name declared inside its source. Sprites-Default.shader, for example, declares
    // Sprites/Default.
    const struct
    {
        const char* resource;
        const char* shader;
    } shaders[] = {{"Internal-ErrorShader.shader", "Hidden/InternalErrorShader"},
                   {"Internal-Clear.shader", "Hidden/Internal-Clear"},
                   {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture"},
                   {"Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip"},
                   {"Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText"},
                   {"Internal-Flare.shader", "Hidden/Internal-Flare"},
                   {"Internal-Halo.shader", "Hidden/Internal-Halo"},
                   {"Sprites-Default.shader", "Sprites/Default"},
                   {"UI/UI-Default.shader", "UI/Default"},
                   {"Internal-BlitCopy.shader", "Hidden/BlitCopy"},
                   {"Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture"},
                   {"Internal-CubeBlend.shader", "Hidden/CubeBlend"},
                   {"Internal-CubeCopy.shader", "Hidden/CubeCopy"},
                   {"Internal-CubeBlur.shader", "Hidden/CubeBlur"}};
    for (const auto& [name, shaderName] : shaders)
    {
        Object* shader = builtins.GetResource(Shader::kClassID, name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_STREQ(static_cast<Shader*>(shader)->GetName(), shaderName);
        // In a built shader the program text is replaced by a reference to a numbered record, so
        // finding index 0 shows that the source was compiled and not stored as written.
        EXPECT_NE(std::string(static_cast<Shader*>(shader)->GetText().c_str()).find("GpuProgramIndex 0"),
                  std::string::npos);
        // Its programs go with the device that made them.
        DestroyObjectInstance(shader);
    }
}
} // namespace

namespace
{
// Script fields of the Basics sample's scripts, which the tool carries.
const std::string kScripts =
    "[[assemblies]]\nname = \"Game.dll\"\n"
    "[[scripts]]\nclass = \"Spawner\"\nnamespace = \"Basics\"\nassembly = \"Game.dll\"\n"
    "[[scripts]]\nclass = \"FieldKinds\"\nnamespace = \"Basics\"\nassembly = \"Game.dll\"\n"
    "[[scenes]]\npath = \"Assets/A.scene\"\n";

TEST_F(OrvelBuildTest, ScriptFieldsReferToObjectsByNameAndCheckClean)
{
    // A spawner without children clones only what its prefab field names: a scene object made
    // after it, one made (its manifest tables released, its tree written and destroyed) before it,
    // or an asset of another file.
    const std::string manifest = WriteManifest(
        kScripts + "[[scenes.objects]]\nname = \"Opal\"\nactive = false\n" +
        "[[scenes.objects]]\nname = \"Near\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
        "\"Basics.Spawner\", fields = { prefab = \"Gem\", interval = 0.1, maximum = 1 } }]\n"
        "[[scenes.objects]]\nname = \"Far\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
        "\"Basics.Spawner\", fields = { prefab = \"Ruby\", interval = 0.1, maximum = 1 } }]\n"
        "[[scenes.objects]]\nname = \"Kinds\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
        "\"Basics.FieldKinds\", fields = { target = \"Near\", waypoint = { index = 4, label = \"gate\" }, "
        "route = [{ index = 1, label = \"a\" }] } }]\n"
        "[[scenes.objects]]\nname = \"Gem\"\nactive = false\n"
        "[[scenes.objects]]\nname = \"Back\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
        "\"Basics.Spawner\", fields = { prefab = \"Opal\", interval = 0.1, maximum = 1 } }]\n"
        "[[assets]]\nname = \"Ruby\"\nprefab = { name = \"Red\" }\n");
    const std::string bundle = m_Folder + "/Refs";
    // The names in the fields point both ways in the file. Gem comes after the spawner that names
    // it, so its id is not known yet when that field is first read, while Opal comes before its
    // spawner.
    const ToolResult built = Run(manifest, bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    const ToolResult checked = Run(manifest, bundle, true);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_NE(checked.out.find("matches the manifest"), std::string::npos) << checked.out;

    const std::string log = m_Folder + "/player.log";
    // The summary is thrown away here; the test reads what the scripts wrote to the log.
    const std::string play = std::string("'") + ORVEL_PLAYER_TOOL + "' '" + bundle +
                             "' --headless --frames 30 --deterministic --log '" + log + "' >/dev/null";
    ASSERT_EQ(std::system(play.c_str()), 0);
    const std::string text = ReadAll(log);
    // Each spawner has a maximum of 1, so one clone per prefab is expected. The second expectation
    // shows the difference between two names: the field says Ruby, the asset, but the clone is
    // called Red after the prefab's root object.
    EXPECT_NE(text.find("spawned Gem(Clone) 1"), std::string::npos) << text;
    EXPECT_NE(text.find("spawned Red(Clone) 1"), std::string::npos) << text;
    EXPECT_NE(text.find("spawned Opal(Clone) 1"), std::string::npos) << text;
    // A reference that had been stored as empty would make its spawner report that it has no
    // prefab.
    EXPECT_EQ(text.find("no prefab"), std::string::npos) << text;
}

// A script's style field is stored as the player reads a style: its offsets, alignment, text colour and
// its normal background, referred to by the texture's name.
TEST_F(OrvelBuildTest, ScriptStyleFieldsAreStoredAsThePlayerReadsThem)
{
    // The image only has to exist as a texture called Frame, so that the style's background has
    // something to name.
    const std::vector<uint8_t> png = WritePngFixture({16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8});
    std::ofstream(m_Folder + "/frame.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::string manifest =
        WriteManifest("[[assemblies]]\nname = \"Game.dll\"\n"
                      "[[scripts]]\nclass = \"StyleLogger\"\nnamespace = \"GUI\"\nassembly = \"Game.dll\"\n"
                      "[[textures]]\nname = \"Frame\"\nsource = \"frame.png\"\n"
                      "[[scenes]]\npath = \"Assets/A.scene\"\n"
                      "[[scenes.objects]]\nname = \"Box\"\ncomponents = [{ type = \"MonoBehaviour\", script "
                      "= \"GUI.StyleLogger\", "
                      "fields = { style = { m_Name = \"box\", m_Alignment = 4, m_Border = { m_Left = 4, "
                      "m_Right = 4, m_Top = 4, "
                      "m_Bottom = 4 }, m_Normal = { m_Background = \"Frame\", m_TextColor = { r = 0.0, g = "
                      "0.0, b = 0.0, a = 1.0 "
                      "} } } } }]\n");
    const std::string bundle = m_Folder + "/Styles";
    const ToolResult built = Run(manifest, bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string log = m_Folder + "/player.log";
    const std::string play = std::string("'") + ORVEL_PLAYER_TOOL + "' '" + bundle +
                             "' --headless --frames 3 --deterministic --log '" + log + "' >/dev/null";
    ASSERT_EQ(std::system(play.c_str()), 0);
    const std::string text = ReadAll(log);
    // The script prints the style after the player has loaded it. The text comes from the stored
    // bytes, and the four zeros and ones are red, green, blue and alpha in that order.
    EXPECT_NE(text.find("style box: alignment 4, border 4 4 4 4, normal background Frame, text 0 0 0 1"),
              std::string::npos)
        << text;
}

// Cameras are written with their stored fields (the rest at their defaults), check clean, and
// the player culls them every frame without an error.
TEST_F(OrvelBuildTest, CamerasAreWrittenFromTheirFieldsAndPlay)
{
    // The first camera's view begins at x 0.5 and is 0.75 wide, so it reaches to 1.25, past the
    // right edge of the screen. The player has to cull it without an error all the same. The
    // second camera is disabled and orthographic.
    const std::string manifest = WriteManifest(
        kScene +
        "[[scenes.objects]]\nname = \"Main\"\nposition = [0.0, 1.0, -10.0]\ncomponents = [{ type = "
        "\"Camera\", fields = { m_Depth = -1.0, \"field of view\" = 50.0, m_NormalizedViewPortRect = { x = "
        "0.5, "
        "y = 0.0, width = 0.75, height = 1.0 }, m_CullingMask = { m_Bits = 8 } } }]\n"
        "[[scenes.objects]]\nname = \"Overlay\"\ncomponents = [{ type = \"Camera\", enabled = false, fields "
        "= { orthographic = true, m_ClearFlags = 3 } }]\n");
    ExpectBuildsChecksAndPlaysClean(manifest, m_Folder + "/Cameras", 10);

    // The reference to the owning game object is set by the builder when it makes the component. A
    // manifest that tries to give it is told so, instead of hearing that the field does not exist.
    const BadManifest bad[] = {
        {kScene +
             "[[scenes.objects]]\ncomponents = [{ type = \"Camera\", fields = { m_Depth = \"deep\" } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Depth: expected a number"},
        {kScene + "[[scenes.objects]]\ncomponents = [{ type = \"Camera\", fields = { m_GameObject = 3 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_GameObject: set by the component, not a field"},
    };
    ExpectRefused(bad);
}

// Lights are written with their stored fields (the rest at their defaults), check clean, and
// the player loads them without an error.
TEST_F(OrvelBuildTest, LightsAreWrittenFromTheirFieldsAndPlay)
{
    // The two lights differ in kind and state: Sun is directional and enabled, Lamp a disabled
    // spot light. Fields left out, such as the range, keep their defaults.
    const std::string manifest = WriteManifest(
        kScene +
        "[[scenes.objects]]\nname = \"Sun\"\ncomponents = [{ type = \"Light\", fields = { m_Type = 1, "
        "m_Intensity = 1.5, m_Color = { r = 1.0, g = 0.9, b = 0.8, a = 1.0 }, m_CullingMask = { m_Bits = 8 } "
        "} }]\n"
        "[[scenes.objects]]\nname = \"Lamp\"\ncomponents = [{ type = \"Light\", enabled = false, fields = { "
        "m_Type = 0, m_SpotAngle = 45.0, m_RenderMode = 2, m_Lightmapping = 2 } }]\n");
    ExpectBuildsChecksAndPlaysClean(manifest, m_Folder + "/Lights", 5);

    // A misspelled field and a field of the wrong kind give different messages, and only the
    // misspelled one carries a suggestion.
    const BadManifest bad[] = {
        {kScene + "[[scenes.objects]]\ncomponents = [{ type = \"Light\", fields = { m_Range = \"far\" } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Range: expected a number"},
        {kScene + "[[scenes.objects]]\ncomponents = [{ type = \"Light\", fields = { m_Rnge = 1.0 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Rnge: no such field in Light (did you mean "
         "\"m_Range\"?)"},
        {kScene + "[[scenes.objects]]\ncomponents = [{ type = \"Light\", script = \"Basics.Spinner\" }]\n",
         "4: scenes[0].objects[0].components[0].script: unknown key"},
    };
    ExpectRefused(bad);
}

// LOD groups are written from their stored fields, their levels naming
// the renderers of other game objects, check clean, and the player loads and
// plays them without an error.
TEST_F(OrvelBuildTest, LODGroupsAreWrittenFromTheirFieldsAndPlay)
{
    const std::string renderers =
        "[[scenes.objects]]\nname = \"Eye\"\nposition = [0.0, 0.0, -10.0]\n"
        "components = [{ type = \"Camera\" }]\n"
        "[[scenes.objects]]\nname = \"Near\"\ncomponents = [{ type = \"MeshRenderer\" }]\n"
        "[[scenes.objects]]\nname = \"Far\"\ncomponents = [{ type = \"MeshRenderer\" }]\n";
    // Near is named by both levels, so one renderer may belong to more than one of them. The
    // second level gives no fade width and takes the default.
    const std::string manifest = WriteManifest(
        kScene + renderers +
        "[[scenes.objects]]\nname = \"Group\"\ncomponents = [{ type = \"LODGroup\", fields = { m_Size = 2.0, "
        "m_FadeMode = 1, m_LODs = [{ screenRelativeHeight = 0.5, fadeTransitionWidth = 0.2, renderers = "
        "[\"Near\"] }, { screenRelativeHeight = 0.1, renderers = [\"Far\", \"Near\"] }] } }]\n");
    ExpectBuildsChecksAndPlaysClean(manifest, m_Folder + "/LODGroups", 5);

    const std::string group = "[[scenes.objects]]\nname = \"Group\"\ncomponents = [{ type = \"LODGroup\", "
                              "fields = { m_LODs = [{ screenRelativeHeight = 0.5, renderers = ";
    // Eye exists but has only a camera, so the name is found and still refused because the field
    // wants a Renderer. Nobody is not found at all and gets the other message. In the last case a
    // single name stands where a list is expected.
    const BadManifest bad[] = {
        {kScene + renderers + group + "[\"Eye\"] }] } }]\n",
         "15: scenes[0].objects[3].components[0].fields.m_LODs[0].renderers[0]: \"Eye\" has no Renderer to "
         "refer to"},
        {kScene + renderers + group + "[\"Nobody\"] }] } }]\n",
         "15: scenes[0].objects[3].components[0].fields.m_LODs[0].renderers[0]: no game object here and no "
         "asset is named \"Nobody\""},
        {kScene + renderers + group + "\"Near\" }] } }]\n",
         "15: scenes[0].objects[3].components[0].fields.m_LODs[0].renderers: expected an array"},
    };
    ExpectRefused(bad);
}

// A name means the object of the type its field expects: a material and a game object may share it.
// Enum fields take only their named values, and two assets of one name give both lines.
TEST_F(OrvelBuildTest, NamesResolveByTheirFieldsTypeAndEnumFieldsTakeOnlyTheirValues)
{
    ASSERT_TRUE(CopyLitAssets());
    // Eight lines: the shader on 1 and 2, the material on 3 to 5 with its name on 4, and the mesh
    // on 6 to 8.
    const std::string assets =
        "[[shaders]]\nsource = \"Lit.shader\"\n[[materials]]\nname = \"Crate\"\n"
        "shader = \"Lit/Flat\"\n[[meshes]]\nname = \"Quad\"\nsource = \"lit-quad.gltf\"\n";
    // The object, the material and nothing else are called Crate. The field m_Materials wants a
    // material, so the name there must not pick the game object it stands in.
    const std::string crate =
        "[[scenes.objects]]\nname = \"Crate\"\ncomponents = [{ type = \"MeshFilter\", fields = { m_Mesh = "
        "\"Quad\" } }, { type = \"MeshRenderer\", fields = { m_Materials = [\"Crate\"] } }]\n"
        "[[scenes.objects]]\nname = \"Eye\"\nposition = [0.0, 0.0, -2.0]\ncomponents = [{ type = \"Camera\" "
        "}]\n";
    // Playing the bundle shows more than building does: a reference stored to the wrong kind of
    // object would surface when the player draws the quad.
    ExpectBuildsChecksAndPlaysClean(WriteManifest(assets + kScene + crate), m_Folder + "/Crate", 2);

    const std::string object = kScene + "[[scenes.objects]]\n";
    const BadManifest cases[] = {
        {object + "components = [{ type = \"Light\", fields = { m_Type = 7 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Type: expected 0 (Spot), 1 (Directional), 2 (Point) "
         "or "
         "3 (Area), found 7"},
        {object + "components = [{ type = \"Camera\", fields = { m_ClearFlags = 9 } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_ClearFlags: expected 1 (Skybox), 2 (SolidColor), "
         "3 (Depth) or 4 (Nothing), found 9"},
        {object + "components = [{ type = \"Light\", fields = { m_Shadows = { m_Type = 3 } } }]\n",
         "4: scenes[0].objects[0].components[0].fields.m_Shadows.m_Type: expected 0 (None), 1 (Hard) or "
         "2 (Soft), found 3"},
        {"[player]\nm_RenderingPath = -1\n" + kScene,
         "2: player.m_RenderingPath: expected 0 (VertexLit), 1 (Forward), 2 (DeferredLighting) or "
         "3 (DeferredShading), found -1"},
        {kScene + "renderSettings = { m_FogMode = 0 }\n",
         "3: scenes[0].renderSettings.m_FogMode: expected 1 (Linear), 2 (Exponential) or 3 "
         "(ExponentialSquared), "
         "found 0"},
        {assets + "[[meshes]]\nname = \"Crate\"\nsource = \"lit-quad.gltf\"\n" + kScene,
         "4: materials[0].name: asset \"Crate\" is listed twice (first at line 10)"},
    };
    ExpectRefused(cases);
}

// What builds but will not look as meant is a warning at its line, printed once the bundle is written:
// renderers without a camera, a mesh without the normals its lit shader reads.
TEST_F(OrvelBuildTest, ScenesWithoutACameraAndMeshesWithoutAChannelTheirShaderReadsAreWarnedAbout)
{
    ASSERT_TRUE(CopyLitAssets());
    const auto manifest = [](const char* channels, bool camera)
    {
        return std::string("[[shaders]]\nsource = \"Lit.shader\"\n[[materials]]\nname = \"Lit\"\nshader = "
                           "\"Lit/Flat\"\n[[meshes]]\nname = \"Quad\"\nsource = \"lit-quad.gltf\"\n") +
               channels + kScene +
               "[[scenes.objects]]\nname = \"Quad\"\ncomponents = [{ type = \"MeshFilter\", fields = { "
               "m_Mesh = "
               "\"Quad\" } }, { type = \"MeshRenderer\", fields = { m_Materials = [\"Lit\"] } }]\n" +
               (camera ? "[[scenes.objects]]\nname = \"Eye\"\ncomponents = [{ type = \"Camera\" }]\n" : "");
    };
    // Swaps the material's shader for a built-in one. The text is taken by value, so the manifest
    // passed in stays as it was.
    const auto diffuse = [](std::string text)
    {
        const std::string shader = "shader = \"Lit/Flat\"";
        return text.replace(text.find(shader), shader.size(), "shader = \"Legacy Shaders/Diffuse\"");
    };
    // An empty warning means that nothing at all may be printed. That guards against warnings for
    // good scenes, as in the first and the last case.
    const struct
    {
        std::string text;
        std::string warning; // after "<manifest>:", or "" for none
    } cases[] = {
        {manifest("", true), ""},
        {manifest("", false),
         "9: scenes[0]: warning: the scene has renderers but no camera, so none of them is drawn"},
        {manifest("channels = []\n", true),
         "14: scenes[0].objects[0].components[1]: warning: mesh \"Quad\" has no normals, which shader "
         "\"Lit/Flat\" of material \"Lit\" reads"},
        // Only the real-time lightmap variants read real-time UVs, and only for renderers the GI build lit.
        {diffuse(manifest("", true)), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.warning);
        const std::string path = WriteManifest(c.text);
        const ToolResult built = Run(path, m_Folder + "/Warned");
        // A warning does not change the exit status: the bundle is written and the tool reports
        // success.
        EXPECT_EQ(built.status, 0) << built.err;
        // The whole of standard error is compared, so a warning must appear exactly once and with
        // nothing beside it.
        EXPECT_EQ(built.err, c.warning.empty() ? "" : path + ":" + c.warning + "\n");
    }
}

// In the player a LOD group draws the level of its height on screen: its
// size 1 over the 1.1547 x distance the screen spans at 60 degrees is above
// 0.5 (level 0, "Near" at x = 0) at distance 1, between 0.05 and 0.5 (level 1,
// "Far" at x = 0.2) at distance 5, and below 0.05 (culled) at distance 30.
TEST_F(OrvelBuildTest, ALODGroupDrawsTheLevelOfItsHeightOnScreen)
{
    ASSERT_TRUE(CopyLitAssets());
    // The components shared by Near and Far. Both quads use the same mesh and material, so the
    // position is the only thing that tells their draws apart in the log.
    const std::string quad =
        "components = [{ type = \"MeshFilter\", fields = { m_Mesh = \"Quad\" } }, { type = "
        "\"MeshRenderer\", fields = { m_Materials = [\"Lit\"] } }]\n";
    const std::string scene =
        "[[shaders]]\nsource = \"Lit.shader\"\n[[materials]]\nname = \"Lit\"\nshader = \"Lit/Flat\"\n"
        "[[meshes]]\nname = \"Quad\"\nsource = \"lit-quad.gltf\"\n" +
        kScene + "[[scenes.objects]]\nname = \"Near\"\n" + quad +
        "[[scenes.objects]]\nname = \"Far\"\nposition = [0.2, 0.0, 0.0]\n" + quad +
        "[[scenes.objects]]\nname = \"Group\"\ncomponents = [{ type = \"LODGroup\", fields = { m_LODs = [{ "
        "screenRelativeHeight = 0.5, renderers = [\"Near\"] }, { screenRelativeHeight = 0.05, renderers = "
        "[\"Far\"] }] } }]\n";
    // The second distance expects 0.200000003 because the log prints the stored float, and 0.2 has
    // no exact value as a float.
    const struct
    {
        const char* distance;
        std::set<std::string> drawnAt; // the x of the quads drawn (by every pass of the shader)
    } cases[] = {{"1.0", {"0"}}, {"5.0", {"0.200000003"}}, {"30.0", {}}};
    // The heights work out to 1 / 1.1547 = 0.866 at distance 1, 1 / 5.77 = 0.173 at distance 5 and
    // 1 / 34.6 = 0.029 at distance 30. They fall well inside their ranges, so rounding does not
    // decide a case.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        const std::string bundle = m_Folder + "/Group" + c.distance;
        // The camera is the part of the scene that changes. It stands at minus the distance along
        // z and looks at the group placed at the origin.
        const std::string eye = "[[scenes.objects]]\nname = \"Eye\"\nposition = [0.0, 0.0, -" +
                                std::string(c.distance) + "]\ncomponents = [{ type = \"Camera\" }]\n";
        const ToolResult built = Run(WriteManifest(scene + eye), bundle);
        ASSERT_EQ(built.status, 0) << built.err;
        const std::string gfx = m_Folder + "/gfx.log";
        // The recording device writes the graphics calls to a text file instead of drawing, so the
        // test can read what would have been drawn.
        const std::string play = std::string("'") + ORVEL_PLAYER_TOOL + "' '" + bundle +
                                 "' --headless --frames 1 --gfx-api recording --gfx-log '" + gfx + "' >'" +
                                 m_Folder + "/play.txt'";
        ASSERT_EQ(std::system(play.c_str()), 0);
        EXPECT_NE(ReadAll(m_Folder + "/play.txt").find("log errors: 0"), std::string::npos);
        // The world matrix's x translation is its 13th number.
        std::istringstream lines(ReadAll(gfx));
        std::set<std::string> drawnAt;
        // Holds the last world matrix seen. A draw call does not carry its own position, so it is
        // paired with the matrix set most recently before it.
        std::vector<std::string> matrix;
        for (std::string line; std::getline(lines, line);)
        {
            std::istringstream words(line);
            std::vector<std::string> tokens{std::istream_iterator<std::string>(words), {}};
            // A complete line has 17 words, the call's name and 16 numbers, so index 13 is the
            // thirteenth number. A draw before the first matrix, or after a line of another
            // length, is left out.
            if (!tokens.empty() && tokens[0] == "SetWorldMatrix")
                matrix = tokens;
            else if (!tokens.empty() && tokens[0] == "DrawBuffers" && matrix.size() == 17)
                drawnAt.insert(matrix[13]);
        }
        // The positions are kept in a set, so a quad drawn by several passes counts once. At
        // distance 30 the set must be empty.
        EXPECT_EQ(drawnAt, c.drawnAt);
    }
}

// A scene's light probes become its LightProbes asset (the Delaunay cells
// over the positions, one record per probe) and the LightmapSettings that
// name it; the player loads them without an error. Probes that make no cells
// are a warning naming the table; malformed tables are refused at their line.
TEST_F(OrvelBuildTest, SceneLightProbesAreTetrahedralisedIntoTheSceneAndBadTablesRefused)
{
    // Writes an array of rows of equal numbers: 0.125 in the first row, 0.25 in the second and so
    // on. The row and column counts are free, so the bad cases can ask for 26 numbers or for one
    // row too many.
    const auto records = [](size_t count, size_t numbers)
    {
        std::string text = "[";
        for (size_t i = 0; i < count; ++i)
        {
            text += i == 0 ? "[" : ", [";
            for (size_t k = 0; k < numbers; ++k)
                text += (k == 0 ? "" : ", ") + std::to_string(0.125 * double(i + 1));
            text += "]";
        }
        return text + "]";
    };
    // Four of the points are the corners of a tetrahedron whose slanted face lies where x + y + z
    // is 4. The fifth, (1, 1, 1), adds up to 3 and so lies inside.
    const std::string probes = kScene +
                               "[scenes.lightProbes]\npositions = [[0, 0, 0], [4, 0, 0], [0, 4, 0], "
                               "[0, 0, 4], [1, 1, 1]]\nsh = " +
                               records(5, 27) + "\n";
    const std::string bundle = m_Folder + "/Probes";
    ExpectBuildsChecksAndPlaysClean(WriteManifest(probes), bundle, 3);
    const std::string assets = Dump(bundle, "sharedassets0.assets");
    // Two checks in a row: the asset is the second object of the file, and it holds the five
    // positions.
    EXPECT_NE(assets.find("Object 2: class 258"), std::string::npos) << assets;
    EXPECT_NE(assets.find("m_Positions (vector) [5]"), std::string::npos) << assets;
    // Five probes, one inside the other four: four tetrahedra and four outer cells.
    EXPECT_NE(assets.find("m_Tetrahedra (vector) [8]"), std::string::npos) << assets;

    // The four points share z = 0, so they span no volume and no tetrahedron can be made of them.
    const std::string flat = WriteManifest(kScene +
                                           "[scenes.lightProbes]\npositions = [[0, 0, 0], [4, 0, 0], "
                                           "[0, 4, 0], [4, 4, 0]]\nsh = " +
                                           records(4, 27) + "\n");
    const ToolResult warned = Run(flat, m_Folder + "/Flat");
    // The scene is still built without cells. The problem is told as a warning at the table's
    // line, and the count below keeps the geometry library's own long report out of the output.
    EXPECT_EQ(warned.status, 0) << warned.err;
    EXPECT_EQ(
        warned.err.rfind(flat + ":3: scenes[0].lightProbes: warning: no light-probe cells: Qhull failed", 0),
        0u)
        << warned.err;
    EXPECT_EQ(std::count(warned.err.begin(), warned.err.end(), '\n'), 1) << warned.err;
    const std::string few = WriteManifest(
        kScene + "lightProbes = { positions = [[0, 0, 0], [4, 0, 0]], sh = " + records(2, 27) + " }\n");
    EXPECT_EQ(Run(few, m_Folder + "/Few").err, few + ":3: scenes[0].lightProbes: warning: no light-probe "
                                                     "cells: needs at least four probes, found 2\n");

    const std::string head = kScene + "[scenes.lightProbes]\n";
    // The first cases break one shape rule each: a table, 27 numbers per record, 3 per position.
    // The later ones break the agreement between the lists, where one position with two records is
    // refused instead of dropping a record.
    const BadManifest cases[] = {
        {kScene + "lightProbes = 3\n", "3: scenes[0].lightProbes: expected a table, found an integer"},
        {head + "positions = [[0, 0, 0]]\nsh = " + records(1, 26) + "\n",
         "5: scenes[0].lightProbes.sh[0]: expected 27 numbers, found an array"},
        {head + "positions = [[0, 0]]\nsh = " + records(1, 27) + "\n",
         "4: scenes[0].lightProbes.positions[0]: expected 3 numbers, found an array"},
        {head + "positions = [[0, 0, \"x\"]]\nsh = " + records(1, 27) + "\n",
         "4: scenes[0].lightProbes.positions[0][2]: expected a number, found a string"},
        {head + "positions = [[0, 0, 0]]\nsh = " + records(2, 27) + "\n",
         "5: scenes[0].lightProbes.sh: expected one entry per position (1), found 2"},
        {head + "positions = [[0, 0, 0]]\n",
         "3: scenes[0].lightProbes.sh: light probes need their coefficients (sh or bakeFrom)"},
        {head + "positions = [[0, 0, 0]]\nsh = " + records(1, 27) + "\ncolour = 1\n",
         "6: scenes[0].lightProbes.colour: "},
    };
    ExpectRefused(cases);
}

// Probes baked from a cube map all take its irradiance, and a scene's custom
// reflection names a cube map; both are made once the textures are, and a name
// that is no cube map is refused at its line.
TEST_F(OrvelBuildTest, SceneProbesBakeFromACubeMapAndTheCustomReflectionNamesOne)
{
    // One small image serves as all six faces, square and with sides that are a power of two, as
    // cube faces must be.
    const std::vector<uint8_t> png = WritePngFixture({16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8});
    std::ofstream(m_Folder + "/face.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Writes a cube map of the given name, with room for extra keys at the end.
    const auto cube = [](const char* name, const char* extra)
    {
        return std::string("[[textures]]\nname = \"") + name +
               "\"\nfaces = [\"face.png\", \"face.png\", \"face.png\", \"face.png\", \"face.png\", "
               "\"face.png\"]\nmipmaps = false\n" +
               extra;
    };
    const std::string positions = "positions = [[0, 0, 0], [4, 0, 0], [0, 4, 0], [0, 0, 4], [1, 1, 1]]";
    const std::string scene =
        "[[scenes]]\npath = \"Assets/A.scene\"\nrenderSettings = { m_DefaultReflectionMode "
        "= 1, m_CustomReflection = \"Sky\" }\n";
    const std::string good =
        scene + "lightProbes = { " + positions + ", bakeFrom = \"Sky\" }\n" + cube("Sky", "");
    const std::string bundle = m_Folder + "/Baked";
    ExpectBuildsChecksAndPlaysClean(WriteManifest(good), bundle, 3);
    const std::string assets = Dump(bundle, "sharedassets0.assets");
    // The count of coefficient records has to equal the five positions, though the manifest gives
    // no coefficients itself.
    EXPECT_NE(assets.find("m_BakedCoefficients (vector) [5]"), std::string::npos) << assets;
    // Every probe holds the same record, and it is not empty.
    const size_t first = assets.find("sh[ 0] (float) = ");
    ASSERT_NE(first, std::string::npos) << assets;
    // Cuts out the first probe's first coefficient, from its label to the end of the line, to use
    // as the search text for the other probes.
    const std::string value = assets.substr(first, assets.find('\n', first) - first);
    // Without this check, five records of zeros would also count as five equal ones.
    EXPECT_NE(value, "sh[ 0] (float) = 0");
    size_t same = 0;
    // Each search starts one character after the last hit, so the loop ends when no further copy
    // of the line is found.
    for (size_t at = assets.find(value); at != std::string::npos; at = assets.find(value, at + 1))
        ++same;
    EXPECT_EQ(same, 5u) << assets;
    // The reflection alone (the level's light-probe settings do not dump).
    const std::string reflected = m_Folder + "/Reflected";
    ExpectBuildsChecksAndPlaysClean(WriteManifest(scene + cube("Sky", "")), reflected, 3);
    const std::string level = Dump(reflected, "level0");
    // The file number 1 says that the texture lies in another file than the level. A reference
    // that was not filled in would show file 0, which the next check rules out.
    EXPECT_NE(
        level.find("m_CustomReflection (PPtr<Cubemap>)\n    m_FileID (int) = 1\n    m_PathID (SInt64) = "),
        std::string::npos)
        << level;
    EXPECT_EQ(level.find("m_CustomReflection (PPtr<Cubemap>)\n    m_FileID (int) = 0\n"), std::string::npos)
        << level;

    // Flat is a real texture of the manifest but has a single image. The message is the same as
    // for the unknown name Sea, because the search covers cube maps only.
    const BadManifest cases[] = {
        {scene + "lightProbes = { " + positions + ", bakeFrom = \"Sky\", sh = [] }\n" + cube("Sky", ""),
         "4: scenes[0].lightProbes.bakeFrom: light probes take their coefficients from sh or bakeFrom, not "
         "both"},
        {scene + "lightProbes = { " + positions + ", bakeFrom = \"Sea\" }\n" + cube("Sky", ""),
         "4: scenes[0].lightProbes.bakeFrom: no cube map \"Sea\" under [[textures]]"},
        {scene + "lightProbes = { " + positions + ", bakeFrom = \"Flat\" }\n" + cube("Sky", "") +
             "[[textures]]\nname = \"Flat\"\nsource = \"face.png\"\n",
         "4: scenes[0].lightProbes.bakeFrom: no cube map \"Flat\" under [[textures]]"},
        {"[[scenes]]\npath = \"Assets/A.scene\"\nrenderSettings = { m_CustomReflection = \"Sea\" }\n" +
             cube("Sky", ""),
         "3: scenes[0].renderSettings.m_CustomReflection: no cube map \"Sea\" under [[textures]]"},
    };
    ExpectRefused(cases);
}

// A scene's skybox names a material, made after the scenes and set once it is, and a material
// takes the emission bits the real-time GI reads; a name that is no material, and bits past the
// three the GI knows, are refused at their line.
TEST_F(OrvelBuildTest, SceneSkyboxNamesAMaterialAndMaterialsTakeTheirLightmapFlags)
{
    const std::string scene =
        "[[scenes]]\npath = \"Assets/A.scene\"\nrenderSettings = { m_AmbientMode = 0, m_SkyboxMaterial = "
        "\"Sky\" }\n";
    const auto material = [](const char* flags)
    { return std::string("[[materials]]\nname = \"Sky\"\nshader = \"Legacy Shaders/Diffuse\"\n") + flags; };
    const std::string bundle = m_Folder + "/Sky";
    ExpectBuildsChecksAndPlaysClean(WriteManifest(scene + material("lightmapFlags = 1\n")), bundle, 3);
    const std::string level = Dump(bundle, "level0");
    // Again the file number 1 stands for the scene's shared assets, where the material is stored,
    // and shows that the reference is not empty.
    EXPECT_NE(
        level.find("m_SkyboxMaterial (PPtr<Material>)\n    m_FileID (int) = 1\n    m_PathID (SInt64) = "),
        std::string::npos)
        << level;
    const std::string assets = Dump(bundle, "sharedassets0.assets");
    EXPECT_NE(assets.find("m_LightmapFlags (unsigned int) = 1\n"), std::string::npos) << assets;
    // Left out, a material keeps the default bits.
    const std::string plain = m_Folder + "/Plain";
    ExpectBuildsChecksAndPlaysClean(WriteManifest(scene + material("")), plain, 1);
    // The default is 5, different from the 1 given before, so the earlier check could not have
    // passed on a default.
    EXPECT_NE(Dump(plain, "sharedassets0.assets").find("m_LightmapFlags (unsigned int) = 5\n"),
              std::string::npos);

    // The three known bits add up to at most 7, so 8 is the first number with an unknown bit. The
    // number written as text is refused with the same message as one out of range.
    const BadManifest cases[] = {
        {"[[scenes]]\npath = \"Assets/A.scene\"\nrenderSettings = { m_SkyboxMaterial = \"Sea\" }\n" +
             material(""),
         "3: scenes[0].renderSettings.m_SkyboxMaterial: no material \"Sea\" under [[materials]]"},
        {scene + material("lightmapFlags = 8\n"),
         "7: materials[0].lightmapFlags: expected lightmap flags from 0 to 7"},
        {scene + material("lightmapFlags = -1\n"),
         "7: materials[0].lightmapFlags: expected lightmap flags from 0 to 7"},
        {scene + material("lightmapFlags = \"1\"\n"),
         "7: materials[0].lightmapFlags: expected lightmap flags from 0 to 7"},
    };
    ExpectRefused(cases);
}

// A scene's render settings are written from their stored fields (checked and clamped like a
// loaded object), in either table form; the player loads and applies them without an error.
TEST_F(OrvelBuildTest, SceneRenderSettingsAreWrittenFromTheirFieldsAndPlay)
{
    // The three scenes cover the ways to give settings: an inline table, a table under its own
    // header, and none at all.
    const std::string manifest = WriteManifest(
        "[[scenes]]\npath = \"Assets/A.scene\"\nrenderSettings = { m_Fog = true, m_FogMode = 1, "
        "m_LinearFogStart = 5.0, m_LinearFogEnd = 50.0, m_FogDensity = 3.0, m_FogColor = { r = 0.5, g = "
        "0.25, "
        "b = 1.0, a = 1.0 } }\n"
        "[[scenes.objects]]\nname = \"Sun\"\ncomponents = [{ type = \"Light\", fields = { m_Type = 1 } }]\n"
        "[[scenes]]\npath = \"Assets/B.scene\"\n[scenes.renderSettings]\nm_AmbientMode = 3\n"
        "m_AmbientIntensity = 0.75\n"
        "[[scenes]]\npath = \"Assets/C.scene\"\n");
    const std::string bundle = m_Folder + "/Settings";
    const ToolResult built = Run(manifest, bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    const ToolResult checked = Run(manifest, bundle, true);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;

    auto dump = [&](const char* file) { return Dump(bundle, file); };
    const std::string first = dump("level0");
    // The listing has to begin with this object, so the check is a prefix test and not a search.
    EXPECT_EQ(first.rfind("Object 1: class 104", 0), 0u) << "first in the level\n" << first;
    // The manifest gives a fog density of 3, and the stored value is 1: the value goes through the
    // same limits as a loaded object. The halo strength is not in the manifest, so 0.5 is its
    // default.
    for (const char* line : {"m_Fog (bool) = true", "m_FogMode (int) = 1", "m_LinearFogStart (float) = 5",
                             "m_FogDensity (float) = 1\n", "b (float) = 1", "m_HaloStrength (float) = 0.5"})
        EXPECT_NE(first.find(line), std::string::npos) << line << " (clamped, defaults kept)\n" << first;
    const std::string second = dump("level1");
    EXPECT_NE(second.find("m_AmbientMode (int) = 3"), std::string::npos) << second;
    EXPECT_NE(second.find("m_AmbientIntensity (float) = 0.75"), std::string::npos) << second;
    // The third scene stores no settings object, instead of one filled with defaults.
    EXPECT_EQ(dump("level2").find("RenderSettings"), std::string::npos)
        << "none given: the loader's defaults";

    const std::string log = m_Folder + "/player.log";
    const std::string play = std::string("'") + ORVEL_PLAYER_TOOL + "' '" + bundle +
                             "' --headless --frames 3 --deterministic --log '" + log + "' >'" + m_Folder +
                             "/play.txt'";
    ASSERT_EQ(std::system(play.c_str()), 0);
    const std::string summary = ReadAll(m_Folder + "/play.txt");
    EXPECT_NE(summary.find("log errors: 0"), std::string::npos) << summary << ReadAll(log);

    // The field m_Sun refers to another object, so a number is no valid value for it; the error
    // says that such references are made from names.
    const BadManifest bad[] = {
        {kScene + "renderSettings = { m_Fgo = true }\n",
         "3: scenes[0].renderSettings.m_Fgo: no such field in RenderSettings (did you mean \"m_Fog\"?)"},
        {kScene + "renderSettings = { m_FogMode = \"linear\" }\n",
         "3: scenes[0].renderSettings.m_FogMode: expected"},
        {kScene + "renderSettings = { m_Sun = 3 }\n",
         "3: scenes[0].renderSettings.m_Sun: references between objects are made by the builder from names"},
        {kScene + "renderSettings = 1\n", "3: scenes[0].renderSettings: "},
        {kScene + "rendersettings = {}\n", "3: scenes[0].rendersettings: unknown key"},
    };
    ExpectRefused(bad);
}

TEST_F(OrvelBuildTest, ScriptReferenceNamesThatNameNothingOrSeveralAreManifestErrors)
{
    // Ends right after the equals sign of the target field. Each case puts in its own value and
    // closes the brackets, and may add more objects behind.
    const std::string kinds =
        "[[scenes.objects]]\nname = \"Kinds\"\ncomponents = [{ type = \"MonoBehaviour\", "
        "script = \"Basics.FieldKinds\", fields = { target = ";
    // In the last case the two Twins come after the object that names them, so the ambiguity is
    // not yet visible when the field is first read and has to be found later.
    const struct
    {
        std::string target;
        std::string extra;
        std::string where;
    } cases[] = {
        {"\"Nobody\"", "",
         "scenes[0].objects[0].components[0].fields.target: no game object here and no asset is named"},
        {"true", "",
         "scenes[0].objects[0].components[0].fields.target: a reference is the name of a game object"},
        {"2", "",
         "scenes[0].objects[0].components[0].fields.target: a reference is the name of a game object"},
        {"\"Twin\"", "[[scenes.objects]]\nname = \"Twin\"\n[[scenes.objects]]\nname = \"Twin\"\n",
         "scenes[0].objects[0].components[0].fields.target: several game objects are named \"Twin\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        const ToolResult result =
            Run(WriteManifest(kScripts + kinds + c.target + " } }]\n" + c.extra), m_Folder + "/Bad");
        EXPECT_EQ(result.status, 1);
        // The expected text is searched for, not compared at the start, because it leaves out the
        // manifest's path and line.
        EXPECT_NE(result.err.find(c.where), std::string::npos) << result.err;
    }
}

// "Play" holds the scripts Knob, then Dial (a Gauge); the reader's fields refer to them.
const std::string kGauges =
    "[[assemblies]]\nname = \"ScriptCoreTests.dll\"\n"
    "[[scripts]]\nclass = \"Dial\"\nassembly = \"ScriptCoreTests.dll\"\n"
    "[[scripts]]\nclass = \"Knob\"\nassembly = \"ScriptCoreTests.dll\"\n"
    "[[scripts]]\nclass = \"GaugeReader\"\nassembly = \"ScriptCoreTests.dll\"\n" +
    kScene +
    "[[scenes.objects]]\nname = \"Play\"\ncomponents = [{ type = \"MonoBehaviour\", script = \"Knob\" }, "
    "{ type = \"MonoBehaviour\", script = \"Dial\" }]\n"
    "[[scenes.objects]]\nname = \"Lone\"\ncomponents = [{ type = \"MonoBehaviour\", script = \"Knob\" }]\n"
    "[[scenes.objects]]\nname = \"Reader\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
    "\"GaugeReader\", fields = { ";

// A field of a script's base class takes the script, by the game object's name or naming the component;
// a MonoBehaviour field takes the first script by the name, any script named as a component.
TEST_F(OrvelBuildTest, ScriptReferencesResolveAlongTheClassChain)
{
    // The reader logs its gauge, its behaviour and then its slots. The name Play alone means
    // Play.Dial for a Gauge field, since Knob is no Gauge, but Play.Knob for a MonoBehaviour
    // field, where the first script fits. An empty name gives none.
    const struct
    {
        const char* fields;
        const char* logged;
    } cases[] = {
        {"gauge = { object = \"Play\", component = \"Dial\" }, behaviour = { object = \"Play\", "
         "component = \"Dial\" }",
         "reads Play.Dial Play.Dial"},
        {"gauge = \"Play\", behaviour = \"Play\", slots = [{ gauge = { object = \"Play\", component = "
         "\"Dial\" } }, { gauge = \"Play\" }, { gauge = \"\" }]",
         "reads Play.Dial Play.Knob Play.Dial Play.Dial none"},
        {"behaviour = { object = \"Lone\", component = \"Knob\" }", "reads none Lone.Knob"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fields);
        ExpectBuildsChecksAndPlaysClean(WriteManifest(kGauges + c.fields + " } }]\n"), m_Folder + "/Gauges",
                                        2);
        // The newline belongs to the search, so the log line has to end there. An extra slot at
        // its end would make the case fail.
        EXPECT_NE(ReadAll(m_Folder + "/player.log").find(std::string(c.logged) + "\n"), std::string::npos)
            << ReadAll(m_Folder + "/player.log");
    }

    const std::string at = "22: scenes[0].objects[2].components[0].fields.";
    // The second case names the component Gauge. Dial derives from it and a Gauge field would take
    // it by the object's name, but in the table form the component's exact class is asked for.
    const BadManifest refused[] = {
        {kGauges + "gauge = { object = \"Play\", component = \"Knob\" } } }]\n",
         at + "gauge.component: the field takes a Gauge, not a Knob"},
        // A component is named by its own class, not a base of it.
        {kGauges + "gauge = { object = \"Play\", component = \"Gauge\" } } }]\n",
         at + "gauge.component: \"Play\" has no Gauge to refer to"},
        {kGauges + "gauge = \"Lone\" } }]\n", at + "gauge: \"Lone\" has no Gauge to refer to"},
        {kGauges + "slots = [{ gauge = { object = \"Lone\", component = \"Knob\" } }] } }]\n",
         at + "slots[0].gauge.component: the field takes a Gauge, not a Knob"},
    };
    ExpectRefused(refused);
}
} // namespace

namespace
{
// A shader of one colour property: its source file next to the manifest.
const char kFlatShader[] =
    "Shader \"Tests/Flat\" {\nProperties { _Color (\"C\", Color) = (1, 1, 1, 1) "
    "_Cut (\"Cut\", Float) = 0.5 _Tex (\"T\", 2D) = \"white\" {} }\nSubShader { Pass {\n"
    "Program \"vp\" { SubProgram \"gles3 \" { \"#version 300 es\" } }\n"
    "Program \"fp\" { SubProgram \"gles3 \" { \"#version 300 es\" } }\n} }\n}\n";
const std::string kFlatShaders = "[[shaders]]\nsource = \"flat.shader\"\n";

TEST_F(OrvelBuildTest, ShadersAndMaterialsBuildTwiceToTheSameBytes)
{
    const std::string bundle = m_Folder + "/Shapes";
    const ToolResult built = Run(ORVEL_SHAPES_MANIFEST, bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "");
    // The check makes the bundle's contents again from the manifest and compares them, which is
    // the second build of the test's name.
    const ToolResult checked = Run(ORVEL_SHAPES_MANIFEST, bundle, true);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    // The shader's source, as compiled, names its records; the script mapper lists it.
    const std::string assets = ReadAll(bundle + "/Data/sharedassets0.assets");
    EXPECT_NE(assets.find("GpuProgramIndex 0"), std::string::npos);
    // The program text leaves the shader's source and is stored as a record of its own, so a word
    // from that text must no longer be found as plain source.
    EXPECT_EQ(assets.find("Bind \"vertex\""), std::string::npos)
        << "the sub-program's text went into its record";
    EXPECT_NE(ReadAll(bundle + "/Data/globalgamemanagers").find("Shapes/Flat"), std::string::npos);
    EXPECT_NE(ReadAll(bundle + "/Data/orvel default resources").find("Hidden/InternalErrorShader"),
              std::string::npos);
}

TEST_F(OrvelBuildTest, ShaderSourceErrorsNameTheSourceFileAndLineAndMaterialErrorsTheirKey)
{
    std::ofstream(m_Folder + "/flat.shader") << kFlatShader;
    std::ofstream(m_Folder + "/bad.shader")
        << "Shader \"Bad\" {\nSubShader {\n  Pass { ZTest Sideways }\n}\n}\n";
    // Programs the parser accepts but the driver refuses: an undeclared name on line 10, and stages
    // whose varyings disagree, which only linking finds (at the sub-program's line, 3).
    const auto glsl = [](const char* vertexOut, const char* fragment)
    {
        return std::string(
                   "Shader \"Tests/Glsl\" {\nSubShader { Pass {\nProgram \"vp\" { SubProgram \"gles3 \" { "
                   "\"#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\n") +
               vertexOut + "void main() { gl_Position = _glesVertex; }\n#endif\n#ifdef FRAGMENT\n" +
               fragment + "#endif\n\" } }\n} }\n}\n";
    };
    std::ofstream(m_Folder + "/undeclared.shader")
        << glsl("", "out lowp vec4 color;\nvoid main() { color = undeclaredThing; }\n");
    // Both stages compile alone: the vertex stage writes uv as two numbers and the fragment stage
    // reads it as four. The mismatch shows when they are linked, where no single source line is to
    // blame.
    std::ofstream(m_Folder + "/unlinked.shader")
        << glsl("out vec2 uv;\n", "in highp vec4 uv;\nout lowp vec4 color;\nvoid main() { color = uv; }\n");
    std::string unlit = kFlatShader;
    // Works on a copy of the text, in which the ten characters of the name are replaced by the
    // name of a shader that is built in.
    std::ofstream(m_Folder + "/unlit.shader") << unlit.replace(unlit.find("Tests/Flat"), 10, "Unlit/Texture");
    const std::string material = "[[materials]]\nname = \"M\"\nshader = \"Tests/Flat\"\n";
    const struct
    {
        std::string text;
        // The error may begin with the shader's file or with the manifest, so the expected text
        // starts after the folder, and the folder is put in front when comparing.
        std::string error; // after the folder
    } cases[] = {
        {"[[shaders]]\nsource = \"bad.shader\"\n" + kScene, "/bad.shader:3: shaders[0]: "},
        {"[[shaders]]\nsource = \"undeclared.shader\"\n" + kScene,
         "/undeclared.shader:10: shaders[0]: SubProgram \"gles3 \": fragment program does not compile: "},
        {"[[shaders]]\nsource = \"unlinked.shader\"\n" + kScene,
         "/unlinked.shader:3: shaders[0]: SubProgram \"gles3 \": the program does not link: "},
        {"[[shaders]]\nsource = \"none.shader\"\n" + kScene,
         "/manifest.toml:2: shaders[0].source: cannot read"},
        // Read to the end, /dev/zero would never end.
        {"[[shaders]]\nsource = \"/dev/zero\"\n" + kScene,
         "/manifest.toml:2: shaders[0].source: cannot read /dev/zero: a device, not a file\n"},
        {kFlatShaders + kFlatShaders + kScene,
         "/flat.shader:1: shaders[1]: shader \"Tests/Flat\" is built twice"},
        {"[[shaders]]\nsource = \"unlit.shader\"\n" + kScene,
         "/unlit.shader:1: shaders[0]: shader \"Unlit/Texture\" is built in: give this one another name"},
        {kFlatShaders + "[[materials]]\nname = \"M\"\nshader = \"Nope\"\n" + kScene,
         "/manifest.toml:5: materials[0].shader: no shader \"Nope\""},
        {kFlatShaders + material + "colors = { _Tint = [1.0, 1.0, 1.0, 1.0] }\n" + kScene,
         "/manifest.toml:6: materials[0].colors._Tint: the material's shader declares no colour"},
        {kFlatShaders + material + "colors = { _Color = [1.0, 1.0] }\n" + kScene,
         "/manifest.toml:6: materials[0].colors._Color: a colour is [r, g, b, a]"},
        {kFlatShaders + material + "floats = { _Cut = \"half\" }\n" + kScene,
         "/manifest.toml:6: materials[0].floats._Cut: expected a number"},
        {kFlatShaders + material + "queue = 9000\n" + kScene,
         "/manifest.toml:6: materials[0].queue: expected a render queue from -1 to 5000"},
        {kFlatShaders + material + "textures = { _Tint = \"M\" }\n" + kScene,
         "/manifest.toml:6: materials[0].textures._Tint: the material's shader declares no texture"},
        {kFlatShaders + material + "textures = { _Tex = 3 }\n" + kScene,
         "/manifest.toml:6: materials[0].textures._Tex: expected the name of a texture under [[textures]], "
         "found an integer"},
        {kFlatShaders + material + "textures = { _Tex = \"M\" }\n" + kScene,
         "/manifest.toml:6: materials[0].textures._Tex: no texture \"M\" under [[textures]]"},
        {kFlatShaders + material + "shade = 1\n" + kScene,
         "/manifest.toml:6: materials[0].shade: unknown key"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Not run through ExpectRefused, which wants the manifest's path at the start and a single
        // line. A driver's compile message can come in a form of its own.
        const ToolResult result = Run(WriteManifest(c.text), m_Folder + "/Bad");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err.rfind(m_Folder + c.error, 0), 0u) << result.err;
        EXPECT_NE(access((m_Folder + "/Bad").c_str(), F_OK), 0);
    }
    // Declared values build.
    const ToolResult good =
        Run(WriteManifest(kFlatShaders + material +
                          "colors = { _Color = [0.5, 0.25, 1.0, 1.0] }\nfloats = { _Cut = 2 }\n"
                          "keywords = [\"FOG_ON\"]\nqueue = 2500\n" +
                          kScene),
            m_Folder + "/Good");
    // The same shader and material with declared properties and a queue inside the range. It makes
    // sure the refusals above come from the bad values and not from the shared text.
    EXPECT_EQ(good.status, 0) << good.err;
}

// The shaders a listed script library carries go into the bundle and the script mapper: a material names
// one and the library's script finds it by name. A library building on it adds no second copy. A bad one
// is refused naming the library, the shader's file in it and the line; one of the manifest's own of the
// same name is built twice.
TEST_F(OrvelBuildTest, TheShadersOfAScriptLibraryAreBuiltIntoTheBundleAndFoundByName)
{
    // The second library builds on the first and is listed beside it, so a build that collected
    // shaders once per dependent library would meet Tests/Library Flat twice and refuse it.
    const std::string carrying =
        "[[assemblies]]\nname = \"LoaderShaders.dll\"\n[[assemblies]]\nname = \"LoaderShaderUser.dll\"\n";
    const std::string manifest = WriteManifest(
        carrying +
        "[[scripts]]\nclass = \"ShaderProbe\"\nnamespace = \"LoaderTests\"\nassembly = "
        "\"LoaderShaders.dll\"\n" +
        kScene +
        "[[scenes.objects]]\nname = \"Probe\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
        "\"LoaderTests.ShaderProbe\" }]\n"
        "[[materials]]\nname = \"Green\"\nshader = \"Tests/Library Flat\"\n");
    const std::string bundle = m_Folder + "/Carried";
    ExpectBuildsChecksAndPlaysClean(manifest, bundle, 2);
    // The script looks the shader up by name while the player runs, so this covers the whole way
    // from the library into the bundle and the script mapper.
    EXPECT_NE(ReadAll(m_Folder + "/player.log").find("found the library's shader"), std::string::npos)
        << ReadAll(m_Folder + "/player.log");
    EXPECT_NE(ReadAll(bundle + "/Data/globalgamemanagers").find("Tests/Library Flat"), std::string::npos);

    // The widget kit's library carries its shaders so: every variant, which a material can name.
    const std::string kit = m_Folder + "/Kit";
    // No script is listed here: naming the assembly is enough to bring in its shaders. The
    // material uses one of them, which shows that carried shaders can be named like listed ones.
    const ToolResult kitBuilt = Run(WriteManifest("[[assemblies]]\nname = \"WidgetKit.dll\"\n" + kScene +
                                                  "[[materials]]\nname = \"Kit\"\nshader = \"" +
                                                  WidgetKit::kPremultipliedShaderName + "\"\n"),
                                    kit);
    ASSERT_EQ(kitBuilt.status, 0) << kitBuilt.err;
    const std::string managers = ReadAll(kit + "/Data/globalgamemanagers");
    // Checks three names for each of the two base shaders, six in all: the plain one, a hidden one
    // ending in 4 and a hidden one with the texture mask suffix.
    for (const char* base : {WidgetKit::kDefaultShaderName, WidgetKit::kPremultipliedShaderName})
        for (const std::string& variant :
             {std::string(base), WidgetKit::kHiddenShaderPrefix + std::string(base) + " 4",
              WidgetKit::kHiddenShaderPrefix + std::string(base) + WidgetKit::kTextureMaskSuffix})
            EXPECT_NE(managers.find(variant), std::string::npos) << variant;

    std::string flat = kFlatShader;
    // The manifest's own shader takes the very name the library's shader has, to make the two
    // collide.
    std::ofstream(m_Folder + "/flat.shader")
        << flat.replace(flat.find("Tests/Flat"), 10, "Tests/Library Flat");
    // The first error names the library with the shader's file in parentheses and then the line in
    // that file, so it can be traced although no such file lies on disk beside the manifest.
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {
        {"[[assemblies]]\nname = \"LoaderBadShader.dll\"\n" + kScene,
         ORVEL_SCRIPT_LIBRARY_DIR "/LoaderBadShader.so(Undeclared.shader):12: assemblies[0]: SubProgram "
                                  "\"gles3 \": fragment program does not compile: "},
        {carrying + kFlatShaders + kScene,
         m_Folder + "/flat.shader:1: shaders[0]: shader \"Tests/Library Flat\" is built twice"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const ToolResult result = Run(WriteManifest(c.text), m_Folder + "/Bad");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err.rfind(c.error, 0), 0u) << result.err;
        EXPECT_NE(access((m_Folder + "/Bad").c_str(), F_OK), 0);
    }
}

// Materials name the built-in textured shaders by their names (the old name "Diffuse" as the script
// mapper knows it), give what they set and keep the shader's defaults for the rest.
TEST_F(OrvelBuildTest, MaterialsNameTheBuiltInShaders)
{
    // Copies the sample's image byte for byte into the manifest's folder, so the manifest can name
    // it without a path.
    std::ofstream(m_Folder + "/white.png") << ReadAll(ORVEL_TESTS_SOURCE_DIR "/../Samples/Sprites/white.png");
    const std::string manifest =
        WriteManifest("[[textures]]\nname = \"White\"\nsource = \"white.png\"\n" + kScene +
                      "[[materials]]\nname = \"Crate\"\nshader = \"Legacy Shaders/Diffuse\"\n"
                      "colors = { _Color = [0.5, 0.25, 1.0, 1.0] }\ntextures = { _MainTex = \"White\" }\n"
                      "[[materials]]\nname = \"Old\"\nshader = \"Diffuse\"\n"
                      "[[materials]]\nname = \"Painted\"\nshader = \"Legacy Shaders/VertexLit\"\n"
                      "[[materials]]\nname = \"Poster\"\nshader = \"Unlit/Texture\"\ntextures = { _MainTex = "
                      "\"White\" }\n");
    const std::string bundle = m_Folder + "/Builtin";
    const ToolResult built = Run(manifest, bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string dump = Dump(bundle, "sharedassets0.assets");
    // Each material's shader by its local ID in the default resources, in the order listed.
    size_t at = 0;
    // The first two materials expect the same id, since "Legacy Shaders/Diffuse" and "Diffuse" are
    // two names of one shader. The position moves on after each match, so the order of the
    // materials is checked as well.
    for (const char* pathID : {"10782", "10782", "10783", "10784"})
    {
        at = dump.find("m_Shader (PPtr<Shader>)", at);
        ASSERT_NE(at, std::string::npos) << dump;
        const size_t end = dump.find("m_PathID", at);
        // Skips from the label to the text after the equals sign and compares as many characters
        // as the expected id has.
        EXPECT_EQ(dump.compare(dump.find("= ", end) + 2, std::strlen(pathID), pathID), 0)
            << pathID << "\n"
            << dump.substr(at, 200);
        at = end;
    }
    // Colours left out keep the shader's white.
    EXPECT_NE(dump.find("first (FastPropertyName)\n          name (string) = \"_Color\"\n        second "
                        "(ColorRGBA)\n          r (float) = 1"),
              std::string::npos)
        << dump;
}

TEST_F(OrvelBuildTest, GraphicsSettingsNameTheirShadersAndPlay)
{
    // The shader's file is written first, because both manifests of this test name it.
    std::ofstream(m_Folder + "/flat.shader") << kFlatShader;
    // The stored graphics settings of a bundle built from the manifest.
    const auto storedSettings = [this](const std::string& manifest, const std::string& bundle)
    {
        const ToolResult built = Run(manifest, bundle);
        EXPECT_EQ(built.status, 0) << built.err;
        EXPECT_EQ(Run(manifest, bundle, true).status, 0);
        const std::string dump = Dump(bundle, "globalgamemanagers");
        // Cuts the settings object out of the listing, from its name to the start of the next
        // object. If it is the last one, the search finds no end and the piece runs to the end of
        // the text.
        const size_t start = dump.find("GraphicsSettings");
        EXPECT_NE(start, std::string::npos) << dump;
        return start == std::string::npos ? std::string()
                                          : dump.substr(start, dump.find("\nObject ", start) - start);
    };
    // Each expected piece may span several lines. That ties a value to its field, since m_Mode and
    // m_Shader occur once for each of the settings.
    const auto expectLines = [](const std::string& settings, const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;
    };

    // Without [graphics] the deferred and pre-pass lighting are the built-in shaders of the default
    // resources (file 1), and reflections are on without a shader.
    expectLines(storedSettings(WriteManifest(kFlatShaders + kScene), m_Folder + "/Defaults"),
                {"m_Deferred (BuiltinShaderSettings)\n    m_Mode (int) = 1\n    m_Shader (PPtr<Shader>)\n"
                 "      m_FileID (int) = 1\n      m_PathID (SInt64) = 10780",
                 "m_DeferredReflections (BuiltinShaderSettings)\n    m_Mode (int) = 1\n    m_Shader "
                 "(PPtr<Shader>)\n      m_FileID (int) = 0",
                 "m_LegacyDeferred (BuiltinShaderSettings)\n    m_Mode (int) = 1\n    m_Shader "
                 "(PPtr<Shader>)\n      m_FileID (int) = 1\n      m_PathID (SInt64) = 10781",
                 "m_AlwaysIncludedShaders (vector) [0]", "useScreenSpaceShadows (bool) = false"});

    // Replaces the deferred shader, switches the reflections off with false and leaves the
    // pre-pass lighting out, so the three forms of such a key appear together.
    const std::string manifest = WriteManifest(
        "[graphics]\ndeferred = \"Tests/Flat\"\ndeferredReflections = false\n"
        "alwaysIncluded = [\"Tests/Flat\", \"Hidden/Internal-Clear\"]\nscreenSpaceShadows = true\n" +
        kFlatShaders + kScene);
    const std::string bundle = m_Folder + "/Graphics";
    // The flat shader is the first object of the first scene's assets (file 2, path 2); the
    // pre-pass lighting the manifest leaves out is the built-in one.
    expectLines(storedSettings(manifest, bundle),
                {"m_Deferred (BuiltinShaderSettings)\n    m_Mode (int) = 1\n    m_Shader "
                 "(PPtr<Shader>)\n      m_FileID (int) = 2\n      m_PathID (SInt64) = 2",
                 "m_DeferredReflections (BuiltinShaderSettings)\n    m_Mode (int) = 0",
                 "m_LegacyDeferred (BuiltinShaderSettings)\n    m_Mode (int) = 1\n    m_Shader "
                 "(PPtr<Shader>)\n      m_FileID (int) = 1\n      m_PathID (SInt64) = 10781",
                 "m_AlwaysIncludedShaders (vector) [2]", "m_PreloadedShaders (vector) [0]",
                 "useScreenSpaceShadows (bool) = true"});
    // Failures in the lambdas are not fatal. Without this stop, the player would run on a bundle
    // already known to be wrong and bury the first message.
    if (HasFailure())
        return;

    const std::string log = m_Folder + "/player.log";
    const std::string play = std::string("'") + ORVEL_PLAYER_TOOL + "' '" + bundle +
                             "' --headless --frames 3 --deterministic --log '" + log + "' >'" + m_Folder +
                             "/play.txt'";
    ASSERT_EQ(std::system(play.c_str()), 0);
    const std::string summary = ReadAll(m_Folder + "/play.txt");
    EXPECT_NE(summary.find("log errors: 0"), std::string::npos) << summary << ReadAll(log);

    // A shader key takes a name, or false to switch the feature off. The value true names no
    // shader and is refused as a boolean, while an unknown name is looked for under [[shaders]]
    // and among the built-in ones.
    const BadManifest bad[] = {
        {"[graphics]\ndefered = \"Tests/Flat\"\n" + kScene,
         "2: graphics.defered: unknown key (did you mean \"deferred\"?)"},
        {"[graphics]\nlegacyDeferred = \"Nope\"\n" + kScene,
         "2: graphics.legacyDeferred: no shader \"Nope\" under [[shaders]] or built in"},
        {"[graphics]\ndeferred = true\n" + kScene,
         "2: graphics.deferred: expected the name of a shader, found a boolean"},
        {"[graphics]\nalwaysIncluded = [\"Hidden/Internal-Clear\", 3]\n" + kScene,
         "2: graphics.alwaysIncluded[1]: expected the name of a shader, found an integer"},
        {"[graphics]\nalwaysIncluded = \"Hidden/Internal-Clear\"\n" + kScene, "2: graphics.alwaysIncluded: "},
        {"[graphics]\nscreenSpaceShadows = 1\n" + kScene, "2: graphics.screenSpaceShadows: "},
        {"graphics = 1\n" + kScene, "1: graphics: "},
    };
    ExpectRefused(bad);
}
} // namespace

namespace
{
// Three lines for one prefab: a root with a script and one child. Its objects are counted in the
// data tool's listing further down.
const std::string kBundleAsset =
    "[[bundles.assets]]\ncontainer = \"Assets/Bonus.prefab\"\nprefab = { name = \"Bonus\", components = "
    "[{ type = \"MonoBehaviour\", script = \"Basics.Spinner\" }], children = [{ name = \"Star\" }] }\n";

// One file inside a bundle's archive, with the archive's compression copied beside it so that a
// test can compare both.
struct BundleNode
{
    std::string path;
    uint32_t flags = 0;
    uint32_t compression = 0;
};

std::vector<BundleNode> NodesOf(const std::string& path)
{
    // The reader is made and given back under the same memory label. It is handed back after the
    // loop, which has copied the names into strings of its own by then.
    auto* reader = OrvelNew<ArchiveStorageReader>(kMemFile);
    std::vector<BundleNode> nodes;
    // If the archive does not open, the list stays empty, and the callers' check for exactly one
    // node fails.
    if (reader->Open(path.c_str()) == ArchiveStorageReader::kOpenOk)
        for (const ArchiveNode& node : reader->GetDirectory())
            nodes.push_back(
                {node.path.c_str(), node.flags, uint32_t(reader->GetBlocksInfo().blocks[0].flags & 0x3F)});
    reader->ReleaseWithLabel(kMemFile);
    return nodes;
}
} // namespace

// A bundle is one archive beside the data, loose or packed, never inside "data.orvel3d"; its one node
// is "CAB-" and a hash of the bundle's name, a serialized file.
TEST_F(OrvelBuildTest, AssetBundlesAreWrittenBesideTheDataAndCheckClean)
{
    // The word the manifest uses and the number the archive stores for it. The order of the
    // numbers is not the order in the error message, so each pair is written out.
    struct Case
    {
        const char* compression;
        uint32_t code;
    };
    const Case cases[] = {{"none", 0}, {"lzma", 1}, {"lz4", 2}, {"lz4hc", 3}};
    for (const Case& c : cases)
        for (bool packed : {false, true})
        {
            SCOPED_TRACE(std::string(c.compression) + (packed ? " packed" : " loose"));
            const std::string manifest =
                WriteManifest(std::string(packed ? "[bundle]\narchive = true\n" : "") + kScript + kScene +
                              "[[bundles]]\nfile = \"bonus\"\nname = \"Bonus\"\ncompression = \"" +
                              c.compression + "\"\n" + kBundleAsset);
            const std::string bundle = m_Folder + "/App";
            ASSERT_EQ(Run(manifest, bundle).status, 0);
            const std::vector<BundleNode> nodes = NodesOf(bundle + "/Data/Bundles/bonus");
            ASSERT_EQ(nodes.size(), 1u);
            EXPECT_EQ(nodes[0].path.rfind("CAB-", 0), 0u);
            // Four characters for "CAB-" and 32 for the hash.
            EXPECT_EQ(nodes[0].path.size(), 4u + 32u) << nodes[0].path;
            EXPECT_EQ(nodes[0].flags, 4u);
            EXPECT_EQ(nodes[0].compression, c.code);
            // Looks for the node's name directly in the data folder. The serialized file must
            // exist inside the bundle's archive and not be written beside the levels too.
            EXPECT_EQ(access((bundle + "/Data/" + nodes[0].path).c_str(), F_OK), -1)
                << "the bundle's file is not a data file";
            const ToolResult check = Run(manifest, bundle, true);
            EXPECT_EQ(check.status, 0) << check.out << check.err;
            // The folder is used by the next round as well, and a packed build must not find loose
            // files of the round before.
            EXPECT_EQ(std::system(("rm -rf '" + bundle + "'").c_str()), 0);
        }
}

TEST_F(OrvelBuildTest, CheckFindsAChangedOrMissingBundle)
{
    const std::string manifest =
        WriteManifest(kScript + kScene + "[[bundles]]\nfile = \"bonus\"\n" + kBundleAsset);
    const std::string bundle = m_Folder + "/App";
    ASSERT_EQ(Run(manifest, bundle).status, 0);
    // Opened for reading and writing, the file keeps its length, and put replaces the first byte
    // alone. The check then has to report a difference at byte 0 and not a change in size.
    std::fstream(bundle + "/Data/Bundles/bonus", std::ios::in | std::ios::out | std::ios::binary).put('X');
    ToolResult check = Run(manifest, bundle, true);
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("Data/Bundles/bonus: differs at byte 0"), std::string::npos) << check.out;
    // With the file gone, the check has to report it as missing rather than pass over a bundle it
    // cannot read.
    std::remove((bundle + "/Data/Bundles/bonus").c_str());
    check = Run(manifest, bundle, true);
    EXPECT_NE(check.out.find("Data/Bundles/bonus: missing"), std::string::npos) << check.out;
}

TEST_F(OrvelBuildTest, BadBundleEntriesAreRefusedAtTheirLine)
{
    const std::string head = kScript + kScene + "[[bundles]]\n";
    const BadManifest cases[] = {
        {head + "name = \"b\"\n", "9: bundles[0].file: "},
        {head + "file = \"../b\"\n", "10: bundles[0].file: a bundle file is a plain file name"},
        {head + "file = \"b\"\ncompression = \"zip\"\n",
         "11: bundles[0].compression: expected none, lz4, lz4hc or lzma"},
        {head + "file = \"b\"\n[[bundles]]\nfile = \"b\"\n",
         "12: bundles[1].file: bundle file \"b\" is listed twice"},
        {head + "file = \"b\"\ntypeTree = false\n",
         "11: bundles[0].typeTree: unknown key (did you mean \"typeTrees\"?)"},
        {head + "file = \"b\"\ndependencies = [1]\n",
         "11: bundles[0].dependencies[0]: expected a bundle name"},
        {head + "file = \"b\"\n[[bundles.assets]]\ncontainer = \"a\"\n",
         "11: bundles[0].assets[0]: a bundle asset needs a prefab"},
        {head + "file = \"b\"\n[[bundles.assets]]\ncontainer = \"A\"\nprefab = "
                "{}\n[[bundles.assets]]\ncontainer = "
                "\"a\"\nprefab = {}\n",
         "15: bundles[0].assets[1].container: container \"a\" is listed twice"},
        {head + "file = \"b\"\n[[bundles.assets]]\ncontainer = \"a\"\nprefab = { components = [{ type = "
                "\"MonoBehaviour\", script = \"Basics.Nope\" }] }\n",
         "13: bundles[0].assets[0].prefab.components[0].script: no script \"Basics.Nope\""},
    };
    ExpectRefused(cases);
}

// orvel-data lists a built bundle as the player loads it; one written without type trees lists alike.
TEST_F(OrvelBuildTest, TheDataToolListsABuiltBundle)
{
    // The expected listing is the same for both settings, so the data tool has to read the objects
    // without type trees as well.
    for (bool typeTrees : {true, false})
    {
        SCOPED_TRACE(typeTrees ? "type trees" : "no type trees");
        const std::string manifest = WriteManifest(
            kScript + kScene + "[[bundles]]\nfile = \"bonus\"\ndependencies = [\"Base\"]\ntypeTrees = " +
            (typeTrees ? "true" : "false") + "\n" + kBundleAsset);
        const std::string bundle = m_Folder + "/App";
        ASSERT_EQ(Run(manifest, bundle).status, 0);
        EXPECT_EQ(Run(manifest, bundle, true).status, 0);
        const std::string out = m_Folder + "/list.txt", err = m_Folder + "/list-err.txt";
        const int status = std::system((std::string("'") + ORVEL_DATA_TOOL + "' bundle list '" + bundle +
                                        "/Data/Bundles/bonus' >'" + out + "' 2>'" + err + "'")
                                           .c_str());
        // The two output streams are kept apart here, so an error text cannot mix with the listing
        // and is printed when the status is wrong.
        EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(err);
        const std::string listed = ReadAll(out);
        // The container and the dependency come back in lower case: Assets/Bonus.prefab and Base
        // were written with capitals. The preload count of 6 is the script plus five objects: the
        // root with its transform and its script component, and the child with its transform.
        for (const char* line :
             {"Nodes: 1\n", "Container: 1 entries\n",
              // The slice: the bundle's copy of the script, then the tree's five objects.
              "  assets/bonus.prefab: GameObject local 2, preload 0+6\n", "Bundle name: bonus\n",
              "Dependencies: 1\n  base\n", "Scenes: 0\n", "Runtime compatibility: 1\n"})
            EXPECT_NE(listed.find(line), std::string::npos) << line << "\n" << listed;
        EXPECT_EQ(std::system(("rm -rf '" + bundle + "'").c_str()), 0);
    }
    const std::string err = m_Folder + "/list-err.txt";
    // A manifest is given where a bundle is expected. The data tool has to notice that the file is
    // no archive and exit with 1.
    const int status = std::system(
        (std::string("'") + ORVEL_DATA_TOOL + "' bundle list '" + ORVEL_BASICS_MANIFEST + "' 2>'" + err + "'")
            .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadAll(err).find("is not a valid AssetBundle."), std::string::npos) << ReadAll(err);
}

namespace
{
// The fixture's pixels as a texture stores them: bottom row first, in RGBA32, RGB24 or RGB565.
std::string StoredPixels(const PngFixture& png, int32_t format)
{
    std::string bytes;
    // The fixture counts its rows from the top, so going down from the last row puts the bottom
    // one first.
    for (int32_t y = png.height - 1; y >= 0; --y)
        for (int32_t x = 0; x < png.width; ++x)
        {
            uint8_t rgba[4];
            ExpectedPngRGBA(png, x, y, rgba);
            if (format == kTexFormatRGB565)
            {
                // Keeps five bits of red, six of green and five of blue. The colour (255, 128, 0)
                // gives 31, 32 and 0, which pack to 63488 + 1024 = 64512.
                const uint16_t packed =
                    uint16_t(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3));
                bytes.append(reinterpret_cast<const char*>(&packed), 2);
            }
            else
                bytes.append(reinterpret_cast<const char*>(rgba), format == kTexFormatRGB24 ? 3 : 4);
        }
    return bytes;
}

// Adds a set of image files to the manifest's folder: good ones to import, and broken or unknown
// ones that must be refused.
class TextureImportTest : public OrvelBuildTest
{
protected:
    // Called by the tests that need the files and not in SetUp. The images are made by the same
    // fixture code that later gives the expected pixels.
    void WriteImages() const
    {
        const std::vector<uint8_t> png = WritePngFixture(kPng);
        std::ofstream(m_Folder + "/photo.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        const std::vector<uint8_t> jpeg = WriteJpegFixture(JpegFixture{});
        std::ofstream(m_Folder + "/photo.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
        // Just the signature of a GIF, enough to be recognised as a kind of image that is not
        // imported.
        std::ofstream(m_Folder + "/picture.gif") << "GIF89a";
        // The first half of the good PNG: the file begins properly and then breaks off, so the
        // failure comes while decoding and not when the format is recognised.
        const std::vector<uint8_t> cut(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
        std::ofstream(m_Folder + "/cut.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
    }

    // 7 by 5 pixels is a deliberately awkward size: neither side is a power of two or a multiple
    // of 4, so block formats have to fill up their edge blocks, and mixed-up rows and columns
    // change the result.
    static constexpr PngFixture kPng{7, 5, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0.0, false};
};

TEST_F(TextureImportTest, PngAndJpegImportIntoEachUncompressedFormatAndBuildTwiceToTheSameBytes)
{
    WriteImages();
    // The first three formats store plain pixels and the others blocks. The loop below chooses its
    // comparison by that difference.
    const struct
    {
        const char* format;
        int32_t value;
    } formats[] = {{"RGBA32", kTexFormatRGBA32},          {"RGB24", kTexFormatRGB24},
                   {"RGB565", kTexFormatRGB565},          {"DXT5", kTexFormatDXT5},
                   {"ASTC_4x4", kTexFormatASTC_RGBA_4x4}, {"ASTC_6x6", kTexFormatASTC_RGBA_6x6},
                   {"ASTC_8x8", kTexFormatASTC_RGBA_8x8}, {"ETC2_RGBA8", kTexFormatETC2_RGBA8}};
    for (const auto& f : formats)
    {
        SCOPED_TRACE(f.format);
        // Photo keeps the default settings except for the mip chain, which is off so that its
        // pixels are the whole stored image. Snap sets the remaining options to values of its own.
        const std::string manifest = WriteManifest(
            kScene + "[[textures]]\nname = \"Photo\"\nsource = \"photo.png\"\nformat = \"" + f.format +
            "\"\nmipmaps = false\n[[textures]]\nname = \"Snap\"\nsource = \"photo.jpg\"\nformat = \"" +
            f.format +
            "\"\nfilter = \"point\"\nwrap = \"clamp\"\naniso = 4\nreadable = true\nsRGB = false\n");
        const std::string bundle = m_Folder + "/" + f.format;
        const ToolResult built = Run(manifest, bundle);
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_EQ(built.err, "");
        const std::string assets = ReadAll(bundle + "/Data/sharedassets0.assets");
        if (!IsCompressedTextureFormat(f.value))
            EXPECT_NE(assets.find(StoredPixels(kPng, f.value)), std::string::npos)
                << "the PNG's pixels, converted and bottom row first";
        else
        {
            const std::string rgba = StoredPixels(kPng, kTexFormatRGBA32);
            // The expected blocks come from the builder's own encoder. The comparison therefore
            // covers the order of the rows and the bytes that are stored, not the quality of the
            // compression.
            const std::vector<uint8_t> blocks = CompressTextureImage(
                reinterpret_cast<const uint8_t*>(rgba.data()), kPng.width, kPng.height, f.value);
            EXPECT_NE(assets.find(std::string(blocks.begin(), blocks.end())), std::string::npos)
                << "the PNG's pixels, compressed bottom row first";
        }
        // The engine loads both (a stored mip chain it cannot hold is refused as damaged).
        const std::string listing = m_Folder + "/scene.txt";
        // The scene command loads the data folder and lists the objects in it, so it goes through
        // the loading code and not just through the file's layout.
        EXPECT_EQ(std::system(("'" + std::string(ORVEL_DATA_TOOL) + "' scene '" + bundle + "/Data' >'" +
                               listing + "' 2>&1")
                                  .c_str()),
                  0);
        const std::string loaded = ReadAll(listing);
        EXPECT_EQ(loaded.find("damaged"), std::string::npos) << loaded;
        // The spaces are part of the listing's column layout, and the search text has to match
        // them exactly.
        EXPECT_NE(loaded.find("Texture2D                \"Photo\""), std::string::npos) << loaded;
        EXPECT_NE(loaded.find("Texture2D                \"Snap\""), std::string::npos) << loaded;
        const ToolResult checked = Run(manifest, bundle, true);
        EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    }
}

// The whole road: images imported, loaded by the player, read by the sample's
// script, painted into a new texture and saved as a PNG the script names, a
// relative name in the documents folder (made when missing), never in the
// folder the player was started from.
TEST_F(TextureImportTest, TheSampleScriptReadsImportedImagesAndSavesThePixelsItSetAsPNG)
{
    WriteImages();
    // Only the folder the player starts from is created. The documents folder is left out, so that
    // saving the image has to make it.
    const std::string documents = m_Folder + "/documents";
    const std::string started = m_Folder + "/started";
    ASSERT_TRUE(std::filesystem::create_directories(started));
    const std::string painted = documents + "/painted.png";
    const std::string manifest = WriteManifest(
        "[[assemblies]]\nname = \"Game.dll\"\n[[scripts]]\nclass = \"PixelPainter\"\nnamespace = "
        "\"Pixels\"\nassembly = \"Game.dll\"\n" +
        kScene +
        "[[scenes.objects]]\nname = \"Painter\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
        "\"Pixels.PixelPainter\", fields = { photo = \"Photo\", snap = \"Snap\", output = "
        "\"painted.png\" } }]\n"
        "[[textures]]\nname = \"Photo\"\nsource = \"photo.png\"\nmipmaps = false\nreadable = true\n"
        "[[textures]]\nname = \"Snap\"\nsource = \"photo.jpg\"\nformat = \"RGB24\"\nreadable = true\n");
    const std::string bundle = m_Folder + "/Pixels";
    const ToolResult built = Run(manifest, bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string log = m_Folder + "/player.log";
    // The player runs from the other folder, with the documents folder given through the
    // environment. If the relative name were taken from the current folder, the file would land in
    // the wrong place, which the next check looks for.
    const std::string play = "cd '" + started + "' && ORVEL_DOCUMENTS_DIR='" + documents + "' '" +
                             ORVEL_PLAYER_TOOL + "' '" + bundle +
                             "' --headless --frames 3 --deterministic --log '" + log + "' >/dev/null";
    ASSERT_EQ(std::system(play.c_str()), 0);
    EXPECT_FALSE(PathExists((started + "/painted.png").c_str()));
    const std::string text = ReadAll(log);
    uint8_t corner[4];
    // The fixture's last row is the bottom one, so this is the pixel the script reads at its own
    // position (0, 0).
    ExpectedPngRGBA(kPng, 0, kPng.height - 1, corner);
    EXPECT_NE(text.find(Format("photo 7 x 5, bottom-left (%u, %u, %u, %u)", corner[0], corner[1], corner[2],
                               corner[3])),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("snap "), std::string::npos) << text;
    EXPECT_NE(text.find("painted 7 x 5 into " + painted), std::string::npos) << text;

    const std::string png = ReadAll(painted);
    png_image file{};
    // libpng's simple reading interface wants the version set before the first call. The header is
    // read next, then the wanted format is chosen, and only then can the buffer size be computed,
    // since it depends on that format.
    file.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&file, png.data(), png.size()), 0);
    file.format = PNG_FORMAT_RGBA;
    ASSERT_EQ(std::make_pair(file.width, file.height), std::make_pair(7u, 5u));
    std::vector<uint8_t> rows(PNG_IMAGE_SIZE(file));
    // A row step of 0 asks for rows packed one after the other from the top, which the index in
    // the loop below relies on. No background colour is given.
    ASSERT_NE(png_image_finish_read(&file, nullptr, rows.data(), 0, nullptr), 0);
    // The file's rows run top first, as the source's: each colour inverted, alpha kept.
    for (int32_t y = 0; y < kPng.height; ++y)
        for (int32_t x = 0; x < kPng.width; ++x)
        {
            uint8_t source[4];
            ExpectedPngRGBA(kPng, x, y, source);
            // Rows lie one after another with four bytes per pixel. With 7 pixels per row, the
            // pixel (2, 1) begins at byte (7 + 2) x 4 = 36.
            const uint8_t* read = &rows[size_t((y * kPng.width + x) * 4)];
            // A colour value of 200 has to come back as 55, while alpha is compared unchanged. A
            // picture saved upside down would fail too, as each pixel is compared at its own
            // place.
            EXPECT_EQ(std::make_tuple(read[0], read[1], read[2], read[3]),
                      std::make_tuple(uint8_t(255 - source[0]), uint8_t(255 - source[1]),
                                      uint8_t(255 - source[2]), source[3]))
                << x << ", " << y;
        }
}

// Streamed pixels go into the stream file beside the assets, the objects keep none.
TEST_F(TextureImportTest, StreamedPixelsLieInTheStreamFileBesideTheAssets)
{
    WriteImages();
    // The first two textures have the same pixels and differ in where they are kept. The third
    // leaves its mip chain on, so a stream of several levels is covered as well.
    const std::string manifest = WriteManifest(
        kScene +
        "[[textures]]\nname = \"Inline\"\nsource = \"photo.png\"\nmipmaps = false\n"
        "[[textures]]\nname = \"Streamed\"\nsource = \"photo.png\"\nmipmaps = false\ndata = \"stream\"\n"
        "[[textures]]\nname = \"Chain\"\nsource = \"photo.jpg\"\nformat = \"RGB24\"\ndata = \"stream\"\n");
    const std::string bundle = m_Folder + "/Stream";
    const ToolResult built = Run(manifest, bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string rgba = StoredPixels(kPng, kTexFormatRGBA32);
    const std::string stream = ReadAll(bundle + "/Data/sharedassets0.assets.resS");
    // The PNG's pixels, then the JPEG's whole mip chain (24 x 16 down to 1 x 1).
    EXPECT_EQ(stream.substr(0, rgba.size()), rgba);
    // The total leaves no room for padding between the two textures. The chain runs through 24 x
    // 16, 12 x 8, 6 x 4, 3 x 2 and 1 x 1.
    EXPECT_EQ(stream.size(), rgba.size() + ComputeFullMipChainSize(24, 16, kTexFormatRGB24));
    const std::string assets = ReadAll(bundle + "/Data/sharedassets0.assets");
    // If the first and the last place of the pixels are the same, they occur no more than once, so
    // the streamed texture did not leave a second copy in the asset file.
    EXPECT_EQ(assets.find(rgba), assets.rfind(rgba)) << "only the inline texture holds its pixels";
    const ToolResult checked = Run(manifest, bundle, true);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;

    // The engine reads them without complaint (Texture2DStreamThreaded follows one to the device).
    const std::string listing = m_Folder + "/scene.txt";
    EXPECT_EQ(std::system(("'" + std::string(ORVEL_DATA_TOOL) + "' scene '" + bundle + "/Data' >'" + listing +
                           "' 2>&1")
                              .c_str()),
              0);
    const std::string loaded = ReadAll(listing);
    EXPECT_EQ(loaded.find("damaged"), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("Texture2D                \"Chain\""), std::string::npos) << loaded;

    // A build without streamed textures leaves no stream file of an earlier one.
    const std::string inlineOnly =
        WriteManifest(kScene + "[[textures]]\nname = \"Inline\"\nsource = \"photo.png\"\n");
    // Builds into the same folder on purpose. Files that are foreign to the builder are kept by a
    // rebuild, but an old stream file is one of its own and has to go.
    ASSERT_EQ(Run(inlineOnly, bundle).status, 0);
    EXPECT_FALSE(std::filesystem::exists(bundle + "/Data/sharedassets0.assets.resS"));
}

// An RGBA32 image, bottom row first, written as a PNG by the engine's encoder.
struct TestImage
{
    // The pixel buffer must hold width x height x 4 bytes; the code using it makes it that large
    // when it creates the image.
    int32_t width, height;
    std::vector<uint8_t> rgba;
    // The row is counted from the bottom, as the buffer holds the bottom row first. The pointer
    // leads to the four bytes of one pixel and can be read or written.
    uint8_t* At(int32_t x, int32_t y) { return &rgba[size_t((y * width + x) * 4)]; }
    // Encodes with rows of width x 4 bytes, so the buffer must have no padding. A failed encoding
    // ends this method alone and not the test that called it.
    void Write(const std::string& path)
    {
        dynamic_array<uint8_t> png(kMemTempAlloc);
        ASSERT_TRUE(EncodeImageToPNG(ImageRef(width, height, width * 4, kTexFormatRGBA32, rgba.data()), png));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
};

// Cube maps from six files and from both crosses store the same faces, in
// the order +X, -X, +Y, -Y, +Z, -Z, and load as cube maps.
TEST_F(TextureImportTest, CubeMapsComeFromSixImagesOrEitherCrossWithTheSameFaces)
{
    // Four pixels a side is a power of two, which cube faces need, and makes one face 4 x 4 x 4 =
    // 64 bytes.
    constexpr int32_t kSide = 4;
    std::vector<TestImage> faces;
    std::string stored; // the six faces as the cube map stores them
    for (int32_t f = 0; f < 6; ++f)
    {
        TestImage face{kSide, kSide, std::vector<uint8_t>(kSide * kSide * 4)};
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
            {
                // Red tells the face, green the column and blue the row. A swapped face, a
                // mirrored one or a turned one therefore changes the bytes and cannot pass
                // unnoticed.
                const uint8_t texel[4] = {uint8_t(f * 40 + 10), uint8_t(x * 60), uint8_t(y * 60), 255};
                std::copy_n(texel, 4, face.At(x, y));
            }
        face.Write(m_Folder + "/face" + std::to_string(f) + ".png");
        // The pixels are copied before the face is moved into the list, since it is empty after
        // the move.
        stored.append(face.rgba.begin(), face.rgba.end());
        faces.push_back(std::move(face));
    }
    // Cells (column, row from the top) of each face; the vertical cross holds -Z upside down.
    struct Cross
    {
        const char* file;
        int32_t columns, rows;
        int32_t cells[6][2];
    };
    const Cross crosses[] = {{"across.png", 4, 3, {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}}},
                             {"upright.png", 3, 4, {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {1, 3}}}};
    for (const Cross& c : crosses)
    {
        // The buffer takes 64 bytes for each cell and starts out as zeros. The six cells that no
        // face covers stay transparent black.
        TestImage cross{c.columns * kSide, c.rows * kSide,
                        std::vector<uint8_t>(size_t(c.columns * c.rows) * 64)};
        for (int32_t f = 0; f < 6; ++f)
        {
            // Four rows mark the vertical cross and index 5 is the face -Z, the one that has to be
            // turned by 180 degrees there.
            const bool halfTurn = c.rows == 4 && f == 5;
            // Turns a row counted from the top into the lowest pixel row of the cell. In the wide
            // cross, 12 pixels high, row 1 gives 12 - 2 x 4 = 4.
            const int32_t bottom = cross.height - (c.cells[f][1] + 1) * kSide;
            for (int32_t y = 0; y < kSide; ++y)
                for (int32_t x = 0; x < kSide; ++x)
                    std::copy_n(
                        faces[size_t(f)].At(halfTurn ? kSide - 1 - x : x, halfTurn ? kSide - 1 - y : y), 4,
                        cross.At(c.cells[f][0] * kSide + x, bottom + y));
        }
        cross.Write(m_Folder + "/" + c.file);
    }
    const std::string six = "faces = [\"face0.png\", \"face1.png\", \"face2.png\", \"face3.png\", "
                            "\"face4.png\", \"face5.png\"]\n";
    // The three ways to give the same cube map. Each build has to contain the same bytes, which is
    // the claim of the test.
    for (const std::string& source : {six, std::string("source = \"across.png\"\nlayout = \"cross\"\n"),
                                      std::string("source = \"upright.png\"\nlayout = \"cross\"\n")})
    {
        SCOPED_TRACE(source);
        // The mip chain is off so that the faces follow one another directly, as they do in the
        // expected bytes.
        const std::string manifest =
            WriteManifest(kScene + "[[textures]]\nname = \"Sky\"\n" + source + "mipmaps = false\n");
        const std::string bundle = m_Folder + "/Cube";
        const ToolResult built = Run(manifest, bundle);
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_NE(ReadAll(bundle + "/Data/sharedassets0.assets").find(stored), std::string::npos);
        const std::string listing = m_Folder + "/scene.txt";
        EXPECT_EQ(std::system(("'" + std::string(ORVEL_DATA_TOOL) + "' scene '" + bundle + "/Data' >'" +
                               listing + "' 2>&1")
                                  .c_str()),
                  0);
        const std::string loaded = ReadAll(listing);
        EXPECT_EQ(loaded.find("damaged"), std::string::npos) << loaded;
        EXPECT_NE(loaded.find("Cubemap                  \"Sky\""), std::string::npos) << loaded;
    }

    // A mip chain is built per face.
    const std::string mips =
        WriteManifest(kScene + "[[textures]]\nname = \"Sky\"\n" + six + "format = \"RGB565\"\n");
    EXPECT_EQ(Run(mips, m_Folder + "/Mips").status, 0);

    // 8 by 8 pixels cannot be divided into 4 by 3 or 3 by 4 square cells. The same image also
    // serves as the one face whose size does not fit the others.
    TestImage square{8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)};
    square.Write(m_Folder + "/square.png");
    // 24 by 18 is a proper 4 by 3 cross with cells 6 pixels wide, so it gets past the shape test
    // and fails on the side length.
    TestImage wide{24, 18, std::vector<uint8_t>(24 * 18 * 4, 255)};
    wide.Write(m_Folder + "/wide.png");
    const std::string entry = "[[textures]]\nname = \"Sky\"\n";
    const BadManifest cases[] = {
        {kScene + entry + "faces = [\"face0.png\"]\n", "5: textures[0].faces: expected six image files"},
        {kScene + entry + "source = \"square.png\"\nlayout = \"cross\"\n",
         "5: textures[0].source: " + m_Folder +
             "/square.png is 8 x 8: a cross is 4 x 3 or 3 x 4 square faces"},
        {kScene + entry + "source = \"wide.png\"\nlayout = \"cross\"\n",
         "5: textures[0].source: the faces' side 6 is not a power of two"},
        {kScene + entry +
             "faces = [\"face0.png\", \"face1.png\", \"square.png\", \"face3.png\", \"face4.png\", "
             "\"face5.png\"]\n",
         "5: textures[0].faces: the faces must be square and of one size"},
        {kScene + entry + six + "format = \"DXT5\"\n",
         "6: textures[0].format: cube maps are imported as RGBA32, RGB24, ARGB4444 or RGB565"},
        {kScene + entry + six + "source = \"square.png\"\n",
         "5: textures[0].faces: a texture has a source or six faces, not both"},
        {kScene + entry + six + "layout = \"cross\"\n", "6: textures[0].layout: six faces are no cross"},
        {kScene + entry + "source = \"square.png\"\nlayout = \"strip\"\n",
         "6: textures[0].layout: expected \"image\" or \"cross\""},
    };
    ExpectRefused(cases);
}

// An atlas packs into an RGBA32 texture (bilinear, clamped, one level) named after it and a material
// over the widget kit's shader, which the kit's library must be listed to carry.
TEST_F(TextureImportTest, AnAtlasIsPackedIntoATextureAndAMaterialOverTheKitsShader)
{
    WriteImages();
    // The border is given as left, bottom, right and top, which the expected record below shows:
    // 1, 2, 3 and 0 come back as left 1, bottom 2, right 3 and top 0.
    const std::string atlas = "[[atlases]]\nname = \"Menu\"\nsprites = [{ name = \"photo\", source = "
                              "\"photo.png\", border = [1, 2, 3, 0] }]\n";
    // The library and the script are kept as separate texts, because the two refusals at the end
    // leave out one or both of them.
    const std::string kit = "[[assemblies]]\nname = \"WidgetKit.dll\"\n";
    const std::string script = "[[scripts]]\nclass = \"UIAtlas\"\nassembly = \"WidgetKit.dll\"\n";
    const std::string bundle = m_Folder + "/Atlas";
    const ToolResult built = Run(WriteManifest(kit + script + kScene + atlas), bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string dump = Dump(bundle, "sharedassets0.assets");
    const size_t texture = dump.find("m_Name (string) = \"Menu Texture\"");
    ASSERT_NE(texture, std::string::npos) << dump;
    // Looks only at the texture's settings, from its name to its pixel data, so that a value of
    // the material or the prefab cannot match by chance.
    const std::string settings = dump.substr(texture, dump.find("image data", texture) - texture);
    for (const char* expected : {"m_TextureFormat (int) = 4", "m_MipCount (int) = 1",
                                 "m_FilterMode (int) = 1", "m_WrapMode (int) = 1"})
        EXPECT_NE(settings.find(expected), std::string::npos) << expected << "\n" << settings;
    EXPECT_NE(dump.find("m_Name (string) = \"Menu Material\""), std::string::npos);
    // The closing quote is part of the search. Without it, the names "Menu Texture" and "Menu
    // Material" would match as well.
    const size_t prefab = dump.find("m_Name (string) = \"Menu\"");
    ASSERT_NE(prefab, std::string::npos) << dump;
    // The prefab's atlas holds one record per sprite, in pixels, and the atlas's material.
    const std::string record =
        "      name (string) = \"photo\"\n"
        "      x (int) = 0\n      y (int) = 0\n      width (int) = 7\n      height (int) = 5\n"
        "      borderLeft (int) = 1\n      borderRight (int) = 3\n"
        "      borderTop (int) = 0\n      borderBottom (int) = 2\n";
    // The search starts at the prefab. The record is one piece of text, so the order of the fields
    // and the indentation of the listing are pinned too.
    EXPECT_NE(dump.find(record, prefab), std::string::npos) << dump.substr(prefab);
    EXPECT_NE(dump.find("  pixelScale (float) = 1\n", prefab), std::string::npos);

    // The library is listed, so its shader is there, but the script class is not. The error
    // therefore asks for the script.
    const ToolResult unlisted = Run(WriteManifest(kit + kScene + atlas), m_Folder + "/Unlisted");
    EXPECT_EQ(unlisted.status, 1);
    EXPECT_NE(unlisted.err.find("atlases[0]: an atlas is a prefab holding the script \"UIAtlas\" of "
                                "WidgetKit.dll: list it under [[scripts]]"),
              std::string::npos)
        << unlisted.err;

    const ToolResult refused = Run(WriteManifest(kScene + atlas), m_Folder + "/Bad");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(":3: atlases[0]: an atlas's material is over the shader \"" +
                               std::string(WidgetKit::kDefaultShaderName) +
                               "\", which WidgetKit.dll carries"),
              std::string::npos)
        << refused.err;
}

// The tests that read this file need the font installed at this path on the machine that runs
// them.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The widget kit's library and its font class, lines 3 to 7 after the scene.
const std::string kKitFonts = "[[assemblies]]\nname = \"WidgetKit.dll\"\n[[scripts]]\nclass = \"UIFont\"\n"
                              "assembly = \"WidgetKit.dll\"\n";
// An atlas and the kit's atlas class its prefab holds, six lines.
const std::string kMenuAtlas =
    "[[atlases]]\nname = \"Menu\"\nsprites = [{ name = \"photo\", source = \"photo.png\" }]\n"
    "[[scripts]]\nclass = \"UIAtlas\"\nassembly = \"WidgetKit.dll\"\n";

// Three lines for one font, followed by whatever keys the test adds, so an extra key is on the
// fourth line of the block.
std::string BitmapFont(const std::string& name, const std::string& more = "")
{
    return "[[bitmapFonts]]\nname = \"" + name + "\"\nsource = \"" + kDejaVuSans + "\"\n" + more;
}

// A font's prefab holds the kit's font asset: its glyph table on a texture of its own or in an atlas,
// with the kerning pairs on the second glyph, or an engine font wrapped at its size.
TEST_F(TextureImportTest, BitmapFontsArePrefabsHoldingTheKitsFont)
{
    WriteImages();
    // Covers the three kinds in one bundle: Sans16 on a texture of its own, Packed inside the
    // atlas Menu with a symbol taken from one of its sprites, and Wrapped over the engine font
    // Dyn.
    const std::string manifest =
        kScene + kKitFonts + kMenuAtlas + "[[fonts]]\nname = \"Dyn\"\nsource = \"" + kDejaVuSans + "\"\n" +
        BitmapFont("Sans16", "characters = \"AVP\"\n") +
        BitmapFont("Packed", "characters = \"AV\"\natlas = \"Menu\"\nsymbols = [{ sequence = \":)\", "
                             "sprite = \"photo\" }]\n") +
        "[[bitmapFonts]]\nname = \"Wrapped\"\nfont = \"Dyn\"\nsize = 20\nstyle = 1\n";
    const std::string bundle = m_Folder + "/Fonts";
    const ToolResult built = Run(WriteManifest(manifest), bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string dump = Dump(bundle, "sharedassets0.assets");
    EXPECT_NE(dump.find("m_Name (string) = \"Sans16 Material\""), std::string::npos) << dump;
    // Finds the font's prefab by name and cuts out its data up to the next object of the listing,
    // so values of another font cannot satisfy a check.
    const auto fontOf = [&](const std::string& name)
    {
        const size_t at =
            dump.find("fontData (BitmapFontData)", dump.find("m_Name (string) = \"" + name + "\""));
        return dump.substr(at, dump.find("Object ", at) - at);
    };
    const std::string sans = fontOf("Sans16");
    // The index 80 is the character P. The kerning entry holds the number 65, the character A that
    // stands before the glyph, and moves the glyph by -1 pixel. The empty sprite name says that
    // this font is in no atlas.
    for (const char* expected :
         {"size (int) = 16", "textureWidth (int) = 32", "index (int) = 80", "offsetX (int) = 1",
          "offsetY (int) = 3", "width (int) = 9", "height (int) = 12", "kerning (vector) [2] = 65 -1",
          "spriteName (string) = \"\""})
        EXPECT_NE(sans.find(expected), std::string::npos) << expected << "\n" << sans;
    const std::string packed = fontOf("Packed");
    // The font's glyph sheet becomes a sprite of the atlas under the font's own name, which is why
    // the sprite is called Packed like the font.
    for (const char* expected : {"spriteName (string) = \"Packed\"", "sequence (string) = \":)\"",
                                 "spriteName (string) = \"photo\""})
        EXPECT_NE(packed.find(expected), std::string::npos) << expected << "\n" << packed;
    // The font refers to its atlas, whose record of the font's name is the glyph sheet.
    const std::string atlasField = "atlas (PPtr<$UIAtlas>)\n    m_FileID (int) = 0\n    m_PathID (SInt64) = ";
    const size_t atlasAt = packed.find(atlasField);
    ASSERT_NE(atlasAt, std::string::npos) << packed;
    // Takes the atlas's id from the text between the equals sign and the end of the line. The
    // object with that id is then looked up in the same listing, as the file number 0 means the
    // same file.
    const std::string atlasId =
        packed.substr(atlasAt + atlasField.size(),
                      packed.find('\n', atlasAt + atlasField.size()) - atlasAt - atlasField.size());
    const size_t atlasObject = dump.find("Object " + atlasId + ": class 114");
    ASSERT_NE(atlasObject, std::string::npos) << atlasId;
    const std::string atlas = dump.substr(atlasObject, dump.find("\nObject ", atlasObject) - atlasObject);
    EXPECT_NE(atlas.find("name (string) = \"Packed\""), std::string::npos) << atlas;
    const std::string wrapped = fontOf("Wrapped");
    // A wrapped font packs no glyphs itself; the size and the style tell the engine font what to
    // draw.
    for (const char* expected : {"engineFontSize (int) = 20", "engineFontStyle (int) = 1"})
        EXPECT_NE(wrapped.find(expected), std::string::npos) << expected << "\n" << wrapped;
}

TEST_F(TextureImportTest, BadBitmapFontsAreRefusedAtTheirKey)
{
    WriteImages();
    const std::string kit = kScene + kKitFonts;
    // The three bytes E4 B8 80 are the character U+4E00 in UTF-8, which this font has no glyph
    // for; the error names the character and not its bytes. The font called photo is refused
    // because its sheet would become a second sprite of that name in the atlas.
    const BadManifest cases[] = {
        {kit + BitmapFont("F", "sizes = 3\n"), "11: bitmapFonts[0].sizes: unknown key"},
        {kit + "[[bitmapFonts]]\nname = \"F\"\nsource = \"none.ttf\"\n",
         "10: bitmapFonts[0].source: not a font file FreeType reads"},
        {kit + BitmapFont("F", "characters = \"A\xE4\xB8\x80\"\n"),
         "11: bitmapFonts[0].characters: the font has no glyph for U+4E00"},
        {kit + BitmapFont("F", "maxSize = 32\n"),
         "11: bitmapFonts[0].maxSize: the glyphs do not fit on a sheet of 32 pixels a side"},
        {kit + BitmapFont("F") + BitmapFont("F"), "12: bitmapFonts[1].name: asset \"F\" is listed twice"},
        {kit + kMenuAtlas +
             BitmapFont("F", "atlas = \"Menu\"\nsymbols = [{ sequence = \":)\", sprite = \"smile\" }]\n"),
         "18: bitmapFonts[0].symbols[0].sprite: atlas \"Menu\" has no sprite \"smile\""},
        {kit + kMenuAtlas + BitmapFont("photo", "atlas = \"Menu\"\n"),
         "15: bitmapFonts[0].name: atlas \"Menu\" (atlases[0]) has a sprite \"photo\" already"},
        {kit + BitmapFont("F", "atlas = \"Menu\"\n"),
         "11: bitmapFonts[0].atlas: no atlas \"Menu\" under [[atlases]]"},
        {kit + BitmapFont("F", "symbols = [{ sequence = \":)\", sprite = \"smile\" }]\n"),
         "11: bitmapFonts[0].symbols: symbols are sprites of the font's atlas: give atlas"},
        {kit + "[[bitmapFonts]]\nname = \"W\"\nfont = \"Dyn\"\n",
         "10: bitmapFonts[0].font: no font \"Dyn\" under [[fonts]]"},
        {kit + BitmapFont("F", "font = \"Dyn\"\n"), "8: bitmapFonts[0]: give either source"},
        {kScene + "[[assemblies]]\nname = \"WidgetKit.dll\"\n" + BitmapFont("F"),
         "5: bitmapFonts[0]: a font is a prefab holding the widget kit's UIFont: list it under [[scripts]]"},
    };
    ExpectRefused(cases);
}

TEST_F(TextureImportTest, BadEntriesAndImagesAreRefusedAtTheirKey)
{
    WriteImages();
    const std::string entry = "[[textures]]\nname = \"T\"\n";
    const BadManifest cases[] = {
        {kScene + entry + "source = \"photo.png\"\nformats = \"RGB24\"\n",
         "6: textures[0].formats: unknown key"},
        {kScene + entry, "3: textures[0].source: "},
        {kScene + entry + "source = \"photo.png\"\nformat = \"BGR24\"\n",
         "6: textures[0].format: expected one of"},
        {kScene + entry + "source = \"photo.png\"\nfilter = \"cubic\"\n",
         "6: textures[0].filter: expected one of"},
        {kScene + entry + "source = \"photo.png\"\nwrap = 1\n", "6: textures[0].wrap: "},
        {kScene + entry + "source = \"photo.png\"\naniso = 17\n",
         "6: textures[0].aniso: expected an anisotropy level from 0 to 16"},
        {kScene + entry + "source = \"photo.png\"\nmipmaps = \"yes\"\n", "6: textures[0].mipmaps: "},
        {kScene + entry + "source = \"photo.png\"\ndata = \"disk\"\n",
         "6: textures[0].data: expected \"inline\" or \"stream\""},
        {kScene + entry + "source = \"photo.png\"\nreadable = true\ndata = \"stream\"\n",
         "7: textures[0].data: a streamed texture cannot be readable"},
        {kScene + entry + "source = \"none.png\"\n", "5: textures[0].source: cannot read"},
        {kScene + entry + "source = \"picture.gif\"\n", "5: textures[0].source: "},
        {kScene + entry + "source = \"photo.png\"\n" + entry + "source = \"photo.jpg\"\n",
         "7: textures[1].name: asset \"T\" is listed twice"},
    };
    ExpectRefused(cases);
    // JPEGs the loader would answer with its missing-image picture: CMYK, cut inside the header, and
    // a header declaring far more pixels than the file could hold.
    const std::vector<uint8_t> jpeg = WriteJpegFixture(JpegFixture{});
    // The second JPEG is cut six bytes after the start of its frame header, before the header is
    // complete. The third keeps its small body but claims 16384 by 16384 pixels.
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } jpegs[] = {
        {"cmyk.jpg", WriteJpegFixture({24, 16, JCS_CMYK})},
        {"cut.jpg",
         std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(JpegFrameHeaderAt(jpeg) + 6))},
        {"huge.jpg", WithJpegSize(jpeg, 16384, 16384)},
    };
    for (const auto& j : jpegs)
        std::ofstream(m_Folder + "/" + j.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(j.bytes.data()), std::streamsize(j.bytes.size()));
    // libpng and libjpeg report a file they refuse on stderr themselves before the build's own error.
    for (const char* name : {"cut.png", "cmyk.jpg", "cut.jpg", "huge.jpg"})
    {
        // One image per manifest, so each of the four files has to be refused on its own account.
        const std::string manifest = WriteManifest(kScene + entry + "source = \"" + name + "\"\n");
        const ToolResult refused = Run(manifest, m_Folder + "/Bad");
        EXPECT_EQ(refused.status, 1) << name;
        EXPECT_NE(refused.err.find(manifest + ":5: textures[0].source: " + m_Folder + "/" + name +
                                   " does not decode\n"),
                  std::string::npos)
            << refused.err;
        EXPECT_NE(access((m_Folder + "/Bad").c_str(), F_OK), 0) << name;
    }
}
} // namespace

namespace
{
// Sprites cut from a texture, drawn by a sprite renderer of a scene object.
TEST_F(TextureImportTest, SpritesAreCutFromTexturesAndNamedBySpriteRenderers)
{
    WriteImages();
    // The rectangle begins at (1, 1) and is 4 by 2 pixels, which lies inside the 7 by 5 image. The
    // pivot is given as a fraction of the rectangle.
    const std::string sprites =
        "[[textures]]\nname = \"Photo\"\nsource = \"photo.png\"\nmipmaps = false\n"
        "[[sprites]]\nname = \"Dot\"\ntexture = \"Photo\"\nrect = [1, 1, 4, 2]\npivot = [0.25, 0.5]\n"
        "pixelsToUnits = 2\npacked = true\n";
    // The scene names the sprite before the manifest lists it, so the reference is filled in after
    // the sprites are made.
    const std::string manifest = WriteManifest(
        kScene +
        "[[scenes.objects]]\nname = \"Shown\"\ncomponents = [{ type = \"SpriteRenderer\", fields = { "
        "m_Sprite = \"Dot\", m_Color = { r = 1.0, g = 0.5, b = 0.25, a = 1.0 }, m_FlipX = true, "
        "m_SortingOrder = 3 } }]\n" +
        sprites);
    const std::string bundle = m_Folder + "/Sprites";
    const ToolResult built = Run(manifest, bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    const ToolResult checked = Run(manifest, bundle, true);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    const std::string listing = m_Folder + "/sprites.txt";
    EXPECT_EQ(std::system(("'" + std::string(ORVEL_DATA_TOOL) + "' scene '" + bundle + "/Data' >'" + listing +
                           "' 2>&1")
                              .c_str()),
              0);
    const std::string loaded = ReadAll(listing);
    // The listing comes from loading the bundle, so the sprite and its renderer are seen as the
    // engine reads them back.
    EXPECT_EQ(loaded.find("damaged"), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("\"Dot\""), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("SpriteRenderer"), std::string::npos) << loaded;

    // A wrong sprite block and the part of the message that tells its fault. The line and the key
    // are left out of the comparison here.
    struct Bad
    {
        std::string sprite;
        std::string message;
    };
    // The last case gives the sprite the name of its texture. Sprites and textures share one set
    // of asset names, so this counts as listing the name twice.
    const Bad bad[] = {
        {"[[sprites]]\nname = \"X\"\ntexture = \"None\"\nrect = [0, 0, 1, 1]\n", "no texture \"None\""},
        {"[[sprites]]\nname = \"X\"\ntexture = \"Photo\"\nrect = [0, 0, 1]\n", "an array of 4 numbers"},
        {"[[sprites]]\nname = \"X\"\ntexture = \"Photo\"\nrect = [0, 0, 0, 1]\n", "of a positive size"},
        {"[[sprites]]\nname = \"X\"\ntexture = \"Photo\"\nrect = [0, 0, 1, 1]\npixelsToUnits = 0\n",
         "expected a positive number"},
        {"[[sprites]]\nname = \"X\"\ntexture = \"Photo\"\nrect = [0, 0, 1, 1]\npivit = [0, 0]\n",
         "unknown key"},
        {"[[sprites]]\nname = \"Photo\"\ntexture = \"Photo\"\nrect = [0, 0, 1, 1]\n", "listed twice"},
    };
    for (const Bad& b : bad)
    {
        const ToolResult failed =
            Run(WriteManifest(kScene + "[[textures]]\nname = \"Photo\"\nsource = \"photo.png\"\n" + b.sprite),
                m_Folder + "/Bad");
        EXPECT_EQ(failed.status, 1) << b.sprite;
        EXPECT_NE(failed.err.find(b.message), std::string::npos) << b.sprite << failed.err;
    }
}

// Nine-slice borders: each bad value is refused at the line of its key; a border that exactly fills the
// rectangle is allowed.
TEST_F(TextureImportTest, SpriteBordersOutsideTheirRectangleAreRefusedAtTheirLine)
{
    WriteImages();
    // The rectangle is 4 wide and 2 high, and that is what the borders below are measured against.
    const std::string prefix = kScene +
                               "[[textures]]\nname = \"Photo\"\nsource = \"photo.png\"\n"
                               "[[sprites]]\nname = \"X\"\ntexture = \"Photo\"\nrect = [0, 0, 4, 2]\n";
    const int line = int(std::count(prefix.begin(), prefix.end(), '\n')) + 1;
    // The order is left, bottom, right, top. The third case adds up to 3 + 2 = 5 across a width of
    // 4, the fourth to 2 + 1 = 3 across a height of 2. The last one has too few numbers.
    const char* bad[] = {
        "border = [-1, 0, 0, 0]", "border = [0, 0, 0, -0.5]", "border = [3, 0, 2, 0]",
        "border = [0, 2, 0, 1]",  "border = [0, 0, 5, 0]",    "border = [1, 1, 1]",
    };
    for (const char* border : bad)
    {
        const ToolResult failed = Run(WriteManifest(prefix + border + "\n"), m_Folder + "/Bad");
        EXPECT_EQ(failed.status, 1) << border;
        EXPECT_NE(failed.err.find(":" + std::to_string(line) + ": sprites[0].border: "), std::string::npos)
            << border << failed.err;
    }
    // Left and right give 2 + 2 = 4 and bottom and top 1 + 1 = 2, which leaves no middle part but
    // is still accepted.
    const ToolResult built = Run(WriteManifest(prefix + "border = [2, 1, 2, 1]\n"), m_Folder + "/Good");
    EXPECT_EQ(built.status, 0) << built.err;
}

// Writes a layer matrix of any length on one line. The second entry is 4294967291, all bits set
// except the one worth 4, so that a shifted or reordered list can be told from the right one.
std::string PhysicsMatrix(size_t count)
{
    std::string text = "m_LayerCollisionMatrix = [";
    for (size_t i = 0; i < count; ++i)
        text += (i == 0 ? "" : ", ") + std::string(i == 1 ? "4294967291" : "4294967295");
    return text + "]\n";
}

TEST_F(OrvelBuildTest, PhysicsSettingsBodiesAndBoxCollidersAreWrittenAndBadSettingsRefused)
{
    const std::string bundle = m_Folder + "/Physics";
    // The object has a body and a box whose width differs from its other sides, so the 2 in the
    // listing can be matched to the given size.
    const std::string manifest = WriteManifest(
        "[physics]\nm_Gravity = { x = 0.0, y = -5.0, z = 0.0 }\nm_SolverIterationCount = 40\n"
        "m_QueriesHitTriggers = false\n" +
        PhysicsMatrix(32) + kScene +
        "[[scenes.objects]]\nname = \"Box\"\nposition = [0.0, 2.0, 0.0]\ncomponents = [\n"
        "  { type = \"Rigidbody\", fields = { m_Mass = 4.0, m_Constraints = 112 } },\n"
        "  { type = \"BoxCollider\", fields = { m_Size = { x = 2.0, y = 1.0, z = 1.0 } } },\n]\n");
    const ToolResult built = Run(manifest, bundle);
    ASSERT_EQ(built.status, 0) << built.err;
    const ToolResult checked = Run(manifest, bundle, true);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    const std::string managers = Dump(bundle, "globalgamemanagers");
    // The last entry checks the length and the first three numbers together. The odd value in
    // second place shows that the entries kept their order.
    for (const char* line :
         {"y (float) = -5", "m_SolverIterationCount (int) = 40", "m_QueriesHitTriggers (bool) = false",
          "[32] = 4294967295 4294967291 4294967295"})
        EXPECT_NE(managers.find(line), std::string::npos) << line << "\n" << managers;
    const std::string level = Dump(bundle, "level0");
    for (const char* line : {"m_Mass (float) = 4", "m_Constraints (int) = 112", "x (float) = 2"})
        EXPECT_NE(level.find(line), std::string::npos) << line << "\n" << level;

    const BadManifest bad[] = {
        {"[physics]\n" + PhysicsMatrix(31) + kScene,
         "2: physics.m_LayerCollisionMatrix: 32 entries expected (one per layer), 31 given"},
        {"[physics]\n" + PhysicsMatrix(33) + kScene,
         "2: physics.m_LayerCollisionMatrix: 32 entries expected (one per layer), 33 given"},
        // The 2D matrix too: a short one left the other layers to a default no manifest said.
        {"[physics2d]\nm_LayerCollisionMatrix = [7]\n" + kScene,
         "2: physics2d.m_LayerCollisionMatrix: 32 entries expected (one per layer), 1 given"},
        {"[physics]\nm_BounceThreshold = \"high\"\n" + kScene, "2: physics.m_BounceThreshold: "},
        {"[physics]\nm_Gravitty = 1.0\n" + kScene, "2: physics.m_Gravitty: "},
    };
    ExpectRefused(bad);
}
} // namespace

namespace
{
// Provides a test tone as a WAV file and the means to take a finished stream file apart again, so
// that a test can compare what went in with what comes out.
class AudioClipImportTest : public OrvelBuildTest
{
protected:
    // The sample at a given frame. The file and the expected values use this one function, which
    // is what allows PCM samples to be compared for exact equality.
    static float Sine(size_t frame) { return float(std::sin(2.0 * M_PI * 440.0 * double(frame) / 44100.0)); }

    // 1 s of a 440 Hz sine of amplitude 1 at 44100 Hz, as a mono float WAV beside the manifest.
    void WriteSine() const
    {
        std::vector<uint8_t> bytes;
        // Writes the lowest byte first, as WAV files store their numbers, whatever the byte order
        // of the machine.
        auto u32 = [&](uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(uint8_t(v >> (8 * i)));
        };
        // Writes the four characters of a chunk name and no terminating zero.
        auto text = [&](const char* t)
        {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(uint8_t(t[i]));
        };
        const uint32_t data = 44100 * 4;
        text("RIFF");
        // The size in a RIFF header counts what follows it: 4 bytes for WAVE, 24 for the format
        // chunk and 8 for the header of the data chunk make 36, and the samples come on top.
        u32(36 + data);
        text("WAVE");
        text("fmt ");
        u32(16);
        // Two 16-bit fields in one write: format 3, which stands for floating-point samples, in
        // the low half and one channel in the high half.
        u32(3 | (1u << 16));
        u32(44100);
        u32(44100 * 4);
        // Again two fields: 4 bytes per frame and 32 bits per sample. The line before gives the
        // bytes per second, 44100 x 4.
        u32(4 | (32u << 16));
        text("data");
        u32(data);
        for (size_t i = 0; i < 44100; ++i)
        {
            const float sample = Sine(i);
            uint32_t bits = 0;
            // Copies the bits of the float into an integer, so that they go through the same byte
            // order as the other numbers.
            std::memcpy(&bits, &sample, 4);
            u32(bits);
        }
        std::ofstream(m_Folder + "/sine.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // The banks of the stream file, one after another; each ends where its last sub-sound's data does.
    static std::vector<std::vector<skit::DecodedSubSound>> Banks(const std::string& stream)
    {
        std::vector<std::vector<skit::DecodedSubSound>> banks;
        const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
        size_t at = 0;
        // Goes on while there is room for a bank's header and one entry, so leftover bytes shorter
        // than that end the loop instead of being read as a bank.
        while (at + skit::kSoundBankHeaderBytes + skit::kSoundBankEntryBytes <= stream.size())
        {
            uint32_t offset = 0, size = 0;
            // The offset and the size of the sound's data are read from the first entry. That is
            // also the last one as long as a bank holds one sub-sound, which the test checks. The
            // copy avoids reading a number from an address that is not aligned for it.
            std::memcpy(&offset, bytes + at + skit::kSoundBankHeaderBytes + 28, 4);
            std::memcpy(&size, bytes + at + skit::kSoundBankHeaderBytes + 32, 4);
            std::vector<skit::DecodedSubSound> subs;
            EXPECT_EQ(skit::ReadSoundBank(bytes + at, size_t(offset) + size, subs), skit::FMOD_OK) << at;
            banks.push_back(std::move(subs));
            // The offset counts from the start of the bank, so adding the offset and the size
            // leads to the start of the next one.
            at += size_t(offset) + size;
        }
        return banks;
    }

    // Counts the changes of sign in a range of samples. A sine crosses zero twice in each period,
    // so one second of 440 Hz gives about 880. The second bound stops at the end of the samples
    // when the range is longer.
    static int ZeroCrossings(const std::vector<float>& samples, size_t from, size_t count)
    {
        int crossings = 0;
        for (size_t i = from + 1; i < from + count && i < samples.size(); ++i)
            crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) ? 1 : 0;
        return crossings;
    }
};

// Each compression goes through its encoder into a bank of its own in the stream file; the kit decodes
// every one back to the sine: PCM exactly, the others at 440 Hz with the peak within 5 %.
TEST_F(AudioClipImportTest, EveryCompressionEncodesABankTheKitDecodesBackToTheSource)
{
    WriteSine();
    std::string clips;
    // One clip per encoder, each named after its compression and made from the same source. Their
    // order here is the order of the banks further down.
    for (const char* compression : {"pcm", "vorbis", "adpcm", "mp3", "aac"})
        clips += std::string("[[audioClips]]\nname = \"") + compression +
                 "\"\nsource = \"sine.wav\"\ncompression = \"" + compression + "\"\n";
    // The two keys are appended after the last block and so belong to the aac clip alone. The
    // others keep the default way of loading.
    const std::string manifest = WriteManifest(kScene + clips + "loadType = \"stream\"\npreload = false\n");
    const std::string bundle = m_Folder + "/Audio";
    ExpectBuildsChecksAndPlaysClean(manifest, bundle, 3);
    const auto banks = Banks(ReadAll(bundle + "/Data/sharedassets0.assets.resS"));
    ASSERT_EQ(banks.size(), 5u);
    // The aac bank decodes to 2112 extra frames at its start. They are counted in the length but
    // skipped when the tone is measured.
    const size_t lead[] = {0, 0, 0, 0, 2112};
    for (size_t i = 0; i < banks.size(); ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(banks[i].size(), 1u);
        const skit::DecodedPCM& pcm = banks[i][0].pcm;
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.rate, 44100);
        ASSERT_EQ(pcm.Frames(), 44100 + lead[i]);
        // Compares the pitch and not the samples, since four of the encoders change them. Two
        // crossings of tolerance allow for a shift at the ends of the range.
        EXPECT_NEAR(ZeroCrossings(pcm.samples, lead[i], 44100), 880, 2);
        float peak = 0;
        for (size_t f = lead[i]; f < pcm.Frames(); ++f)
            peak = std::max(peak, std::fabs(pcm.samples[f]));
        EXPECT_NEAR(peak, 1.0f, 0.05f);
    }
    // The first bank is the PCM one, where no sample may change. The loop stops at the first
    // difference rather than reporting up to 44100 of them.
    for (size_t f = 0; f < 44100; ++f)
        ASSERT_EQ(banks[0][0].pcm.samples[f], Sine(f)) << f;
    EXPECT_EQ(Dump(bundle, "sharedassets0.assets").find("damaged"), std::string::npos);
}

TEST_F(AudioClipImportTest, BadEntriesAreRefusedWithTheirKeys)
{
    WriteSine();
    std::ofstream(m_Folder + "/noise.txt") << "not audio";
    const std::string clip = kScene + "[[audioClips]]\nname = \"Beep\"\n";
    // The last two cases tell apart a file that is there but holds no audio and one that does not
    // exist; both are reported at the source key.
    const BadManifest bad[] = {
        {clip + "source = \"sine.wav\"\ncompression = \"flac\"\n",
         "6: audioClips[0].compression: expected one of \"pcm\", \"vorbis\", \"adpcm\", \"mp3\", \"aac\""},
        {clip + "source = \"sine.wav\"\nloadType = \"lazy\"\n", "6: audioClips[0].loadType: expected one of"},
        {clip + "source = \"sine.wav\"\nloop = true\n", "6: audioClips[0].loop: "},
        {clip + "source = \"noise.txt\"\n", "5: audioClips[0].source: "},
        {clip + "source = \"missing.wav\"\n", "5: audioClips[0].source: cannot read"},
    };
    ExpectRefused(bad);
}
} // namespace
