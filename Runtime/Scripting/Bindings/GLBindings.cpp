#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/MatrixStack.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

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
} // namespace

void RegisterGLBindings()
{
    RegisterBinding("OrvelEngine.GL::PushMatrix", &PushMatrix);
    RegisterBinding("OrvelEngine.GL::PopMatrix", &PopMatrix);
}
