#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Shaders/Material.h"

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
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return WrapperOf(
        DereferenceInstanceIDOfClass(renderer.GetMaterial(0).GetInstanceID(), Orvel::Material::kClassID));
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
    Self(self).SetSortingOrder(int16_t(order));
}

ScriptingObjectPtr GetSharedMesh(ScriptingObjectPtr self)
{
    const int32_t mesh = GetNativeObjectOrThrow<MeshFilter>(self)->GetSharedMesh();
    return WrapperOf(DereferenceInstanceIDOfClass(mesh, Mesh::kClassID));
}

void SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    MeshFilter& filter = *GetNativeObjectOrThrow<MeshFilter>(self);
    filter.SetMesh(mesh != nullptr ? static_cast<Mesh*>(GetCachedPtrFromScriptingObject(mesh)) : nullptr);
}
} // namespace

void RegisterRendererBindings()
{
    RegisterBinding("OrvelEngine.Renderer::get_sharedMaterial", &GetSharedMaterial);
    RegisterBinding("OrvelEngine.Renderer::get_sortingLayerID", &GetSortingLayerID);
    RegisterBinding("OrvelEngine.Renderer::get_sortingOrder", &GetSortingOrder);
    RegisterBinding("OrvelEngine.Renderer::set_sortingOrder", &SetSortingOrder);
    RegisterBinding("OrvelEngine.MeshFilter::get_sharedMesh", &GetSharedMesh);
    RegisterBinding("OrvelEngine.MeshFilter::set_mesh", &SetMesh);
}
