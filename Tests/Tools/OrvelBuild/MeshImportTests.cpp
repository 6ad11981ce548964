/*
 * Follows meshes from import to drawing. The first tests fill a Mesh from a hand-built
 * ImportedMesh; the next ones run the build tool as a separate process on small glTF files and
 * judge its exit status, its output and the files it wrote; the last ones load a built game's
 * meshes back and draw two of them on a GL ES device. The model makers supply the glTF content and
 * MeshFolder keeps sources, manifest and results together in one temporary folder, which must
 * outlive whatever still reads from it.
 */
#include "Tests/Runtime/Graphics/Device/GLES/UniformColourPrograms.h"
#include "Tools/OrvelBuild/MeshImport.h"

#include "../../Runtime/Graphics/Image/ImageFileTestSupport.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/Services/UserDefaults.h"
#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Tools/OrvelBuild/GltfModelMaker.h"
#include "Tools/OrvelBuild/GltfImport.h"

#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Tools/OrvelBuild/BuiltGameLoading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using gltftest::ModelMaker;

// Lets the tests state an expected name hash as readable text. The terminating null is not part of
// the hashed bytes.
uint32_t Hash(const std::string& text)
{
    return CRC32(text.data(), text.size());
}

// Unsorted, unnormalised weights over four vertices, two bind poses and one target moving vertex 2.
ImportedMesh SkinnedShapedQuad()
{
    ImportedMesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.uvs[0] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.indices = {0, 2, 1, 0, 3, 2};
    mesh.subMeshes = {{0, 6}};
    mesh.joints = {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 0}};
    // Each row is a case of its own: a sum of 0.4 that has to be scaled, a lone full weight, the
    // heaviest weight in third place, and a sum of 0, by which nothing can be divided.
    mesh.weights = {{0.1f, 0.3f, 0, 0}, {1, 0, 0, 0}, {0.25f, 0.25f, 0.5f, 0}, {0, 0, 0, 0}};
    // The sixteen floats go column by column, so the -2 at index 14 is row 2, column 3, where the
    // test reads it. The second pose is marked by element 0 alone, set on the next line.
    mesh.bindPoses = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -2, 1}, {}};
    mesh.bindPoses[1][0] = 2;
    mesh.jointPaths = {"Armature/Hips", "Armature/Hips/Spine"};
    mesh.rootJointPath = "Armature/Hips";
    ImportedMorphTarget target;
    target.name = "Smile";
    // An imported target has an entry for each of the four vertices, moved or not. Only vertex 2
    // gets a movement, so a sparse copy should hold one entry.
    target.positions.assign(4, {0, 0, 0});
    target.normals.assign(4, {0, 0, 0});
    target.tangents.assign(4, {0, 0, 0});
    target.positions[2] = {0, 0.5f, 0};
    target.hasNormals = true;
    mesh.morphTargets = {target};
    return mesh;
}

// Adds nothing to LogTest. It takes over the captured log entries, by which the tests see whether
// a call complained.
class MeshFill : public LogTest
{
};

