/*
 * Turns the DrawMesh overloads into one engine call, and DrawMeshNow into another. The three
 * shorter DrawMesh overloads fill in defaults and call the ten-parameter one, which packs the
 * plain values into an Internal_DrawMeshMatrixArguments and passes the objects beside it as raw
 * pointers. The INTERNAL wrappers skip that packing: their caller supplies the finished struct, or
 * the matrix and sub-mesh index. The argument struct lives on the stack for the length of the
 * call.
 */
#include "Scripts/EngineAPI/Rendering/Graphics.h"

#include "Runtime/Scripting/Bindings/GraphicsBindings.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// After the struct come property block, material, mesh and camera, which is not the order of
// DrawMesh's parameters. All four are MObject pointers here, so swapping two of them would still
// compile.
InternalCall<void(Internal_DrawMeshMatrixArguments*, MObject*, MObject*, MObject*, MObject*)>
    s_DrawMeshMatrix{
        "OrvelEngine.Graphics::Internal_DrawMeshMatrix(OrvelEngine.Internal_DrawMeshMatrixArguments&,"
        "OrvelEngine.MaterialPropertyBlock,OrvelEngine.Material,OrvelEngine.Mesh,OrvelEngine.Camera)"};

InternalCall<void(calvex::MObject*, Matrix4x4*, int32_t)> s_DrawMeshNow{
    "OrvelEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(OrvelEngine.Mesh,OrvelEngine.Matrix4x4&,"
    "System.Int32)"};

using Full = void (*)(Ref<Mesh>, Matrix4x4, Ref<Material>, int32_t, Ref<Camera>, int32_t,
                      Ref<MaterialPropertyBlock>, int32_t, bool, Ref<Transform>);
using Plain = void (*)(Ref<Mesh>, Matrix4x4, Ref<Material>, int32_t, Ref<Camera>, int32_t,
                       Ref<MaterialPropertyBlock>);
using TwoFlags = void (*)(Ref<Mesh>, Matrix4x4, Ref<Material>, int32_t, Ref<Camera>, int32_t,
                          Ref<MaterialPropertyBlock>, bool, bool);
using ModeAndReceive = void (*)(Ref<Mesh>, Matrix4x4, Ref<Material>, int32_t, Ref<Camera>, int32_t,
                                Ref<MaterialPropertyBlock>, int32_t, bool);
} // namespace

void Graphics::Reflect(calvex::ClassBuilder<Graphics>& r)
{
    // The casts name one DrawMesh overload each. TwoFlags and ModeAndReceive differ only in the
    // eighth parameter, bool against int32_t, so that type alone tells them apart.
    r.Method("DrawMesh", static_cast<Full>(&Graphics::DrawMesh), Public | Static);
    r.Method("DrawMesh", static_cast<Plain>(&Graphics::DrawMesh), Public | Static);
    r.Method("DrawMesh", static_cast<TwoFlags>(&Graphics::DrawMesh), Public | Static);
    r.Method("DrawMesh", static_cast<ModeAndReceive>(&Graphics::DrawMesh), Public | Static);
    r.Method("DrawMeshNow", &Graphics::DrawMeshNow, Public | Static);
    r.Method("Internal_DrawMeshMatrix", &Graphics::Internal_DrawMeshMatrix, Private | Static);
    r.Method("INTERNAL_CALL_Internal_DrawMeshNow2", &Graphics::INTERNAL_CALL_Internal_DrawMeshNow2,
             Private | Static);
}

