#include "Runtime/Camera/ImageFilters/RenderTargetHelpers.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/MatrixStack.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Shaders/SetPassRecord.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include "Runtime/Mono/EngineValueTypes.h"

#include <cstring>

namespace
{
// Saves the device's view, world and projection matrices on their stacks; a
// full stack reports and keeps its matrices.
void PushMatrix()
{
    if (!HasGfxDevice())
        return;
    const GfxDevice& device = GetGfxDevice();
    GetMatrixStack(MatrixStackKind::kView).Push(device.GetViewMatrix());
    GetMatrixStack(MatrixStackKind::kWorld).Push(device.GetWorldMatrix());
    GetMatrixStack(MatrixStackKind::kProjection).Push(device.GetProjectionMatrix());
}

// Restores the matrices the matching push saved.
void PopMatrix()
{
    if (!HasGfxDevice())
        return;
    MatrixStack& world = GetMatrixStack(MatrixStackKind::kWorld);
    MatrixStack& view = GetMatrixStack(MatrixStackKind::kView);
    MatrixStack& projection = GetMatrixStack(MatrixStackKind::kProjection);
    world.Pop();
    view.Pop();
    projection.Pop();
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(view.GetMatrix());
    device.SetWorldMatrix(world.GetMatrix());
    device.SetProjectionMatrix(projection.GetMatrix());
}
void LoadOrtho()
{
    if (!HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(Matrix4x4f().SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f));
    device.SetViewMatrix(Matrix4x4f().SetIdentity());
    device.SetWorldMatrix(Matrix4x4f().SetIdentity());
}

// Clearing depth clears stencil with it, so a script's depth clear leaves no stale stencil behind.
int32_t ClearMaskOf(bool clearDepth, bool clearColor)
{
    return (clearColor ? kGfxClearColor : 0) | (clearDepth ? kGfxClearDepth | kGfxClearStencil : 0);
}

// Goes through the render-target clear, so a viewport smaller than the target clears only that viewport.
void Clear(bool clearDepth, bool clearColor, OrvelEngine::Color* color, float depth)
{
    if (!HasGfxDevice())
        return;
    ClearRenderTarget(ClearMaskOf(clearDepth, clearColor), ColorRGBAf(color->r, color->g, color->b, color->a),
                      depth, 0, GetGlobalPassContext().properties);
}

// The device's primitive type for a script's mode, -1 for a mode it has none for.
int32_t PrimitiveOfMode(int32_t mode)
{
    switch (mode)
    {
    case 1:
        return 3; // lines
    case 4:
        return 0; // triangles
    case 5:
        return 1; // triangle strip
    case 7:
        return 2; // quads
    default:
        return -1;
    }
}

// Opens an immediate batch drawn with the pass the last Material.SetPass recorded; without one the device
// draws with its own default channels.
void Begin(int32_t mode)
{
    const int32_t primitive = PrimitiveOfMode(mode);
    if (primitive < 0)
        RaiseOrvelException("Invalid mode for GL.Begin");
    if (!HasGfxDevice())
        return;
    const SetPassRecord* record = GetSetPassRecord();
    GetGfxDevice().ImmediateBegin(primitive, record != nullptr ? record->channels : nullptr);
}

void ImmediateColor(OrvelEngine::Color* color)
{
    if (HasGfxDevice())
        GetGfxDevice().ImmediateColor(color->r, color->g, color->b, color->a);
}

void Vertex3(float x, float y, float z)
{
    if (HasGfxDevice())
        GetGfxDevice().ImmediateVertex(x, y, z);
}

void Vertex(OrvelEngine::Vector3* vertex)
{
    Vertex3(vertex->x, vertex->y, vertex->z);
}

// The world matrix is replaced by the given one, not multiplied.
void MultMatrix(OrvelEngine::Matrix4x4* value)
{
    if (!HasGfxDevice())
        return;
    Matrix4x4f matrix;
    std::memcpy(matrix.m_Data, value->m, sizeof(value->m));
    GetGfxDevice().SetWorldMatrix(matrix);
}

void End()
{
    if (HasGfxDevice())
        GetGfxDevice().ImmediateEnd();
}
} // namespace

void RegisterGLBindings()
{
    RegisterBinding("OrvelEngine.GL::PushMatrix", &PushMatrix);
    RegisterBinding("OrvelEngine.GL::PopMatrix", &PopMatrix);
    RegisterBinding("OrvelEngine.GL::LoadOrtho", &LoadOrtho);
    RegisterBinding("OrvelEngine.GL::INTERNAL_CALL_Internal_Clear", &Clear);
    RegisterBinding("OrvelEngine.GL::Begin", &Begin);
    RegisterBinding("OrvelEngine.GL::INTERNAL_CALL_Color", &ImmediateColor);
    RegisterBinding("OrvelEngine.GL::Vertex3", &Vertex3);
    RegisterBinding("OrvelEngine.GL::End", &End);
    RegisterBinding("OrvelEngine.GL::INTERNAL_CALL_Vertex", &Vertex);
    RegisterBinding("OrvelEngine.GL::INTERNAL_CALL_MultMatrix", &MultMatrix);
}
