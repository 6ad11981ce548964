#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Animation/Runtime/ConstantRef.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayConstant.h"
#include "Runtime/Serialize/OffsetPtr.h"

#include <cstdint>

// The blend trees a controller state plays: a tree of blend nodes whose
// leaves are clips, each node splitting the weight it receives among its
// children by one or two float parameters (1D thresholds, three kinds of 2D
// placement) or by one parameter per child (direct). Evaluating a tree lists
// the leaves with a weight above 0 and the tree's duration. The constants are
// read-only blocks (every reference an OffsetPtr; Transfer members are the
// blob passes, laying each record out as it is in memory); the work records
// are made once per state machine and motion set and reused every frame, so
// evaluation allocates nothing. Indices inside a constant are trusted here:
// a loaded controller passes ValidateControllerConstant first.
namespace trovant
{
struct ClipMuscleConstant;

enum BlendTreeType : uint32_t
{
    kBlend1D = 0,
    kBlendSimpleDirectional2D = 1,
    kBlendFreeformDirectional2D = 2,
    kBlendFreeformCartesian2D = 3,
    kBlendDirect = 4,
};

struct BlendPoint
{
    float x = 0.0f;
    float y = 0.0f;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
static_assert(sizeof(BlendPoint) == 8);

struct Blend1dData
{
    uint32_t m_ThresholdCount = 0;
    OffsetPtr<float> m_Thresholds; // one per child, ascending

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_ThresholdCount, m_Thresholds, "m_Thresholds");
    }
};

struct BlendNeighbourList
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_Neighbours; // child indices

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_Count, m_Neighbours, "m_Neighbours");
    }
};

// The precomputed placement of n children. The pair entry of children i and
// j is at j * n + i. For the Cartesian kind the pair vector runs from child i
// to child j and the factor is the reciprocal of its squared length; for the
// directional kind they are the angle and magnitude differences and a
// magnitude scale; the magnitudes are the positions' lengths.
struct Blend2dData
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<BlendPoint> m_Positions;
    uint32_t m_MagnitudeCount = 0;
    OffsetPtr<float> m_Magnitudes;
    uint32_t m_PairVectorCount = 0;
    OffsetPtr<BlendPoint> m_PairVectors;
    uint32_t m_PairFactorCount = 0;
    OffsetPtr<float> m_PairFactors;
    uint32_t m_NeighbourListCount = 0;
    OffsetPtr<BlendNeighbourList> m_NeighbourLists;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_PositionCount, m_Positions, "m_Positions");
        transfer.TransferBlobArray(m_MagnitudeCount, m_Magnitudes, "m_Magnitudes");
        transfer.TransferBlobArray(m_PairVectorCount, m_PairVectors, "m_PairVectors");
        transfer.TransferBlobArray(m_PairFactorCount, m_PairFactors, "m_PairFactors");
        transfer.TransferBlobArray(m_NeighbourListCount, m_NeighbourLists, "m_NeighbourLists");
    }
};

struct BlendDirectData
{
    uint32_t m_ParameterCount = 0;
    OffsetPtr<uint32_t> m_Parameters; // one parameter id per child; -1 none
    uint8_t m_Normalize = 0;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_ParameterCount, m_Parameters, "m_Parameters");
        transfer.Transfer(m_Normalize, "m_Normalize");
    }
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1D;
    uint32_t m_ParameterX = 0; // parameter X: the CRC-32 of a float parameter's name
    uint32_t m_ParameterY = 0; // parameter Y, 2D kinds only
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_Children; // node indices, each after this node
    OffsetPtr<Blend1dData> m_Blend1d;
    OffsetPtr<Blend2dData> m_Blend2d;
    OffsetPtr<BlendDirectData> m_BlendDirect;
    int32_t m_ClipIndex = -1;      // a leaf's clip in the controller's clip list; -1 a blend node
    float m_DurationFactor = 1.0f; // a leaf's factor: duration share clip length * this, time scale 1 / this
    float m_CycleOffset = 0.0f;    // a leaf's, handed on unchanged
    uint8_t m_Mirror = 0;          // a leaf's, handed on unchanged

    bool IsLeaf() const { return m_ClipIndex != -1; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_ParameterX, "m_ParameterX");
        transfer.Transfer(m_ParameterY, "m_ParameterY");
        transfer.TransferBlobArray(m_ChildCount, m_Children, "m_Children");
        transfer.TransferOffsetPtr(m_Blend1d, "m_Blend1d");
        transfer.TransferOffsetPtr(m_Blend2d, "m_Blend2d");
        transfer.TransferOffsetPtr(m_BlendDirect, "m_BlendDirect");
        transfer.Transfer(m_ClipIndex, "m_ClipIndex");
        transfer.Transfer(m_DurationFactor, "m_DurationFactor");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
    }
};

// Node 0 is the root; every node comes after its parent.
struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<ConstantRef<BlendTreeNodeConstant>> m_Nodes;

    const BlendTreeNodeConstant& Node(uint32_t i) const { return *m_Nodes[i].Get(); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_NodeCount, m_Nodes, "m_Nodes");
    }
};

// Where parameters are read from: set both before evaluating.
struct BlendTreeInput
{
    const ValueArrayConstant* m_ValueConstant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeLeaf
{
    float m_Weight = 0.0f;
    int32_t m_ClipIndex = 0; // -1 ends the list
    float m_TimeScale = 1.0f;
    uint8_t m_Mirror = 0;
    float m_CycleOffset = 0.0f;
    int32_t m_Port = 0; // the leaf's position among all leaves in node order: the state playable's input
};

// L leaf entries, L at least the leaf count of every tree evaluated into it.
struct BlendTreeOutput
{
    BlendTreeLeaf* m_Leaves = nullptr;
    uint32_t m_LeafCapacity = 0;
    float m_Duration = 0.0f;
};

// N entries per array, N at least the node count of every tree evaluated with it.
struct BlendTreeMemory
{
    uint32_t m_Count = 0;
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    float* m_ChildPairs = nullptr; // two per child: the signed angle and the magnitude difference
};

// What a tree's leaves play: the clip list's muscle constant for a clip index, or null.
class BlendTreeClipSource
{
public:
    virtual const ClipMuscleConstant* GetClip(uint32_t clipIndex) const = 0;

protected:
    ~BlendTreeClipSource() = default;
};

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
// No arrays when count is 0.
BlendTreeMemory* CreateBlendTreeMemory(uint32_t count, memory::Allocator& allocator);
void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator);

// Rewrites output completely: the leaves above weight 0 in node order, then
// an entry of clip index -1 when fewer than the capacity are listed; the
// duration is the leaves' clip lengths weighted by their weights (1 when no
// leaf has weight, divided by the weight sum when it is below 1).
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeMemory& memory, const BlendTreeClipSource* clips);
// The children's weights of a 1D or 2D node for the parameter values into weights.
void ComputeBlendWeights(const BlendTreeNodeConstant& node, BlendTreeMemory& memory, float* weights, float x,
                         float y);

// The number of leaves of a tree.
uint32_t CountBlendTreeLeaves(const BlendTreeConstant& tree);

} // namespace trovant
