/*
 * Turns a camera's view matrix into the upright frame that billboard shaders use, and describes
 * the vertices of their quads. SetBillboardParams writes the keyword and the three built-in
 * vectors directly, so the values stay until the next call. BillboardParamsScope wraps it for a
 * temporary view by copying the old state at construction and writing it back at destruction. The
 * vertex layout is computed once and kept, while the format made from it is fetched anew on each
 * call.
 */
#include "Runtime/Camera/BillboardParams.h"

#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831855f;
// Compared with a squared length, so the fallback starts when the horizontal part of a unit view
// axis is 0.001 or less, about 0.06 degrees from vertical.
constexpr float kDegenerateTangent = 1e-6f;

// The names billboard materials use, numbered in this order.
struct BillboardPropertyNames
{
    BillboardPropertyNames()
    {
        static const char* const kNames[] = {
            "orvel_BillboardTangent",
            "orvel_BillboardNormal",
            "orvel_BillboardCameraParams",
            "orvel_BillboardInfo",
            "orvel_BillboardSize",
            "orvel_BillboardImageTexCoords0",
            "orvel_BillboardImageTexCoords1",
            "orvel_BillboardImageTexCoords2",
            "orvel_BillboardImageTexCoords3",
            "orvel_BillboardImageTexCoords4",
            "orvel_BillboardImageTexCoords5",
            "orvel_BillboardImageTexCoords6",
            "orvel_BillboardImageTexCoords7",
            "orvel_BillboardImageTexCoords8",
            "orvel_BillboardImageTexCoords9",
            "orvel_BillboardImageTexCoords10",
            "orvel_BillboardImageTexCoords11",
            "orvel_BillboardImageTexCoords12",
            "orvel_BillboardImageTexCoords13",
            "orvel_BillboardImageTexCoords14",
            "orvel_BillboardImageTexCoords15",
        };
        for (size_t i = 0; i < std::size(kNames); ++i)
            names[i].Init(kNames[i]);
    }
    // Has to match the length of kNames, 5 single names plus 16 image coordinates, because the
    // constructor's loop runs over kNames without checking this array.
    FastPropertyName names[21];
};
// Names and keyword are registered at the first use, after the shader
// module has started numbering. The keyword is looked up each time: the
// keyword table may be cleared and numbered again while the process lives.
int32_t FaceCameraPositionKeyword()
{
    // A function-local static, so the names are registered once, on the first call.
    static const BillboardPropertyNames names;
    return GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");
}

// A zero vector comes back unchanged instead of being divided by zero.
Vector3f Normalized(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Vector3f(v.x / length, v.y / length, v.z / length) : v;
}
} // namespace

float SetBillboardParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins,
                         bool faceCameraPosition, const Matrix4x4f& view, const Vector3f& cameraPosition)
{
    if (faceCameraPosition)
        keywords.Enable(FaceCameraPositionKeyword());
    else
        keywords.Disable(FaceCameraPositionKeyword());

    // The view matrix's third row is the camera's backward axis. Dropping its y and turning it a
    // quarter gives a horizontal tangent. For an unrotated camera the row is (0, 0, -1), so the
    // tangent is (1, 0, 0), the normal (0, 0, -1) points back at the camera, and the angle is
    // -π/2, raised to 3π/2.
    Vector3f tangent(-view.Get(2, 2), 0.0f, view.Get(2, 0));
    if (tangent.x * tangent.x + tangent.z * tangent.z <= kDegenerateTangent)
        tangent = Vector3f(view.Get(0, 0), view.Get(0, 1), view.Get(0, 2));
    else
        tangent = Normalized(tangent);
    // The normal is a quarter turn from the tangent about the vertical axis. It uses only x and z,
    // so it stays horizontal even if the fallback tangent has a y part.
    const Vector3f normal = Normalized(Vector3f(tangent.z, 0.0f, -tangent.x));
    float angle = std::atan2(-tangent.x, tangent.z);
    if (angle < 0.0f)
        angle += kTwoPi;

    builtins.SetVector(kBillboardTangentVector, Vector4f{tangent.x, tangent.y, tangent.z, 0.0f});
    builtins.SetVector(kBillboardNormalVector, Vector4f{normal.x, normal.y, normal.z, 0.0f});
    // The yaw travels in the fourth component, next to the camera position.
    builtins.SetVector(kBillboardCameraParamsVector,
                       Vector4f{cameraPosition.x, cameraPosition.y, cameraPosition.z, angle});
    return angle;
}

// Takes its copies before any Set can run. Both arguments are held by reference and must outlive
// the scope.
BillboardParamsScope::BillboardParamsScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins)
    : m_Keywords(keywords), m_Builtins(builtins), m_Tangent(builtins.GetVector(kBillboardTangentVector)),
      m_Normal(builtins.GetVector(kBillboardNormalVector)),
      m_CameraParams(builtins.GetVector(kBillboardCameraParamsVector)),
      m_KeywordWasEnabled(keywords.IsEnabled(FaceCameraPositionKeyword()))
{
}

BillboardParamsScope::~BillboardParamsScope()
{
    // Without a Set the destructor leaves the state alone, so changes made by others meanwhile are
    // kept.
    if (!m_Changed)
        return;
    if (m_KeywordWasEnabled)
        m_Keywords.Enable(FaceCameraPositionKeyword());
    else
        m_Keywords.Disable(FaceCameraPositionKeyword());
    m_Builtins.SetVector(kBillboardTangentVector, m_Tangent);
    m_Builtins.SetVector(kBillboardNormalVector, m_Normal);
    m_Builtins.SetVector(kBillboardCameraParamsVector, m_CameraParams);
}

// May be called repeatedly: the saved values come from construction, so the destructor still
// returns to the state before the first call.
void BillboardParamsScope::Set(bool faceCameraPosition, const Matrix4x4f& view,
                               const Vector3f& cameraPosition)
{
    SetBillboardParams(m_Keywords, m_Builtins, faceCameraPosition, view, cameraPosition);
    m_Changed = true;
}

const BillboardVertexLayout& GetBillboardVertexLayout()
{
    static const BillboardVertexLayout s_Layout = []
    {
        // Starts zeroed, so channels that billboards do not use have no format and dimension 0.
        BillboardVertexLayout layout = {};
        ChannelFormatPair formats[kVertexChannelCount] = {};
        formats[kVertexChannelPosition] = MakeChannelFormatPair(kChannelFormatFloat32, 3);
        formats[kVertexChannelTexCoord0] = MakeChannelFormatPair(kChannelFormatFloat32, 2);
        formats[kVertexChannelTexCoord0 + 1] = MakeChannelFormatPair(kChannelFormatFloat32, 4);
        // The mask has to name the same channels that were given formats above. Offsets follow
        // from the sizes: 12 bytes of position, 8 and then 16 of texture coordinates, 36 in total.
        const uint32_t mask = (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0) |
                              (1u << (kVertexChannelTexCoord0 + 1));
        layout.stride = BuildChannelLayout(mask, formats, layout.channels);
        return layout;
    }();
    return s_Layout;
}

MeshVertexFormat* GetBillboardVertexFormat()
{
    // Looked up at each use: the manager's formats go when the engine shuts down.
    const BillboardVertexLayout& billboard = GetBillboardVertexLayout();
    VertexChannelsLayout layout;
    // Copies all channels field by field, the unused zeroed ones too, because the whole layout is
    // what the manager is asked for.
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
        layout.channels[c] = {billboard.channels[c].stream, billboard.channels[c].offset,
                              billboard.channels[c].format, billboard.channels[c].dimension};
    return GetMeshVertexFormatManager().GetFormat(layout);
}
