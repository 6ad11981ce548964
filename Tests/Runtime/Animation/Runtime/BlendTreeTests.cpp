/*
 * Evaluates small hand-built blend trees and checks the weight, time scale and duration that come
 * out. The fixture owns one set of parameter values, one output and one scratch memory, which
 * successive evaluations reuse. A test builds a tree, sets the parameters and calls Evaluate,
 * which turns the output's leaf list into weights indexed by port. Some tests also read or seed
 * the scratch memory directly to pin down intermediate values.
 */
#include "Runtime/Animation/Runtime/BlendTree.h"

#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"
#include "Tests/Runtime/Animation/Runtime/ControllerBuilder.h"
#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace trovant;

// Parameter ids, distinct from the slots 0 to 3 that the values occupy in the order SetUp declares
// them.
constexpr uint32_t kX = 7, kY = 8, kD0 = 9, kD1 = 10;

// Clips of the given lengths.
class FixedClips final : public BlendTreeClipSource
{
public:
    // Only the stop time is set, so a clip's length follows from it and the default start time.
    explicit FixedClips(std::vector<float> lengths) : m_Clips(lengths.size())
    {
        for (size_t i = 0; i < lengths.size(); ++i)
            m_Clips[i].m_StopTime = lengths[i];
    }
    const ClipMuscleConstant* GetClip(uint32_t index) const override
    {
        // Null past the end, which the duration test uses by asking for clip 5 of two.
        return index < m_Clips.size() ? &m_Clips[index] : nullptr;
    }

private:
    std::vector<ClipMuscleConstant> m_Clips;
};

// Evaluates trees with float parameters x, y, d0, d1 set per case.
class BlendTrees : public AnimationRuntimeTest
{
protected:
    void SetUp() override
    {
        // The order here fixes the slots that Set writes: x in 0, y in 1, d0 in 2, d1 in 3.
        // Changing one without the other would feed the wrong parameter.
        constant =
            build.Parameters({{kX, kFloatType}, {kY, kFloatType}, {kD0, kFloatType}, {kD1, kFloatType}});
        values = CreateValueArray(*constant, allocator);
        input = CreateBlendTreeInput(allocator);
        // The input needs both: the constant to find a parameter by id and the array to read its
        // value.
        input->m_ValueConstant = constant;
        input->m_Values = values;
        // Eight is enough for the largest tree here, which has five leaves.
        output = CreateBlendTreeOutput(8, allocator);
        memory = CreateBlendTreeMemory(8, allocator);
    }
    void TearDown() override
    {
        // Destroyed before the base fixture tears down. The constant was made by the builder and
        // is not destroyed here.
        DestroyBlendTreeMemory(memory, allocator);
        DestroyBlendTreeOutput(output, allocator);
        DestroyBlendTreeInput(input, allocator);
        DestroyValueArray(values, allocator);
        AnimationRuntimeTest::TearDown();
    }
    // Parameters left out go back to 0, so values from an earlier call do not linger.
    void Set(float x, float y = 0.0f, float d0 = 0.0f, float d1 = 0.0f)
    {
        values->m_FloatValues[0] = x;
        values->m_FloatValues[1] = y;
        values->m_FloatValues[2] = d0;
        values->m_FloatValues[3] = d1;
    }
    // The weight per port, 0 for leaves not listed.
    std::vector<float> Evaluate(const BlendTreeConstant& tree, size_t ports)
    {
        EvaluateBlendTree(tree, *input, *output, *memory, &clips);
        std::vector<float> weights(ports, 0.0f);
        // The list ends at the first clip index of -1, or at the capacity when it is full; the
        // capacity is tested first so that the read stays in range. Storing by port keeps leaves
        // that share a clip apart. The caller's port count has to exceed the highest port listed.
        for (uint32_t i = 0; i < output->m_LeafCapacity && output->m_Leaves[i].m_ClipIndex != -1; ++i)
            weights[size_t(output->m_Leaves[i].m_Port)] = output->m_Leaves[i].m_Weight;
        return weights;
    }
    // A 2D node of the given kind over leaves at positions.
    BlendTreeConstant* Tree2D(uint32_t type, const std::vector<BlendPoint>& positions)
    {
        std::vector<uint32_t> children;
        // Slot 0 is held for the root, which can be made only once its children's indices are
        // known. Three positions give children 1, 2 and 3, and ports 0, 1 and 2.
        std::vector<BlendTreeNodeConstant*> nodes{nullptr};
        for (size_t i = 0; i < positions.size(); ++i)
        {
            children.push_back(uint32_t(i + 1));
            nodes.push_back(build.Leaf(0));
        }
        nodes[0] = build.Node(type, kX, kY, children);
        build.Positions(*nodes[0], positions);
        return build.Tree(nodes);
    }

