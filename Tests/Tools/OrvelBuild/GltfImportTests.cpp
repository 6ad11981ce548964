#include "Tools/OrvelBuild/GltfImport.h"

#include "Tests/Tools/OrvelBuild/GltfModelMaker.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using gltftest::ModelMaker;

const std::vector<float> kQuad = {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};

TEST(GltfImport, AQuadReadsFlippedFromTextAndBinaryWithTrianglesAsSubMeshes)
{
    for (bool binary : {false, true})
    {
        ModelMaker maker;
        maker.Primitive(kQuad, {0, 1, 2, 0, 2, 3}, TINYGLTF_MODE_TRIANGLES, true);
        maker.Primitive({0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, TINYGLTF_MODE_TRIANGLES, true); // no indices: 0..n-1
        ImportedMesh mesh;
        std::string error;
        ASSERT_TRUE(ImportGltfMesh(maker.Written(binary), ".", "Shape", mesh, error)) << error;
        ASSERT_EQ(mesh.positions.size(), 7u);
        EXPECT_EQ(mesh.positions[2], (std::array<float, 3>{1, 1, -1}));
        EXPECT_EQ(mesh.normals[0], (std::array<float, 3>{0, 0, -1}));
        EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 2, 1, 0, 3, 2, 4, 6, 5}));
        ASSERT_EQ(mesh.subMeshes.size(), 2u);
        EXPECT_EQ(mesh.subMeshes[1].firstIndex, 6u);
        EXPECT_EQ(mesh.subMeshes[1].indexCount, 3u);
        ImportedMesh byIndex;
        ASSERT_TRUE(ImportGltfMesh(maker.Written(binary), ".", "0", byIndex, error)) << error;
        EXPECT_EQ(byIndex.indices, mesh.indices);
    }
}

TEST(GltfImport, EveryTexCoordSetHasVTurnedToCountFromTheImageBottom)
{
    // Uneven v values in float and in normalized bytes, so neither an unflipped set nor a
    // set flipped twice matches; u stays as it is.
    ModelMaker maker;
    maker.Primitive(kQuad, {0, 1, 2, 0, 2, 3}, TINYGLTF_MODE_TRIANGLES, false);
    tinygltf::Primitive& primitive = maker.model.meshes[0].primitives[0];
    primitive.attributes["TEXCOORD_0"] = maker.Floats({0, 0, 1, 0.25f, 0.5f, 1, 0.125f, 0.75f}, 2);
    primitive.attributes["TEXCOORD_3"] =
        maker.Accessor(std::vector<uint8_t>{0, 255, 255, 51, 102, 0, 0, 204}, TINYGLTF_TYPE_VEC2,
                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 2);
    maker.model.accessors.back().normalized = true;
    ImportedMesh mesh;
    std::string error;
    ASSERT_TRUE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << error;
    const std::vector<std::array<float, 2>> set0 = {{0, 1}, {1, 0.75f}, {0.5f, 0}, {0.125f, 0.25f}};
    const std::vector<std::array<float, 2>> set3 = {{0, 0}, {1, 0.8f}, {0.4f, 1}, {0, 0.2f}};
    ASSERT_EQ(mesh.uvs[0].size(), 4u);
    ASSERT_EQ(mesh.uvs[3].size(), 4u);
    EXPECT_TRUE(mesh.uvs[1].empty());
    for (size_t i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k)
        {
            EXPECT_FLOAT_EQ(mesh.uvs[0][i][k], set0[i][k]) << i << " " << k;
            EXPECT_FLOAT_EQ(mesh.uvs[3][i][k], set3[i][k]) << i << " " << k;
        }
}

TEST(GltfImport, StripsAndFansBecomeTriangleListsAndAMissingChannelIsDropped)
{
    struct Case
    {
        int mode;
        std::vector<uint32_t> indices;
    };
    const Case cases[] = {
        {TINYGLTF_MODE_TRIANGLE_STRIP, {0, 2, 1, 2, 3, 1}},
        {TINYGLTF_MODE_TRIANGLE_FAN, {0, 2, 1, 0, 3, 2}},
    };
    for (const Case& c : cases)
    {
        ModelMaker maker;
        maker.Primitive(kQuad, {0, 1, 2, 3}, c.mode, false);
        ImportedMesh mesh;
        std::string error;
        ASSERT_TRUE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << error;
        EXPECT_EQ(mesh.indices, c.indices) << c.mode;
        EXPECT_TRUE(mesh.normals.empty());
    }
    ModelMaker mixed;
    mixed.Primitive(kQuad, {0, 1, 2}, TINYGLTF_MODE_TRIANGLES, true);
    mixed.Primitive(kQuad, {0, 2, 3}, TINYGLTF_MODE_TRIANGLES, false);
    ImportedMesh mesh;
    std::string error;
    ASSERT_TRUE(ImportGltfMesh(mixed.Written(false), ".", "Shape", mesh, error)) << error;
    EXPECT_EQ(mesh.positions.size(), 8u);
    EXPECT_TRUE(mesh.normals.empty());
}

