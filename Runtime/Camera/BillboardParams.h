#pragma once

#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class BuiltinShaderParamValues;
class MeshVertexFormat;
struct Matrix4x4f;
struct ShaderKeywordSet;

// The view that billboard shaders turn their quads toward: built-in vectors
// "orvel_BillboardTangent" (horizontal tangent), "orvel_BillboardNormal"
// (horizontal normal) and "orvel_BillboardCameraParams" (camera position and
// yaw), plus the keyword "BILLBOARD_FACE_CAMERA_POS" choosing between facing
// the camera position and the camera plane.
constexpr int32_t kBillboardNormalVector = 115;
constexpr int32_t kBillboardTangentVector = 116;
constexpr int32_t kBillboardCameraParamsVector = 117;

// Sets the keyword and the three vectors from a view matrix; answers the yaw
// angle in [0, 2π). A view straight up or down takes the matrix's first row
// as the tangent.
float SetBillboardParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins,
                         bool faceCameraPosition, const Matrix4x4f& view, const Vector3f& cameraPosition);

// A temporary change of the billboard view (shadow views): the destructor
// puts back the keyword and vectors saved at construction, only when Set ran.
class BillboardParamsScope
{
public:
    BillboardParamsScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins);
    ~BillboardParamsScope();
    BillboardParamsScope(const BillboardParamsScope&) = delete;
    BillboardParamsScope& operator=(const BillboardParamsScope&) = delete;

    void Set(bool faceCameraPosition, const Matrix4x4f& view, const Vector3f& cameraPosition);

private:
    ShaderKeywordSet& m_Keywords;
    BuiltinShaderParamValues& m_Builtins;
    Vector4f m_Tangent;
    Vector4f m_Normal;
    Vector4f m_CameraParams;
    bool m_KeywordWasEnabled = false;
    bool m_Changed = false;
};

// The vertex layout of billboard quads: position (3 floats), texture
// coordinates 0 (2 floats) and 1 (4 floats) in stream 0 at offsets 0, 12
// and 20, stride 36.
struct BillboardVertexLayout
{
    ChannelInfo channels[kVertexChannelCount];
    uint32_t stride;
};
const BillboardVertexLayout& GetBillboardVertexLayout();
// That layout's format, from the process's format manager.
MeshVertexFormat* GetBillboardVertexFormat();