    ControllerBuilder build;
    // Clip 0 lasts 2 s and clip 1 lasts 3 s, the lengths behind the expected durations.
    FixedClips clips{{2.0f, 3.0f}};
    ValueArrayConstant* constant = nullptr;
    ValueArray* values = nullptr;
    BlendTreeInput* input = nullptr;
    BlendTreeOutput* output = nullptr;
    BlendTreeMemory* memory = nullptr;
};

void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // A size mismatch ends this helper before it indexes past the shorter vector, but the calling
    // test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    // The tolerance leaves room for expected values rounded to three digits, such as 0.571 for 0.8
    // / 1.4.
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "port " << i;
}

TEST_F(BlendTrees, OneDimensionalWeightsFollowTheThresholds)
{
    struct Case
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> weights;
    };
    // Between two thresholds the weight is split by distance: 0.25 between 0 and 1 gives 0.75 and
    // 0.25. Outside the range the end child takes everything, and children not next to the value
    // get 0.
    const Case kCases[] = {
        {{0, 1}, 0.25f, {0.75f, 0.25f}},    {{0, 1}, -3.0f, {1, 0}},      {{0, 1}, 5.0f, {0, 1}},
        {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}}, {{0, 1, 1}, 1.0f, {0, 1, 1}}, // equal thresholds both take the
                                                                          // whole weight
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.x);
        Set(c.x);
        ExpectWeights(Evaluate(*build.Tree1D(kX, c.thresholds, std::vector<int32_t>(c.thresholds.size(), 0)),
                               c.thresholds.size()),
                      c.weights);
    }
}

TEST_F(BlendTrees, DirectWeightsClampNegativesAndNormaliseAboveOne)
{
    struct Case
    {
        float d0, d1;
        bool normalise;
        std::vector<float> weights;
    };
    // The total of 0.8 + 0.6 = 1.4 is divided out only when normalising: 0.8 / 1.4 = 0.571. A
    // total of 0.75 is left alone, so weights are never scaled up to reach one. In the third case
    // 1.6 / 1.1 is about 1.45, so a normalised weight can still exceed 1.
    const Case kCases[] = {
        {0.8f, 0.6f, true, {0.571f, 0.429f}},
        {0.8f, 0.6f, false, {0.8f, 0.6f}},
        // The negative value lists nothing but still lowers the total to 1.1.
        {1.6f, -0.5f, true, {1.6f / 1.1f, 0}},
        {0.5f, 0.25f, true, {0.5f, 0.25f}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.d0 << " " << c.d1 << " " << c.normalise);
        BlendTreeNodeConstant* root = build.Node(kBlendDirect, 0, 0, {1, 2});
        build.Direct(*root, {kD0, kD1}, c.normalise);
        Set(0, 0, c.d0, c.d1);
        ExpectWeights(Evaluate(*build.Tree({root, build.Leaf(0), build.Leaf(1)}), 2), c.weights);
    }
}

