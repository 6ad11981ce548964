/*
 * Drives the scripts' immediate-mode GL calls against a recording graphics device, so no real one
 * is needed. One fixture checks that a push and its pop save and restore the view, world and
 * projection matrices together. The other installs a spy device that notes batches and clears
 * before passing them on, and the tests compare the exact arguments that arrive. The current
 * device, the matrix stacks and the set-pass record are global, so the fixtures set up what they
 * use and reset it afterwards.
 */
#include "Tests/Runtime/Graphics/Device/RecordingDeviceFactory.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/MatrixStack.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Shaders/SetPassRecord.h"
#include "Scripts/EngineAPI/Rendering/GL.h"
#include "Scripts/EngineAPI/Rendering/Graphics.h"
#include "Tests/Scripts/EngineAPI/ReflectedMethodCall.h"

#include <cstring>
#include <vector>

namespace
{
// Fills the matrix with sixteen consecutive values, so a misplaced element shows up. Small whole
// numbers are exact in a float, which is what allows the bytewise comparison in MatricesAre.
Matrix4x4f Numbered(float base)
{
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m_Data[i] = base + float(i);
    return matrix;
}

// Scripts' GL calls on a current recording device.
class GLBindings : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        SetGfxDevice(CreateTestRecordingDevice(kGfxRendererNone, 0, nullptr));
        // The stacks are separate from the device, so a new device alone would not empty them.
        ResetMatrixStacks();
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        ResetMatrixStacks();
        ScriptFixture::TearDown();
    }
    // The offsets keep the three matrices apart: base 0 gives view 0 to 15, world 100 to 115 and
    // projection 200 to 215. A matrix restored from the wrong stack therefore cannot match.
    static void SetMatrices(float base)
    {
        GetGfxDevice().SetViewMatrix(Numbered(base));
        GetGfxDevice().SetWorldMatrix(Numbered(base + 100));
        GetGfxDevice().SetProjectionMatrix(Numbered(base + 200));
    }
    static bool MatricesAre(float base)
    {
        const GfxDevice& device = GetGfxDevice();
        const auto same = [](const Matrix4x4f& a, const Matrix4x4f& b)
        { return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0; };
        return same(device.GetViewMatrix(), Numbered(base)) &&
               same(device.GetWorldMatrix(), Numbered(base + 100)) &&
               same(device.GetProjectionMatrix(), Numbered(base + 200));
    }
};

TEST_F(GLBindings, PopRestoresTheMatricesOfTheMatchingPushUpToFifteenDeep)
{
    // Depth 0 to 15: each push saves the matrices set before it.
    for (int depth = 0; depth < 15; ++depth)
    {
        SetMatrices(float(depth));
        OrvelEngine::GL::PushMatrix();
        EXPECT_EQ(GetMatrixStack(MatrixStackKind::kView).GetDepth(), depth + 1);
    }
    // These matrices are never saved, because the push that follows is refused. The first pop
    // therefore brings back base 14 and not 15.
    SetMatrices(15);
    OrvelEngine::GL::PushMatrix(); // the 16th: refused, nothing saved
    EXPECT_EQ(GetMatrixStack(MatrixStackKind::kWorld).GetDepth(), 15);
    // Fifteen saved entries come back newest first, from base 14 down to base 0, which leaves the
    // stacks empty.
    for (int depth = 14; depth >= 0; --depth)
    {
        OrvelEngine::GL::PopMatrix();
        EXPECT_TRUE(MatricesAre(float(depth))) << depth;
    }
    EXPECT_EQ(GetMatrixStack(MatrixStackKind::kProjection).GetDepth(), 0);
}
} // namespace

