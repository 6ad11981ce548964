/*
 * Checks how a pass's render state turns literals and property references into device descriptors,
 * hash keys and cached state objects. The fixture makes a recording device current, and two
 * property sheets supply the draw's and the global values. Some tests evaluate descriptors
 * directly. Others make the objects for key 0 first, collect the referenced properties, compute a
 * key from their values and then apply, reading the outcome off the recorded calls. The last tests
 * put programs in the state and check reference counts, the stripping of failed variants and the
 * hash of the values a variant reads.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/MurmurHash2.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/Program.h"
#include "Runtime/Shaders/Vesperine/ShaderState.h"
#include "Runtime/Shaders/Vesperine/SubProgram.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Vesperine::FloatOrProperty;
using Vesperine::ShaderState;

int32_t ID(const char* name)
{
    return PropertyNameToID(name);
}

// A recording device that also lists the state calls a pass makes, in order.
class StateCallDevice : public RecordingGfxDevice
{
public:
    StateCallDevice() : RecordingGfxDevice(Options{}) {}
    void SetBlendState(const DeviceBlendState* state) override
    {
        calls.push_back("blend");
        blend = state;
        RecordingGfxDevice::SetBlendState(state);
    }
    void SetDepthState(const DeviceDepthState* state) override
    {
        calls.push_back("depth");
        depth = state;
        RecordingGfxDevice::SetDepthState(state);
    }
    void SetRasterState(const DeviceRasterState* state) override
    {
        calls.push_back("raster");
        RecordingGfxDevice::SetRasterState(state);
    }
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override
    {
        // The reference value is part of the text, so one list comparison checks both the order of
        // the calls and the number passed, as in "stencil 3".
        calls.push_back("stencil " + std::to_string(stencilRef));
        stencil = state;
        RecordingGfxDevice::SetStencilState(state, stencilRef);
    }
    void StoreStencilRef(int32_t stencilRef) override
    {
        calls.push_back("reference " + std::to_string(stencilRef));
        RecordingGfxDevice::StoreStencilRef(stencilRef);
    }
    // Grows over the whole test. A test that applies more than once clears it before each apply
    // whose calls it compares.
    std::vector<std::string> calls;
    // The three pointers are borrowed from the last call of their kind and stay null until then,
    // so a test has to apply a state before it reads through one.
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

// Makes m_Device current for one test and puts the earlier device back afterwards, which also
// undoes a SetGfxDevice call made in the test body. The sheets are members, so each test starts
// with empty ones.
class ShaderStateTest : public testing::Test
{
protected:
    // Property names are numbered once the start-up functions ran.
    static void SetUpTestSuite() { ExecuteInitializations(); }
    void SetUp() override
    {
        // Has to be read before the next line replaces the current device, or TearDown would have
        // nothing to go back to.
        m_Previous = PeekGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override { SetGfxDevice(m_Previous); }

    StateCallDevice m_Device;
    ShaderPropertySheet m_Draw{kMemShader};
    ShaderPropertySheet m_Global{kMemShader};
    GfxDevice* m_Previous = nullptr;
};

// The three descriptors a state's numbers land in.
struct Descriptors
{
    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster;
};
using Read = int32_t (*)(const Descriptors&);
// Lambdas without captures convert to plain function pointers, which lets the case table name the
// field to check. The casts bring the descriptors' field types to one int32_t, so a single
// comparison serves them all.
constexpr Read kDepthFunc = [](const Descriptors& d) { return int32_t(d.depth.depthFunc); };
constexpr Read kDepthWrite = [](const Descriptors& d) { return int32_t(d.depth.depthWrite); };
constexpr Read kBlendOp = [](const Descriptors& d) { return int32_t(d.blend.blendOp); };
constexpr Read kBlendOpAlpha = [](const Descriptors& d) { return int32_t(d.blend.blendOpAlpha); };
constexpr Read kSrcBlend = [](const Descriptors& d) { return int32_t(d.blend.srcBlend); };
constexpr Read kDstBlendAlpha = [](const Descriptors& d) { return int32_t(d.blend.dstBlendAlpha); };
constexpr Read kColorMask = [](const Descriptors& d) { return int32_t(d.blend.renderTargetWriteMask); };
constexpr Read kAlphaToMask = [](const Descriptors& d) { return int32_t(d.blend.alphaToMask); };
constexpr Read kCull = [](const Descriptors& d) { return d.raster.cullMode; };
constexpr Read kDepthBias = [](const Descriptors& d) { return d.raster.depthBias; };

// Each row makes one state member refer to the property _Value, stores a float there and reads
// back one descriptor field. All three descriptors are evaluated for each row, so a row can read
// from whichever one holds its field.
TEST_F(ShaderStateTest, PropertyValuesAreConvertedAndClamped)
{
    struct Case
    {
        const char* what;
        // A pointer to member, so that the same loop body can set the reference on a different
        // field for each row.
        FloatOrProperty ShaderState::*member;
        Read read;
        float value;
        int32_t expected;
    };
    // NaN compares false with everything, so a clamp made only of comparisons could let it through
    // to the integer conversion. The row that uses it expects 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Conversion cuts towards zero and then keeps to the field's range: 7.6 gives 7, 9 is cut to
    // 8, and -12.7 gives -12, where rounding down would give -13. The on/off fields test the float
    // itself: 0.25 and -0.5 count as on although both truncate to 0. The value 1e20 doesn't fit an
    // int32_t, and a plain cast of it is undefined, so the largest int32_t is expected.
    const Case cases[] = {
        {"depth compare truncates", &ShaderState::zTest, kDepthFunc, 7.6f, 7},
        {"a negative compare is Disabled", &ShaderState::zTest, kDepthFunc, -3.0f, 0},
        {"compare above Always", &ShaderState::zTest, kDepthFunc, 9.0f, 8},
        {"NaN reads zero", &ShaderState::zTest, kDepthFunc, nan, 0},
        {"blend operation above the advanced modes", &ShaderState::blendOp, kBlendOp, 40.0f, 35},
        {"alpha operation", &ShaderState::blendOpAlpha, kBlendOpAlpha, 21.9f, 21},
        {"blend factor", &ShaderState::srcBlend, kSrcBlend, 11.0f, 10},
        {"destination alpha factor", &ShaderState::dstBlendAlpha, kDstBlendAlpha, -1.0f, 0},
        {"colour mask", &ShaderState::colorMask, kColorMask, 16.0f, 15},
        {"alpha to mask is any non-zero", &ShaderState::alphaToMask, kAlphaToMask, 0.25f, 1},
        {"depth write is any non-zero", &ShaderState::zWrite, kDepthWrite, -0.5f, 1},
        {"cull", &ShaderState::cull, kCull, 3.0f, 2},
        {"depth bias is not clamped", &ShaderState::offsetUnits, kDepthBias, -12.7f, -12},
        {"a huge depth bias saturates", &ShaderState::offsetUnits, kDepthBias, 1e20f, 2147483647},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new state per row keeps the references of earlier rows out. The draw sheet is shared,
        // but _Value is overwritten each time.
        ShaderState state;
        (state.*c.member).property = ID("_Value");
        m_Draw.SetFloat(FastPropertyName{ID("_Value")}, c.value, false);
        Descriptors out;
        state.EvaluateBlendState(&m_Draw, &m_Global, out.blend);
        state.EvaluateDepthState(&m_Draw, &m_Global, out.depth);
        state.EvaluateRasterState(&m_Draw, &m_Global, out.raster);
        EXPECT_EQ(c.read(out), c.expected);
    }
}

// Null sheets will do here because a default state holds literals only, so no lookup takes place.
TEST_F(ShaderStateTest, DefaultsMakeTheDevicesDefaultDescriptorsButLessEqual)
{
    ShaderState state;
    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster;
    GfxStencilState stencil;
    state.EvaluateBlendState(nullptr, nullptr, blend);
    state.EvaluateDepthState(nullptr, nullptr, depth);
    state.EvaluateRasterState(nullptr, nullptr, raster);
    // Takes the evaluated raster descriptor as input, because the cull mode decides which stencil
    // block each face uses. The raster state therefore has to be evaluated first.
    state.EvaluateStencilState(nullptr, nullptr, raster, stencil);
    const GfxBlendState defaultBlend;
    const GfxRasterState defaultRaster;
    const GfxStencilState defaultStencil;
    // Compares whole objects byte by byte, so a field added to the descriptor later is covered
    // without a change here. Depth is checked field by field instead, since its compare function
    // is meant to differ from the device's default.
    EXPECT_EQ(std::memcmp(&blend, &defaultBlend, sizeof(blend)), 0);
    EXPECT_EQ(depth.depthWrite, 1);
    EXPECT_EQ(depth.depthFunc, 4);
    EXPECT_EQ(std::memcmp(&raster, &defaultRaster, sizeof(raster)), 0);
    EXPECT_EQ(std::memcmp(&stencil, &defaultStencil, sizeof(stencil)), 0) << "stencil stays disabled";
}

TEST_F(ShaderStateTest, AReferenceReadsTheDrawSheetThenTheGlobalSheetThenTheBuiltins)
{
    // Holds both a literal 5 and a reference. The reference wins even while no sheet has the
    // property, so the results below run 0, 3, 6 and never 5.
    FloatOrProperty value{5.0f, ID("_Depth")};
    EXPECT_EQ(value.Evaluate(&m_Draw, &m_Global), 0.0f) << "nowhere: zero, not the literal";
    m_Global.SetFloat(FastPropertyName{ID("_Depth")}, 3.0f, false);
    EXPECT_EQ(value.Evaluate(&m_Draw, &m_Global), 3.0f);
    m_Draw.SetFloat(FastPropertyName{ID("_Depth")}, 6.0f, false);
    EXPECT_EQ(value.Evaluate(&m_Draw, &m_Global), 6.0f);

    // The lookup of _Time by name on the line after next depends on these tables.
    BuildBuiltinParamNameTables();
    int32_t index = -1;
    ASSERT_TRUE(FindBuiltinVector("_Time", &index));
    // Neither sheet holds _Time, so 2.5 can only come from the current device's built-in values.
    // The other components differ from x, so reading the wrong one would show.
    m_Device.GetBuiltinParamValues().SetVector(index, {2.5f, 1.0f, 1.0f, 1.0f});
    FloatOrProperty builtin{0.0f, ID("_Time")};
    EXPECT_EQ(builtin.Evaluate(&m_Draw, &m_Global), 2.5f) << "a built-in reads its vector's x";
}

// A general block covers the faces that aren't culled, and a culled face falls back to its own
// block. With culling off the general block covers both faces. Without a general block each face
// uses its own, and with no block set at all stencil stays disabled.
TEST_F(ShaderStateTest, StencilBlocksAreChosenPerFaceFromTheCull)
{
    const int32_t kEqual = 3, kNotEqual = 6, kAlways = 8;
    struct Case
    {
        const char* what;
        bool general, front, back;
        // 0 culls nothing, 1 culls front faces and 2 culls back faces.
        int32_t cull;
        bool enabled;
        // An unset block compares Always, so 8 in these columns means that the face got a block
        // nobody set.
        int32_t frontCompare, backCompare;
    };
    // General blocks compare Equal, front blocks Greater (5), back blocks NotEqual.
    const Case cases[] = {
        {"general, cull back: front general, back its unset block", true, false, false, 2, true, kEqual,
         kAlways},
        {"general, cull front: front its unset block, back general", true, false, false, 1, true, kAlways,
         kEqual},
        {"general, cull off: both general", true, false, false, 0, true, kEqual, kEqual},
        {"general and back, cull back", true, false, true, 2, true, kEqual, kNotEqual},
        {"no general: each face its own block", false, true, true, 1, true, 5, kNotEqual},
        {"nothing set stays disabled", false, false, false, 2, false, kAlways, kAlways},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShaderState state;
        if (c.general)
            state.stencil[Vesperine::kStencilGeneral].compare.value = float(kEqual);
        if (c.front)
            state.stencil[Vesperine::kStencilFront].compare.value = 5.0f;
        if (c.back)
        {
            state.stencil[Vesperine::kStencilBack].compare.value = float(kNotEqual);
            state.stencil[Vesperine::kStencilBack].pass.value = 9.0f; // clamped to DecrWrap
        }
        // Set in every row, including the one expected to stay disabled: a read mask alone doesn't
        // turn stencil on, yet it still reaches the descriptor.
        state.stencilReadMask.value = 15.0f;
        GfxRasterState raster;
        raster.cullMode = c.cull;
        GfxStencilState out;
        state.EvaluateStencilState(nullptr, nullptr, raster, out);
        EXPECT_EQ(out.stencilEnable, c.enabled ? 1 : 0);
        EXPECT_EQ(out.stencilFuncFront, c.frontCompare);
        EXPECT_EQ(out.stencilFuncBack, c.backCompare);
        // Only the back block sets a pass operation, so 7, the clamped 9, shows that the whole
        // back block was taken and not just its compare function. In the other rows the field
        // keeps 0.
        EXPECT_EQ(out.stencilPassOpBack, c.backCompare == kNotEqual ? 7 : 0);
        EXPECT_EQ(out.readMask, 15);
        EXPECT_EQ(out.writeMask, 255);
    }
    ShaderState referenced;
    // The literal beside the reference is still the default. What the reference gives is known
    // only once the sheets are read, so the block can't be treated as unset.
    referenced.stencil[Vesperine::kStencilFront].compare.property = ID("_StencilComp");
    EXPECT_FALSE(referenced.stencil[Vesperine::kStencilFront].IsUnset()) << "a reference is never unset";
}

// _ZTest is referenced twice but listed once, and the built-in _Time is left out. A reference to a
// property that the defaults lack is what marks the state as having an undeclared one.
TEST_F(ShaderStateTest, ReferencedPropertiesAreCollectedOnceInOrderWithoutBuiltins)
{
    ShaderPropertySheet defaults(kMemShader);
    defaults.SetFloat(FastPropertyName{ID("_ZTest")}, 4.0f, false);
    defaults.SetFloat(FastPropertyName{ID("_Cull")}, 2.0f, false);
    ShaderState state;
    state.zTest.property = ID("_ZTest");
    state.cull.property = ID("_Cull");
    state.srcBlend.property = ID("_ZTest");
    state.offsetFactor.property = ID("_Time");
    // The defaults have no _Ref, yet it is neither listed nor counted as undeclared. The stencil
    // reference travels beside the state object as an argument of SetStencilState, so it doesn't
    // affect which objects are needed.
    state.stencilRef.property = ID("_Ref");
    std::vector<int32_t> shaderProperties{ID("_Cull")};
    state.CollectStateProperties(defaults, shaderProperties);
    std::vector<int32_t> expected{ID("_ZTest"), ID("_Cull")};
    // Identifiers are numbers given out at run time, so the ascending order is worked out here and
    // not written down by name.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(state.GetReferencedProperties(), expected);
    EXPECT_FALSE(state.HasUndeclaredReference());
    // This list is shared and only added to: _Cull was there already and keeps its place, and
    // _ZTest goes on the end once.
    EXPECT_EQ(shaderProperties, (std::vector<int32_t>{ID("_Cull"), ID("_ZTest")}));

    state.stencil[Vesperine::kStencilBack].fail.property = ID("_Undeclared");
    // Collecting again does not double the list: the two earlier properties and the new one make
    // 3. The undeclared property is listed too.
    state.CollectStateProperties(defaults, shaderProperties);
    EXPECT_EQ(state.GetReferencedProperties().size(), 3u);
    EXPECT_TRUE(state.HasUndeclaredReference());
}

// Walks the full sequence: load-time objects under key 0, collecting, a key from the draw's
// values, objects for that key, then applying. The two entries hold different depth compares, 2
// and 7, so the device shows which of them was used.
TEST_F(ShaderStateTest, ApplyingSetsTheObjectsOfTheKeyInOrder)
{
    ShaderPassContext context(kMemShader);
    ShaderState state;
    state.zTest.property = ID("_ZTest");
    state.stencilRef.value = 3.0f;
    context.properties.SetFloat(FastPropertyName{ID("_ZTest")}, 2.0f, false);
    // Key 0 is the load-time entry. It is made while _ZTest is 2, the value looked for further
    // down when the key is unknown.
    state.EnsureStateObjects(0, &context.properties, &context.properties);
    ShaderPropertySheet defaults(kMemShader);
    defaults.SetFloat(FastPropertyName{ID("_ZTest")}, 4.0f, false);
    std::vector<int32_t> shaderProperties;
    // Puts _ZTest into shaderProperties. Without this step the list would be empty and the key
    // computed from it would be 0, the load-time entry itself.
    state.CollectStateProperties(defaults, shaderProperties);

    m_Draw.SetFloat(FastPropertyName{ID("_ZTest")}, 7.6f, false);
    const int32_t key = Vesperine::ComputeStateKey(shaderProperties, &m_Draw, &context.properties);
    state.EnsureStateObjects(key, &m_Draw, &context.properties);
    // The same key again adds nothing, so the count is 2: the load-time entry and this one.
    state.EnsureStateObjects(key, &m_Draw, &context.properties);
    EXPECT_EQ(state.GetStateObjectEntryCount(), 2u) << "a key's objects are made once";

    state.ApplyStateObjects(key, &m_Draw, context);
    // "stencil 3" carries the literal reference although no stencil block is set: the stencil
    // state is sent even when it is disabled.
    EXPECT_EQ(m_Device.calls, (std::vector<std::string>{"blend", "depth", "raster", "stencil 3"}));
    EXPECT_EQ(m_Device.depth->sourceState.depthFunc, 7);

    m_Device.calls.clear();
    // No objects were made for this key. The draw sheet still holds 7.6, so getting 2 also shows
    // that a state with only declared references isn't evaluated again while applying.
    state.ApplyStateObjects(key + 1, &m_Draw, context);
    EXPECT_EQ(m_Device.depth->sourceState.depthFunc, 2) << "an unknown key uses the load-time objects";

    m_Device.calls.clear();
    // The pass now leaves the stencil state object alone but still hands over the reference value,
    // through StoreStencilRef.
    context.setsStencilState = false;
    state.ApplyStateObjects(key, &m_Draw, context);
    EXPECT_EQ(m_Device.calls, (std::vector<std::string>{"blend", "depth", "raster", "reference 3"}));
}

// The caller's key covers declared properties only, so it can't reflect _NotDeclared. The state
// has to work out its own key from the current values at each apply and make the objects that are
// missing.
TEST_F(ShaderStateTest, AnUndeclaredReferenceRecomputesTheKeyAtEveryApply)
{
    ShaderPassContext context(kMemShader);
    ShaderState state;
    state.zTest.property = ID("_NotDeclared");
    // _NotDeclared is in no sheet yet, so the load-time entry is made with a compare of 0.
    state.EnsureStateObjects(0, &context.properties, &context.properties);
    ShaderPropertySheet defaults(kMemShader);
    std::vector<int32_t> shaderProperties;
    state.CollectStateProperties(defaults, shaderProperties);
    ASSERT_TRUE(state.HasUndeclaredReference());
    // The second 3 finds the entry made for the first one, so three applies add two entries, 3 in
    // all with the load-time one.
    for (const float value : {3.0f, 5.0f, 3.0f})
    {
        m_Draw.SetFloat(FastPropertyName{ID("_NotDeclared")}, value, false);
        // Passes key 0 every time. Trusting it would give the load-time compare of 0 and not the
        // value just set.
        state.ApplyStateObjects(0, &m_Draw, context);
        EXPECT_EQ(m_Device.depth->sourceState.depthFunc, int32_t(value));
    }
    EXPECT_EQ(state.GetStateObjectEntryCount(), 3u) << "load-time entry and one per value seen";

    ShaderState literal;
    literal.EnsureStateObjects(0, &context.properties, &context.properties);
    literal.ApplyStateObjects(0, &m_Draw, context);
    // No objects exist for 1234, and none are made: without references the values can't change, so
    // any key leads to entry 0.
    literal.ApplyStateObjects(1234, &m_Draw, context);
    EXPECT_EQ(literal.GetStateObjectEntryCount(), 1u) << "literal values only: always entry 0";
}

TEST_F(ShaderStateTest, TheStateKeyHashesTheValuesInListOrder)
{
    // An empty list gives 0, the key of the load-time entry, without hashing anything.
    EXPECT_EQ(Vesperine::ComputeStateKey({}, &m_Draw, &m_Global), 0);
    m_Draw.SetFloat(FastPropertyName{ID("_A")}, 1.5f, false);
    m_Global.SetFloat(FastPropertyName{ID("_B")}, -2.0f, false);
    // What each name resolves to, in list order: _A from the draw sheet, _B from the global sheet,
    // and 0 for _Missing, which still takes its place in the hashed bytes.
    const float values[] = {1.5f, -2.0f, 0.0f};
    const std::vector<int32_t> properties{ID("_A"), ID("_B"), ID("_Missing")};
    // The key is the hash of the raw floats, 12 bytes here, with a fixed seed. Reordering the list
    // or changing the seed gives other keys, so code that makes keys and code that looks them up
    // must share both.
    EXPECT_EQ(Vesperine::ComputeStateKey(properties, &m_Draw, &m_Global),
              int32_t(MurmurHash2(values, sizeof(values), 0x9747B28C)));
    // Past the values kept on the stack.
    std::vector<int32_t> many;
    std::vector<float> manyValues;
    // Forty floats are 160 bytes. Each has a different value, so a dropped or swapped one changes
    // the hash.
    for (int i = 0; i < 40; ++i)
    {
        const std::string name = "_Many" + std::to_string(i);
        many.push_back(ID(name.c_str()));
        m_Draw.SetFloat(FastPropertyName{many.back()}, float(i), false);
        manyValues.push_back(float(i));
    }
    EXPECT_EQ(Vesperine::ComputeStateKey(many, &m_Draw, &m_Global),
              int32_t(MurmurHash2(manyValues.data(), manyValues.size() * 4, 0x9747B28C)));
}

// Each capability is needed only if the blend values use it. Alpha factors or an alpha operation
// that differ from the colour ones need separate alpha blending, as 5, 10 against 1, 0 does. An
// advanced operation must be the same for colour and alpha: 25 with 0 is refused even with both
// capabilities present.
TEST_F(ShaderStateTest, BlendSupportFollowsTheDeviceCapabilities)
{
    struct Case
    {
        const char* what;
        float src, dst, srcAlpha, dstAlpha, op, opAlpha;
        // The capabilities the device reports, in the order the loop copies them to the caps. The
        // operations tested against them are 1 and 2 for sub, 3 and 4 for minMax, 7 for logic and
        // 25 for advanced.
        bool colorFactors, separateAlpha, sub, minMax, logic, advanced;
        bool supported;
    };
    const Case cases[] = {
        {"plain alpha blending", 5, 10, 5, 10, 0, 0, false, false, false, false, false, false, true},
        {"separate alpha factors need separate alpha blend", 5, 10, 1, 0, 0, 0, false, false, false, false,
         false, false, false},
        {"separate alpha factors with it", 5, 10, 1, 0, 0, 0, false, true, false, false, false, false, true},
        {"source colour factor", 3, 0, 3, 0, 0, 0, false, false, false, false, false, false, false},
        {"destination colour factor", 1, 2, 1, 2, 0, 0, true, false, false, false, false, false, true},
        {"subtract", 1, 1, 1, 1, 1, 1, false, false, false, false, false, false, false},
        {"reverse subtract", 1, 1, 1, 1, 2, 2, false, false, true, false, false, false, true},
        {"max", 1, 1, 1, 1, 4, 4, false, false, false, true, false, false, true},
        {"a logic operation", 1, 1, 1, 1, 7, 7, false, false, false, false, false, false, false},
        {"advanced with its capability", 1, 1, 1, 1, 25, 25, false, false, false, false, false, true, true},
        {"advanced colour, other alpha", 1, 1, 1, 1, 25, 0, false, true, false, false, false, true, false},
        {"alpha operation is tested too", 1, 1, 1, 1, 0, 3, false, true, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShaderState state;
        state.srcBlend.value = c.src;
        state.dstBlend.value = c.dst;
        state.srcBlendAlpha.value = c.srcAlpha;
        state.dstBlendAlpha.value = c.dstAlpha;
        state.blendOp.value = c.op;
        state.blendOpAlpha.value = c.opAlpha;
        // Comes after the literals are set, because objects made for a key are kept: values
        // changed later would not reach the entry for key 0.
        state.EnsureStateObjects(0, &m_Global, &m_Global);
        GraphicsCaps caps;
        caps.hasBlendColorFactors = c.colorFactors;
        caps.hasSeparateAlphaBlend = c.separateAlpha;
        caps.hasBlendSub = c.sub;
        caps.hasBlendMinMax = c.minMax;
        caps.hasBlendLogicOps = c.logic;
        caps.hasBlendAdvanced = c.advanced;
        EXPECT_EQ(state.IsStateSupported(caps), c.supported);
    }
}

class ShaderStateProgramTest : public ShaderStateTest
{
protected:
    // The keyword set holds just the one keyword, so a request with the same set picks out exactly
    // this variant.
    static Vesperine::SubProgram* Variant(int32_t keyword)
    {
        auto* subProgram = OrvelNew<Vesperine::SubProgram>(kMemShader, 4, std::string("code"), nullptr);
        ShaderKeywordSet set;
        set.Enable(keyword);
        subProgram->SetKeywords(set);
        return subProgram;
    }
};

// First checks who holds the references, then lets variants fail on a device that can't make them
// and strips those.
TEST_F(ShaderStateProgramTest, ProgramsAreHeldAndUnusableVariantsStripped)
{
    // The count is 1 after this, the test's own reference, and adding the program to a state makes
    // it 2.
    Vesperine::Program* usable = Vesperine::Program::Create(2, 0);
    usable->AddSubProgram(Variant(1));
    usable->AddSubProgram(Variant(2));
    Vesperine::Program* empty = Vesperine::Program::Create(0, 1);
    {
        // Lives in an inner scope so that its destruction can be seen in the count: 2 falls back
        // to 1 while the test still holds the program.
        ShaderState state;
        state.AddProgram(0, usable);
        EXPECT_EQ(state.GetProgram(0), usable);
        EXPECT_EQ(usable->GetRefCount(), 2) << "the slot holds a reference";
        state.AddProgram(1, empty);
        // A program without variants is not put in its slot, but the state remembers that it was
        // given one.
        EXPECT_EQ(state.GetProgram(1), nullptr);
        EXPECT_TRUE(state.HasUnusableProgram());
        EXPECT_FALSE(state.IsStateSupported(GraphicsCaps()));
    }
    EXPECT_EQ(usable->GetRefCount(), 1) << "the state gives its reference back";

    // A device of a real renderer that makes no programs: variants fail on first use.
    RecordingGfxDevice::Options gles;
    gles.renderer = kGfxRendererOpenGLES3x;
    RecordingGfxDevice glesDevice(gles);
    SetGfxDevice(&glesDevice);
    // Declared after glesDevice, so it is destroyed while that device still exists.
    ShaderState state;
    state.AddProgram(0, usable);
    ShaderKeywordSet requested, matched;
    requested.Enable(1);
    int32_t status = 0;
    // Variants are made on first use, so this request is what triggers the failure. Only the
    // variant for keyword 1 is marked unusable.
    usable->GetMatchingSubProgram(requested, matched, status);
    ASSERT_EQ(status, Vesperine::kVariantUnusable);
    // Removes just the variant that failed. The one for keyword 2 hasn't been tried yet, so it
    // stays and the program still counts as usable.
    state.StripUnusableVariants();
    EXPECT_EQ(usable->GetSubProgramCount(), 1u);
    EXPECT_FALSE(state.HasUnusableProgram());
    // Starts again from an empty set. Enabling 2 on top of 1 would ask for both keywords.
    requested = ShaderKeywordSet();
    requested.Enable(2);
    usable->GetMatchingSubProgram(requested, matched, status);
    state.StripUnusableVariants();
    EXPECT_EQ(usable->GetSubProgramCount(), 0u);
    EXPECT_TRUE(state.HasUnusableProgram()) << "a program left without variants";
    usable->Release();
    empty->Release();
}

TEST_F(ShaderStateProgramTest, ThePassValuesHashFollowsPassKeywordsAndTheValuesTheVariantReads)
{
    Vesperine::Program* program = Vesperine::Program::Create(1, 0);
    Vesperine::SubProgram* variant = Variant(1);
    // Declares that the variant reads _Tint, which is why a change of that property has to change
    // the hash further down.
    variant->GetParams().AddVectorParam(0, 0, 4, "_Tint", -1, nullptr);
    program->AddSubProgram(variant);
    ShaderState state;
    state.AddProgram(0, program);
    // The state holds its own reference, so the program stays alive after the test gives up its
    // one.
    program->Release();
    ShaderKeywordSet keywords;
    keywords.Enable(1);
    // Both are 0 on purpose. Only their addresses differ, and the address is what identifies the
    // pass in the hash.
    const int passA = 0, passB = 0;
    m_Draw.SetVector(FastPropertyName{ID("_Tint")}, {1, 0, 0, 1}, false);
    const int32_t first = state.ComputePassValuesHash(&passA, keywords, &m_Draw, &m_Global);
    EXPECT_EQ(state.ComputePassValuesHash(&passA, keywords, &m_Draw, &m_Global), first);
    EXPECT_NE(state.ComputePassValuesHash(&passB, keywords, &m_Draw, &m_Global), first);
    // The program has a single variant, so this shows that the requested keywords themselves enter
    // the hash.
    EXPECT_NE(state.ComputePassValuesHash(&passA, ShaderKeywordSet(), &m_Draw, &m_Global), first);
    m_Draw.SetVector(FastPropertyName{ID("_Tint")}, {0, 1, 0, 1}, false);
    EXPECT_NE(state.ComputePassValuesHash(&passA, keywords, &m_Draw, &m_Global), first);
}
} // namespace
