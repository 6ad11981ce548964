/*
 * Tests the code that works out, from a sample's manifest, what colour each pixel of a lit frame
 * should have. A test hands ReadLitScene a manifest, either a sample's own or a text written out
 * by TempManifest, and gets a LitScene or an error message. ExpectedLitPixel then takes that
 * scene, a default LitFrame and a pixel position, and answers with the name of what is there, its
 * colour bytes and its number of passes. Expected colours are worked out in the tests and turned
 * into bytes by Byte, so both sides are compared as 8-bit values.
 */
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Samples/Check/LitExpectation.h"
#include "Samples/Check/LitScene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
const std::string kLitManifest = std::string(ORVEL_TESTS_SOURCE_DIR) + "/../Samples/Lit/Lit.toml";

// The process id in the name keeps test processes running side by side from writing over each
// other's file. Within one process the path is the same on each call, so a caller must be done
// with one manifest before it asks for the next, and removes the file itself.
std::string TempManifest(const std::string& text)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("lit-" + std::to_string(getpid()) + ".toml")).string();
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the path is handed out.
    std::ofstream(path) << text;
    return path;
}

// Clamps first, because converting a double outside 0 to 255 to uint8_t is undefined. It rounds to
// the nearest step rather than cutting off: 0.12 x 255 = 30.6 gives 31, not 30.
uint8_t Byte(double v)
{
    return uint8_t(std::round(std::clamp(v, 0.0, 1.0) * 255.0));
}

// The sample's own manifest: its camera, both lights and five quads, and
// which passes reach its cases.
TEST(LitSampleTest, TheSampleReadsAndItsCasesAreDrawnByTheirPasses)
{
    LitScene scene;
    std::string error;
    ASSERT_TRUE(ReadLitScene(kLitManifest, scene, error)) << error;
    // These two are ASSERTs because the lines below index into the lists.
    ASSERT_EQ(scene.lights.size(), 2u);
    ASSERT_EQ(scene.quads.size(), 5u);
    // A forward vector pitched down by 30 degrees has y = -sin 30 = -0.5 and z = cos 30 =
    // sqrt(0.75), about 0.866. The tolerance allows for the rounding of the rotation.
    EXPECT_NEAR(scene.lights[0].forward.y, -0.5, 1e-6) << "the sun points down by 30 degrees";
    EXPECT_NEAR(scene.lights[0].forward.z, std::sqrt(0.75), 1e-6);

    const LitFrame frame;
    const LitPixel corner = ExpectedLitPixel(scene, frame, 0, 0);
    EXPECT_EQ(corner.what, "background");
    EXPECT_EQ(corner.rgb[0], Byte(0.12f));

    // Pixel rows count downwards from the top of the frame: (194, 61) is in the upper right, while
    // the "Ambient" quad in the lower left is asked for at (61, 194).
    const LitPixel both = ExpectedLitPixel(scene, frame, 194, 61);
    EXPECT_EQ(both.what, "Both");
    EXPECT_EQ(both.passes, 2) << "base and the point light's additive pass";
    const LitPixel glass = ExpectedLitPixel(scene, frame, 160, 61);
    EXPECT_EQ(glass.what, "Glass over Both");
    EXPECT_EQ(glass.passes, 4);
    EXPECT_TRUE(glass.translucent);
    EXPECT_FALSE(both.translucent);
}