namespace
{
// A recording device that keeps the primitive of every immediate batch opened on it.
class PrimitiveSpy : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;
    void ImmediateBegin(int32_t primitiveType, const ChannelAssigns* channels) override
    {
        primitives.push_back(primitiveType);
        channelsOfBatches.push_back(channels);
        RecordingGfxDevice::ImmediateBegin(primitiveType, channels);
    }
    void Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil) override
    {
        // Green is the one colour channel kept, enough to tell that the tests' green clear colour
        // arrived.
        clears.push_back({clearFlags, color.g, depth, stencil});
        RecordingGfxDevice::Clear(clearFlags, color, depth, stencil);
    }
    struct ClearCall
    {
        int32_t flags;
        float green;
        float depth;
        int32_t stencil;
        // Lets whole lists of calls be compared. Floats must match exactly, which holds for values
        // such as 0.25 and 1.
        bool operator==(const ClearCall&) const = default;
    };
    std::vector<int32_t> primitives;
    // Kept as pointers to check identity. Null marks a batch opened without a set pass, which uses
    // the device's own channels.
    std::vector<const ChannelAssigns*> channelsOfBatches;
    std::vector<ClearCall> clears;
};

class GLImmediate : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        RecordingGfxDevice::Options options;
        options.width = 64;
        options.height = 32;
        // The spy becomes the current device and goes away with DestroyGfxDevice, so the pointer
        // is good only until TearDown.
        spy = OrvelNew<PrimitiveSpy>(kMemGfxDevice, options);
        SetGfxDevice(spy);
        ResetMatrixStacks();
        SetSetPassRecord({1, &m_Channels});
    }
    void TearDown() override
    {
        // The record points at m_Channels, a member of this fixture, so it is cleared before the
        // fixture goes.
        SetSetPassRecord({});
        DestroyGfxDevice();
        ResetMatrixStacks();
        ScriptFixture::TearDown();
    }
    size_t Logged(const char* text) const { return LogsContaining(text).size(); }

    PrimitiveSpy* spy = nullptr;
    ChannelAssigns m_Channels;
};

TEST_F(GLImmediate, BeginTakesTheFourModesAndRaisesForEveryOther)
{
    for (int32_t mode : {2, 3, 6, 0, 8})
    {
        SCOPED_TRACE(mode);
        EXPECT_NE(Raised([&] { OrvelEngine::GL::Begin(mode); }).find("Invalid mode for GL.Begin"),
                  std::string::npos);
    }
    EXPECT_TRUE(spy->primitives.empty()) << "the device is not touched";
    for (int32_t mode : {OrvelEngine::GL::LINES, OrvelEngine::GL::TRIANGLES, OrvelEngine::GL::TRIANGLE_STRIP,
                         OrvelEngine::GL::QUADS})
    {
        OrvelEngine::GL::Begin(mode);
        OrvelEngine::GL::Vertex(OrvelEngine::Vector3{0, 0, 0});
        OrvelEngine::GL::End();
    }
    // Script modes are translated to the device's own numbers: LINES becomes 3, TRIANGLES 0,
    // TRIANGLE_STRIP 1 and QUADS 2.
    EXPECT_EQ(spy->primitives, (std::vector<int32_t>{3, 0, 1, 2}));
}

TEST_F(GLImmediate, MultMatrixReplacesTheWorldMatrix)
{
    OrvelEngine::Matrix4x4 matrix{};
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = float(i + 2);
    OrvelEngine::GL::MultMatrix(matrix);
    // The second call tells replacing from multiplying. Multiplied, element 0 would be 2*2 + 6*3 +
    // 10*4 + 14*5 = 132; replaced, it stays 2.
    OrvelEngine::GL::MultMatrix(matrix);
    EXPECT_EQ(std::memcmp(GetGfxDevice().GetWorldMatrix().m_Data, matrix.m, sizeof(matrix.m)), 0);
}

TEST_F(GLImmediate, EachStackReportsAFullPushAndAnEmptyPop)
{
    for (int i = 0; i < 16; ++i)
        OrvelEngine::GL::PushMatrix();
    // Fifteen pushes fit. The sixteenth is refused by the view, world and projection stacks, and
    // each logs its own message, hence three.
    EXPECT_EQ(Logged("Matrix stack full depth reached"), 3u);
    for (int i = 0; i < 16; ++i)
        OrvelEngine::GL::PopMatrix();
    // Fifteen pops empty the stacks, and the sixteenth is again reported once by each of the
    // three.
    EXPECT_EQ(Logged("Matrix stack empty"), 3u);
}
TEST_F(GLImmediate, BeginUsesTheSetPassChannelsAndWithoutAPassTheDevicesOwn)
{
    OrvelEngine::GL::Begin(OrvelEngine::GL::LINES);
    OrvelEngine::GL::End();
    // From here on there is no pass, so the next batch must carry null in place of &m_Channels.
    SetSetPassRecord({});
    OrvelEngine::GL::Begin(OrvelEngine::GL::LINES);
    OrvelEngine::GL::Vertex3(0, 0, 0);
    OrvelEngine::GL::Vertex3(1, 1, 0);
    OrvelEngine::GL::End();
    EXPECT_EQ(spy->channelsOfBatches, (std::vector<const ChannelAssigns*>{&m_Channels, nullptr}));
    EXPECT_EQ(Logged("DrawMesh requires material.SetPass before!"), 0u) << "only DrawMeshNow needs a pass";
}

