/*
 * Turns blend parameters into a weighted list of clips and one blended duration. EvaluateBlendTree
 * walks the node array once from the root: a leaf with weight goes to the output, while a blend
 * node passes its weight on to its children. ComputeBlendWeights picks the rule for the 1D and 2D
 * kinds, and direct nodes read one parameter per child. BlendTreeMemory carries the node weights
 * down the walk and lends the scratch arrays, so evaluations that overlap need separate memories.
 */
#include "Runtime/Animation/Runtime/BlendTree.h"

#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace trovant
{
namespace
{

constexpr float kInversePi = 0.31830987f;
// Below this the two best simple-directional candidates are (nearly) opposite
// and the 2x2 solve has no usable answer.
constexpr float kMinDeterminant = 1e-6f;

float ReadFloat(const BlendTreeInput& input, uint32_t id, bool& found)
{
    const int32_t index = FindValueIndex(input.m_ValueConstant, id);
    found = index >= 0 && input.m_Values != nullptr;
    if (!found)
        return 0.0f;
    // m_Index is the value's place among the floats, not its place in m_ValueArray, so it gets a
    // range check of its own.
    const uint32_t section = input.m_ValueConstant->m_ValueArray[index].m_Index;
    found = section < input.m_Values->m_FloatCount;
    return found ? input.m_Values->m_FloatValues[section] : 0.0f;
}

bool IsZero(const BlendPoint& p)
{
    return p.x == 0.0f && p.y == 0.0f;
}

float Length(const BlendPoint& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

void Weights1D(const Blend1dData& data, uint32_t n, float* weights, float x)
{
    const float* t = data.m_Thresholds.Get();
    // Needs n >= 1 and ascending thresholds. Only the thresholds on either side of x get weight:
    // for 0, 1, 3 and x = 2 the weights are 0, (2 - 3) / (1 - 3) = 0.5 and (2 - 1) / (3 - 1) =
    // 0.5. An x outside the range gives its end child the full weight.
    x = std::clamp(x, t[0], t[n - 1]);
    for (uint32_t i = 0; i < n; ++i)
    {
        float b;
        if (x >= t[i])
        {
            if (i + 1 == n)
            {
                weights[i] = 1.0f;
                continue;
            }
            if (x > t[i + 1])
            {
                weights[i] = 0.0f;
                continue;
            }
            b = t[i + 1];
        }
        else
        {
            if (i == 0)
            {
                weights[i] = 1.0f;
                continue;
            }
            if (x < t[i - 1])
            {
                weights[i] = 0.0f;
                continue;
            }
            b = t[i - 1];
        }
        // Equal thresholds would divide by zero.
        weights[i] = t[i] == b ? 1.0f : (x - b) / (t[i] - b);
    }
}

void WeightsSimpleDirectional(const Blend2dData& data, uint32_t n, float* weights, BlendPoint v)
{
    const BlendPoint* p = data.m_Positions.Get();
    std::fill_n(weights, n, 0.0f);
    if (n <= 1)
    {
        weights[0] = 1.0f;
        return;
    }
    if (IsZero(v))
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsZero(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        std::fill_n(weights, n, 1.0f / float(n));
        return;
    }
    int32_t centre = -1, left = -1, right = -1;
    float leftScore = -100000.0f, rightScore = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsZero(p[i]))
        {
            if (centre >= 0)
            {
                std::fill_n(weights, n, 0.0f);
                return;
            }
            centre = int32_t(i);
            continue;
        }
        const float length = Length(p[i]);
        const BlendPoint u{p[i].x / length, p[i].y / length};
        const float score = u.x * v.x + u.y * v.y;
        // The cross product tells on which side of v the motion lies, and each side keeps the
        // motion closest in direction. One exactly in line with v counts as right.
        if (u.x * v.y - u.y * v.x > 0.0f)
        {
            if (score > leftScore)
                leftScore = score, left = int32_t(i);
        }
        else if (score > rightScore)
            rightScore = score, right = int32_t(i);
    }
    // Stays 1 when one side has no motion or the solve below is skipped, so the whole weight goes
    // to the centre or is shared out.
    float l = 1.0f;
    if (left >= 0 && right >= 0)
    {
        const BlendPoint a = p[left], b = p[right];
        const float det = a.x * b.y - a.y * b.x;
        float wa = 0.0f, wb = 0.0f;
        if (std::fabs(det) >= kMinDeterminant)
        {
            // Solves wa * a + wb * b = v and leaves the rest to the centre. With a = (1, 0), b =
            // (0, 1) and v = (0.25, 0.5) the weights are 0.25 and 0.5, and l is 0.25.
            wa = (b.y * v.x - b.x * v.y) / det;
            wb = (a.x * v.y - a.y * v.x) / det;
            l = 1.0f - wa - wb;
            // v lies beyond the line between the two motions, so the centre gets nothing and the
            // two are rescaled to sum to 1: for the same a and b, v = (1, 1) gives 0.5 each.
            if (l < 0.0f)
            {
                l = 0.0f;
                const float sum = wa + wb;
                wa /= sum;
                wb /= sum;
            }
            else if (l > 1.0f)
            {
                l = 1.0f;
                wa = wb = 0.0f;
            }
        }
        weights[left] = wa;
        weights[right] = wb;
    }
    // Without a centre motion its share is spread evenly over all n children, left and right
    // included.
    if (centre >= 0)
        weights[centre] = l;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += l / float(n);
}

void NormaliseOrEqual(float* weights, uint32_t n)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / float(n);
}