// The "Ambient" quad's centre (lower left) in the sample as given and with
// linear colour space chosen: in gamma albedo x the sky colour as given, in
// linear both decoded, multiplied and encoded; the clear colour is the same.
TEST(LitSampleTest, TheAmbientTermIsTheSkyColourInTheChosenColourSpace)
{
    std::ifstream given(kLitManifest);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string gamma((std::istreambuf_iterator<char>(given)), std::istreambuf_iterator<char>());
    std::string linear = gamma;
    const size_t at = linear.find("m_ActiveColorSpace = 0");
    // Without this stop a missing key would go on with npos, and npos + 21 wraps round to index
    // 20, so some unrelated character would be overwritten.
    ASSERT_NE(at, std::string::npos);
    linear[at + std::string("m_ActiveColorSpace = ").size()] = '1';
    const double sky[3] = {0.4, 0.45, 0.5}, albedo[3] = {0.3, 0.4, 0.9};
    for (const int32_t space : {0, 1})
    {
        const std::string path = TempManifest(space == 0 ? gamma : linear);
        LitScene scene;
        std::string error;
        ASSERT_TRUE(ReadLitScene(path, scene, error)) << error;
        // Removed as soon as it is read, since the next round writes its manifest to the same
        // path.
        std::filesystem::remove(path);
        EXPECT_EQ(scene.colorSpace, space);
        const LitFrame frame;
        const LitPixel ambient = ExpectedLitPixel(scene, frame, 61, 194);
        // The name has to be checked before the colour: in gamma space the quad's red is 0.3 x 0.4
        // = 0.12, the same as the background's red, so that channel alone could not tell a missed
        // quad from a hit one. The single pass below shows that no light is added on top of the
        // ambient term.
        ASSERT_EQ(ambient.what, "Ambient");
        EXPECT_EQ(ambient.passes, 1);
        for (int c = 0; c < 3; ++c)
        {
            // Used for the linear case only. In gamma space the plain product is expected: green
            // is 0.4 x 0.45 = 0.18, which is 45.9 and so byte 46, and blue is 0.9 x 0.5 = 0.45,
            // which is 114.75 and so byte 115.
            const float lit = GammaToLinearSpace(float(albedo[c])) * GammaToLinearSpace(float(sky[c]));
            const double expected = space == 0 ? albedo[c] * sky[c] : LinearToGammaSpace(lit);
            EXPECT_EQ(ambient.rgb[c], Byte(expected)) << "space " << space << ", channel " << c;
        }
        EXPECT_EQ(ExpectedLitPixel(scene, frame, 0, 0).rgb[0], Byte(0.12f))
            << "the clear colour, space " << space;
    }
}

// Every chosen pixel stays 2 px clear of every outline, so a pixel on an edge is never compared.
TEST(LitSampleTest, ChosenPixelsKeepClearOfEveryOutline)
{
    LitScene scene;
    std::string error;
    ASSERT_TRUE(ReadLitScene(kLitManifest, scene, error)) << error;
    const LitFrame frame;
    // Asks again for the pixel itself and its eight neighbours, and each must carry the same name.
    // ASSERT ends the test at the first mismatch, so one badly placed pixel does not print a long
    // run of failures.
    for (const LitPixel& pixel : ChooseLitPixels(scene, frame, 1))
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                ASSERT_EQ(ExpectedLitPixel(scene, frame, pixel.x + dx, pixel.y + dy).what, pixel.what)
                    << pixel.x << "," << pixel.y;
}

// The first argument is the texel's index, where 256 stands for a quarter of the range, and the
// second picks the format it is stored in: 1 rounds to 255ths, 9 to 65535ths.
TEST(LitSampleTest, AttenuationTexelsAreQuantisedAsTheFormatStoresThem)
{
    EXPECT_EQ(AttenuationTexel(0, 1), 1.0);
    EXPECT_EQ(AttenuationTexel(0, 9), 1.0);
    // The last texel is exactly 0, although the formula used below would still give about 1 / 26
    // there, close to 10 / 255. The light therefore ends at its range instead of stopping at a
    // visible step.
    EXPECT_EQ(AttenuationTexel(1023, 1), 0.0);
    // 1 / (1 + 25 x 0.25) = 0.1379...: 35 / 255 in 8 bits, 9039 / 65535 in 16.
    EXPECT_EQ(AttenuationTexel(256, 1), 35.0 / 255.0);
    // Compared exactly: 0.13793 x 65535 = 9039.3, and the result must be the stored whole number
    // divided by the format's maximum, not the unrounded quotient.
    EXPECT_EQ(AttenuationTexel(256, 9), 9039.0 / 65535.0);
}

