#pragma once

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace gltftest
{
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
                         : components == 4 ? TINYGLTF_TYPE_VEC4
                                           : TINYGLTF_TYPE_MAT4;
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

    // A node drawing mesh 0 with skin 0 below "Armature", whose child "Hips" has the child "Spine":
    // the skin's joints are Hips and Spine, their inverse bind matrices the given ones (none: -1).
    void SkinNodes(const std::vector<float>& inverseBindMatrices)
    {
        model.nodes.resize(4);
        model.nodes[0].name = "Armature";
        model.nodes[0].children = {1};
        model.nodes[1].name = "Hips";
        model.nodes[1].children = {2};
        model.nodes[2].name = "Spine";
        model.nodes[3].name = "Body";
        model.nodes[3].mesh = 0;
        model.nodes[3].skin = 0;
        tinygltf::Skin skin;
        skin.joints = {1, 2};
        if (!inverseBindMatrices.empty())
            skin.inverseBindMatrices = Floats(inverseBindMatrices, 16);
        model.skins = {skin};
    }

    // Weights primitive 0's four vertices to the joints of SkinNodes (vertex 3 weighs joint 9 by 0),
    // joints of the given component type; the inverse bind matrices are Hips: identity moved by
    // (1, 2, 3), Spine: x taking 0.5 of z.
    void SkinQuad(int jointType)
    {
        tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
        const std::vector<uint16_t> joints = {0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 9, 0, 0};
        primitive.attributes["JOINTS_0"] = jointType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                                               ? Accessor(joints, TINYGLTF_TYPE_VEC4, jointType, 4)
                                               : Accessor(std::vector<uint8_t>(joints.begin(), joints.end()),
                                                          TINYGLTF_TYPE_VEC4, jointType, 4);
        primitive.attributes["WEIGHTS_0"] =
            Floats({0.25f, 0.75f, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0}, 4);
        SkinNodes({1, 0, 0, 0, 0, 1, 0, 0, 0,    0, 1, 0, 1, 2, 3, 1,
                   1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1});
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

} // namespace gltftest