TEST_F(MeshFill, ASkinnedShapedMeshKeepsItsHeaviestInfluencesFirstAndItsShapesSparse)
{
    Mesh mesh;
    ASSERT_TRUE(FillMesh(mesh, SkinnedShapedQuad(), kAllChannelsMask));
    const dynamic_array<BoneInfluence>& skin = mesh.GetSkin();
    ASSERT_EQ(skin.size(), 4u);
    // Joint 1 moves ahead of joint 0 because 0.3 is heavier than 0.1. Divided by their sum of 0.4
    // they become 0.75 and 0.25.
    EXPECT_EQ(skin[0].boneIndex[0], 1);
    EXPECT_FLOAT_EQ(skin[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(skin[0].weight[1], 0.25f);
    // This vertex names joint 1 twice, with 0.25 and with 0.5. The expected 0.5 shows that the two
    // are sorted but not added up, which would give 0.75.
    EXPECT_EQ(skin[2].boneIndex[0], 1) << "0.5 on the third influence comes first";
    EXPECT_FLOAT_EQ(skin[2].weight[0], 0.5f);
    EXPECT_EQ(skin[3].weight[0], 0.0f) << "no weight stays none";
    ASSERT_EQ(mesh.GetBindPoses().size(), 2u);
    EXPECT_EQ(mesh.GetBindPoses()[0].Get(2, 3), -2.0f);
    EXPECT_EQ(mesh.GetBindPoses()[1].Get(0, 0), 2.0f);
    ASSERT_EQ(mesh.GetBoneNameHashes().size(), 2u);
    EXPECT_EQ(mesh.GetBoneNameHashes()[1], Hash("Armature/Hips/Spine"));
    EXPECT_EQ(mesh.GetRootBoneNameHash(), Hash("Armature/Hips"));
    // A mask has one bit for each vertex channel its stream holds. With a skin the position is
    // expected apart from the texture coordinates, so the split is checked along with the values.
    uint32_t masks[kMaxVertexStreams];
    mesh.GetVertexData().GetStreamMasks(masks);
    EXPECT_EQ(masks[0], 0x01u) << "position in the skinned stream 0";
    EXPECT_EQ(masks[1], 0x08u) << "texture coordinates in stream 1";

    const BlendShapeData& shapes = mesh.GetBlendShapes();
    ASSERT_EQ(shapes.vertices.size(), 1u);
    EXPECT_EQ(shapes.vertices[0].index, 2u);
    EXPECT_EQ(shapes.vertices[0].vertex.y, 0.5f);
    ASSERT_EQ(shapes.channels.size(), 1u);
    EXPECT_EQ(shapes.channels[0].name, "Smile");
    EXPECT_EQ(shapes.channels[0].nameHash, Hash("Smile"));
    EXPECT_EQ(shapes.channels[0].frameCount, 1);
    // The target's normal movements are all zero, yet the flag stays true: it follows the imported
    // target's own flag, not the values.
    EXPECT_TRUE(shapes.shapes[0].hasNormals);
    EXPECT_EQ(shapes.fullWeights[0], 100.0f);
    EXPECT_TRUE(m_Capture.entries.empty());

    // Cleared, it keeps no shape over vertices it no longer has, but keeps its bones.
    mesh.Clear(false);
    EXPECT_TRUE(mesh.GetBlendShapes().vertices.empty());
    EXPECT_TRUE(mesh.GetBlendShapes().channels.empty());
    EXPECT_TRUE(mesh.GetSkin().empty());
    EXPECT_EQ(mesh.GetBindPoses().size(), 2u);
    EXPECT_EQ(mesh.GetBoneNameHashes().size(), 2u);
}

TEST_F(MeshFill, ASkinOrShapesThatDoNotFitTheVerticesAreRefused)
{
    Mesh mesh;
    // The refused calls below are judged against this filled state, which they must leave as it
    // was.
    ASSERT_TRUE(FillMesh(mesh, SkinnedShapedQuad(), kAllChannelsMask));
    // Three influences cannot cover four vertices. The four from the fill have to survive the
    // refused call.
    const BoneInfluence three[3] = {};
    EXPECT_FALSE(mesh.SetSkin(three, 3));
    EXPECT_EQ(mesh.GetSkin().size(), 4u);
    // The shapes are changed in a copy. Index 4 is the first one past the vertices 0 to 3, and
    // after the refusal the mesh must still have its own index 2.
    BlendShapeData shapes = mesh.GetBlendShapes();
    shapes.vertices[0].index = 4;
    EXPECT_FALSE(mesh.SetBlendShapes(shapes));
    EXPECT_EQ(mesh.GetBlendShapes().vertices[0].index, 2u);
    // Each of the two refused calls logs one entry, in the order of the calls, so entry 1 belongs
    // to the shapes.
    ASSERT_EQ(m_Capture.entries.size(), 2u);
    EXPECT_NE(m_Capture.entries[1].message.find("a blend-shape vertex index is past the vertices"),
              std::string::npos);
    // Laid out again when the skin came, the vertices kept their values; without skin and shapes
    // they stay in the streams they have.
    std::vector<Vector3f> positions(4);
    std::vector<float> uvs(8);
    // Vertex 2 is (1, 1, 0). The texture coordinates come two floats to a vertex, so uvs[4] is
    // vertex 2's u and uvs[7] is vertex 3's v, both 1.
    EXPECT_TRUE(mesh.GetVertices(positions.data()));
    EXPECT_TRUE(mesh.GetUVs(0, 2, uvs.data()));
    EXPECT_EQ(positions[2].y, 1.0f);
    EXPECT_EQ(uvs[4], 1.0f);
    EXPECT_EQ(uvs[7], 1.0f);
    // A null skin of length 0 is a valid request to drop the skin, unlike the three influences
    // above.
    EXPECT_TRUE(mesh.SetSkin(nullptr, 0));
    EXPECT_TRUE(mesh.SetBlendShapes(BlendShapeData()));
    uint32_t masks[kMaxVertexStreams];
    mesh.GetVertexData().GetStreamMasks(masks);
    EXPECT_EQ(masks[1], 0x08u);
}

// A quad over the left half of the screen (u 0 to 1 across it), and a cube of half size 0.25 at
// x 0.5 whose faces have colours of their own (+z red, -z green, +x blue, -x yellow, +y cyan,
// -y magenta), both in glTF's axes.
ModelMaker QuadModel()
{
    ModelMaker maker;
    // The manifests and the messages of the tests below look the mesh up by this name.
    maker.model.meshes[0].name = "Quad";
    tinygltf::Primitive primitive;
    primitive.attributes["POSITION"] = maker.Floats({-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0}, 3);
    primitive.attributes["TEXCOORD_0"] = maker.Floats({0, 0, 1, 0, 1, 1, 0, 1}, 2);
    // The normals are there to be dropped: the manifest used for loading lists only uv0 for this
    // mesh, and the load test checks that no normal channel arrives.
    primitive.attributes["NORMAL"] = maker.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, 3);
    primitive.indices = maker.Accessor(std::vector<uint16_t>{0, 1, 2, 0, 2, 3}, TINYGLTF_TYPE_SCALAR,
                                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 1);
    maker.model.meshes[0].primitives.push_back(primitive);
    return maker;
}

ModelMaker CubeModel()
{
    // A face is its outward normal n, two directions u and v along it, and the colour that all
    // four of its corners get. Corners are not shared between faces, because the colours differ,
    // so the cube has 6 * 4 = 24 vertices.
    struct Face
    {
        float n[3], u[3], v[3], colour[4];
    };
    // In each row u cross v gives n. The winding of the corners below depends on it: a row with u
    // and v exchanged would turn its face inside out, and it would be culled when drawn.
    const Face faces[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0, 1}}, {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, 1, 0, 1}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1, 1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 1, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 1, 1}}, {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {1, 0, 1, 1}},
    };
    std::vector<float> positions, colours;
    std::vector<uint16_t> indices;
    for (const Face& face : faces)
    {
        // Number of vertices written so far, taken before this face adds its own. The second face
        // starts at 12 / 3 = 4 and gets the indices 4, 5, 6, 4, 6, 7.
        const uint16_t first = uint16_t(positions.size() / 3);
        // Counter-clockwise seen from outside, as glTF has front faces.
        for (auto [a, b] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
        {
            // The centre is moved by 0.5 on x alone. For the +z face's first corner, with a and b
            // both -1, this gives x 0.5 - 0.25 = 0.25, y -0.25 and z 0.25.
            for (int k = 0; k < 3; ++k)
                positions.push_back((k == 0 ? 0.5f : 0.0f) +
                                    0.25f * (face.n[k] + a * face.u[k] + b * face.v[k]));
            colours.insert(colours.end(), face.colour, face.colour + 4);
        }
        for (int i : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(first + i));
    }
    ModelMaker maker;
    maker.model.meshes[0].name = "Cube";
    tinygltf::Primitive primitive;
    primitive.attributes["POSITION"] = maker.Floats(positions, 3);
    primitive.attributes["COLOR_0"] = maker.Floats(colours, 4);
    primitive.indices =
        maker.Accessor(indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 1);
    maker.model.meshes[0].primitives.push_back(primitive);
    return maker;
}