// The Builtin sample as the build copied it beside its texture: each shader's
// way of lighting, the texture's quarters where the glTF's uv put them, and
// the passes each path draws.
TEST(LitSampleTest, TheBuiltinSampleShadesEachQuadByItsShader)
{
    const std::string manifest = std::string(ORVEL_BUILTIN_ASSETS) + "/Builtin.toml";
    LitScene scene;
    std::string error;
    ASSERT_TRUE(ReadLitScene(manifest, scene, error)) << error;
    ASSERT_EQ(scene.quads.size(), 4u);
    // Listed in the order of the quads in the manifest, so reordering the quads there means
    // reordering these too.
    const LitShading shadings[] = {LitShading::kPerPixel, LitShading::kPerVertex, LitShading::kUnlit,
                                   LitShading::kPerPixel};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(scene.quads[i].shading, shadings[i]) << scene.quads[i].name;
        ASSERT_NE(scene.quads[i].texture, nullptr) << scene.quads[i].name;
        EXPECT_FALSE(scene.quads[i].alphaBlended) << "the built-in shaders are opaque";
    }
    EXPECT_EQ(scene.quads[3].albedo.r, 1.0) << "a colour left out is the shader's white";

    // "Unlit" (lower left) shows the texels as they are: the image's top-left one on the quad's top
    // left quarter, its bottom-right one on the bottom right.
    const LitFrame frame;
    // The two pixels lie in opposite quarters of one quad. If the uv were flipped in just one
    // direction, both would fall in other quarters of the image.
    const struct
    {
        int32_t x, y;
        uint8_t rgb[3];
    } unlit[] = {{38, 171, {220, 180, 120}}, {85, 218, {240, 240, 240}}};
    for (const auto& texel : unlit)
    {
        const LitPixel pixel = ExpectedLitPixel(scene, frame, texel.x, texel.y);
        EXPECT_EQ(pixel.what, "Unlit");
        EXPECT_TRUE(pixel.textured);
        EXPECT_EQ(pixel.passes, 1);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(pixel.rgb[c], texel.rgb[c]) << texel.x << "," << texel.y << " channel " << c;
    }
    // "Diffuse" (upper left) takes the point light in an additive pass, but on the vertex-lit path
    // in its one vertex pass, as "VertexLit" (upper right) always does.
    const LitPixel diffuse = ExpectedLitPixel(scene, frame, 70, 70);
    EXPECT_EQ(diffuse.what, "Diffuse");
    EXPECT_EQ(diffuse.passes, 2);
    const LitPixel vertexLit = ExpectedLitPixel(scene, frame, 190, 60);
    EXPECT_EQ(vertexLit.what, "VertexLit");
    EXPECT_EQ(vertexLit.passes, 1);
    // Changed in the scene already read, so nothing but the rendering path differs between the two
    // questions about (70, 70): two passes before, one now.
    scene.camera.renderingPath = 0;
    EXPECT_EQ(ExpectedLitPixel(scene, frame, 70, 70).passes, 1);
}

