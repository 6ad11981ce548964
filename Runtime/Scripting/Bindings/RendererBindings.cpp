/*
 * Connects scripts to renderers, mesh filters and mesh combining. Materials and meshes are mostly
 * held as instance IDs, which are resolved to native objects and then wrapped for the script; an
 * ID that resolves to nothing becomes null. The shared getters resolve the stored reference, while
 * GetMaterial and GetMesh ask the component for an instance. CombineMeshesFromScript copies a
 * managed array into native records before passing them on.
 */
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Shaders/Material.h"

#include <cstring>
#include <vector>

namespace
{
Renderer& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<Renderer>(self);
}

ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

ScriptingObjectPtr GetSharedMaterial(ScriptingObjectPtr self)
{
    Renderer& renderer = Self(self);
    // Keeps the access to slot 0 below within range; a renderer without materials reads as null.
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return WrapperOf(
        DereferenceInstanceIDOfClass(renderer.GetMaterial(0).GetInstanceID(), Orvel::Material::kClassID));
}

ScriptingObjectPtr GetMaterial(ScriptingObjectPtr self)
{
    return WrapperOf(Self(self).GetMaterialInstance(0));
}

void SetSharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    Renderer& renderer = Self(self);
    // Must come before the length is read, and relies on the raise not returning. The renderer is
    // looked up first, so a bad self is reported ahead of a null array.
    if (materials == nullptr)
        RaiseNullException("material array is null");
    const uint32_t count = GetScriptingArrayLength(materials);
    // Sizes the list before the loop so that the slots exist when they are written. It also drops
    // surplus slots: an array of 2 given to a renderer with 3 materials leaves 2.
    renderer.SetMaterialCount(int32_t(count));
    for (uint32_t i = 0; i < count; ++i)
    {
        // An element with no native object stores ID 0 but still takes its slot, so [A, null, B]
        // leaves B at index 2 and the sub-mesh numbering does not shift.
        Object* material = GetCachedPtrFromScriptingObject(GetScriptingArrayObjectElement(materials, i));
        renderer.SetMaterial(PPtr<Orvel::Material>(material != nullptr ? material->GetInstanceID() : 0),
                             int32_t(i));
    }
}

int32_t GetSortingLayerID(ScriptingObjectPtr self)
{
    return Self(self).GetSortingLayerID();
}

int32_t GetSortingOrder(ScriptingObjectPtr self)
{
    return Self(self).GetSortingOrder();
}

void SetSortingOrder(ScriptingObjectPtr self, int32_t order)
{
    // Only 16 bits are passed on, so orders from -32768 to 32767 arrive unchanged, while 40000
    // arrives as -25536.
    Self(self).SetSortingOrder(int16_t(order));
}

// 0 for ID 0, for an ID that names no layer and before the tag manager is loaded.
int32_t GetSortingLayerValueFromID(int32_t id)
{
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->SortingLayerValueFromUniqueID(id) : 0;
}

ScriptingObjectPtr GetSharedMesh(ScriptingObjectPtr self)
{
    const int32_t mesh = GetNativeObjectOrThrow<MeshFilter>(self)->GetSharedMesh();
    return WrapperOf(DereferenceInstanceIDOfClass(mesh, Mesh::kClassID));
}

ScriptingObjectPtr GetMesh(ScriptingObjectPtr self)
{
    return WrapperOf(GetNativeObjectOrThrow<MeshFilter>(self)->GetInstantiatedMesh());
}

void SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    MeshFilter& filter = *GetNativeObjectOrThrow<MeshFilter>(self);
    // A null mesh is passed on as null, which lets scripts take the mesh off the filter.
    filter.SetMesh(mesh != nullptr ? static_cast<Mesh*>(GetCachedPtrFromScriptingObject(mesh)) : nullptr);
}

// One managed CombineInstance: the mesh's instance ID, the sub-mesh and the matrix.
struct ScriptCombineInstance
{
    int32_t mesh;
    int32_t subMesh;
    OrvelEngine::Matrix4x4 transform;
};
// Two 4-byte integers and a 64-byte matrix make 72. The size is also the stride used to step
// through the managed array, so the field order and types here must match the managed struct.
static_assert(sizeof(ScriptCombineInstance) == 72);

ScriptingObjectPtr InternalGetMesh(int32_t instanceID)
{
    // ID 0 stands for no mesh and returns before any lookup.
    return instanceID == 0 ? nullptr : WrapperOf(DereferenceInstanceIDOfClass(instanceID, Mesh::kClassID));
}

void CombineMeshesFromScript(ScriptingObjectPtr self, ScriptingArrayPtr combine, bool mergeSubMeshes,
                             bool useMatrices)
{
    Mesh& output = *GetNativeObjectOrThrow<Mesh>(self);
    const uint32_t count = GetScriptingArrayLength(combine);
    dynamic_array<CombineInstance> instances(kMemTempAlloc);
    // The new elements hold garbage until the loop fills them, so a field added to CombineInstance
    // must be assigned there too.
    instances.resize_uninitialized(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        ScriptCombineInstance element;
        // Copies the raw bytes into a properly typed local, which avoids reading the array's
        // storage through an unrelated type.
        std::memcpy(&element, GetScriptingArrayElementPtr(combine, i, sizeof(element)), sizeof(element));
        // May be null when the ID names no mesh; the entry is kept, so CombineMeshes receives one
        // record per array element.
        instances[i].mesh = static_cast<Mesh*>(DereferenceInstanceIDOfClass(element.mesh, Mesh::kClassID));
        instances[i].subMesh = element.subMesh;
        // Copies the elements as they lie, without transposing, so both matrix types must use the
        // same element order.
        std::memcpy(instances[i].transform.m_Data, element.transform.m, sizeof(element.transform.m));
    }
    CombineMeshes(instances.data(), instances.size(), output, mergeSubMeshes, useMatrices);
}
} // namespace

void RegisterRendererBindings()
{
    RegisterBinding("OrvelEngine.Renderer::get_material", &GetMaterial);
    RegisterBinding("OrvelEngine.Renderer::set_sharedMaterials", &SetSharedMaterials);
    RegisterBinding("OrvelEngine.MeshFilter::get_mesh", &GetMesh);
    RegisterBinding("OrvelEngine.CombineInstance::InternalGetMesh", &InternalGetMesh);
    RegisterBinding("OrvelEngine.Mesh::CombineMeshes", &CombineMeshesFromScript);
    RegisterBinding("OrvelEngine.Renderer::get_sharedMaterial", &GetSharedMaterial);
    RegisterBinding("OrvelEngine.Renderer::get_sortingLayerID", &GetSortingLayerID);
    RegisterBinding("OrvelEngine.Renderer::get_sortingOrder", &GetSortingOrder);
    RegisterBinding("OrvelEngine.Renderer::set_sortingOrder", &SetSortingOrder);
    RegisterBinding("OrvelEngine.MeshFilter::get_sharedMesh", &GetSharedMesh);
    RegisterBinding("OrvelEngine.MeshFilter::set_mesh", &SetMesh);
    RegisterBinding("OrvelEngine.SortingLayer::GetLayerValueFromID", &GetSortingLayerValueFromID);
}