void WeightsFreeformDirectional(const Blend2dData& data, uint32_t n, float* weights, float* pairs,
                                BlendPoint v)
{
    const BlendPoint* p = data.m_Positions.Get();
    const float* m = data.m_Magnitudes.Get();
    const BlendPoint* pairVectors = data.m_PairVectors.Get();
    const float* factors = data.m_PairFactors.Get();
    const float r = Length(v);
    for (uint32_t i = 0; i < n; ++i)
    {
        float angle = 0.0f;
        if (!IsZero(v) && !IsZero(p[i]))
        {
            const float c = (p[i].x * v.x + p[i].y * v.y) / (r * Length(p[i]));
            angle = std::acos(std::clamp(c, -1.0f, 1.0f));
            if (p[i].x * v.y - p[i].y * v.x < 0.0f)
                angle = -angle;
        }
        // Each child has two entries: the signed angle from its position to v, and how far v's
        // length exceeds its magnitude. All must be filled before the next loop, which also reads
        // those of the neighbours.
        pairs[2 * i] = angle;
        pairs[2 * i + 1] = r - m[i];
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        // Falls from 1 in the motion's own direction to 0 in the opposite one, even without
        // neighbours.
        float w = 1.0f - std::fabs(pairs[2 * i]) * kInversePi;
        const BlendNeighbourList& list = data.m_NeighbourLists[i];
        for (uint32_t k = 0; k < list.m_Count; ++k)
        {
            const uint32_t j = list.m_Neighbours[k];
            const BlendPoint pair = pairVectors[j * n + i];
            float c = pair.x;
            const float d = pair.y;
            float g = pairs[2 * i];
            // A motion at the origin has no direction, so the stored pair angle is replaced by the
            // angle between the other motion and v.
            if (IsZero(p[i]))
                c = pairs[2 * j];
            else if (IsZero(p[j]))
                c = pairs[2 * i];
            else if (c == 0.0f || IsZero(v))
                g = c;
            // s drops as v moves from motion i towards j, and the smallest s wins. With d = 0, a
            // pair angle of 1 and v turned 0.25 towards j, s is 0.75. At 0 or below no other
            // neighbour can raise the weight, so the loop ends.
            const float s = 1.0f - (d * pairs[2 * i + 1] * factors[j * n + i] + c * g) / (d * d + c * c);
            if (s <= 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = std::min(w, s);
        }
        weights[i] = w;
    }
    NormaliseOrEqual(weights, n);
}

void WeightsFreeformCartesian(const Blend2dData& data, uint32_t n, float* weights, BlendPoint v)
{
    const BlendPoint* p = data.m_Positions.Get();
    const BlendPoint* pairVectors = data.m_PairVectors.Get();
    const float* factors = data.m_PairFactors.Get();
    for (uint32_t i = 0; i < n; ++i)
    {
        // At v = p[i] the offset h is 0, every s is 1 and the raw weight stays 1. Moving towards a
        // neighbour lowers it, and the most restrictive neighbour decides.
        const BlendPoint h{v.x - p[i].x, v.y - p[i].y};
        float w = 1.0f;
        const BlendNeighbourList& list = data.m_NeighbourLists[i];
        for (uint32_t k = 0; k < list.m_Count; ++k)
        {
            const uint32_t j = list.m_Neighbours[k];
            if (j == i)
                continue;
            const BlendPoint pair = pairVectors[j * n + i];
            const float s = 1.0f - (h.x * pair.x + h.y * pair.y) * factors[j * n + i];
            if (s < 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = std::min(w, s);
        }
        weights[i] = w;
    }
    // Every raw weight 0 would divide by 0: equal weights, as the directional kind falls back to.
    NormaliseOrEqual(weights, n);
}

void DirectWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input, float* weights)
{
    const BlendDirectData& data = *node.m_BlendDirect.Get();
    float total = 0.0f;
    for (uint32_t k = 0; k < node.m_ChildCount; ++k)
    {
        const uint32_t id = data.m_Parameters[k];
        bool found = false;
        // An unset or missing parameter weighs 0 here and leaves the other children as they are.
        const float d = id == 0xFFFFFFFFu ? 0.0f : ReadFloat(input, id, found);
        weights[k] = std::max(d, 0.0f);
        total += d;
    }
    // Scales down only: with m_Normalize set, 1.5 and 0.5 become 0.75 and 0.25, while 0.2 and 0.3
    // stay as they are.
    if (total > 1.0f && data.m_Normalize != 0)
        for (uint32_t k = 0; k < node.m_ChildCount; ++k)
            weights[k] /= total;
}

// The child weights of a blend node. When a parameter is missing the array is
// not recomputed and keeps the last node's values.
void NodeChildWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input, BlendTreeMemory& memory)
{
    if (node.m_BlendType == kBlendDirect)
    {
        DirectWeights(node, input, memory.m_ChildWeights);
        return;
    }
    // foundY starts true because a 1D node reads no second parameter.
    bool foundX = false, foundY = true;
    const float x = ReadFloat(input, node.m_ParameterX, foundX);
    float y = 0.0f;
    if (node.m_BlendType != kBlend1D)
        y = ReadFloat(input, node.m_ParameterY, foundY);
    if (foundX && foundY)
        ComputeBlendWeights(node, memory, memory.m_ChildWeights, x, y);
}

