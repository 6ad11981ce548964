#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The graph records of our package ("OPKA") and linked ("OLNK") formats,
// little-endian, version 1:
//   package: magic, u32 version, u32 graph count, graphs
//   linked:  magic, u32 version, one graph
//   graph:   u16 name length, name; u16 input count, inputs; u16 node count,
//            nodes; u16 output count, outputs
//   input:   u32 UID, u8 value type, u8 name length, name, 4 x f32 default
//   node:    u8 kind, u8 input index + 1 (0 none), u16 a, u16 b,
//            4 x f32 colour A, 4 x f32 colour B, u32 seed
//   output:  u32 UID, u16 node, u8 usage, u8 alpha node + 1 (0 none),
//            u8 flags (1 alpha from red, 2 alpha inverted)
// Node kinds: 1 constant (A, or a float4 input), 2 horizontal gradient A to
// B, 3 checker of cell a pixels, 4 value noise of cell a pixels between A
// and B (seed, plus an integer input's value), 5 image input, 6 mix of
// earlier nodes a and b by A.r (or a float input). Nodes name only earlier
// nodes; counts are at most 1024. Input types are the kit's value types, and
// "$outputsize" is an integer pair; other graphs are refused.
namespace ProceduralKitFormat
{
enum NodeKind : uint8_t
{
    kConstant = 1,
    kGradient = 2,
    kChecker = 3,
    kNoise = 4,
    kImageInput = 5,
    kMix = 6,
};

struct Input
{
    uint32_t uid = 0;
    uint8_t type = 0;
    std::string name;
    float defaults[4] = {0, 0, 0, 0};
};
struct Node
{
    uint8_t kind = kConstant;
    uint8_t input = 0;
    uint16_t a = 0;
    uint16_t b = 0;
    float colorA[4] = {0, 0, 0, 1};
    float colorB[4] = {1, 1, 1, 1};
    uint32_t seed = 0;
};
struct Output
{
    uint32_t uid = 0;
    uint16_t node = 0;
    uint8_t usage = 0;
    uint8_t alphaNode = 0;
    uint8_t flags = 0;
};
struct Graph
{
    std::string name;
    std::vector<Input> inputs;
    std::vector<Node> nodes;
    std::vector<Output> outputs;
};

constexpr uint32_t kMaxCount = 1024;

// False on any malformed or truncated record, or references that name nothing.
bool ReadPackage(const uint8_t* bytes, size_t size, std::vector<Graph>& graphs);
bool ReadLinked(const uint8_t* bytes, size_t size, Graph& graph);
void WritePackage(const std::vector<Graph>& graphs, std::vector<uint8_t>& bytes);
void WriteLinked(const Graph& graph, std::vector<uint8_t>& bytes);
} // namespace ProceduralKitFormat
