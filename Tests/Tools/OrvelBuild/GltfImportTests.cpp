/*
 * Builds small glTF models in memory, writes them as text or binary, and checks the mesh that the
 * importer returns or the reason it gives for refusing. A test usually starts from a valid model,
 * changes one part and then writes it, so the importer reads the change from the serialized form.
 * Expected values are in the engine's axes: z is negated, triangles are rewound to match and v
 * counts from the bottom. Many cases address accessors, nodes or bytes by number and so depend on
 * the order in which the model was put together. The last tests cover size limits, buffer files on
 * disk and the length of error messages.
 */
#include "Tools/OrvelBuild/GltfImport.h"

#include "Tests/Tools/OrvelBuild/GltfModelMaker.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using gltftest::ModelMaker;

// Corners in counter-clockwise order at z = 1, so a missed flip shows in each vertex. The 12
// floats take 48 bytes, which is why a damage case below finds the first index at byte 48.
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
        // Both primitives are joined into one vertex list, 4 + 3 = 7, with the triangle's vertices
        // starting at 4.
        ASSERT_EQ(mesh.positions.size(), 7u);
        EXPECT_EQ(mesh.positions[2], (std::array<float, 3>{1, 1, -1}));
        EXPECT_EQ(mesh.normals[0], (std::array<float, 3>{0, 0, -1}));
        // Negating z mirrors the mesh, so the last two indices of each triangle swap to keep its
        // front side: 0 1 2 becomes 0 2 1. The second primitive's implied 0 1 2 is first moved by
        // 4 and ends as 4 6 5.
        EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 2, 1, 0, 3, 2, 4, 6, 5}));
        ASSERT_EQ(mesh.subMeshes.size(), 2u);
        // Sub-mesh ranges count indices, not triangles or vertices: the quad's two triangles fill
        // 0 to 5, so the next range starts at 6.
        EXPECT_EQ(mesh.subMeshes[1].firstIndex, 6u);
        EXPECT_EQ(mesh.subMeshes[1].indexCount, 3u);
        // The second import asks for the mesh by its index and must give the same triangles as the
        // import by name.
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
    // This reference stays valid while accessors are added, but adding another primitive to the
    // mesh could move it.
    tinygltf::Primitive& primitive = maker.model.meshes[0].primitives[0];
    primitive.attributes["TEXCOORD_0"] = maker.Floats({0, 0, 1, 0.25f, 0.5f, 1, 0.125f, 0.75f}, 2);
    primitive.attributes["TEXCOORD_3"] =
        maker.Accessor(std::vector<uint8_t>{0, 255, 255, 51, 102, 0, 0, 204}, TINYGLTF_TYPE_VEC2,
                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 2);
    // This marks the accessor just added, so it must run before another one is made. Normalized
    // bytes are divided by 255: the pair 255, 51 reads as (1, 0.2) and ends as (1, 0.8) once v is
    // turned.
    maker.model.accessors.back().normalized = true;
    ImportedMesh mesh;
    std::string error;
    ASSERT_TRUE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << error;
    // Each v becomes 1 - v, so (1, 0.25) is expected as (1, 0.75).
    const std::vector<std::array<float, 2>> set0 = {{0, 1}, {1, 0.75f}, {0.5f, 0}, {0.125f, 0.25f}};
    const std::vector<std::array<float, 2>> set3 = {{0, 0}, {1, 0.8f}, {0.4f, 1}, {0, 0.2f}};
    ASSERT_EQ(mesh.uvs[0].size(), 4u);
    ASSERT_EQ(mesh.uvs[3].size(), 4u);
    // Set 3 keeps its own number even though sets 1 and 2 are absent; sets are not packed
    // together.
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
    // A strip alternates its winding, so its second triangle is 2 1 3 before the mirror swap and 2
    // 3 1 after it. A fan shares vertex 0: 0 1 2 and 0 2 3 become 0 2 1 and 0 3 2.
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
    // Just one of the two primitives has normals. The normals either cover the whole vertex list
    // or are dropped, since a partial array would no longer line up with the positions; all 8
    // positions stay.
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
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*damage)(tinygltf::Model&);
        const char* reason;
    };
    // Accessor 0 is the positions, 48 bytes, and accessor 1 the six indices. A count of 5 needs 60
    // bytes, and an offset of 4 pushes the last vertex past the end, so both leave the view. Index
    // 9 points beyond the four vertices.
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
             // The right side is built before the map is replaced, so the position accessor
             // survives under another name. The primitive still has an attribute, just not the one
             // that is required.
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
        // Leaving out normals keeps the indices directly behind the positions, as the accessor and
        // byte numbers in the cases require.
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
    // A name that is neither a mesh nor an index is refused, and the message quotes it.
    EXPECT_FALSE(ImportGltfMesh(maker.Written(false), ".", "Other", mesh, error));
    EXPECT_EQ(error, "there is no mesh 'Other'");
}