float ClipLength(const BlendTreeClipSource* clips, int32_t clipIndex)
{
    const ClipMuscleConstant* clip = clips != nullptr ? clips->GetClip(uint32_t(clipIndex)) : nullptr;
    return clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
}

} // namespace

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
{
    return memory::NewRecord<BlendTreeInput>(allocator);
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    memory::DeleteRecord(allocator, input);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator)
{
    BlendTreeOutput* output = memory::NewRecord<BlendTreeOutput>(allocator);
    output->m_LeafCapacity = leafCapacity;
    output->m_Leaves = memory::AllocateArray<BlendTreeLeaf>(allocator, leafCapacity, 4);
    // Constructs the leaves in storage that holds no objects yet.
    std::uninitialized_fill_n(output->m_Leaves, leafCapacity, BlendTreeLeaf{});
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->m_Leaves != nullptr)
        allocator.Deallocate(output->m_Leaves);
    memory::DeleteRecord(allocator, output);
}

// count must cover both the tree's nodes, which index m_NodeWeights, and the largest child count,
// with two m_ChildPairs entries per child. m_ChildWeights starts at 0 because a node with a
// missing parameter uses it as it stands; m_ChildPairs needs no fill, as
// WeightsFreeformDirectional writes it before reading.
BlendTreeMemory* CreateBlendTreeMemory(uint32_t count, memory::Allocator& allocator)
{
    BlendTreeMemory* memory = memory::NewRecord<BlendTreeMemory>(allocator);
    memory->m_Count = count;
    memory->m_NodeWeights = memory::AllocateArray<float>(allocator, count, 4);
    memory->m_ChildWeights = memory::AllocateArray<float>(allocator, count, 4);
    memory->m_ChildPairs = memory::AllocateArray<float>(allocator, count * 2, 4);
    std::fill_n(memory->m_NodeWeights, count, 0.0f);
    std::fill_n(memory->m_ChildWeights, count, 0.0f);
    return memory;
}

