/*
 * Checks the vertex layout used for billboards and the shader values derived from a view matrix
 * and a camera position. SetBillboardParams switches a keyword, writes the tangent, normal and
 * camera vectors and returns the yaw angle. BillboardParamsScope puts the previous keyword and
 * vectors back when it ends, provided its own Set was called. The fixture holds a separate keyword
 * set and value store for each test, and the tests read results from these.
 */
#include "Runtime/Camera/BillboardParams.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
void ExpectVector(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
    EXPECT_NEAR(actual.w, expected.w, 1e-6f);
}

// A view whose third row is the given direction; the other rows stay identity.
Matrix4x4f ViewAlong(float x, float y, float z)
{
    Matrix4x4f view;
    view.Get(2, 0) = x;
    view.Get(2, 1) = y;
    view.Get(2, 2) = z;
    return view;
}

struct BillboardParamsTest : testing::Test
{
    std::unique_ptr<BuiltinShaderParamValues> builtins = std::make_unique<BuiltinShaderParamValues>();
    ShaderKeywordSet keywords;
    int32_t keyword = GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");
};
// The offsets follow from 4-byte floats: three for position end at 12, two for the first texture
// set end at 20, and four for the second end at 36, the stride.
TEST(BillboardVertexLayoutTest, PositionAndTwoTextureSetsInStreamZeroOf36Bytes)
{
    const BillboardVertexLayout& layout = GetBillboardVertexLayout();
    EXPECT_EQ(layout.stride, 36u);
    const struct
    {
        int32_t channel;
        uint8_t offset, dimension;
    } expected[] = {{kVertexChannelPosition, 0, 3},
                    {kVertexChannelTexCoord0, 12, 2},
                    {kVertexChannelTexCoord0 + 1, 20, 4}};
    // Collects one bit per expected channel. The mask then serves twice: channels outside it must
    // have dimension 0, and the vertex format must report exactly these channels.
    uint32_t present = 0;
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.channel);
        const ChannelInfo& channel = layout.channels[e.channel];
        EXPECT_EQ(channel.stream, 0);
        EXPECT_EQ(channel.offset, e.offset);
        EXPECT_EQ(channel.format, kChannelFormatFloat32);
        EXPECT_EQ(channel.dimension, e.dimension);
        present |= 1u << e.channel;
    }
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
    {
        EXPECT_TRUE((present & (1u << c)) != 0 || layout.channels[c].dimension == 0) << "channel " << c;
    }
    MeshVertexFormat* format = GetBillboardVertexFormat();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->GetChannelMask(), present);
    EXPECT_EQ(GetBillboardVertexFormat(), format) << "one format for the layout";
}
} // namespace

TEST_F(BillboardParamsTest, ViewsGiveTangentNormalAndYaw)
{
    const float pi = 3.14159265f;
    struct Case
    {
        Matrix4x4f view;
        Vector4f tangent, normal;
        float angle;
    };
    // The expected values fit together: the normal is the view's third row, the tangent is
    // (-normal.z, 0, normal.x), and the angle is that of the normal from x towards z. For
    // direction (0, 0, -1) this angle would be -pi/2, which is wrapped to 3 * pi / 2 to stay from
    // 0 up to, but not including, 2 * pi.
    for (const Case& c : {
             Case{Matrix4x4f(), {-1, 0, 0, 0}, {0, 0, 1, 0}, pi / 2},
             Case{ViewAlong(0, 0, -1), {1, 0, 0, 0}, {0, 0, -1, 0}, 3 * pi / 2},
             Case{ViewAlong(1, 0, 0), {0, 0, 1, 0}, {1, 0, 0, 0}, 0},
             Case{ViewAlong(-1, 0, 0), {0, 0, -1, 0}, {-1, 0, 0, 0}, pi},
             // Straight down: the first row as it is.
             Case{ViewAlong(0, -1, 0), {1, 0, 0, 0}, {0, 0, -1, 0}, 3 * pi / 2},
         })
    {
        const float angle = SetBillboardParams(keywords, *builtins, true, c.view, Vector3f(1, 2, 3));
        EXPECT_NEAR(angle, c.angle, 1e-5f);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 2 * pi);
        ExpectVector(builtins->GetVector(kBillboardTangentVector), c.tangent);
        ExpectVector(builtins->GetVector(kBillboardNormalVector), c.normal);
        // The camera position fills x, y and z, and w carries the same angle that the call
        // returned.
        ExpectVector(builtins->GetVector(kBillboardCameraParamsVector), {1, 2, 3, c.angle});
    }
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    SetBillboardParams(keywords, *builtins, false, Matrix4x4f(), Vector3f());
    EXPECT_FALSE(keywords.IsEnabled(keyword));
}

TEST_F(BillboardParamsTest, ScopeRestoresOnlyWhatItChanged)
{
    // False turns the keyword off, but the vectors are written all the same. This gives the scope
    // known values to restore: the identity view's tangent and an angle of pi / 2.
    SetBillboardParams(keywords, *builtins, false, Matrix4x4f(), Vector3f(5, 6, 7));
    {
        BillboardParamsScope scope(keywords, *builtins);
        scope.Set(true, ViewAlong(1, 0, 0), Vector3f(9, 9, 9));
        EXPECT_TRUE(keywords.IsEnabled(keyword));
    }
    // The inner braces have ended the scope, so the keyword, the tangent and the camera vector
    // must all be back to what they were before Set.
    EXPECT_FALSE(keywords.IsEnabled(keyword));
    ExpectVector(builtins->GetVector(kBillboardTangentVector), {-1, 0, 0, 0});
    ExpectVector(builtins->GetVector(kBillboardCameraParamsVector), {5, 6, 7, 3.14159265f / 2});

    {
        BillboardParamsScope scope(keywords, *builtins);
        // Written outside the scope's Set: an unused scope must leave it.
        SetBillboardParams(keywords, *builtins, true, ViewAlong(1, 0, 0), Vector3f());
    }
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    // This is the tangent for direction (1, 0, 0), written while the scope was open. Seeing it
    // here shows that the scope didn't put back the older (-1, 0, 0).
    ExpectVector(builtins->GetVector(kBillboardTangentVector), {0, 0, 1, 0});
}
