#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/MaterialPropertyBlock.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"

#include <cstdint>

// Scripts' one-frame mesh draws: Graphics.DrawMesh queues a sub-mesh with a
// matrix and a material for this frame, for one camera or for every camera.
// Null meshes, materials and cameras are allowed (nothing is drawn, no
// material, every camera).
namespace OrvelEngine
{
struct Internal_DrawMeshMatrixArguments;

class Graphics : public calvex::MObject
{
    CALVEX_CLASS(Graphics, calvex::MObject);

public:
    // castShadows: 0 off, 1 on, 2 two-sided, 3 shadows only. The probe
    // anchor counts only while it is a live object.
    static void DrawMesh(calvex::Ref<Mesh> mesh, Matrix4x4 matrix, calvex::Ref<Material> material,
                         int32_t layer, calvex::Ref<Camera> camera, int32_t subMeshIndex,
                         calvex::Ref<MaterialPropertyBlock> properties, int32_t castShadows,
                         bool receiveShadows, calvex::Ref<Transform> probeAnchor);
    // Casting and receiving shadows, no anchor.
    static void DrawMesh(calvex::Ref<Mesh> mesh, Matrix4x4 matrix, calvex::Ref<Material> material,
                         int32_t layer, calvex::Ref<Camera> camera, int32_t subMeshIndex,
                         calvex::Ref<MaterialPropertyBlock> properties);
    // Cast mode 1 when castShadows, else 0; no anchor.
    static void DrawMesh(calvex::Ref<Mesh> mesh, Matrix4x4 matrix, calvex::Ref<Material> material,
                         int32_t layer, calvex::Ref<Camera> camera, int32_t subMeshIndex,
                         calvex::Ref<MaterialPropertyBlock> properties, bool castShadows,
                         bool receiveShadows);
    // No anchor.
    static void DrawMesh(calvex::Ref<Mesh> mesh, Matrix4x4 matrix, calvex::Ref<Material> material,
                         int32_t layer, calvex::Ref<Camera> camera, int32_t subMeshIndex,
                         calvex::Ref<MaterialPropertyBlock> properties, int32_t castShadows,
                         bool receiveShadows);
    // Every sub-mesh at once with the pass of the last Material.SetPass; before one it logs and draws
    // nothing. A null mesh raises NullReferenceException once a pass is set.
    static void DrawMeshNow(calvex::Ref<Mesh> mesh, Matrix4x4 matrix);
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static void Internal_DrawMeshMatrix(Internal_DrawMeshMatrixArguments& arguments,
                                        calvex::Ref<MaterialPropertyBlock> properties,
                                        calvex::Ref<Material> material, calvex::Ref<Mesh> mesh,
                                        calvex::Ref<Camera> camera);
    static void INTERNAL_CALL_Internal_DrawMeshNow2(calvex::Ref<Mesh> mesh, Matrix4x4& matrix,
                                                    int32_t subMeshIndex);
};

struct Internal_DrawMeshMatrixArguments;
void ReflectInternalDrawMeshMatrixArguments(calvex::ClassBuilder<Internal_DrawMeshMatrixArguments>& r);
} // namespace OrvelEngine