TEST_F(BlendTrees, DurationIsTheWeightedClipLengths)
{
    // One leaf of clip 1 (3 s) at factor 0.5: weight 1, 1.5 s, time scale 2.
    Evaluate(*build.Tree({build.Leaf(1, 0.5f)}), 1);
    EXPECT_FLOAT_EQ(output->m_Leaves[0].m_Weight, 1.0f);
    EXPECT_FLOAT_EQ(output->m_Leaves[0].m_TimeScale, 2.0f);
    // An index of -1 right after the only leaf ends the list.
    EXPECT_EQ(output->m_Leaves[1].m_ClipIndex, -1);
    EXPECT_FLOAT_EQ(output->m_Duration, 1.5f);

    // Direct weights 0.25 + 0.25 over 2 s and 3 s clips: (0.5 + 0.75) / 0.5.
    BlendTreeNodeConstant* root = build.Node(kBlendDirect, 0, 0, {1, 2});
    build.Direct(*root, {kD0, kD1}, false);
    BlendTreeConstant* direct = build.Tree({root, build.Leaf(0), build.Leaf(1)});
    Set(0, 0, 0.25f, 0.25f);
    // The weighted sum is divided by the total weight of 0.5; without that the duration would be
    // 1.25 and depend on how strong the blend is.
    Evaluate(*direct, 2);
    EXPECT_FLOAT_EQ(output->m_Duration, 2.5f);

    // Nothing weighted: no leaf listed, duration 1.
    Set(0, 0, 0, 0);
    Evaluate(*direct, 2);
    EXPECT_EQ(output->m_Leaves[0].m_ClipIndex, -1);
    EXPECT_FLOAT_EQ(output->m_Duration, 1.0f);

    // Factor 0: time scale 1 and nothing added; a clip index no clip answers for adds 0 too.
    Evaluate(*build.Tree({build.Leaf(0, 0.0f)}), 1);
    EXPECT_FLOAT_EQ(output->m_Leaves[0].m_TimeScale, 1.0f);
    EXPECT_FLOAT_EQ(output->m_Duration, 0.0f);
    Evaluate(*build.Tree({build.Leaf(5)}), 1);
    // The builder's leaf is accepted and the clip source answers null for index 5, so the lookup
    // has to cope with a missing clip.
    EXPECT_FLOAT_EQ(output->m_Duration, 0.0f);
}

TEST_F(BlendTrees, PortsNumberEveryLeafAndNestedNodesPassWeightDown)
{
    // Root 1D over leaf(clip 0) and a direct node over leaves 1 and 0 (mirrored, offset 0.3).
    BlendTreeNodeConstant* root = build.Node(kBlend1D, kX, 0, {1, 2});
    build.Thresholds(*root, {0, 1});
    BlendTreeNodeConstant* direct = build.Node(kBlendDirect, 0, 0, {3, 4});
    build.Direct(*direct, {kD0, kD1}, false);
    BlendTreeConstant* tree =
        build.Tree({root, build.Leaf(0), direct, build.Leaf(1), build.Leaf(0, 1.0f, 0.3f, 1)});
    // x = 0.5 gives both root children half. The direct node passes its 0.5 on times d0 = 0 and d1
    // = 1, so its first leaf gets nothing and its second 0.5.
    Set(0.5f, 0, 0, 1.0f);
    ExpectWeights(Evaluate(*tree, 3), {0.5f, 0, 0.5f});
    // The second entry carries port 2, not 1: a leaf without weight is left out of the list but
    // still uses up its port number.
    EXPECT_EQ(output->m_Leaves[1].m_Port, 2);
    EXPECT_EQ(output->m_Leaves[1].m_Mirror, 1);
    EXPECT_FLOAT_EQ(output->m_Leaves[1].m_CycleOffset, 0.3f);
    EXPECT_EQ(CountBlendTreeLeaves(*tree), 3u);
}

TEST_F(BlendTrees, SimpleDirectionalWeights)
{
    struct Case
    {
        std::vector<BlendPoint> positions;
        BlendPoint v;
        std::vector<float> weights;
    };
    // Weights are the coefficients of the input in terms of the two neighbouring directions. (0.5,
    // 0.25) is 0.5 of (1, 0) plus 0.25 of (0, 1), leaving 0.25 for the centre. (2, 2) has
    // coefficients 2 and 2, divided by their sum to 0.5 each.
    const Case kCases[] = {
        // A centre child takes a zero input; without one every child shares it.
        {{{0, 0}, {1, 0}, {0, 1}}, {0, 0}, {1, 0, 0}},
        {{{1, 0}, {0, 1}}, {0, 0}, {0.5f, 0.5f}},
        // Two children at the centre with a non-zero input: nothing.
        {{{0, 0}, {0, 0}, {1, 0}}, {1, 0}, {0, 0, 0}},
        // Between two directions, the rest to the centre.
        {{{0, 0}, {1, 0}, {0, 1}}, {0.5f, 0.25f}, {0.25f, 0.5f, 0.25f}},
        // Beyond the pair: the pair's weights normalised, none to the centre.
        {{{0, 0}, {1, 0}, {0, 1}}, {2, 2}, {0, 0.5f, 0.5f}},
        // Opposite candidates give a zero determinant: the whole weight to the centre.
        {{{0, 0}, {1, 0}, {-1, 0}}, {0, 1}, {1, 0, 0}},
        // ...or shared equally without one, never infinite.
        {{{1, 0}, {-1, 0}}, {0, 1}, {0.5f, 0.5f}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y << " over " << c.positions.size());
        Set(c.v.x, c.v.y);
        std::vector<float> weights =
            Evaluate(*Tree2D(kBlendSimpleDirectional2D, c.positions), c.positions.size());
        for (float w : weights)
            EXPECT_TRUE(std::isfinite(w));
        ExpectWeights(weights, c.weights);
    }
}