TEST_F(GLImmediate, ClearTakesColourAloneOrDepthWithStencil)
{
    GetGfxDevice().SetViewport(GfxRect{0, 0, 64, 32});
    const OrvelEngine::Color green{0.0f, 1.0f, 0.0f, 1.0f};
    OrvelEngine::GL::Clear(false, true, green);
    OrvelEngine::GL::Clear(true, true, green);
    OrvelEngine::GL::Clear(true, false, green, 0.25f);
    using Call = PrimitiveSpy::ClearCall;
    // Flag 1 is colour and 6 is depth together with stencil, so clearing both gives 7. Depth is 1
    // when the caller leaves it out, and stencil is 0 in all three calls.
    EXPECT_EQ(spy->clears,
              (std::vector<Call>{Call{1, 1.0f, 1.0f, 0}, Call{7, 1.0f, 1.0f, 0}, Call{6, 1.0f, 0.25f, 0}}));
}
// The bare wrappers the members call through are reflected beside them and reach the same bodies.
TEST_F(GLImmediate, TheBareWrappersReachTheDeviceAsTheirMembers)
{
    const calvex::ClassInfo* gl = calvex::ClassOf<OrvelEngine::GL>();
    OrvelEngine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    OrvelEngine::Vector3 corner{1.0f, 2.0f, 3.0f};
    OrvelEngine::GL::Begin(OrvelEngine::GL::LINES);
    // Value types are passed by address, so the arguments are named locals that live through the
    // call.
    CallReflected(gl, "INTERNAL_CALL_Color", nullptr, {&red});
    CallReflected(gl, "INTERNAL_CALL_Vertex", nullptr, {&corner});
    OrvelEngine::GL::End();
    EXPECT_EQ(spy->primitives, std::vector<int32_t>{3});

    OrvelEngine::Matrix4x4 matrix{};
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = float(i + 5);
    CallReflected(gl, "INTERNAL_CALL_MultMatrix", nullptr, {&matrix});
    EXPECT_EQ(std::memcmp(GetGfxDevice().GetWorldMatrix().m_Data, matrix.m, sizeof(matrix.m)), 0);

    GetGfxDevice().SetViewport(GfxRect{0, 0, 64, 32});
    bool depth = true, colour = false;
    float depthValue = 0.5f;
    CallReflected(gl, "INTERNAL_CALL_Internal_Clear", nullptr, {&depth, &colour, &red, &depthValue});
    // Stops here if the count is wrong, because the next lines read the first entry.
    ASSERT_EQ(spy->clears.size(), 1u);
    EXPECT_EQ(spy->clears[0].flags, 6);
    EXPECT_EQ(spy->clears[0].depth, 0.5f);

    // Without a set pass the bare DrawMeshNow says so, as the member does.
    SetSetPassRecord({});
    OrvelEngine::Matrix4x4 identity = OrvelEngine::Matrix4x4::Identity();
    int32_t subMesh = -1;
    // The null first argument is the mesh. The missing pass is noticed before the mesh is looked
    // at, so the call logs and does not raise.
    CallReflected(calvex::ClassOf<OrvelEngine::Graphics>(), "INTERNAL_CALL_Internal_DrawMeshNow2", nullptr,
                  {nullptr, &identity, &subMesh});
    EXPECT_EQ(Logged("DrawMesh requires material.SetPass before!"), 1u);
}
} // namespace