void Graphics::DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t layer,
                        Ref<Camera> camera, int32_t subMeshIndex, Ref<MaterialPropertyBlock> properties,
                        int32_t castShadows, bool receiveShadows, Ref<Transform> probeAnchor)
{
    // The empty braces start every field from zero before the values are filled in.
    Internal_DrawMeshMatrixArguments arguments{};
    arguments.layer = layer;
    arguments.subMeshIndex = subMeshIndex;
    arguments.matrix = matrix;
    arguments.castShadows = castShadows;
    arguments.receiveShadows = receiveShadows ? 1 : 0;
    // A script object can outlive its native half, leaving a non-null reference whose
    // m_NativePointer is null. IsNull must be tested first, because the second test reads through
    // the reference. Either failure sends 0 as the anchor, so GetInstanceID is called just for a
    // live one.
    const bool anchorAlive = !probeAnchor.IsNull() && probeAnchor->m_NativePointer != nullptr;
    arguments.probeAnchor = anchorAlive ? probeAnchor->GetInstanceID() : 0;
    s_DrawMeshMatrix(&arguments, properties.Get(), material.Get(), mesh.Get(), camera.Get());
}

void Graphics::DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t layer,
                        Ref<Camera> camera, int32_t subMeshIndex, Ref<MaterialPropertyBlock> properties)
{
    DrawMesh(mesh, matrix, material, layer, camera, subMeshIndex, properties, 1, true, nullptr);
}

void Graphics::DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t layer,
                        Ref<Camera> camera, int32_t subMeshIndex, Ref<MaterialPropertyBlock> properties,
                        bool castShadows, bool receiveShadows)
{
    // The flag becomes a cast mode: false, true arrives in the struct as castShadows 0 and
    // receiveShadows 1. The converted value is an int32_t and the added null anchor makes ten
    // arguments, so this reaches the full overload and does not call itself.
    DrawMesh(mesh, matrix, material, layer, camera, subMeshIndex, properties, castShadows ? 1 : 0,
             receiveShadows, nullptr);
}

void Graphics::DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t layer,
                        Ref<Camera> camera, int32_t subMeshIndex, Ref<MaterialPropertyBlock> properties,
                        int32_t castShadows, bool receiveShadows)
{
    DrawMesh(mesh, matrix, material, layer, camera, subMeshIndex, properties, castShadows, receiveShadows,
             nullptr);
}

// Graphics.h only forward-declares the struct, so its fields are registered by this free function,
// where the complete type is known. A field added to the struct needs a line here to be visible
// through reflection.
void ReflectInternalDrawMeshMatrixArguments(calvex::ClassBuilder<Internal_DrawMeshMatrixArguments>& r)
{
    r.Field("layer", &Internal_DrawMeshMatrixArguments::layer, calvex::FA::Public);
    r.Field("subMeshIndex", &Internal_DrawMeshMatrixArguments::subMeshIndex, calvex::FA::Public);
    r.Field("matrix", &Internal_DrawMeshMatrixArguments::matrix, calvex::FA::Public);
    r.Field("castShadows", &Internal_DrawMeshMatrixArguments::castShadows, calvex::FA::Public);
    r.Field("receiveShadows", &Internal_DrawMeshMatrixArguments::receiveShadows, calvex::FA::Public);
    r.Field("probeAnchor", &Internal_DrawMeshMatrixArguments::probeAnchor, calvex::FA::Public);
}

void Graphics::DrawMeshNow(Ref<Mesh> mesh, Matrix4x4 matrix)
{
    // Sub-mesh index -1 asks for the whole mesh; INTERNAL_CALL_Internal_DrawMeshNow2 uses the same
    // slot with an index of the caller's choice.
    s_DrawMeshNow(mesh.Get(), &matrix, -1);
}

// The struct goes to the engine exactly as given: the anchor check and the 1 or 0 conversion in
// DrawMesh are not applied, so the caller must have put a valid instance ID or 0 in probeAnchor.
void Graphics::Internal_DrawMeshMatrix(Internal_DrawMeshMatrixArguments& arguments,
                                       Ref<MaterialPropertyBlock> properties, Ref<Material> material,
                                       Ref<Mesh> mesh, Ref<Camera> camera)
{
    s_DrawMeshMatrix(&arguments, properties.Get(), material.Get(), mesh.Get(), camera.Get());
}

void Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(Ref<Mesh> mesh, Matrix4x4& matrix, int32_t subMeshIndex)
{
    s_DrawMeshNow(mesh.Get(), &matrix, subMeshIndex);
}
} // namespace OrvelEngine
