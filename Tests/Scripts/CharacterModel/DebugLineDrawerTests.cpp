/*
 * Checks what the debug rectangle drawer sends to the graphics device. A spy device replaces the
 * current one during a test, copies the immediate-mode calls into batches and passes them on to
 * the recording device it derives from. The fixture also sets the drawer's static material aside,
 * so a draw has to make one from the fixture's shaders. Teardown destroys that material and
 * restores the saved one before it gives the device back and frees the spy.
 */
#include "Tests/Scripts/CharacterModel/DrawingFixture.h"

#include "Runtime/Graphics/Device/MatrixStack.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Scripts/CharacterModel/Character/DebugLineDrawer.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Puppet::DebugLineDrawer;

// A recording device that keeps the immediate batches: primitive, colours,
// vertices and the world matrix's translation when each ends.
class LineSpy : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;
    struct Batch
    {
        int32_t primitive;
        std::vector<ColorRGBAf> colours;
        std::vector<Vector3f> vertices;
        Vector3f worldTranslation;
    };
    // Opens the batch that the colour, vertex and end calls reach through back(), so it has to
    // come before them; on an empty list back() is undefined.
    void ImmediateBegin(int32_t primitiveType, const ChannelAssigns* channels) override
    {
        batches.push_back({primitiveType, {}, {}, {}});
        RecordingGfxDevice::ImmediateBegin(primitiveType, channels);
    }
    void ImmediateColor(float r, float g, float b, float a) override
    {
        batches.back().colours.push_back(ColorRGBAf(r, g, b, a));
        RecordingGfxDevice::ImmediateColor(r, g, b, a);
    }
    void ImmediateVertex(float x, float y, float z) override
    {
        batches.back().vertices.push_back(Vector3f(x, y, z));
        RecordingGfxDevice::ImmediateVertex(x, y, z);
    }
    void ImmediateEnd() override
    {
        // Read while the drawer's matrix is still in force. After DrawRect the world matrix is the
        // identity position again, so a later read would give (0, 0, 0) instead of (5, 6, 7).
        batches.back().worldTranslation = GetWorldMatrix().GetPosition();
        RecordingGfxDevice::ImmediateEnd();
    }
    std::vector<Batch> batches;
};

// The drawing fixture's shaders, with a line spy as the device for the test.
class HitAreaLines : public DrawingFixture
{
protected:
    void SetUp() override
    {
        DrawingFixture::SetUp();
        m_Previous = PeekGfxDevice();
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        spy = OrvelNew<LineSpy>(kMemGfxDevice, options);
        SetGfxDevice(spy);
        // The test expects a world stack of depth 0 and a zero translation after drawing, so
        // neither may carry over from an earlier test.
        ResetMatrixStacks();
        m_SavedMaterial = DebugLineDrawer::lineMaterial;
        // With no material set, the first DrawRect has to make its own, which the test then
        // inspects.
        DebugLineDrawer::lineMaterial = nullptr;
    }
    // The material made here goes with the fixture's shaders.
    void TearDown() override
    {
        // Null when the test drew nothing.
        if (DebugLineDrawer::lineMaterial)
            OrvelEngine::Object::DestroyImmediate(
                calvex::Ref<OrvelEngine::Object>(DebugLineDrawer::lineMaterial.Get()));
        DebugLineDrawer::lineMaterial = m_SavedMaterial;
        // The old device becomes current again before the spy is deleted, so the current device is
        // never a freed object.
        SetGfxDevice(m_Previous);
        OrvelDelete(spy, kMemGfxDevice);
        ResetMatrixStacks();
        DrawingFixture::TearDown();
    }

    LineSpy* spy = nullptr;

private:
    GfxDevice* m_Previous = nullptr;
    calvex::Ref<OrvelEngine::Material> m_SavedMaterial;
};

// Each rectangle is one line batch of its four edges as eight vertices, in
// half-transparent red, under the given matrix, which is taken back after.
TEST_F(HitAreaLines, ARectangleIsOneLineBatchOfEightVerticesUnderTheMatrix)
{
    const OrvelEngine::Matrix4x4 matrix =
        OrvelEngine::Matrix4x4::FromTRS(OrvelEngine::Vector3{5.0f, 6.0f, 7.0f},
                                        OrvelEngine::Quaternion::Identity(), OrvelEngine::Vector3{1, 1, 1});
    // The arguments run x, x, y, y: the rectangle spans 10 to 30 across and 20 to 50 along y.
    DebugLineDrawer::DrawRect(matrix, 10.0f, 30.0f, 20.0f, 50.0f);
    DebugLineDrawer::DrawRect(matrix, 0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(spy->batches.size(), 2u);
    const LineSpy::Batch& first = spy->batches[0];
    EXPECT_EQ(first.primitive, kTopologyLines);
    ASSERT_EQ(first.colours.size(), 1u);
    EXPECT_EQ(first.colours[0], ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f));
    const Vector3f corners[4] = {{10, 20, 0}, {30, 20, 0}, {30, 50, 0}, {10, 50, 0}};
    // Pairs of indices into the corners. A line list shares no vertices between lines, so each
    // corner is sent twice and the last pair, 3 to 0, closes the outline.
    const int edges[8] = {0, 1, 1, 2, 2, 3, 3, 0};
    ASSERT_EQ(first.vertices.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(first.vertices[size_t(i)], corners[edges[i]]) << i;
    EXPECT_EQ(first.worldTranslation, Vector3f(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(spy->GetWorldMatrix().GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    // Two rectangles were drawn, so a push without its pop would leave the depth above 0.
    EXPECT_EQ(GetMatrixStack(MatrixStackKind::kWorld).GetDepth(), 0);
    EXPECT_EQ(DebugLineDrawer::lineMaterial->get_hideFlags(), OrvelEngine::HideFlags::HideAndDontSave);
    EXPECT_EQ(DebugLineDrawer::lineMaterial->get_shader()->get_name()->ToUtf8(), Puppet::kLineShaderName);
}
} // namespace