// The quad of the importer's tests, skinned to two joints, with a target raising vertex 2 by 0.5.
ModelMaker BodyModel()
{
    ModelMaker maker;
    maker.model.meshes[0].name = "Body";
    // Must come before SkinQuad and the lines after it, which all add to primitive 0. The vertices
    // are at z 1 and not 0.
    maker.Primitive({0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}, {0, 1, 2, 0, 2, 3}, TINYGLTF_MODE_TRIANGLES, true);
    maker.SkinQuad(TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
    maker.model.meshes[0].primitives[0].attributes["TEXCOORD_0"] = maker.Floats({0, 0, 1, 0, 1, 1, 0, 1}, 2);
    // One movement of three floats for each vertex, so the 0.5 at index 7 is the y of vertex 2.
    maker.model.meshes[0].primitives[0].targets = {
        {{"POSITION", maker.Floats({0, 0, 0, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0}, 3)}}};
    return maker;
}

struct ToolResult
{
    // The exit code, or -1 when the tool did not exit by itself, for instance after a signal.
    int status;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string. Binary mode keeps the length equal to the
// file's size, which the compression test compares.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder holding quad.gltf (its buffer in quad.bin beside it), cube.glb and body.gltf.
struct MeshFolder
{
    MeshFolder()
    {
        // mkdtemp writes the chosen name over the X's, so this has to be an array that can be
        // changed and not a pointer to a literal. Each folder gets a new name, so tests running
        // side by side do not meet.
        char pattern[] = "/tmp/orvel-build-mesh-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        path = pattern;
        tinygltf::TinyGLTF writer;
        ModelMaker quad = QuadModel();
        quad.model.buffers[0].uri = "quad.bin";
        // The four flags are embed images, embed buffers, indent, and write binary. The quad keeps
        // its buffer in the file named by the uri above, the cube is a binary .glb and the body
        // has its buffer inside the .gltf text, so three ways of storing a buffer get imported.
        EXPECT_TRUE(writer.WriteGltfSceneToFile(&quad.model, path + "/quad.gltf", false, false, true, false));
        ModelMaker cube = CubeModel();
        EXPECT_TRUE(writer.WriteGltfSceneToFile(&cube.model, path + "/cube.glb", false, true, false, true));
        ModelMaker body = BodyModel();
        EXPECT_TRUE(writer.WriteGltfSceneToFile(&body.model, path + "/body.gltf", false, true, false, false));
    }
    ~MeshFolder() { EXPECT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0); }

    // Each run overwrites the manifest and the two output files of the run before. The result
    // holds copies of the texts, so earlier results stay valid. Paths are put in single quotes for
    // the shell.
    ToolResult Run(const std::string& manifestText, const std::string& bundle, bool check = false) const
    {
        const std::string manifest = Manifest(manifestText);
        const std::string out = path + "/out.txt", err = path + "/err.txt";
        const std::string command = std::string("'") + ORVEL_BUILD_TOOL + "' '" + manifest + "' '" + path +
                                    "/" + bundle + "'" + (check ? " --check" : "") + " >'" + out + "' 2>'" +
                                    err + "'";
        // std::system returns a wait status and not the exit code itself, so it has to be unpacked
        // before it can be compared with 0 or 1.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    }
    std::string Manifest(const std::string& text) const
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the tool is started.
        std::ofstream(path + "/manifest.toml") << text;
        return path + "/manifest.toml";
    }

    std::string path;
};

const std::string kScene = "[[scenes]]\npath = \"Assets/A.scene\"\n";
// COMPRESSION is a placeholder that WithCompression fills in. The quad has no such key, so it is
// stored the same way at each level. The resource paths at the end are the ones the load tests ask
// for.
const std::string kMeshes =
    kScene + "[[meshes]]\nname = \"Quad\"\nsource = \"quad.gltf\"\nmesh = \"Quad\"\nchannels = [\"uv0\"]\n"
             "readable = false\n"
             "[[meshes]]\nname = \"Cube\"\nsource = \"cube.glb\"\nmesh = 0\ncompression = \"COMPRESSION\"\n"
             "[[meshes]]\nname = \"Body\"\nsource = \"body.gltf\"\ncompression = \"COMPRESSION\"\n"
             "[[resources]]\npath = \"meshes/body\"\nasset = \"Body\"\n"
             "[[resources]]\npath = \"meshes/quad\"\nasset = \"Quad\"\n"
             "[[resources]]\npath = \"meshes/cube\"\nasset = \"Cube\"\n";

std::string WithCompression(const std::string& level)
{
    std::string text = kMeshes;
    // The search begins at the start again after each replacement and ends when the word, 11
    // letters long, is gone. A level containing the word itself would keep it going without end.
    for (size_t at = text.find("COMPRESSION"); at != std::string::npos; at = text.find("COMPRESSION"))
        text.replace(at, 11, level);
    return text;
}

TEST(MeshBuild, MeshesBuildPlainOrCompressedToTheSameBytesTwiceAndLoadWhole)
{
    MeshFolder folder;
    // 0 means no size known yet. The first level in the list fills it, so "off" has to stay first
    // to be what the others are measured against.
    size_t plainSize = 0;
    for (const char* level : {"off", "low", "medium", "high"})
    {
        SCOPED_TRACE(level);
        const std::string manifest = WithCompression(level);
        const ToolResult built = folder.Run(manifest, level);
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_EQ(built.err, "");
        // Works on the bundle that the run above has just written, with the same manifest, so the
        // order of the two runs matters.
        const ToolResult checked = folder.Run(manifest, level, true);
        EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
        const std::string assets = folder.path + "/" + level + "/Data/sharedassets0.assets";
        const size_t size = ReadAll(assets).size();
        if (plainSize == 0)
            plainSize = size;
        else
            EXPECT_LT(size, plainSize) << "compressed meshes are smaller";
        const std::string listing = folder.path + "/scene.txt";
        // The data tool reads the bundle in a process of its own. Its error output goes into the
        // same listing, so the searches below for damage see both.
        EXPECT_EQ(std::system(("'" + std::string(ORVEL_DATA_TOOL) + "' scene '" + folder.path + "/" + level +
                               "/Data' >'" + listing + "' 2>&1")
                                  .c_str()),
                  0);
        const std::string loaded = ReadAll(listing);
        EXPECT_EQ(loaded.find("damaged"), std::string::npos) << loaded;
        EXPECT_EQ(loaded.find("Corrupt"), std::string::npos) << loaded;
        EXPECT_NE(loaded.find("\"Quad\""), std::string::npos) << loaded;
        EXPECT_NE(loaded.find("\"Cube\""), std::string::npos) << loaded;
        EXPECT_NE(loaded.find("\"Body\""), std::string::npos) << loaded;
    }
}

// A [[textures]] entry importing the image a model's material samples takes the model's sampler;
// what a texture cannot do is a warning naming the model, and the build goes on.
TEST(MeshBuild, ATextureOfAModelsImageTakesItsSamplerAndWhatItLacksIsAWarning)
{
    MeshFolder folder;
    // The manifest's textures and the model's image name this same file. That is how a texture
    // entry and a sampler in a model come together.
    const std::vector<uint8_t> png = WritePngFixture({4, 4, PNG_COLOR_TYPE_RGB, 8});
    std::ofstream(folder.path + "/tile.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    ModelMaker tiled = QuadModel();
    tinygltf::Image image;
    image.uri = "tile.png";
    tiled.model.images = {image};
    tinygltf::Sampler sampler;
    sampler.wrapS = sampler.wrapT = TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT;
    sampler.magFilter = sampler.minFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
    tiled.model.samplers = {sampler};
    tinygltf::Texture texture;
    texture.source = 0;
    texture.sampler = 0;
    tiled.model.textures = {texture};
    // The sampler is reached by a chain: the primitive uses material 0, whose base colour is
    // texture 0, which joins image 0 with sampler 0. With a link missing, the material would not
    // sample the image.
    tinygltf::Material material;
    material.pbrMetallicRoughness.baseColorTexture.index = 0;
    tiled.model.materials = {material};
    tiled.model.meshes[0].primitives[0].material = 0;
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(nullptr, nullptr); // the image file is ours: only its URI is written
    std::ofstream out(folder.path + "/tiled.gltf");
    ASSERT_TRUE(writer.WriteGltfSceneToStream(&tiled.model, out, false, false));
    // The tool runs while this stream is still in scope, so without closing it the end of the file
    // might not be written yet.
    out.close();
    // Both textures come from the same image, but Own sets its wrap itself. The expected warning
    // names Tile alone.
    const std::string manifest = kScene +
                                 "[[textures]]\nname = \"Tile\"\nsource = \"tile.png\"\n"
                                 "[[textures]]\nname = \"Own\"\nsource = \"tile.png\"\nwrap = \"clamp\"\n"
                                 "[[meshes]]\nname = \"Tiled\"\nsource = \"tiled.gltf\"\n";
    const ToolResult built = folder.Run(manifest, "Tiled");
    EXPECT_EQ(built.status, 0) << built.err;
    // Compared as a whole and not searched, so a second warning or a different order of words
    // fails as well.
    EXPECT_EQ(built.err, folder.path +
                             "/tiled.gltf: warning: texture 0 (the image of Tile) asks for mirrored "
                             "repeat (repeat is used)\n");
}

TEST(MeshBuild, BadEntriesAndSourcesAreRefusedAtTheirKey)
{
    MeshFolder folder;
    // Well-formed JSON with an empty list of meshes, so the refusal comes from the content and not
    // from a syntax error.
    std::ofstream(folder.path + "/broken.gltf") << "{ \"asset\": { \"version\": \"2.0\" }, \"meshes\": [] }";
    ModelMaker large;
    // 65535 is 3 * 21845, so 65538 is the next count that still makes whole triangles without
    // indices. The mesh is thus refused for its size alone.
    large.Primitive(std::vector<float>(65538 * 3, 0.0f), {}, TINYGLTF_MODE_TRIANGLES, false);
    tinygltf::TinyGLTF writer;
    ASSERT_TRUE(
        writer.WriteGltfSceneToFile(&large.model, folder.path + "/large.glb", false, true, false, true));
    for (const auto& [name, bad] : {std::pair{"nan", std::numeric_limits<float>::quiet_NaN()},
                                    std::pair{"infinite", -std::numeric_limits<float>::infinity()}})
    {
        ModelMaker triangle;
        // The bad number is the eighth float, the y of vertex 2, which is the vertex the messages
        // below name. In a .glb the floats are stored as bytes, so NaN and infinity reach the
        // importer unchanged.
        triangle.Primitive({0, 0, 0, 1, 0, 0, 0, bad, 0}, {}, TINYGLTF_MODE_TRIANGLES, false);
        ASSERT_TRUE(writer.WriteGltfSceneToFile(&triangle.model, folder.path + "/" + name + ".glb", false,
                                                true, false, true));
    }
    const std::string entry = kScene + "[[meshes]]\nname = \"M\"\n";
    // where holds the beginning of the message. Entries that stop after the key, such as the one
    // for readable, leave the rest of the wording open.
    const struct
    {
        std::string text;
        std::string where;
    } cases[] = {
        {entry + "source = \"quad.gltf\"\nchanels = []\n",
         "6: meshes[0].chanels: unknown key (did you mean \"channels\"?)"},
        {entry, "3: meshes[0].source: "},
        {entry + "source = \"quad.gltf\"\ncompression = \"max\"\n",
         "6: meshes[0].compression: expected one of \"off\", \"low\", \"medium\", \"high\""},
        {entry + "source = \"quad.gltf\"\nchannels = [\"uv\"]\n",
         "6: meshes[0].channels[0]: expected one of \"position\", \"normal\", \"tangent\", \"color\", "
         "\"uv0\", "
         "\"uv1\", \"uv2\", \"uv3\" (did you mean \"uv0\"?)"},
        {entry + "source = \"quad.gltf\"\nchannels = \"uv0\"\n", "6: meshes[0].channels: expected an array"},
        {entry + "source = \"quad.gltf\"\nchannels = [\"tangent\"]\n",
         "6: meshes[0].channels[0]: " + folder.path + "/quad.gltf: the mesh has no tangent channel"},
        {entry + "source = \"quad.gltf\"\ncollision = [\"hull\"]\n",
         "6: meshes[0].collision[0]: expected one of \"convex\", \"triangles\""},
        {entry + "source = \"quad.gltf\"\ncollision = \"convex\"\n",
         "6: meshes[0].collision: expected an array"},
        {entry + "source = \"quad.gltf\"\nindices16 = false\n",
         "6: meshes[0].indices16: meshes hold 16-bit indices only"},
        {entry + "source = \"quad.gltf\"\nreadable = 1\n", "6: meshes[0].readable: "},
        {entry + "source = \"quad.gltf\"\nmesh = -1\n",
         "6: meshes[0].mesh: expected a mesh name or an index"},
        {entry + "source = \"quad.gltf\"\nmesh = \"Cube\"\n",
         "5: meshes[0].source: " + folder.path + "/quad.gltf: there is no mesh 'Cube'"},
        {entry + "source = \"none.gltf\"\n",
         "5: meshes[0].source: cannot read " + folder.path + "/none.gltf"},
        {entry + "source = \"large.glb\"\n",
         "5: meshes[0].source: " + folder.path +
             "/large.glb: the mesh has 65538 vertices, more than the 65535 a "
             "mesh of 16-bit indices holds"},
        {entry + "source = \"broken.gltf\"\n", "5: meshes[0].source: " + folder.path + "/broken.gltf: "},
        {entry + "source = \"nan.glb\"\n",
         "5: meshes[0].source: " + folder.path + "/nan.glb: vertex 2 has a position that is not finite"},
        {entry + "source = \"infinite.glb\"\n",
         "5: meshes[0].source: " + folder.path + "/infinite.glb: vertex 2 has a position that is not finite"},
        {entry + "source = \"quad.gltf\"\n" + entry.substr(kScene.size()) + "source = \"cube.glb\"\n",
         "7: meshes[1].name: asset \"M\" is listed twice"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const ToolResult result = folder.Run(c.text, "Bad");
        EXPECT_EQ(result.status, 1);
        const std::string manifest = folder.path + "/manifest.toml";
        // rfind with position 0 can match only at the very start, so this asks whether the output
        // begins with the text, and does not search further.
        EXPECT_EQ(result.err.rfind(manifest + ":" + c.where, 0), 0u) << result.err;
        // One line of output means one error reported, without others following from it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // The cases share one folder and one output name, so a bundle written by any of them would
        // also show in the cases after it.
        EXPECT_NE(access((folder.path + "/Bad").c_str(), F_OK), 0) << "nothing is written for a bad manifest";
    }
}

// Cooked collision bytes go with a mesh that lists them; mesh colliders name
// their mesh; the built scene plays without errors.
TEST(MeshBuild, CookedCollisionMeshesAndMeshCollidersAreWrittenAndPlay)
{
    MeshFolder folder;
    // The two colliders use the cube in both ways, as triangles and as a convex shape, and the
    // mesh lists both kinds. The quad lists none, so it shows that nothing is cooked unasked.
    const std::string text =
        kScene +
        "[[scenes.objects]]\nname = \"Ramp\"\ncomponents = [{ type = \"MeshCollider\", fields = { m_Mesh = "
        "\"Cube\" } }]\n"
        "[[scenes.objects]]\nname = \"Rock\"\ncomponents = [{ type = \"Rigidbody\" }, { type = "
        "\"MeshCollider\", fields = { m_Mesh = \"Cube\", m_Convex = true } }]\n"
        "[[meshes]]\nname = \"Cube\"\nsource = \"cube.glb\"\ncollision = [\"triangles\", \"convex\"]\n"
        "[[meshes]]\nname = \"Quad\"\nsource = \"quad.gltf\"\n";
    const ToolResult built = folder.Run(text, "Colliders");
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "");
    // Cooked meshes are counted by their PKCM mark in the raw bytes of the file. The search goes
    // on 4 bytes after each find, past the mark itself.
    const std::string assets = ReadAll(folder.path + "/Colliders/Data/sharedassets0.assets");
    size_t cooked = 0;
    for (size_t at = assets.find("PKCM"); at != std::string::npos; at = assets.find("PKCM", at + 4))
        ++cooked;
    EXPECT_EQ(cooked, 2u) << "the cube's convex and triangle meshes, none for the quad";
    const std::string listing = folder.path + "/colliders.txt";
    ASSERT_EQ(std::system(("'" + std::string(ORVEL_DATA_TOOL) + "' scene '" + folder.path +
                           "/Colliders/Data' >'" + listing + "' 2>&1")
                              .c_str()),
              0);
    EXPECT_NE(ReadAll(listing).find("MeshCollider"), std::string::npos) << ReadAll(listing);
    const std::string played = folder.path + "/played.txt";
    // The player has to exit with 0 and also report no logged errors. Its output is read from the
    // file only after the process has ended.
    EXPECT_EQ(std::system((std::string("'") + ORVEL_PLAYER_TOOL + "' '" + folder.path +
                           "/Colliders' --headless --frames 3 --deterministic >'" + played + "' 2>&1")
                              .c_str()),
              0)
        << ReadAll(played);
    EXPECT_NE(ReadAll(played).find("log errors: 0"), std::string::npos) << ReadAll(played);
}

// Mesh filters name their mesh and mesh renderers their settings as
// stored fields; references name assets; the built scene plays.
TEST(MeshBuild, MeshFiltersAndRenderersAreWrittenFromTheirFieldsAndPlay)
{
    MeshFolder folder;
    // The fields hold both kinds of reference: m_Mesh names an asset, m_StaticBatchRoot the game
    // object Eye. The headers come after the mesh and resource tables, but still add to the scene,
    // since [[scenes.objects]] extends the last [[scenes]] entry.
    const std::string objects =
        "[[scenes.objects]]\nname = \"Eye\"\nposition = [0.0, 0.0, -5.0]\ncomponents = [{ type = \"Camera\" "
        "}]\n"
        "[[scenes.objects]]\nname = \"Floor\"\ncomponents = [{ type = \"MeshFilter\", fields = { m_Mesh = "
        "\"Cube\" } }, { type = \"MeshRenderer\", fields = { m_SortingOrder = -2, m_LightmapIndex = 1, "
        "m_SubsetIndices = [0], m_StaticBatchRoot = \"Eye\" } }]\n"
        "[[scenes.objects]]\nname = \"Off\"\ncomponents = [{ type = \"MeshFilter\", fields = { m_Mesh = "
        "\"Quad\" "
        "} }, { type = \"MeshRenderer\", enabled = false }]\n";
    const std::string withLevels = WithCompression("off");
    const std::string text = withLevels + objects;
    const ToolResult built = folder.Run(text, "Renderers");
    ASSERT_EQ(built.status, 0) << built.err;
    const ToolResult checked = folder.Run(text, "Renderers", true);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    const std::string listing = folder.path + "/renderers.txt";
    ASSERT_EQ(std::system(("'" + std::string(ORVEL_DATA_TOOL) + "' scene '" + folder.path +
                           "/Renderers/Data' >'" + listing + "' 2>&1")
                              .c_str()),
              0);
    const std::string scene = ReadAll(listing);
    EXPECT_NE(scene.find("MeshRenderer"), std::string::npos) << scene;
    EXPECT_NE(scene.find("MeshFilter"), std::string::npos) << scene;
    const std::string play = std::string("'") + ORVEL_PLAYER_TOOL + "' '" + folder.path +
                             "/Renderers' --headless --frames 3 --deterministic >'" + folder.path +
                             "/play.txt' 2>&1";
    ASSERT_EQ(std::system(play.c_str()), 0);
    const std::string summary = ReadAll(folder.path + "/play.txt");
    EXPECT_NE(summary.find("log errors: 0"), std::string::npos) << summary;

    // One case for each way a field can be wrong: a name that nothing has, an asset of another
    // type, a misspelt field, and a field that the component fills in by itself.
    const struct
    {
        std::string component;
        std::string where;
    } cases[] = {
        {"{ type = \"MeshFilter\", fields = { m_Mesh = \"Nothing\" } }",
         "fields.m_Mesh: no game object here and no asset is named \"Nothing\""},
        {"{ type = \"MeshRenderer\", fields = { m_Materials = [\"Cube\"] } }",
         "fields.m_Materials[0]: \"Cube\" is a Mesh, not a Material"},
        {"{ type = \"MeshRenderer\", fields = { m_Sortingorder = 1 } }",
         "fields.m_Sortingorder: no such field in MeshRenderer (did you mean \"m_SortingOrder\"?)"},
        {"{ type = \"MeshFilter\", fields = { m_GameObject = \"Eye\" } }",
         "fields.m_GameObject: set by the component, not a field"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.component);
        // The mesh entries stay in front, so "Cube" exists and the second case fails for its type
        // and not for an unknown name.
        const ToolResult result = folder.Run(
            withLevels + "[[scenes.objects]]\nname = \"Bad\"\ncomponents = [" + c.component + "]\n", "Bad");
        EXPECT_EQ(result.status, 1);
        // Searched by the path from scenes[0] on, without the line number, which would change with
        // the length of the mesh entries before the object.
        EXPECT_NE(result.err.find("scenes[0].objects[0].components[0]." + c.where), std::string::npos)
            << result.err;
    }
}

// Colours each fragment with its vertex colour.
constexpr const char* kVertexColourES3 = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
uniform mat4 glstate_matrix_mvp;
out vec4 colour;
void main()
{
    colour = in_COLOR0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 colour;
out vec4 fragColor;
void main() { fragColor = colour; }
#endif
)";

// The meshes orvel-build wrote, loaded by resource path from its data folder as a player loads them.
class MeshBuildLoad : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Folder = std::make_unique<MeshFolder>();
        // The preferences are kept in the test's own folder, so they go away with it and do not
        // mix with another test's.
        UserDefaultsOpenStore((m_Folder->path + "/PlayerPrefs").c_str());
        const ToolResult built = m_Folder->Run(WithCompression("high"), "Meshes");
        // A fatal failure here makes GoogleTest leave out the test's body, but TearDown still
        // runs.
        ASSERT_EQ(built.status, 0) << built.err;
        OpenBuiltGame(m_Folder->path + "/Meshes", false);
    }
    void TearDown() override
    {
        // The game and the preferences have their files in the folder, so both are closed before
        // the reset removes it. The base class goes last, as it came first in SetUp.
        CloseBuiltGame();
        UserDefaultsCloseStore();
        m_Folder.reset();
        SettingsTest::TearDown();
    }

    // Draws sub-mesh 0 with a program made from the given GLSL text, the channels being those its
    // vertex stage reads. A failed assertion returns from this method only, and the calling test
    // goes on.
    static void Draw(GfxDeviceGLES& device, const Mesh& mesh, const char* shader, uint32_t channels)
    {
        GpuProgramCreationRecord record("Test/BuiltMesh");
        const GpuProgramSource source{shader, std::strlen(shader)};
        auto program = std::make_unique<GlslGpuProgramGLES>(device.GetWrapper(), source, record, nullptr);
        ASSERT_TRUE(program->IsSupported());
        std::vector<uint8_t> values;
        GpuProgramParameters* params = record.GetParams();
        // When there are no parameters, values stays empty and the stage's value pointer below is
        // null too, so the two go together.
        if (params != nullptr)
            params->PrepareValues(nullptr, nullptr, device.GetBuiltinParamValues(), values, 0, nullptr,
                                  nullptr);
        // The one program holds both the VERTEX and the FRAGMENT part of the text, so a single
        // slot is filled and the others stay null.
        GpuProgram* stagePrograms[kShaderStageCount] = {};
        const GpuProgramParameters* stageParams[kShaderStageCount] = {};
        const uint8_t* stageValues[kShaderStageCount] = {};
        stagePrograms[1] = program.get();
        stageParams[1] = params;
        stageValues[1] = params != nullptr ? values.data() : nullptr;
        device.SetShadersThreadable(stagePrograms, stageParams, stageValues);
        MeshBuffers buffers;
        ASSERT_TRUE(mesh.GetMeshBuffers(buffers, channels));
        const DrawBuffersRange range = mesh.GetDrawRange(0, false);
        device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                           buffers.declaration, record.GetChannelAssigns());
        // release gives the program up to the device, so the unique_ptr does not delete it a
        // second time. On the early returns above, the unique_ptr still owns it and deletes it.
        device.DestroyGpuProgram(program.release());
    }

    std::unique_ptr<MeshFolder> m_Folder;
};