// What the checker cannot model is refused with the manifest's line and key.
TEST(LitSampleTest, EntriesTheCheckerCannotModelAreRefusedWithLineAndKey)
{
    const std::string scene = "[[scenes]]\npath = \"A.scene\"\n";
    const std::string settings = "renderSettings = { m_AmbientMode = 3, m_AmbientSkyColor = { r = 1.0 } }\n";
    const std::string camera =
        "[[scenes.objects]]\ncomponents = [{ type = \"Camera\", fields = { m_ClearFlags = 2, "
        "m_BackGroundColor = { r = 0.5 } } }]\n";
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {
        {scene, ":1: scenes[0].renderSettings: the checker needs the scene's render settings given"},
        {scene + "renderSettings = { m_AmbientMode = 1 }\n",
         ":3: scenes[0].renderSettings.m_AmbientMode: the checker models flat ambient (3) only"},
        {scene + settings, ":1: scenes[0].objects: the scene has no camera"},
        {scene + settings + camera +
             "[[scenes.objects]]\ncomponents = [{ type = \"Light\", fields = { m_Type = 0 } }]\n",
         ":7: scenes[0].objects[1].components[0].fields.m_Type: the checker models directional (1) and point "
         "(2) "
         "lights"},
        {scene + settings + camera +
             "[[scenes.objects]]\ncomponents = [{ type = \"Light\", fields = { m_Range = \"far\" } }]\n",
         ":7: scenes[0].objects[1].components[0].fields.m_Range: expected a number"},
        {scene + settings + camera +
             "[[scenes.objects]]\ncomponents = [{ type = \"MeshFilter\", fields = { m_Mesh = \"Cube\" } }]\n",
         ":7: scenes[0].objects[1].MeshFilter.fields.m_Mesh: the checker knows the quad of lit-quad.gltf "
         "only"},
        {"[player]\nm_ActiveColorSpace = 2\n" + scene + settings + camera,
         ":2: player.m_ActiveColorSpace: the checker models gamma (0) and linear (1) colour space"},
        {scene + settings + camera +
             "[[meshes]]\nname = \"Quad\"\nsource = \"lit-quad.gltf\"\n[[materials]]\nname = \"M\"\ncolors = "
             "{ "
             "_Color = [1.0, 1.0, 1.0, 1.0] }\n[[scenes.objects]]\nposition = [1.0, 2.0]\ncomponents = [{ "
             "type = \"MeshFilter\", fields = { m_Mesh = \"Quad\" } }, { type = \"MeshRenderer\", fields = { "
             "m_Materials = [\"M\"] } }]\n",
         ":13: scenes[0].objects[1].position: expected 3 numbers"},
        {"[[scenes]\n", ":1: "},
        {"[[textures]]\nname = \"T\"\nsource = \"t.png\"\n[[materials]]\nname = \"M\"\n"
         "textures = { _MainTex = \"T\" }\n" +
             scene + settings + camera,
         ":1: textures[0]: the checker models point-filtered textures without mipmaps only"},
        {"[[materials]]\nname = \"M\"\ntextures = { _BumpMap = \"T\" }\n" + scene + settings + camera,
         ":3: materials[0].textures: the checker models \"_MainTex\" only"},
        {"[[materials]]\nname = \"M\"\ntextures = { _MainTex = \"T\" }\n" + scene + settings + camera,
         ":3: materials[0].textures._MainTex: no such texture under [[textures]]"},
    };
    for (const auto& entry : cases)
    {
        const std::string path = TempManifest(entry.text);
        LitScene read;
        std::string error;
        EXPECT_FALSE(ReadLitScene(path, read, error)) << entry.text;
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix. Each expected text begins with the line number, and whatever follows it in the
        // message is left open, as for the malformed header, where just the line is given.
        EXPECT_EQ(error.rfind(path + entry.error, 0), 0u) << error;
        std::filesystem::remove(path);
    }
}

// The inverting image filter is modelled on the camera's game object only,
// and its own material (no colour) draws no quad.
TEST(LitSampleTest, TheInvertingFilterOnTheCameraInvertsTheScene)
{
    const std::string head = "[[materials]]\nname = \"Inverter\"\nshader = \"Lit/Invert\"\n"
                             "[[scenes]]\npath = \"A.scene\"\n"
                             "renderSettings = { m_AmbientMode = 3, m_AmbientSkyColor = { r = 1.0 } }\n";
    const std::string inverter =
        "{ type = \"MonoBehaviour\", script = \"Lit.ColourInverter\", fields = { material = \"Inverter\" } }";
    // The components array is left open on purpose: each case closes it, either at once or after
    // adding the filter as a second component of the same object.
    const std::string camera = "[[scenes.objects]]\ncomponents = [{ type = \"Camera\", fields = { "
                               "m_ClearFlags = 2, m_BackGroundColor = { r = 0.5 } "
                               "} }";
    const struct
    {
        std::string objects;
        bool reads;
        bool inverted;
    } cases[] = {
        {camera + "]\n", true, false},
        {camera + ", " + inverter + "]\n", true, true},
        {camera + "]\n[[scenes.objects]]\ncomponents = [" + inverter + "]\n", false, false},
    };
    for (const auto& entry : cases)
    {
        const std::string path = TempManifest(head + entry.objects);
        LitScene read;
        std::string error;
        EXPECT_EQ(ReadLitScene(path, read, error), entry.reads) << entry.objects << error;
        // Checked after a refused read as well, where the flag must still be false.
        EXPECT_EQ(read.inverted, entry.inverted) << entry.objects;
        const char* refusal =
            entry.reads ? "" : "the inverting image filter works only on the camera's game object";
        // Looked for anywhere in the message, so this test does not depend on the path, line or
        // key in front of it.
        EXPECT_NE(error.find(refusal), std::string::npos) << error;
        std::filesystem::remove(path);
    }
}
} // namespace