// The quad weighted to the two joints; joints of the given component type.
ModelMaker SkinnedQuad(int jointType)
{
    // In the cases below, node 1 is Hips, node 2 is its child Spine, node 0 lies above them, and
    // node 3 draws the mesh with the skin.
    ModelMaker maker;
    maker.Primitive(kQuad, {0, 1, 2, 0, 2, 3}, TINYGLTF_MODE_TRIANGLES, false);
    maker.SkinQuad(jointType);
    return maker;
}

TEST(GltfImport, ASkinGivesInfluencesFlippedBindPosesAndJointPaths)
{
    // glTF allows joint indices as bytes or as shorts; both must unpack to the same 16-bit values.
    for (int jointType : {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT})
    {
        SCOPED_TRACE(jointType);
        ModelMaker maker = SkinnedQuad(jointType);
        ImportedMesh mesh;
        std::string error;
        ASSERT_TRUE(ImportGltfMesh(maker.Written(true), ".", "Shape", mesh, error)) << error;
        ASSERT_EQ(mesh.joints.size(), 4u);
        EXPECT_EQ(mesh.joints[0], (std::array<uint16_t, 4>{0, 1, 0, 0}));
        // A joint index without weight is set to 0 instead of being refused, though 9 is past the
        // skin's two joints. With weight on it, the same index would be an error, as the first
        // damaged skin shows.
        EXPECT_EQ(mesh.joints[3], (std::array<uint16_t, 4>{0, 0, 0, 0})) << "joint 9 has no weight";
        EXPECT_EQ(mesh.weights[2], (std::array<float, 4>{0.5f, 0.5f, 0, 0}));
        ASSERT_EQ(mesh.bindPoses.size(), 2u);
        // The matrices are stored by column, so the translation sits in elements 12 to 14 and its
        // z turns from 3 to -3.
        EXPECT_EQ(mesh.bindPoses[0],
                  (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, -3, 1}));
        // The mirror applies on both sides of the matrix, so an element changes sign when exactly
        // one of its row and column is z. Element 8 is column z, row x, and flips; element 10 is z
        // in both and stays 1.
        EXPECT_EQ(mesh.bindPoses[1],
                  (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, -0.5f, 0, 1, 0, 0, 0, 0, 1}));
        // The paths start at the root joint. No skeleton is named here, so that is Hips, the joint
        // above the other, and node 0 above it does not appear.
        EXPECT_EQ(mesh.jointPaths, (std::vector<std::string>{"Hips", "Hips/Spine"}));
        EXPECT_EQ(mesh.rootJointPath, "Hips");
    }
    // Without inverse bind matrices every bind pose is the identity; a named skeleton is the root.
    ModelMaker maker = SkinnedQuad(TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
    // In tinygltf an index of -1 means that the property is not set.
    maker.model.skins[0].inverseBindMatrices = -1;
    maker.model.skins[0].skeleton = 0;
    // A node without a name is called node plus its index in paths. With node 0 as the skeleton,
    // the paths now begin there instead of at Hips.
    maker.model.nodes[0].name.clear();
    ImportedMesh mesh;
    std::string error;
    ASSERT_TRUE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << error;
    EXPECT_EQ(mesh.bindPoses[1], (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(mesh.jointPaths[0], "node0/Hips");
    EXPECT_EQ(mesh.rootJointPath, "node0");
    // No node draws the mesh with a skin: the influences go with it.
    maker.model.nodes[3].skin = -1;
    // The same mesh object is filled again, so the joints, weights and bind poses of the previous
    // import must be cleared, not merely left unwritten.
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
        // The damage takes the whole maker, not just the model, because the float joints case has
        // to add an accessor.
        void (*damage)(ModelMaker&);
        const char* reason;
    };
    // The skin starts with two joints and two matrices. Cutting the joints to one leaves vertices
    // weighted to joint 1, which no longer exists. Clearing Hips' children makes Spine a root of
    // its own, so the two joints have no common ancestor. Giving node 3 the child Spine leaves
    // that node with two parents.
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
             // Node 0 exists, so the nodes are valid and it is the count that disagrees: three
             // joints against two matrices.
             m.model.skins[0].joints = {1, 2, 0};
         },
         "not one float matrix per joint"},
        {"no such joint node",
         [](ModelMaker& m) {
             // Two joints still match the two matrices, so the unknown node 7 is what gets
             // reported.
             m.model.skins[0].joints = {1, 7};
         },
         "names node 7, which does not exist"},
        {"a loop", [](ModelMaker& m) { m.model.nodes[2].children = {0}; }, "form a loop"},
        {"two parents", [](ModelMaker& m) { m.model.nodes[3].children = {2}; }, "bad child"},
        {"joint beside the skeleton", [](ModelMaker& m) { m.model.skins[0].skeleton = 2; },
         "joint node 1 is not below the skin's skeleton node 2"},
        {"joints in two trees", [](ModelMaker& m) { m.model.nodes[1].children.clear(); },
         "lie in separate node trees"},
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
    // Both references are taken after the second primitive was added, because adding one may move
    // the first. The accessors added from here on live in another list and do not disturb them.
    auto& triangle = maker.model.meshes[0].primitives[1];
    // Each primitive of a mesh must have the same number of targets, since a target spans the
    // joined vertex list.
    quad.targets.resize(2);
    triangle.targets.resize(2);
    // Deltas are flipped like positions: the quad's vertex 1 moves by z 1 and is expected at -1.
    // The triangle's vertex 2 becomes vertex 4 + 2 = 6 of the mesh and moves by (2, 0, -3).
    quad.targets[0]["POSITION"] = maker.Floats({0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 3);
    triangle.targets[0]["POSITION"] = maker.Floats({0, 0, 0, 0, 0, 0, 2, 0, 3}, 3);
    quad.targets[1]["NORMAL"] = maker.Floats(std::vector<float>(12, 0), 3);
    triangle.targets[1]["NORMAL"] = maker.Floats({0, 0, 0.5f, 0, 0, 0, 0, 0, 0}, 3);
    // One name is given for two targets, so the second falls back to target plus its index.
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
    // The normals array has full length even when the target has no normals. The flag, not the
    // array's size, tells whether they mean anything.
    EXPECT_EQ(smile.normals.size(), 7u);
    const ImportedMorphTarget& second = mesh.morphTargets[1];
    EXPECT_EQ(second.name, "target1");
    EXPECT_TRUE(second.hasNormals);
    EXPECT_FALSE(second.hasTangents);
    EXPECT_EQ(second.normals[4], (std::array<float, 3>{0, 0, -0.5f}));
    // Target 1 has no positions in either primitive, so its position deltas are zeros of full
    // length.
    EXPECT_EQ(second.positions[4], (std::array<float, 3>{0, 0, 0}));

    // The quad keeps two targets while the triangle now has one, which must be refused before
    // deltas are joined.
    triangle.targets.pop_back();
    EXPECT_FALSE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error));
    EXPECT_EQ(error, "the primitives have different numbers of morph targets");
    // The counts agree again, so the check reaches the attribute itself: a tangent delta needs
    // three components and this accessor has two.
    triangle.targets.push_back({{"TANGENT", maker.Floats({0, 0, 0, 0}, 2)}});
    EXPECT_FALSE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error));
    EXPECT_NE(error.find("has the wrong type for its attribute"), std::string::npos) << error;
}

