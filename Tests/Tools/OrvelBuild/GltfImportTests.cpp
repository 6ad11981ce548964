#include "Tools/OrvelBuild/GltfImport.h"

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

// A model with one buffer that the accessors' bytes are appended to.
struct ModelMaker
{
    tinygltf::Model model;

    ModelMaker()
    {
        model.asset.version = "2.0";
        model.buffers.emplace_back();
        model.meshes.emplace_back();
        model.meshes[0].name = "Shape";
    }

    template <typename T>
    int Accessor(const std::vector<T>& values, int type, int componentType, size_t components)
    {
        auto& data = model.buffers[0].data;
        while (data.size() % 4 != 0)
            data.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = values.size() * sizeof(T);
        data.resize(data.size() + view.byteLength);
        std::memcpy(data.data() + view.byteOffset, values.data(), view.byteLength);
        model.bufferViews.push_back(view);
        tinygltf::Accessor accessor;
        accessor.bufferView = static_cast<int>(model.bufferViews.size() - 1);
        accessor.type = type;
        accessor.componentType = componentType;
        accessor.count = values.size() / components;
        model.accessors.push_back(accessor);
        return static_cast<int>(model.accessors.size() - 1);
    }

    int Floats(const std::vector<float>& values, int components)
    {
        const int type = components == 2   ? TINYGLTF_TYPE_VEC2
                         : components == 3 ? TINYGLTF_TYPE_VEC3
                                           : TINYGLTF_TYPE_VEC4;
        return Accessor(values, type, TINYGLTF_COMPONENT_TYPE_FLOAT, components);
    }

    void Primitive(const std::vector<float>& positions, const std::vector<uint16_t>& indices, int mode,
                   bool normals)
    {
        tinygltf::Primitive primitive;
        primitive.mode = mode;
        primitive.attributes["POSITION"] = Floats(positions, 3);
        if (normals)
        {
            std::vector<float> up;
            for (size_t i = 0; i < positions.size() / 3; ++i)
                up.insert(up.end(), {0, 0, 1});
            primitive.attributes["NORMAL"] = Floats(up, 3);
        }
        if (!indices.empty())
            primitive.indices =
                Accessor(indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 1);
        model.meshes[0].primitives.push_back(primitive);
    }

    // The model as the writer makes it: .gltf text with its buffer as a data URI, or .glb.
    std::string Written(bool binary)
    {
        tinygltf::TinyGLTF writer;
        std::ostringstream out;
        EXPECT_TRUE(writer.WriteGltfSceneToStream(&model, out, false, binary));
        return out.str();
    }
};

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