TEST(GltfImport, DamagedAccessorsAndPrimitivesAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* name;
        void (*damage)(tinygltf::Model&);
        const char* reason;
    };
    const Case cases[] = {
        {"count past view", [](tinygltf::Model& m) { m.accessors[0].count = 5; },
         "runs past its buffer view"},
        {"offset past view", [](tinygltf::Model& m) { m.accessors[0].byteOffset = 4; },
         "runs past its buffer view"},
        {"index past vertices", [](tinygltf::Model& m) { m.buffers[0].data[48] = 9; },
         "is past the primitive's"},
        {"lines", [](tinygltf::Model& m) { m.meshes[0].primitives[0].mode = TINYGLTF_MODE_LINE; },
         "not triangles"},
        {"two indices", [](tinygltf::Model& m) { m.accessors[1].count = 2; }, "not a multiple of 3"},
        {"no position",
         [](tinygltf::Model& m)
         {
             auto& attributes = m.meshes[0].primitives[0].attributes;
             attributes = {{"_OTHER", attributes["POSITION"]}};
         },
         "no POSITION"},
        {"no primitives", [](tinygltf::Model& m) { m.meshes[0].primitives.clear(); },
         "no triangle primitives"},
    };
    for (const Case& c : cases)
    {
        ModelMaker maker;
        maker.Primitive(kQuad, {0, 1, 2, 0, 2, 3}, TINYGLTF_MODE_TRIANGLES, false);
        c.damage(maker.model);
        ImportedMesh mesh;
        std::string error;
        EXPECT_FALSE(ImportGltfMesh(maker.Written(true), ".", "Shape", mesh, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    ModelMaker maker;
    maker.Primitive(kQuad, {0, 1, 2}, TINYGLTF_MODE_TRIANGLES, false);
    ImportedMesh mesh;
    std::string error;
    EXPECT_FALSE(ImportGltfMesh(maker.Written(false), ".", "Other", mesh, error));
    EXPECT_EQ(error, "there is no mesh 'Other'");
}

// The quad weighted to the two joints; joints of the given component type.
ModelMaker SkinnedQuad(int jointType)
{
    ModelMaker maker;
    maker.Primitive(kQuad, {0, 1, 2, 0, 2, 3}, TINYGLTF_MODE_TRIANGLES, false);
    maker.SkinQuad(jointType);
    return maker;
}

TEST(GltfImport, ASkinGivesInfluencesFlippedBindPosesAndJointPaths)
{
    for (int jointType : {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT})
    {
        SCOPED_TRACE(jointType);
        ModelMaker maker = SkinnedQuad(jointType);
        ImportedMesh mesh;
        std::string error;
        ASSERT_TRUE(ImportGltfMesh(maker.Written(true), ".", "Shape", mesh, error)) << error;
        ASSERT_EQ(mesh.joints.size(), 4u);
        EXPECT_EQ(mesh.joints[0], (std::array<uint16_t, 4>{0, 1, 0, 0}));
        EXPECT_EQ(mesh.joints[3], (std::array<uint16_t, 4>{0, 0, 0, 0})) << "joint 9 has no weight";
        EXPECT_EQ(mesh.weights[2], (std::array<float, 4>{0.5f, 0.5f, 0, 0}));
        ASSERT_EQ(mesh.bindPoses.size(), 2u);
        EXPECT_EQ(mesh.bindPoses[0],
                  (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, -3, 1}));
        EXPECT_EQ(mesh.bindPoses[1],
                  (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, -0.5f, 0, 1, 0, 0, 0, 0, 1}));
        EXPECT_EQ(mesh.jointPaths, (std::vector<std::string>{"Armature/Hips", "Armature/Hips/Spine"}));
        EXPECT_EQ(mesh.rootJointPath, "Armature/Hips");
    }
    // Without inverse bind matrices every bind pose is the identity; a named skeleton is the root.
    ModelMaker maker = SkinnedQuad(TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
    maker.model.skins[0].inverseBindMatrices = -1;
    maker.model.skins[0].skeleton = 0;
    maker.model.nodes[0].name.clear();
    ImportedMesh mesh;
    std::string error;
    ASSERT_TRUE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << error;
    EXPECT_EQ(mesh.bindPoses[1], (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(mesh.jointPaths[0], "node0/Hips");
    EXPECT_EQ(mesh.rootJointPath, "node0");
    // No node draws the mesh with a skin: the influences go with it.
    maker.model.nodes[3].skin = -1;
    ASSERT_TRUE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << error;
    EXPECT_TRUE(mesh.joints.empty());
    EXPECT_TRUE(mesh.weights.empty());
    EXPECT_TRUE(mesh.bindPoses.empty());
}

TEST(GltfImport, DamagedSkinsAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* name;
        void (*damage)(ModelMaker&);
        const char* reason;
    };
    const Case cases[] = {
        {"joint past the skin's", [](ModelMaker& m) { m.model.skins[0].joints = {1}; },
         "vertex 0 is weighted to joint 1, past the skin's 1 joints"},
        {"joints alone", [](ModelMaker& m) { m.model.meshes[0].primitives[0].attributes.erase("WEIGHTS_0"); },
         "only one of JOINTS_0 and WEIGHTS_0"},
        {"float joints",
         [](ModelMaker& m)
         { m.model.meshes[0].primitives[0].attributes["JOINTS_0"] = m.Floats(std::vector<float>(16, 0), 4); },
         "wrong type for JOINTS_0"},
        {"three joints' matrices",
         [](ModelMaker& m) {
             m.model.skins[0].joints = {1, 2, 0};
         },
         "not one float matrix per joint"},
        {"no such joint node",
         [](ModelMaker& m) {
             m.model.skins[0].joints = {1, 7};
         },
         "names node 7, which does not exist"},
        {"a loop", [](ModelMaker& m) { m.model.nodes[2].children = {0}; }, "form a loop"},
        {"two parents", [](ModelMaker& m) { m.model.nodes[3].children = {2}; }, "bad child"},
        {"weights count",
         [](ModelMaker& m)
         { m.model.accessors[m.model.meshes[0].primitives[0].attributes["WEIGHTS_0"]].count = 3; },
         "holds a different vertex count"},
    };
    for (const Case& c : cases)
    {
        ModelMaker maker = SkinnedQuad(TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
        c.damage(maker);
        ImportedMesh mesh;
        std::string error;
        EXPECT_FALSE(ImportGltfMesh(maker.Written(true), ".", "Shape", mesh, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(GltfImport, MorphTargetsGiveFlippedDeltasOverEveryPrimitiveWithTheirNames)
{
    ModelMaker maker;
    maker.Primitive(kQuad, {0, 1, 2, 0, 2, 3}, TINYGLTF_MODE_TRIANGLES, true);
    maker.Primitive({0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, TINYGLTF_MODE_TRIANGLES, true);
    // Target 0 moves the quad's vertex 1 and the triangle's vertex 2; target 1 also turns normals.
    auto& quad = maker.model.meshes[0].primitives[0];
    auto& triangle = maker.model.meshes[0].primitives[1];
    quad.targets.resize(2);
    triangle.targets.resize(2);
    quad.targets[0]["POSITION"] = maker.Floats({0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 3);
    triangle.targets[0]["POSITION"] = maker.Floats({0, 0, 0, 0, 0, 0, 2, 0, 3}, 3);
    quad.targets[1]["NORMAL"] = maker.Floats(std::vector<float>(12, 0), 3);
    triangle.targets[1]["NORMAL"] = maker.Floats({0, 0, 0.5f, 0, 0, 0, 0, 0, 0}, 3);
    tinygltf::Value::Array names{tinygltf::Value(std::string("Smile"))};
    maker.model.meshes[0].extras =
        tinygltf::Value(tinygltf::Value::Object{{"targetNames", tinygltf::Value(names)}});
    ImportedMesh mesh;
    std::string error;
    ASSERT_TRUE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << error;
    ASSERT_EQ(mesh.morphTargets.size(), 2u);
    const ImportedMorphTarget& smile = mesh.morphTargets[0];
    EXPECT_EQ(smile.name, "Smile");
    ASSERT_EQ(smile.positions.size(), 7u);
    EXPECT_EQ(smile.positions[1], (std::array<float, 3>{0, 0, -1}));
    EXPECT_EQ(smile.positions[6], (std::array<float, 3>{2, 0, -3}));
    EXPECT_EQ(smile.positions[0], (std::array<float, 3>{0, 0, 0}));
    EXPECT_FALSE(smile.hasNormals);
    EXPECT_EQ(smile.normals.size(), 7u);
    const ImportedMorphTarget& second = mesh.morphTargets[1];
    EXPECT_EQ(second.name, "target1");
    EXPECT_TRUE(second.hasNormals);
    EXPECT_FALSE(second.hasTangents);
    EXPECT_EQ(second.normals[4], (std::array<float, 3>{0, 0, -0.5f}));
    EXPECT_EQ(second.positions[4], (std::array<float, 3>{0, 0, 0}));

    triangle.targets.pop_back();
    EXPECT_FALSE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error));
    EXPECT_EQ(error, "the primitives have different numbers of morph targets");
    triangle.targets.push_back({{"TANGENT", maker.Floats({0, 0, 0, 0}, 2)}});
    EXPECT_FALSE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error));
    EXPECT_NE(error.find("has the wrong type for its attribute"), std::string::npos) << error;
}

// Primitives and targets may share one accessor: what they unpack to is bounded, not only the file.
TEST(GltfImport, SharedAccessorsCannotUnpackPastTheLimits)
{
    ModelMaker maker;
    maker.Primitive(std::vector<float>(65535 * 3, 0.0f), {}, TINYGLTF_MODE_TRIANGLES, false);
    const tinygltf::Primitive shared = maker.model.meshes[0].primitives[0];
    const size_t copies = kMaxImportedVertices / 65535;
    maker.model.meshes[0].primitives.assign(copies, shared);
    ImportedMesh mesh;
    std::string error;
    ASSERT_TRUE(ImportGltfMesh(maker.Written(true), ".", "Shape", mesh, error)) << error;
    EXPECT_EQ(mesh.positions.size(), copies * 65535);
    maker.model.meshes[0].primitives.push_back(shared);
    EXPECT_FALSE(ImportGltfMesh(maker.Written(true), ".", "Shape", mesh, error));
    EXPECT_EQ(error, "the mesh has more than 1048576 vertices");

    tinygltf::Primitive shaped = shared;
    const int deltas = shared.attributes.at("POSITION");
    shaped.targets.assign(kMaxImportedMorphDeltas / 65535 + 1, {{"POSITION", deltas}});
    maker.model.meshes[0].primitives = {shaped};
    EXPECT_FALSE(ImportGltfMesh(maker.Written(true), ".", "Shape", mesh, error));
    EXPECT_EQ(error, "the morph targets hold more than 4194304 vertex deltas");
}

TEST(GltfImport, BufferFilesResolveOnlyInsideTheSourcesFolder)
{
    const fs::path root = fs::temp_directory_path() / ("orvel-gltf-" + std::to_string(::getpid()));
    fs::create_directories(root / "model");
    ModelMaker maker;
    maker.Primitive({0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, TINYGLTF_MODE_TRIANGLES, false);
    std::ofstream(root / "model" / "shape.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(maker.model.buffers[0].data.data()), 36);
    std::ofstream(root / "outside.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(maker.model.buffers[0].data.data()), 36);
    const std::string text = maker.Written(false);
    const size_t start = text.find("data:application/octet-stream");
    ASSERT_NE(start, std::string::npos);
    const size_t end = text.find('"', start);
    struct Case
    {
        std::string uri;
        bool loads;
        const char* reason;
    };
    const Case cases[] = {
        {"shape.bin", true, ""},
        {"../outside.bin", false, "outside the source's folder"},
        {(root / "outside.bin").string(), false, "outside the source's folder"},
        {"missing.bin", false, "does not exist"},
    };
    for (const Case& c : cases)
    {
        const fs::path source = root / "model" / "shape.gltf";
        std::ofstream(source) << text.substr(0, start) + c.uri + text.substr(end);
        ImportedMesh mesh;
        std::string error;
        EXPECT_EQ(ImportGltfMeshFile(source.string(), "Shape", mesh, error), c.loads)
            << c.uri << ": " << error;
        if (c.loads)
            EXPECT_EQ(mesh.positions.size(), 3u);
        else
            EXPECT_EQ(error.rfind(source.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.uri << ": " << error;
    }
    fs::remove_all(root);
}
} // namespace