// The quad's positions as a sparse accessor moving vertices 1 and 3, over its dense positions or,
// without a buffer view, over zeros.
ModelMaker SparseQuad(bool overPositions)
{
    ModelMaker maker;
    maker.Primitive(kQuad, {0, 1, 2, 0, 2, 3}, TINYGLTF_MODE_TRIANGLES, false);
    tinygltf::Model& model = maker.model;
    // These two accessors are made just to get their bytes into buffer views. A sparse accessor
    // refers to views directly, so only the view numbers are taken from them.
    const int indices = maker.Accessor(std::vector<uint16_t>{1, 3}, TINYGLTF_TYPE_SCALAR,
                                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 1);
    const int values = maker.Floats({5, 0, 1, 0, 7, 1}, 3);
    // The reference is taken after both accessors were added, since adding one could move the list
    // and leave it dangling.
    tinygltf::Accessor& positions = model.accessors[model.meshes[0].primitives[0].attributes["POSITION"]];
    positions.sparse.isSparse = true;
    positions.sparse.count = 2;
    positions.sparse.indices.bufferView = model.accessors[indices].bufferView;
    positions.sparse.indices.byteOffset = 0;
    positions.sparse.indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    positions.sparse.values.bufferView = model.accessors[values].bufferView;
    positions.sparse.values.byteOffset = 0;
    // Without a base view the elements that are not listed, here vertices 0 and 2, start as zeros.
    if (!overPositions)
        positions.bufferView = -1;
    return maker;
}