void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (float* array : {memory->m_NodeWeights, memory->m_ChildWeights, memory->m_ChildPairs})
        if (array != nullptr)
            allocator.Deallocate(array);
    memory::DeleteRecord(allocator, memory);
}

void ComputeBlendWeights(const BlendTreeNodeConstant& node, BlendTreeMemory& memory, float* weights, float x,
                         float y)
{
    const uint32_t n = node.m_ChildCount;
    // The rules below rely on this: they read the last child or divide by n.
    if (n == 0)
        return;
    switch (node.m_BlendType)
    {
    case kBlend1D:
        Weights1D(*node.m_Blend1d.Get(), n, weights, x);
        break;
    case kBlendSimpleDirectional2D:
        WeightsSimpleDirectional(*node.m_Blend2d.Get(), n, weights, {x, y});
        break;
    case kBlendFreeformDirectional2D:
        WeightsFreeformDirectional(*node.m_Blend2d.Get(), n, weights, memory.m_ChildPairs, {x, y});
        break;
    case kBlendFreeformCartesian2D:
        WeightsFreeformCartesian(*node.m_Blend2d.Get(), n, weights, {x, y});
        break;
    // Direct nodes and unknown types leave the weights untouched; NodeChildWeights handles the
    // direct kind itself.
    default:
        break;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeMemory& memory, const BlendTreeClipSource* clips)
{
    for (uint32_t i = 0; i < output.m_LeafCapacity; ++i)
        output.m_Leaves[i].m_ClipIndex = -1;
    output.m_Duration = 0.0f;
    // An empty tree yields no leaves and a duration of 1, not 0.
    if (tree.m_NodeCount == 0)
    {
        output.m_Duration = 1.0f;
        return;
    }
    // One forward pass is enough only if each child comes after its parent in the array, since a
    // node's weight must be written before the loop reaches it.
    memory.m_NodeWeights[0] = 1.0f;
    uint32_t next = 0;
    int32_t ordinal = 0;
    float sum = 0.0f;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant& node = tree.Node(i);
        const float w = memory.m_NodeWeights[i];
        if (node.IsLeaf())
        {
            if (w > 0.0f)
            {
                // The output needs room for every leaf with weight; CountBlendTreeLeaves gives a
                // sufficient capacity.
                BlendTreeLeaf& leaf = output.m_Leaves[next++];
                leaf.m_Weight = w;
                leaf.m_ClipIndex = node.m_ClipIndex;
                // A duration factor of 2 plays the clip at half speed; 0 has no reciprocal and
                // means normal speed.
                leaf.m_TimeScale = node.m_DurationFactor == 0.0f ? 1.0f : 1.0f / node.m_DurationFactor;
                leaf.m_Mirror = node.m_Mirror;
                leaf.m_CycleOffset = node.m_CycleOffset;
                leaf.m_Port = ordinal;
                output.m_Duration +=
                    std::fabs(ClipLength(clips, node.m_ClipIndex) * node.m_DurationFactor) * w;
                sum += w;
            }
            // Counts leaves without weight too, so a leaf keeps its port while others fade in and
            // out.
            ++ordinal;
            continue;
        }
        if (node.m_ChildCount == 0)
            continue;
        NodeChildWeights(node, input, memory);
        // Runs for a node of weight 0 as well: its children must be set to 0, or they would keep
        // weights from an earlier evaluation.
        for (uint32_t k = 0; k < node.m_ChildCount; ++k)
            memory.m_NodeWeights[node.m_Children[k]] = memory.m_ChildWeights[k] * w;
    }
    // Weights that sum below 1 still give a true average: lengths 1 and 2 at weights 0.2 and 0.3
    // add up to 0.8, and 0.8 / 0.5 = 1.6. A sum above 1 is not divided out.
    if (sum == 0.0f)
        output.m_Duration = 1.0f;
    else if (sum < 1.0f)
        output.m_Duration /= sum;
}

// Counts leaves whatever their weight, so the result depends on the tree alone and not on the
// parameters.
uint32_t CountBlendTreeLeaves(const BlendTreeConstant& tree)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
        count += tree.Node(i).IsLeaf() ? 1 : 0;
    return count;
}

} // namespace trovant
