/*
 * Forwards the script-facing members of renderers and mesh filters to the engine through
 * file-local call slots, one slot per member. A call enters a member function, which passes its
 * own object as the first argument of the slot and wraps a returned object pointer in a typed Ref.
 * No state is kept here besides the slots, so a getter asks the engine again on each call. The
 * Reflect functions register the same members under their script names.
 */
#include "Scripts/EngineAPI/Rendering/Renderer.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
// A slot pairs a C++ signature with a managed one. The object comes first in the C++ form but is
// absent from the text of an instance method, so a changed parameter has to be changed in both.
InternalCall<MObject*(MObject*)> s_GetSharedMaterial{"OrvelEngine.Renderer::get_sharedMaterial()"};
InternalCall<MObject*(MObject*)> s_GetMaterial{"OrvelEngine.Renderer::get_material()"};
InternalCall<void(MObject*, calvex::ArrayBase*)> s_SetSharedMaterials{
    "OrvelEngine.Renderer::set_sharedMaterials(OrvelEngine.Material[])"};
InternalCall<int32_t(MObject*)> s_GetSortingLayerID{"OrvelEngine.Renderer::get_sortingLayerID()"};
InternalCall<int32_t(MObject*)> s_GetSortingOrder{"OrvelEngine.Renderer::get_sortingOrder()"};
InternalCall<void(MObject*, int32_t)> s_SetSortingOrder{
    "OrvelEngine.Renderer::set_sortingOrder(System.Int32)"};
InternalCall<MObject*(MObject*)> s_GetSharedMesh{"OrvelEngine.MeshFilter::get_sharedMesh()"};
InternalCall<MObject*(MObject*)> s_GetMesh{"OrvelEngine.MeshFilter::get_mesh()"};
InternalCall<void(MObject*, MObject*)> s_SetMesh{"OrvelEngine.MeshFilter::set_mesh(OrvelEngine.Mesh)"};
} // namespace

void Renderer::Reflect(calvex::ClassBuilder<Renderer>& r)
{
    r.Method("get_sharedMaterial", &Renderer::get_sharedMaterial, Public);
    r.Method("get_material", &Renderer::get_material, Public);
    r.Method("set_sharedMaterials", &Renderer::set_sharedMaterials, Public);
    r.Method("get_sortingLayerID", &Renderer::get_sortingLayerID, Public);
    r.Method("get_sortingOrder", &Renderer::get_sortingOrder, Public);
    r.Method("set_sortingOrder", &Renderer::set_sortingOrder, Public);
}

Ref<Material> Renderer::get_sharedMaterial()
{
    // The slot answers a plain MObject pointer and static_cast does no run-time check, so the slot
    // must be one that yields a Material. A null answer stays null through the cast.
    return Ref<Material>(static_cast<Material*>(s_GetSharedMaterial(this)));
}

Ref<Material> Renderer::get_material()
{
    return Ref<Material>(static_cast<Material*>(s_GetMaterial(this)));
}

void Renderer::set_sharedMaterials(Ref<calvex::Array<Ref<Material>>> materials)
{
    // The slot takes the untyped ArrayBase, so the element type is fixed only by this function's
    // parameter and the Material[] in the slot's text.
    s_SetSharedMaterials(this, materials.Get());
}

int32_t Renderer::get_sortingLayerID()
{
    return s_GetSortingLayerID(this);
}

int32_t Renderer::get_sortingOrder()
{
    return s_GetSortingOrder(this);
}

void Renderer::set_sortingOrder(int32_t order)
{
    s_SetSortingOrder(this, order);
}

// Registers nothing, as MeshRenderer declares no members of its own beyond those of Renderer.
void MeshRenderer::Reflect(calvex::ClassBuilder<MeshRenderer>&)
{
}

void MeshFilter::Reflect(calvex::ClassBuilder<MeshFilter>& r)
{
    r.Method("get_sharedMesh", &MeshFilter::get_sharedMesh, Public);
    r.Method("get_mesh", &MeshFilter::get_mesh, Public);
    r.Method("set_mesh", &MeshFilter::set_mesh, Public);
}

Ref<Mesh> MeshFilter::get_sharedMesh()
{
    return Ref<Mesh>(static_cast<Mesh*>(s_GetSharedMesh(this)));
}

Ref<Mesh> MeshFilter::get_mesh()
{
    return Ref<Mesh>(static_cast<Mesh*>(s_GetMesh(this)));
}

void MeshFilter::set_mesh(Ref<Mesh> mesh)
{
    s_SetMesh(this, mesh.Get());
}
} // namespace OrvelEngine