TEST(GltfImport, SparseAccessorsReplaceTheirListedElementsOverTheViewOrZeros)
{
    for (bool overPositions : {true, false})
    {
        SCOPED_TRACE(overPositions);
        ModelMaker maker = SparseQuad(overPositions);
        ImportedMesh mesh;
        std::string error;
        ASSERT_TRUE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << error;
        // The listed vertices 1 and 3 are the same in both runs and have z negated like dense
        // ones. A zero that becomes -0 in the flip still compares equal to 0.
        const std::vector<std::array<float, 3>> expected = {
            overPositions ? std::array<float, 3>{0, 0, -1} : std::array<float, 3>{0, 0, 0},
            {5, 0, -1},
            overPositions ? std::array<float, 3>{1, 1, -1} : std::array<float, 3>{0, 0, 0},
            {0, 7, -1}};
        EXPECT_EQ(mesh.positions, expected);
    }
    // The base is four elements with two replaced, at 1 and 3. Shrinking the count to 3 puts index
    // 3 out of range, and five replacements are more than the four elements. An offset of 4 moves
    // the 24 bytes of values past the end of their view.
    const struct
    {
        const char* name;
        void (*damage)(tinygltf::Accessor&);
        const char* reason;
    } cases[] = {
        {"index past the elements", [](tinygltf::Accessor& a) { a.count = 3; },
         "sparse index 3 is past its 3"},
        {"more replaced than there are", [](tinygltf::Accessor& a) { a.sparse.count = 5; },
         "bad sparse counts"},
        {"signed indices",
         [](tinygltf::Accessor& a) { a.sparse.indices.componentType = TINYGLTF_COMPONENT_TYPE_SHORT; },
         "index type"},
        {"values past their view", [](tinygltf::Accessor& a) { a.sparse.values.byteOffset = 4; },
         "sparse values runs past its buffer view"},
        {"no values view", [](tinygltf::Accessor& a) { a.sparse.values.bufferView = 99; },
         "sparse values has no buffer view"},
    };
    for (const auto& c : cases)
    {
        ModelMaker maker = SparseQuad(false);
        c.damage(maker.model.accessors[maker.model.meshes[0].primitives[0].attributes["POSITION"]]);
        ImportedMesh mesh;
        std::string error;
        EXPECT_FALSE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // Zeros with nothing in the file behind them are bounded before they are made: here inverse bind
    // matrices, whose count is checked against the joints only once they are read.
    ModelMaker maker = SkinnedQuad(TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
    tinygltf::Model& model = maker.model;
    tinygltf::Accessor& matrices = model.accessors[size_t(model.skins[0].inverseBindMatrices)];
    // The view numbers copied here come from another model. That does not matter, because the size
    // limit is checked before the sparse data is read.
    matrices.sparse = SparseQuad(false).model.accessors[0].sparse;
    matrices.bufferView = -1;
    // A matrix of 16 floats takes 64 bytes, so this is one matrix more than the limit holds:
    // 4194305 * 64 = 268435520 bytes against 268435456.
    matrices.count = (kMaxGltfFileBytes / 64) + 1;
    ImportedMesh mesh;
    std::string error;
    EXPECT_FALSE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error));
    EXPECT_EQ(error, "accessor " + std::to_string(model.skins[0].inverseBindMatrices) +
                         " is sparse over more than 268435456 bytes");
}

