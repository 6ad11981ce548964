#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A character model as the writer holds it before encoding: every record of the file with the fields it
// stores, identifiers as their texts. Nothing here checks counts against arrays; the description reader
// builds consistent records and tests build any they like.
namespace PuppetWriter
{
struct KeyAxis
{
    std::string parameter;
    int32_t keyCount = 0;
    std::vector<float> keys;
};

// Keyed data holds one entry per combination of the axes' keys, axis 0 varying fastest.
struct KeyGrid
{
    std::vector<KeyAxis> axes;
    // The product of the axes' key counts (1 with no axes).
    int64_t CombinationCount() const;
};

struct AffineFrame
{
    float originX = 0;
    float originY = 0;
    float scaleX = 1;
    float scaleY = 1;
    float angle = 0; // degrees
    bool reflectX = false;
    bool reflectY = false;
};

enum class DeformerKind
{
    Affine,
    Grid,
};

struct Deformer
{
    DeformerKind kind = DeformerKind::Affine;
    std::string id;
    std::string target;
    KeyGrid keys;
    std::vector<AffineFrame> frames; // affine: one per combination
    int32_t rows = 0;                // grid: cells along y
    int32_t columns = 0;             // grid: cells along x
    // Grid: one array per combination of (columns + 1) x (rows + 1) points as x, y pairs, row by row.
    std::vector<std::vector<float>> points;
    std::vector<float> opacities; // one per combination, written from version 10
};

struct MeshDrawable
{
    std::string id;
    std::string target;
    KeyGrid keys;
    int32_t baseOrder = 0;
    std::vector<int32_t> orders;   // one per combination
    std::vector<float> opacities;  // one per combination
    std::vector<std::string> clip; // written from version 11, joined by commas
    int32_t texture = 0;
    int32_t pointCount = 0;
    int32_t triangleCount = 0;
    std::vector<int32_t> indices;           // 3 per triangle
    std::vector<std::vector<float>> points; // one array of x, y pairs per combination
    std::vector<float> uvs;                 // u, v per point; v = 0 at the image's top row
    // The option int of version 8 and later: bit 0 an option number follows, bits 1 to 4 the blend kind,
    // bit 5 culling off.
    int32_t optionBits = 0;
    int32_t optionNumber = -1;
};

struct PuppetPart
{
    std::string id;
    bool visible = true;
    bool secondFlag = false;
    // Written as the older part record, whose fields come in another order.
    bool legacy = false;
    std::vector<Deformer> deformers;
    std::vector<MeshDrawable> drawables;
};

struct ParameterSpec
{
    std::string id;
    float minimum = 0;
    float maximum = 0;
    float defaultValue = 0;
};

struct PuppetData
{
    uint8_t version = 11;
    int32_t canvasWidth = 400;
    int32_t canvasHeight = 400;
    std::vector<ParameterSpec> parameters;
    std::vector<PuppetPart> parts;
};
} // namespace PuppetWriter
