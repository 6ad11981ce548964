#pragma once

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// A small model file whose every count and array a test may change, written
// by the model writer's encoder as given (counts and arrays need not agree):
// one parameter, one part with an affine deformer, a grid deformer under it
// and a triangle mesh under the grid, each keyed on the parameter's two keys.
struct TestModelFile
{
    int32_t version = 11;
    float minimum = -1.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    int32_t keyCount = 2;
    std::vector<float> keys{-1.0f, 1.0f};
    std::vector<float> frameScale{1.0f, 2.0f}; // one frame per entry
    std::vector<float> deformerOpacities{1.0f, 1.0f};
    int32_t rows = 1;
    int32_t columns = 1;
    std::vector<std::vector<float>> grids{std::vector<float>(8, 0.5f), std::vector<float>(8, 0.25f)};
    int32_t pointCount = 3;
    int32_t triangleCount = 1;
    std::vector<int32_t> indices{0, 1, 2};
    std::vector<std::vector<float>> points{{0, 0, 1, 0, 0, 1}, {0, 0, 2, 0, 0, 2}};
    std::vector<float> uvs{0, 0, 1, 0, 0, 1};
    std::vector<int32_t> orders{500, 600};
    std::vector<float> opacities{1.0f, 0.5f};
    int32_t extraDrawables = 0; // copies of the mesh under other names
    bool endMarker = true;

    std::vector<uint8_t> Bytes() const
    {
        namespace W = PuppetWriter;
        W::PuppetData data;
        data.version = static_cast<uint8_t>(version);
        data.canvasWidth = 512;
        data.canvasHeight = 256;
        data.parameters = {{"angle", minimum, maximum, defaultValue}};
        const W::KeyGrid grid{{{"angle", keyCount, keys}}};
        W::Deformer affine;
        affine.id = "body";
        affine.target = Puppet::kRootDeformerName;
        affine.keys = grid;
        for (float scale : frameScale)
            affine.frames.push_back({10, 20, scale, scale, 30, false, true});
        affine.opacities = deformerOpacities;
        W::Deformer lattice;
        lattice.kind = W::DeformerKind::Grid;
        lattice.id = "torso";
        lattice.target = "body";
        lattice.keys = grid;
        lattice.rows = rows;
        lattice.columns = columns;
        lattice.points = grids;
        lattice.opacities = deformerOpacities;
        W::PuppetPart part;
        part.id = "base";
        part.deformers = {affine, lattice};
        for (int32_t i = 0; i <= extraDrawables; ++i)
        {
            W::MeshDrawable mesh;
            mesh.id = i == 0 ? std::string("head") : "head" + std::to_string(i);
            mesh.target = "torso";
            mesh.keys = grid;
            mesh.baseOrder = 500;
            mesh.orders = orders;
            mesh.opacities = opacities;
            mesh.pointCount = pointCount;
            mesh.triangleCount = triangleCount;
            mesh.indices = indices;
            mesh.points = points;
            mesh.uvs = uvs;
            part.drawables.push_back(mesh);
        }
        data.parts = {part};
        std::vector<uint8_t> bytes = W::EncodeModel(data);
        if (version >= 8 && !endMarker)
            bytes.resize(bytes.size() - 4);
        return bytes;
    }
};

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