// A mesh lies as the first node drawing it places it in the scene: the node's and its ancestors'
// transforms, in glTF's axes before z is negated.
TEST(GltfImport, TheNodeDrawingAMeshPlacesItsVerticesNormalsAndTangents)
{
    ModelMaker maker;
    maker.Primitive({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, TINYGLTF_MODE_TRIANGLES, true);
    auto& primitive = maker.model.meshes[0].primitives[0];
    primitive.attributes["TANGENT"] = maker.Floats({1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}, 4);
    maker.model.nodes.resize(3);
    // The parent turns a quarter about x (y to z) and moves by (0, 0, 5); the child, drawing the
    // mesh, doubles it. Node 2 draws it too, but later.
    maker.model.nodes[0].rotation = {std::sqrt(0.5), 0, 0, std::sqrt(0.5)};
    maker.model.nodes[0].translation = {0, 0, 5};
    maker.model.nodes[0].children = {1};
    maker.model.nodes[1].scale = {2, 2, 2};
    maker.model.nodes[1].mesh = 0;
    // Nodes 1 and 2 draw the same mesh and the first one decides. If node 2 were used, x would be
    // off by 100.
    maker.model.nodes[2].mesh = 0;
    maker.model.nodes[2].translation = {100, 0, 0};
    ImportedMesh mesh;
    std::string error;
    ASSERT_TRUE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << error;
    // The quarter turn is built from a rounded square root, so placed values are compared with a
    // tolerance and not exactly.
    const auto near = [](const std::array<float, 3>& a, const std::array<float, 3>& b) {
        return std::abs(a[0] - b[0]) < 1e-5f && std::abs(a[1] - b[1]) < 1e-5f &&
               std::abs(a[2] - b[2]) < 1e-5f;
    };
    // Vertex 2 at y 1 goes to z 2 + 5 in glTF, -7 in the engine; normal +z turns to -y.
    EXPECT_TRUE(near(mesh.positions[0], {0, 0, -5}));
    // Vertex 1 at x 1 is doubled to 2, is not moved by a turn about x, gets z 5 from the parent
    // and ends at z -5.
    EXPECT_TRUE(near(mesh.positions[1], {2, 0, -5}));
    EXPECT_TRUE(near(mesh.positions[2], {0, 0, -7}));
    // Normals and tangents keep unit length although the node doubles the mesh.
    EXPECT_TRUE(near(mesh.normals[0], {0, -1, 0}));
    EXPECT_TRUE(near({mesh.tangents[0][0], mesh.tangents[0][1], mesh.tangents[0][2]}, {1, 0, 0}));
    EXPECT_EQ(mesh.tangents[0][3], 1.0f);
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 2, 1}));

    // A mirroring node keeps the faces' facing: the winding and the tangents' sign turn.
    maker.model.nodes[0].rotation.clear();
    // An empty list means that the node has no such part, so the parent is now the identity and
    // the child's mirror acts alone.
    maker.model.nodes[0].translation.clear();
    maker.model.nodes[1].scale = {-1, 1, 1};
    ASSERT_TRUE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << error;
    EXPECT_TRUE(near(mesh.positions[1], {-1, 0, 0}));
    EXPECT_TRUE(near(mesh.normals[0], {0, 0, -1}));
    EXPECT_EQ(mesh.tangents[0][3], -1.0f);
    // The node's mirror in x and the negated z cancel out for the winding, so the indices stay in
    // their source order.
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2}));

    // A zero scale in y flattens the mesh, and such a transform has no inverse from which normals
    // could be turned.
    maker.model.nodes[1].scale = {1, 0, 1};
    EXPECT_FALSE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error));
    EXPECT_EQ(error, "the node drawing the mesh scales it to nothing");
    maker.model.nodes[1].scale.clear();
    // The last four numbers are the translation. 1e308 is still finite in a double, but the
    // parent's scale of 1e10 in x takes the product past the range. Each node is finite by itself;
    // the overflow shows when they are combined, and the error names the child.
    maker.model.nodes[1].matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1e308, 1e308, 0, 1};
    maker.model.nodes[1].translation = {};
    maker.model.nodes[0].scale = {1e10, 1, 1};
    EXPECT_FALSE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error));
    EXPECT_EQ(error, "node 1 has a transform that is not finite");
}

