/*
 * Checks that script matrix pushes and pops save and restore the view, world and projection
 * matrices together. The current device and the matrix stacks are global, so the fixture sets up a
 * recording device and resets the stacks around each test. Matrices are filled from a base number,
 * which later identifies the set that a pop brought back.
 */
#include "Tests/Runtime/Graphics/Device/RecordingDeviceFactory.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Graphics/Device/MatrixStack.h"
#include "Scripts/EngineAPI/GL.h"

#include <cstring>

namespace
{
// The elements are base, base + 1 and so on up to base + 15. With offsets of 100 between the
// kinds, view, world and projection never share a value here, so a mix-up shows.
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
        ResetMatrixStacks();
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        ResetMatrixStacks();
        ScriptFixture::TearDown();
    }
    static void SetMatrices(float base)
    {
        GetGfxDevice().SetViewMatrix(Numbered(base));
        GetGfxDevice().SetWorldMatrix(Numbered(base + 100));
        GetGfxDevice().SetProjectionMatrix(Numbered(base + 200));
    }
    static bool MatricesAre(float base)
    {
        const GfxDevice& device = GetGfxDevice();
        // Comparing bytes is exact enough: these small whole numbers have one float representation
        // each.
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
    SetMatrices(15);
    OrvelEngine::GL::PushMatrix(); // the 16th: refused, nothing saved
    EXPECT_EQ(GetMatrixStack(MatrixStackKind::kWorld).GetDepth(), 15);
    for (int depth = 14; depth >= 0; --depth)
    {
        // The refused push saved nothing, so the first pop brings back set 14, not 15.
        OrvelEngine::GL::PopMatrix();
        EXPECT_TRUE(MatricesAre(float(depth))) << depth;
    }
    EXPECT_EQ(GetMatrixStack(MatrixStackKind::kProjection).GetDepth(), 0);
}
} // namespace
