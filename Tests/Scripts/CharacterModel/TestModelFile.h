#pragma once

#include "Tests/Scripts/CharacterModel/ModelStreamBuilder.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// A small model file whose every count and array a test may change: one
// parameter, one part with an affine deformer, a grid deformer under it and
// a triangle mesh under the grid, each keyed on the parameter's two keys.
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
    bool nullPartId = false;
    bool endMarker = true;

    std::vector<uint8_t> Bytes() const
    {
        ModelStreamBuilder b;
        b.Header(static_cast<uint8_t>(version));
        b.Tag(136)
            .Tag(137)
            .List(1)
            .Tag(131)
            .Float(minimum)
            .Float(maximum)
            .Float(defaultValue)
            .ParameterId("angle");
        b.List(1).Tag(133).Byte(0x40);
        if (nullPartId)
            b.Null();
        else
            b.PartId("base");
        b.List(2);
        WriteAffine(b);
        WriteGrid(b);
        b.List(static_cast<uint32_t>(1 + extraDrawables));
        for (int32_t i = 0; i <= extraDrawables; ++i)
            WriteMesh(b, i == 0 ? std::string("head") : "head" + std::to_string(i));
        b.Int(512).Int(256);
        if (version >= 8 && endMarker)
            b.EndMarker();
        return b.bytes;
    }

private:
    void WriteKeyGrid(ModelStreamBuilder& b) const
    {
        b.Tag(66).List(1).Tag(67).ParameterId("angle").Int(keyCount).FloatArray(keys);
    }
    void WriteAffine(ModelStreamBuilder& b) const
    {
        b.Tag(68).DeformerId("body").Null();
        WriteKeyGrid(b);
        b.List(static_cast<uint32_t>(frameScale.size()));
        for (float scale : frameScale)
        {
            b.Tag(69).Float(10).Float(20).Float(scale).Float(scale).Float(30);
            if (version >= 10)
                b.Flag(false).Flag(true);
        }
        if (version >= 10)
            b.Floats(deformerOpacities);
    }
    void WriteGrid(ModelStreamBuilder& b) const
    {
        b.Tag(65).DeformerId("torso").DeformerId("body").Int(rows).Int(columns);
        WriteKeyGrid(b);
        b.List(static_cast<uint32_t>(grids.size()));
        for (const std::vector<float>& grid : grids)
            b.FloatArray(grid);
        if (version >= 10)
            b.Floats(deformerOpacities);
    }
    void WriteMesh(ModelStreamBuilder& b, const std::string& name) const
    {
        b.Tag(70).DrawableId(name).DeformerId("torso");
        WriteKeyGrid(b);
        b.Int(500).Ints(orders).Floats(opacities);
        if (version >= 11)
            b.Null();
        b.Int(0).Int(pointCount).Int(triangleCount).IntArray(indices);
        b.List(static_cast<uint32_t>(points.size()));
        for (const std::vector<float>& p : points)
            b.FloatArray(p);
        b.FloatArray(uvs);
        if (version >= 8)
            b.Int(0);
    }
};

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
