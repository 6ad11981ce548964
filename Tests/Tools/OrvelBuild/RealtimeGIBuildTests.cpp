/*
 * Runs the real build tool on small manifests and checks its exit status, its error text and the
 * files it leaves. The fixture gives each test a fresh folder with the mesh sources; a test writes
 * a manifest there, builds a bundle beside it, and reads the serialized files back as text through
 * the data tool's dump. HashAfter and HexOf then turn a hash in that text into the file name
 * expected on disk. Manifests are joined from shared pieces, and the order of the pieces matters,
 * because a TOML key belongs to the table header before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The sample's two quads (uv2 over the unit square) and the cube (no uv2) beside the manifest.
class RealtimeGIBuildTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/orvel-gi-build-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // The tool paths are macros holding string literals, joined to their neighbours at compile
        // time. A fatal failure here keeps the test body from running without its meshes.
        ASSERT_EQ(std::system(("'" ORVEL_SCENE_ASSETS_TOOL "' --realtime-gi '" + m_Folder + "'").c_str()), 0);
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + m_Folder + "'").c_str()), 0); }

    static std::string ReadAll(const std::string& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string WriteManifest(const std::string& text) const
    {
        // One fixed path per test: a second call replaces the first manifest, so anything that
        // needs the old text has to run before it. The temporary stream closes at the end of the
        // statement, which puts the text on disk before the builder starts.
        const std::string path = m_Folder + "/manifest.toml";
        std::ofstream(path) << text;
        return path;
    }
    // The builder's status and its error text.
    std::pair<int, std::string> Build(const std::string& manifest, const std::string& bundle) const
    {
        const std::string err = m_Folder + "/err.txt";
        const std::string command =
            "'" ORVEL_BUILD_TOOL "' '" + manifest + "' '" + bundle + "' >/dev/null 2>'" + err + "'";
        const int status = std::system(command.c_str());
        // -1 stands for a command that did not exit normally, which keeps a crash apart from the
        // status 1 of a refused manifest.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(err)};
    }
    std::string Dump(const std::string& bundle, const std::string& file) const
    {
        // The listing is overwritten by each dump, but the text is returned, so earlier dumps stay
        // usable for comparison.
        const std::string listing = m_Folder + "/dump.txt";
        EXPECT_EQ(std::system(("'" ORVEL_DATA_TOOL "' dump '" + bundle + "/Data/" + file + "' >'" + listing +
                               "' 2>&1")
                                  .c_str()),
                  0);
        return ReadAll(listing);
    }

    std::string m_Folder;
};

// These pieces take exactly ten lines. BadTablesAreRefusedAtTheirLine counts on that for its line
// numbers, so a line added here shifts every expected error there.
const std::string kAssets = "[[meshes]]\nname = \"Quad\"\nsource = \"gi-quad.gltf\"\n"
                            "[[meshes]]\nname = \"Cube\"\nsource = \"cube.gltf\"\n"
                            "[[materials]]\nname = \"Wall\"\nshader = \"Legacy Shaders/Diffuse\"\ncolors = { "
                            "_Color = [0.8, 0.2, 0.2, 1.0] }\n";
// The floor is a quad turned 90 degrees about x and scaled to 4 x 4, the wall one scaled to 4 x 2.
// Box and Empty are there to be left out or refused: one has a mesh without uv2, the other no
// components. These headers attach to the last [[scenes]] entry, so the scene's own keys must come
// before them.
const std::string kObjects =
    "[[scenes.objects]]\nname = \"Floor\"\nrotation = [0.7071068, 0.0, 0.0, 0.7071068]\nscale = [4.0, 4.0, "
    "1.0]\n"
    "components = [{ type = \"MeshFilter\", fields = { m_Mesh = \"Quad\" } }, { type = \"MeshRenderer\", "
    "fields = "
    "{ m_Materials = [\"Wall\"] } }]\n"
    "[[scenes.objects]]\nname = \"Wall\"\nposition = [0.0, 1.0, 2.0]\nscale = [4.0, 2.0, 1.0]\n"
    "components = [{ type = \"MeshFilter\", fields = { m_Mesh = \"Quad\" } }, { type = \"MeshRenderer\", "
    "fields = "
    "{ m_Materials = [\"Wall\"] } }]\n"
    "[[scenes.objects]]\nname = \"Box\"\ncomponents = [{ type = \"MeshFilter\", fields = { m_Mesh = \"Cube\" "
    "} }, "
    "{ type = \"MeshRenderer\", fields = { m_Materials = [\"Wall\"] } }]\n"
    "[[scenes.objects]]\nname = \"Empty\"\n";
// The fourth probe is raised above the plane of the other three, so the set spans a tetrahedron.
// The lambda runs once at start-up and gives one list of 27 zeros for each of the four positions.
const std::string kProbes =
    "[scenes.lightProbes]\npositions = [[-1, 0.5, -1], [1, 0.5, -1], [0, 0.5, 1], [0, 2, 0]]\n"
    "sh = [" +
    []
{
    std::string zeros = "[0";
    for (int i = 1; i < 27; ++i)
        zeros += ", 0";
    zeros += "]";
    return zeros + ", " + zeros + ", " + zeros + ", " + zeros;
}() +
    "]\n";

// The sixteen bytes of the first Hash128 after `after` in a dump, as the dump lists them.
std::string HashAfter(const std::string& dump, const std::string& after)
{
    const size_t at = dump.find(after);
    // An empty string means the name is not in the dump.
    if (at == std::string::npos)
        return "";
    std::string digits;
    // The regex iterators point into this string and into the regex, so both need names that
    // outlive the loop. The first sixteen byte entries anywhere after the name are taken, so the
    // wanted hash has to be the next one listed.
    const std::string rest = dump.substr(at);
    const std::regex byte(R"(bytes\[\d+\] \(UInt8\) = (\d+))");
    int count = 0;
    for (auto i = std::sregex_iterator(rest.begin(), rest.end(), byte);
         i != std::sregex_iterator() && count < 16; ++i, ++count)
        digits += (*i)[1].str() + ",";
    return digits;
}
// The same bytes as the 32 hexadecimal digits files are named by.
std::string HexOf(const std::string& bytes)
{
    // Each number gives two digits, high half first: "18,52," becomes "1234". The trailing comma
    // adds no empty item, since getline fails once nothing is left to read.
    std::string hex;
    std::istringstream list(bytes);
    for (std::string number; std::getline(list, number, ',');)
    {
        static const char kDigits[] = "0123456789abcdef";
        const int value = std::stoi(number);
        hex += kDigits[value >> 4];
        hex += kDigits[value & 15];
    }
    return hex;
}
} // namespace

// The sample's scene: both quads go into one system of the lightmap settings, in the listed order, with
// the packed scale-offsets; the renderers draw from atlas 0 with the same scale-offsets; the light probes
// become one probe set that the mapping names; the GI settings are the table's.
TEST_F(RealtimeGIBuildTest, RenderersGoIntoOneSystemWithTheirPlaceAndTheProbesIntoOneProbeSet)
{
    const std::string manifest = WriteManifest(
        kAssets +
        "[[scenes]]\npath = \"Assets/Scenes/Room.scene\"\n"
        "[scenes.realtimeGI]\nrenderers = [\"Floor\", \"Wall\"]\ntexelsPerUnit = 8\n"
        "lightmapSettings = { m_GISettings = { m_BounceScale = 0.5 }, m_RuntimeCPUUsage = 50 }\n" +
        kProbes + kObjects);
    const std::string bundle = m_Folder + "/Room";
    const auto [status, err] = Build(manifest, bundle);
    ASSERT_EQ(status, 0) << err;
    const std::string level = Dump(bundle, "level0");
    // The atlas side of 58 is the floor's 32 texels, a gutter of 2 and the wall's 24.
    for (const char* line :
         {"rendererSize (unsigned int) = 2", "atlasSize (int) = 58", "m_BounceScale (float) = 0.5",
          "m_RuntimeCPUUsage (int) = 50", "m_Probesets (vector) [1]", "m_SystemAtlases (vector) [1]",
          "m_Systems (vector) [1]", "m_Renderers (vector) [2]"})
        EXPECT_NE(level.find(line), std::string::npos) << line << "\n" << level;
    // The floor (32 texels) at the origin, the wall (24) after the gutter: texel centres of a 58 square.
    const std::string floorST = "x (float) = 0.534482777\n          y (float) = 0.534482777\n"
                                "          z (float) = 0.00862068962\n          w (float) = 0.00862068962";
    EXPECT_NE(level.find("dynamicLightmapSTInSystem (Vector4f)\n          " + floorST), std::string::npos)
        << level;
    EXPECT_NE(level.find("m_LightmapIndexDynamic (UInt16) = 0"), std::string::npos) << level;
    // The renderer lists the same four values less deeply nested, so only the indentation is
    // changed before the search.
    EXPECT_NE(level.find("m_LightmapTilingOffsetDynamic (Vector4f)\n    " +
                         std::regex_replace(floorST, std::regex("\n          "), "\n    ")),
              std::string::npos)
        << level;
    // The box is not in the system: it keeps no dynamic lightmap.
    EXPECT_NE(level.find("m_LightmapIndexDynamic (UInt16) = 65535"), std::string::npos) << level;
    const std::string assets = Dump(bundle, "sharedassets0.assets");
    EXPECT_NE(assets.find("m_ProbeSets (vector) [1]"), std::string::npos) << assets;
    EXPECT_NE(assets.find("m_Size (int) = 4"), std::string::npos) << assets;
    // The asset's field and the mapping's field differ in the case of one letter, and find is
    // case-sensitive. Equal hashes tie the probe set in the assets file to the one the level
    // names.
    EXPECT_EQ(HashAfter(assets, "m_ProbeSets (vector)"), HashAfter(level, "m_Probesets (vector)"));
    EXPECT_NE(HashAfter(level, "radiositySystemHash"), HashAfter(level, "inputSystemHash"));
    // The system's six files and the probe set's two, named by the mapping's hashes, in the scene's GI
    // folder under the data folder the player reads it from; the check finds them as built.
    const std::string system = HexOf(HashAfter(level, "radiositySystemHash"));
    const std::string probeSet = HexOf(HashAfter(level, "m_Probesets (vector)"));
    // Sixteen bytes make 32 digits; stopping here keeps the file checks below from running on a
    // name that was not found.
    ASSERT_EQ(system.size(), 32u);
    // The scene path Assets/Scenes/Room.scene becomes Assets/Scenes/GI/Room, and each file sits in
    // a subfolder named by the first two digits of its hash.
    const std::string folder = bundle + "/Data/Assets/Scenes/GI/Room/";
    for (const char* extension : {".iws.neo", ".vis", ".caw", ".rsc.neo", ".rgb", ".ecm"})
        EXPECT_EQ(access((folder + system.substr(0, 2) + "/" + system + extension).c_str(), R_OK), 0)
            << extension;
    for (const char* extension : {".rpc.neo", ".pos"})
        EXPECT_EQ(access((folder + probeSet.substr(0, 2) + "/" + probeSet + extension).c_str(), R_OK), 0)
            << extension;
    // This has to run while the manifest still holds the text the bundle was built from; the moved
    // wall overwrites it further down.
    const std::string check = "'" ORVEL_BUILD_TOOL "' '" + manifest + "' '" + bundle + "' --check >/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0);

    // The same scene builds to the same hashes; a moved wall to another system.
    const std::string again = m_Folder + "/Again";
    // Building into another folder also shows that the hash does not depend on where the bundle
    // goes.
    ASSERT_EQ(Build(manifest, again).first, 0);
    EXPECT_EQ(HashAfter(Dump(again, "level0"), "radiositySystemHash"),
              HashAfter(level, "radiositySystemHash"));
    std::string moved = ReadAll(manifest);
    // 26 is the length of the text being replaced. If kObjects changes that text, find returns
    // npos and replace throws.
    moved.replace(moved.find("position = [0.0, 1.0, 2.0]"), 26, "position = [0.0, 1.0, 2.5]");
    ASSERT_EQ(Build(WriteManifest(moved), m_Folder + "/Moved").first, 0);
    EXPECT_NE(HashAfter(Dump(m_Folder + "/Moved", "level0"), "radiositySystemHash"),
              HashAfter(level, "radiositySystemHash"));
}

// Without light probes the mapping names no probe set and only the system's six files are written.
TEST_F(RealtimeGIBuildTest, ASceneWithoutLightProbesGetsNoProbeSet)
{
    const std::string manifest =
        WriteManifest(kAssets +
                      "[[scenes]]\npath = \"Levels/Yard.scene\"\n"
                      "realtimeGI = { renderers = [\"Wall\"], texelsPerUnit = 2 }\n" +
                      kObjects);
    const std::string bundle = m_Folder + "/Yard";
    const auto [status, err] = Build(manifest, bundle);
    ASSERT_EQ(status, 0) << err;
    const std::string level = Dump(bundle, "level0");
    EXPECT_NE(level.find("m_Probesets (vector) [0]"), std::string::npos) << level;
    EXPECT_NE(level.find("rendererSize (unsigned int) = 1"), std::string::npos) << level;
    const std::string listing = m_Folder + "/files.txt";
    // The listing's path is absolute, so it still works after the cd, and it lies outside the
    // folder being listed. A missing GI folder makes cd fail, and with it the command.
    ASSERT_EQ(
        std::system(
            ("cd '" + bundle + "/Data/Levels/GI/Yard' && find . -type f | sort >'" + listing + "'").c_str()),
        0);
    const std::string system = HexOf(HashAfter(level, "radiositySystemHash"));
    const std::string name = "./" + system.substr(0, 2) + "/" + system;
    // The whole listing is compared, so one extra file, such as a probe set's, fails the test as
    // surely as a missing one.
    EXPECT_EQ(ReadAll(listing), name + ".caw\n" + name + ".ecm\n" + name + ".iws.neo\n" + name + ".rgb\n" +
                                    name + ".rsc.neo\n" + name + ".vis\n");
}

// Each fault is one error line at the value's line, and nothing is written.
TEST_F(RealtimeGIBuildTest, BadTablesAreRefusedAtTheirLine)
{
    const std::string head = kAssets + "[[scenes]]\npath = \"Assets/Scenes/Room.scene\"\n";
    struct Case
    {
        std::string gi;
        std::string error; // after "manifest:"
    };
    // An error that ends in a colon and a space pins only the place of the fault and leaves the
    // wording open. In the 4000 texel case the floor, 4 units wide, would need 16000 texels a
    // side.
    const Case cases[] = {
        {"realtimeGI = 3\n", "13: scenes[0].realtimeGI: expected a table, found an integer"},
        {"realtimeGI = { renderers = [\"Box\"], texelsPerUnit = 8 }\n",
         "13: scenes[0].realtimeGI.renderers[0]: the mesh \"Cube\" of \"Box\" has no real-time lightmap UVs "
         "(uv2)"},
        {"realtimeGI = { renderers = [\"Floor\", \"Floor\"], texelsPerUnit = 8 }\n",
         "13: scenes[0].realtimeGI.renderers[1]: \"Floor\" is listed twice"},
        {"realtimeGI = { renderers = [\"Ghost\"], texelsPerUnit = 8 }\n",
         "13: scenes[0].realtimeGI.renderers[0]: no game object here and no asset is named \"Ghost\""},
        {"realtimeGI = { renderers = [\"Empty\"], texelsPerUnit = 8 }\n",
         "13: scenes[0].realtimeGI.renderers[0]: \"Empty\" has no MeshRenderer to refer to"},
        {"realtimeGI = { renderers = [\"Floor\"] }\n",
         "13: scenes[0].realtimeGI.texelsPerUnit: realtimeGI needs texelsPerUnit"},
        {"realtimeGI = { renderers = [\"Floor\"], texelsPerUnit = 0 }\n",
         "13: scenes[0].realtimeGI.texelsPerUnit: expected a number above 0"},
        {"realtimeGI = { renderers = [], texelsPerUnit = 1 }\n",
         "13: scenes[0].realtimeGI.renderers: realtimeGI needs at least one renderer"},
        {"realtimeGI = { renderers = [\"Floor\"], texelsPerUnit = 4000 }\n",
         "13: scenes[0].realtimeGI.renderers: renderer 0 needs more than 4096 texels a side"},
        {"realtimeGI = { renderers = [\"Floor\"], texelsPerUnit = 1, lightmapSettings = { m_LightProbes = 3 "
         "} }\n",
         "13: scenes[0].realtimeGI.lightmapSettings.m_LightProbes: "},
        {"realtimeGI = { renderers = [\"Floor\"], texelsPerUnit = 1, colour = 2 }\n",
         "13: scenes[0].realtimeGI.colour: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gi);
        const std::string manifest = WriteManifest(head + c.gi + kObjects);
        const auto [status, err] = Build(manifest, m_Folder + "/Bad");
        EXPECT_EQ(status, 1);
        // rfind from position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(err.rfind(manifest + ":" + c.error, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // All cases share this output path, so a folder left by one case would fail the later ones
        // too.
        EXPECT_NE(access((m_Folder + "/Bad").c_str(), F_OK), 0);
    }
}
