/*
 * Lets scripts queue a mesh for rendering or draw one at once. The queued path turns an argument
 * block into an intermediate renderer and then adds the optional probe anchor and property block.
 * The immediate path takes its shader channels from the recorded pass, so a successful
 * Material.SetPass has to come before it.
 */
#include "Runtime/Scripting/Bindings/GraphicsBindings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/IntermediateRenderer.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Shaders/SetPassRecord.h"

#include <cstring>

namespace
{
// Null references and destroyed objects are allowed: the renderer then draws
// nothing (no mesh), uses no material, or goes to every camera.
void DrawMeshMatrix(OrvelEngine::Internal_DrawMeshMatrixArguments* arguments, ScriptingObjectPtr block,
                    ScriptingObjectPtr material, ScriptingObjectPtr mesh, ScriptingObjectPtr camera)
{
    Object* nativeMaterial = GetCachedPtrFromScriptingObject(material);
    Matrix4x4f matrix;
    // Copies as many bytes as the native matrix holds, element order unchanged, so both matrix
    // types must share one layout.
    std::memcpy(matrix.m_Data, arguments->matrix.m, sizeof(matrix.m_Data));
    // The material travels as an instance ID, with 0 for none, while mesh and camera go as
    // pointers. castShadows keeps its number, whereas receiveShadows is reduced to a bool.
    IntermediateRenderer* renderer = IntermediateRenderer::CreateMesh(
        matrix, static_cast<Mesh*>(GetCachedPtrFromScriptingObject(mesh)),
        nativeMaterial != nullptr ? nativeMaterial->GetInstanceID() : 0, arguments->layer,
        uint8_t(arguments->castShadows), arguments->receiveShadows != 0, arguments->subMeshIndex,
        static_cast<Camera*>(GetCachedPtrFromScriptingObject(camera)));
    if (renderer == nullptr)
        return;
    if (arguments->probeAnchor != 0)
        renderer->SetReflectionProbeAnchor(arguments->probeAnchor);
    if (ShaderPropertySheet* sheet = GetHandleAddress<ShaderPropertySheet>(block))
    {
        // Hashed before the copy, so that the hash covers what the script last put in the block.
        sheet->ComputeHash();
        renderer->CopyPropertyBlock(*sheet);
    }
}

// Draws at once with the pass the last Material.SetPass recorded; the mesh is tested only once there is one.
void DrawMeshNowWithPass(ScriptingObjectPtr mesh, OrvelEngine::Matrix4x4* value, int32_t subMeshIndex)
{
    const SetPassRecord* record = GetSetPassRecord();
    if (record == nullptr || record->channels == nullptr)
    {
        ORVEL_LOG_ERROR("DrawMesh requires material.SetPass before!");
        return;
    }
    // Unlike the queued draw, a missing mesh raises here.
    const Mesh& native = *GetNativeObjectOrThrow<Mesh>(mesh);
    Matrix4x4f matrix;
    std::memcpy(matrix.m_Data, value->m, sizeof(matrix.m_Data));
    DrawMeshNow(*record->channels, native, matrix, subMeshIndex, 0);
}
} // namespace

void RegisterGraphicsBindings()
{
    RegisterBinding("OrvelEngine.Graphics::Internal_DrawMeshMatrix", &DrawMeshMatrix);
    RegisterBinding("OrvelEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", &DrawMeshNowWithPass);
}