TEST_F(BlendTrees, FreeformKindsHitTheirChildrenAndSumToOne)
{
    // A centre and four directions around it; an input exactly on one of them must give that child
    // the whole weight.
    const std::vector<BlendPoint> positions{{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (uint32_t type : {kBlendFreeformDirectional2D, kBlendFreeformCartesian2D})
    {
        BlendTreeConstant* tree = Tree2D(type, positions);
        for (size_t k = 0; k < positions.size(); ++k)
        {
            SCOPED_TRACE(testing::Message() << "kind " << type << " at child " << k);
            Set(positions[k].x, positions[k].y);
            std::vector<float> expected(positions.size(), 0.0f);
            expected[k] = 1.0f;
            ExpectWeights(Evaluate(*tree, positions.size()), expected);
        }
        SCOPED_TRACE(type);
        // A point on no child, where only the sum is checked because the two kinds may split it
        // differently.
        Set(0.3f, 0.4f);
        float sum = 0.0f;
        for (float w : Evaluate(*tree, positions.size()))
            sum += w;
        EXPECT_NEAR(sum, 1.0f, 1e-4f);
    }
}

TEST_F(BlendTrees, FreeformDirectionalKeepsAnglesAndMagnitudeDifferences)
{
    // A zero input: every angle 0 and every magnitude difference -m.
    Set(0, 0);
    Evaluate(*Tree2D(kBlendFreeformDirectional2D, {{2, 0}, {0, 3}}), 2);
    // The scratch array holds two floats per child, the angle and then the magnitude difference.
    // Indices 1 and 3 are thus the differences for the children at distance 2 and 3: 0 - 2 and 0 -
    // 3.
    EXPECT_FLOAT_EQ(memory->m_ChildPairs[0], 0.0f);
    EXPECT_FLOAT_EQ(memory->m_ChildPairs[1], -2.0f);
    EXPECT_FLOAT_EQ(memory->m_ChildPairs[3], -3.0f);
}

TEST_F(BlendTrees, CartesianWithNoRawWeightSharesEqually)
{
    // Pair vectors stretched so that both children's raw weights fall below 0.
    BlendTreeConstant* tree = Tree2D(kBlendFreeformCartesian2D, {{0, 0}, {1, 0}});
    // Changed after the tree is built and before it is evaluated. The evaluation works from these
    // stored vectors, so the positions alone no longer decide the weights. Entries 1 and 2 are the
    // pairs of two different children.
    Blend2dData& data = *tree->Node(0).m_Blend2d.Get();
    data.m_PairVectors[1] = {-4, 0};
    data.m_PairVectors[2] = {4, 0};
    Set(0.5f, 0);
    std::vector<float> weights = Evaluate(*tree, 2);
    // With both raw weights at nothing there is no sum to divide by, so each of the two children
    // gets 1 / 2.
    ExpectWeights(weights, {0.5f, 0.5f});
}

TEST_F(BlendTrees, AMissingParameterLeavesTheChildWeightsOfTheLastNode)
{
    // Id 99 is not among the declared parameters, so the node cannot compute weights and the
    // values seeded below come out unchanged. They stand in for what an earlier node left in the
    // shared memory.
    BlendTreeConstant* tree = build.Tree1D(99, {0, 1}, {0, 1});
    memory->m_ChildWeights[0] = 0.3f;
    memory->m_ChildWeights[1] = 0.7f;
    ExpectWeights(Evaluate(*tree, 2), {0.3f, 0.7f});
}

} // namespace