// The skinned mesh, stored compressed, loads with its skin (weights quantised), bind poses flipped,
// bone name hashes and blend shape.
TEST_F(MeshBuildLoad, ASkinnedMeshKeepsItsSkinBindPosesHashesAndShapes)
{
    // The call returns an error text, so the empty string means success. The mask asks for the
    // resource manager alone, which has to be there before anything can be loaded by path.
    ASSERT_STREQ(
        LoadGlobalManagers("globalgamemanagers", "globalgamemanagers.assets", 1u << kResourceManagerSlot)
            .c_str(),
        "");
    auto* body = static_cast<Mesh*>(GetResourceManager().Load("meshes/body", Mesh::kClassID));
    ASSERT_NE(body, nullptr);
    const dynamic_array<BoneInfluence>& skin = body->GetSkin();
    ASSERT_EQ(skin.size(), 4u);
    EXPECT_EQ(skin[0].boneIndex[0], 1);
    // The tolerance is one step of 1/31. A weight kept in such steps would hold 0.75 as 23/31,
    // about 0.742.
    EXPECT_NEAR(skin[0].weight[0], 0.75f, 1.0f / 31);
    EXPECT_NEAR(skin[0].weight[1], 0.25f, 1.0f / 31);
    EXPECT_EQ(skin[1].boneIndex[0], 1);
    EXPECT_NEAR(skin[1].weight[0], 1.0f, 1.0f / 31);
    ASSERT_EQ(body->GetBindPoses().size(), 2u);
    // The import turns z around on both sides of the matrix, which negates the elements with
    // exactly one index equal to 2. So the model's 3 at row 2, column 3 becomes -3 and its 0.5 at
    // row 0, column 2 becomes -0.5, while row 2, column 2 would keep its sign.
    EXPECT_EQ(body->GetBindPoses()[0].Get(2, 3), -3.0f);
    EXPECT_EQ(body->GetBindPoses()[1].Get(0, 2), -0.5f);
    // The paths start at Hips: the node Armature above it is not part of them. std::equal gets
    // both ends of both ranges, so a wrong number of hashes fails too.
    const uint32_t hashes[] = {Hash("Hips"), Hash("Hips/Spine")};
    EXPECT_TRUE(
        std::equal(body->GetBoneNameHashes().begin(), body->GetBoneNameHashes().end(), hashes, hashes + 2));
    EXPECT_EQ(body->GetRootBoneNameHash(), Hash("Hips"));
    const BlendShapeData& shapes = body->GetBlendShapes();
    ASSERT_EQ(shapes.vertices.size(), 1u);
    EXPECT_EQ(shapes.vertices[0].index, 2u);
    EXPECT_EQ(shapes.vertices[0].vertex.y, 0.5f);
    ASSERT_EQ(shapes.channels.size(), 1u);
    // The model gives its target no name, so the expected one is made from the target's index.
    EXPECT_EQ(shapes.channels[0].name, "target0");
    // Unlike the hand-built mesh of the fill tests, this one has normals, so stream 0 has a second
    // bit set.
    uint32_t masks[kMaxVertexStreams];
    body->GetVertexData().GetStreamMasks(masks);
    EXPECT_EQ(masks[0], 0x03u) << "position and normal in the skinned stream 0";
    EXPECT_EQ(masks[1], 0x08u) << "texture coordinates in stream 1";
}