TEST(GltfImport, ASkinnedMeshIsPlacedByItsJointsNotByItsNode)
{
    ModelMaker maker = SkinnedQuad(TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
    maker.model.nodes[3].translation = {10, 0, 0};
    ImportedMesh mesh;
    std::string error;
    ASSERT_TRUE(ImportGltfMesh(maker.Written(false), ".", "Shape", mesh, error)) << error;
    // The node's shift by 10 is ignored, as glTF asks for skinned meshes: x stays 1 and z is just
    // negated.
    EXPECT_EQ(mesh.positions[1], (std::array<float, 3>{1, 0, -1}));
}

// Primitives and targets may share one accessor: what they unpack to is bounded, not only the file.
TEST(GltfImport, SharedAccessorsCannotUnpackPastTheLimits)
{
    ModelMaker maker;
    // The count is a multiple of 3 because there are no indices, so the vertices themselves must
    // form whole triangles.
    maker.Primitive(std::vector<float>(65535 * 3, 0.0f), {}, TINYGLTF_MODE_TRIANGLES, false);
    // A copy and not a reference, because the assign below replaces the list that the primitive
    // lives in.
    const tinygltf::Primitive shared = maker.model.meshes[0].primitives[0];
    // With the limit of 1048576 this rounds down to 16 copies, 1048560 vertices, which just fit.
    // One more copy makes 1114095 and must be refused, though the file's buffer has not grown.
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
    // 4194304 / 65535 rounds down to 64, so 65 targets hold 4259775 deltas, just over the limit.
    // They share one accessor, and a single primitive keeps the vertex limit out of the way.
    shaped.targets.assign(kMaxImportedMorphDeltas / 65535 + 1, {{"POSITION", deltas}});
    maker.model.meshes[0].primitives = {shaped};
    EXPECT_FALSE(ImportGltfMesh(maker.Written(true), ".", "Shape", mesh, error));
    EXPECT_EQ(error, "the morph targets hold more than 4194304 vertex deltas");
}

TEST(GltfImport, BufferFilesResolveOnlyInsideTheSourcesFolder)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const fs::path root = fs::temp_directory_path() / ("orvel-gltf-" + std::to_string(::getpid()));
    fs::create_directories(root / "model");
    ModelMaker maker;
    maker.Primitive({0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, TINYGLTF_MODE_TRIANGLES, false);
    // Three vertices of three floats take 36 bytes, the buffer's whole length.
    std::ofstream(root / "model" / "shape.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(maker.model.buffers[0].data.data()), 36);
    std::ofstream(root / "outside.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(maker.model.buffers[0].data.data()), 36);
    const std::string text = maker.Written(false);
    // The data URI is cut out up to its closing quote, so each case can put a file name in its
    // place while the rest of the text stays valid.
    const size_t start = text.find("data:application/octet-stream");
    ASSERT_NE(start, std::string::npos);
    const size_t end = text.find('"', start);
    struct Case
    {
        std::string uri;
        bool loads;
        const char* reason;
    };
    // The file outside the folder exists and has the right bytes, so it is refused for its place
    // alone, both through a relative path and through an absolute one.
    const Case cases[] = {
        {"shape.bin", true, ""},
        {"../outside.bin", false, "outside the source's folder"},
        {(root / "outside.bin").string(), false, "outside the source's folder"},
        {"missing.bin", false, "does not exist"},
        {"folder.bin", false, "buffer 'folder.bin': a directory, not a file"},
        {"long.bin", false, "buffer 'long.bin' holds 40 bytes, its byteLength 36"},
        {"huge.bin", false, "buffer 'huge.bin' is larger than 268435456 bytes"},
    };
    std::ofstream(root / "model" / "long.bin", std::ios::binary) << std::string(40, '\0');
    fs::create_directory(root / "model" / "folder.bin");
    // A hole past the cap: refused by its size alone, without a byte of it read.
    std::ofstream(root / "model" / "huge.bin").close();
    // Resizing needs a file that exists, hence the empty one made above. The size is 3 GiB, which
    // does not fit in a signed 32-bit number, so the shift is done in 64 bits.
    fs::resize_file(root / "model" / "huge.bin", 3ull << 30);
    for (const Case& c : cases)
    {
        const fs::path source = root / "model" / "shape.gltf";
        // The stream is a temporary, so the source is written out and closed before the import
        // opens it. Each case overwrites the same file.
        std::ofstream(source) << text.substr(0, start) + c.uri + text.substr(end);
        ImportedMesh mesh;
        std::string error;
        EXPECT_EQ(ImportGltfMeshFile(source.string(), "Shape", mesh, error), c.loads)
            << c.uri << ": " << error;
        if (c.loads)
            EXPECT_EQ(mesh.positions.size(), 3u);
        else
            EXPECT_EQ(error.rfind(source.string() + ": ", 0), 0u) << error;
        // Searching back from position 0, as the check above does, tests that the error starts
        // with the source's path; the reason may stand anywhere after it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.uri << ": " << error;
    }
    // The loop uses EXPECT and not ASSERT, so a case that does not hold still lets the test reach
    // this and remove its folder.
    fs::remove_all(root);
}

// A buffer whose byteLength its data URI cannot fill is refused without the URI quoted whole.
TEST(GltfImport, AnErrorQuotingADataUriKeepsOnlyItsStart)
{
    ModelMaker maker;
    // 300 floats are 1200 bytes, or 1600 characters in base64, far more than the 200 the error may
    // have.
    maker.Primitive(std::vector<float>(300, 0.0f), {}, TINYGLTF_MODE_TRIANGLES, false);
    std::string text = maker.Written(false);
    const std::string length = "\"byteLength\":" + std::to_string(maker.model.buffers[0].data.size());
    // The search starts at the buffers list because a buffer view has a byteLength too, and
    // changing that one would cause a different error.
    const size_t at = text.find(length, text.find("\"buffers\""));
    ASSERT_NE(at, std::string::npos) << text.substr(0, 400);
    // The declared length grows to 4000 while the URI still decodes to 1200 bytes, so the buffer
    // cannot be filled.
    text.replace(at, length.size(), "\"byteLength\":4000");
    ImportedMesh mesh;
    std::string error;
    EXPECT_FALSE(ImportGltfMesh(text, ".", "Shape", mesh, error));
    EXPECT_NE(error.find("data:application/octet-stream"), std::string::npos) << error;
    // The dots and the bracket mark where the quoted URI was cut off, so a reader can tell it is
    // not complete.
    EXPECT_NE(error.find("... ("), std::string::npos) << error;
    EXPECT_LT(error.size(), 200u) << error;
}
} // namespace