// The quad (non-readable: its CPU copy goes once uploaded) and the cube (stored compressed) load,
// upload to Mesa's GL ES device and draw with back faces culled: the cube shows the face glTF has
// towards +z, which the flip turns towards the engine's camera, in front-facing winding.
TEST_F(MeshBuildLoad, ABuiltQuadAndCubeLoadUploadAndDrawOnTheGLESDevice)
{
    ASSERT_STREQ(
        LoadGlobalManagers("globalgamemanagers", "globalgamemanagers.assets", 1u << kResourceManagerSlot)
            .c_str(),
        "");
    constexpr int32_t kSize = 32;
    GLTestScreen screen;
    ASSERT_TRUE(screen.Start(3, kSize, kSize));
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;
    {
        ConsoleCapture quiet;
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        ASSERT_TRUE(device->Init(4));
    }
    // Kept so that the device current before the test can be put back at its end.
    GfxDevice* previous = PeekGfxDevice();
    // Has to happen before the meshes are loaded. The quad gives up its CPU copy once uploaded, so
    // its vertices exist only in the device that was current then.
    SetGfxDevice(device);
    screen.Show(*device);
    auto* quad = static_cast<Mesh*>(GetResourceManager().Load("meshes/quad", Mesh::kClassID));
    auto* cube = static_cast<Mesh*>(GetResourceManager().Load("meshes/cube", Mesh::kClassID));
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(cube, nullptr);
    EXPECT_STREQ(quad->GetName(), "Quad");
    EXPECT_EQ(quad->GetVertexCount(), 4u);
    EXPECT_EQ(quad->GetVertexData().GetDataPtr(), nullptr) << "not readable: the device holds the vertices";
    // The manifest lists only uv0. The position comes along unasked, and the normals of the source
    // are gone.
    EXPECT_EQ(quad->GetChannelMask(), (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0))
        << "only the listed channels";
    EXPECT_EQ(cube->GetVertexCount(), 24u);
    // Levels count from 0 in the order off, low, medium, high, so high is 3.
    EXPECT_EQ(cube->GetMeshCompression(), 3);

    device->BeginFrame();
    device->SetViewport(GfxRect{0, 0, kSize, kSize});
    // With all three matrices the identity, mesh positions are used as clip coordinates. An x then
    // falls at (x + 1) * 16 of the 32 pixels, so the quad's x -1 to 0 covers pixels 0 to 15.
    device->SetViewMatrix(Matrix4x4f().SetIdentity());
    device->SetProjectionMatrix(Matrix4x4f().SetIdentity());
    device->SetWorldMatrix(Matrix4x4f().SetIdentity());
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device->SetDepthState(device->CreateDepthState(GfxDepthState{0, 0}));
    // Back faces are culled in this state, so a triangle whose winding the import got wrong would
    // leave the black background, and the colours read below would not match.
    device->SetRasterState(device->CreateRasterState(GfxRasterState{}));
    Draw(*device, *quad, kUVColourES3, (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0));
    Draw(*device, *cube, kVertexColourES3, (1u << kVertexChannelPosition) | (1u << kVertexChannelColor));

    // The shader writes u as red and v as green. Adding 0.5 to a pixel's number gives its centre,
    // and the 0.5 at the end rounds. Pixel (8, 16) gives u = 8.5 / 16 * 255, rounded to 135, and v
    // = (1 - 16.5 / 32) * 255, rounded to 124. A difference of 2 is allowed for the device's own
    // rounding.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{8, 16}, std::pair{14, 29}, std::pair{4, 24}})
    {
        const std::array<int, 4> pixel = screen.ReadPixel(x, y);
        // glTF's v runs up the quad; the import turns it into 1 - v, which runs down it.
        const int u = int((x + 0.5f) / 16 * 255 + 0.5f), v = int((1 - (y + 0.5f) / 32) * 255 + 0.5f);
        EXPECT_LE(std::abs(pixel[0] - u), 2) << x << "," << y;
        EXPECT_LE(std::abs(pixel[1] - v), 2) << x << "," << y;
        EXPECT_EQ(pixel[2], 0);
    }
    // The cube covers x 0.25 to 0.75 and y -0.25 to 0.25: pixels 20 to 27 and 12 to 19.
    for (auto [x, y] : {std::pair{20, 12}, std::pair{24, 16}, std::pair{27, 19}})
        EXPECT_EQ(screen.ReadPixel(x, y), (std::array<int, 4>{255, 0, 0, 255})) << x << "," << y;
    // Pixels to the right of the cube, above it, and between the quad and the cube. They must keep
    // the clear colour, so a cube drawn too large or in the wrong place is noticed.
    for (auto [x, y] : {std::pair{30, 16}, std::pair{24, 22}, std::pair{18, 8}})
        EXPECT_EQ(screen.ReadPixel(x, y), (std::array<int, 4>{0, 0, 0, 255})) << x << "," << y;
    // The meshes go first, while the device that holds their buffers is still current. Then the
    // device is destroyed, and only after that does the earlier one become current again.
    DestroyObjectInstance(quad);
    DestroyObjectInstance(cube);
    DestroyGfxDevice();
    SetGfxDevice(previous);
}
} // namespace
