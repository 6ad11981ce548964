#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"

// Renderers and mesh filters as scripts see them: a renderer's first
// material and its sorting, a filter's mesh. Calls on a destroyed component
// raise a null-reference exception.
namespace OrvelEngine
{
class Renderer : public Component
{
    CALVEX_CLASS(Renderer, Component);

public:
    // Null without a material slot.
    calvex::Ref<Material> get_sharedMaterial();
    // Material 0 made private to this renderer on first access.
    calvex::Ref<Material> get_material();
    // A null array raises a null-reference exception; null elements empty their slots.
    void set_sharedMaterials(calvex::Ref<calvex::Array<calvex::Ref<Material>>> materials);
    int32_t get_sortingLayerID();
    int32_t get_sortingOrder();
    // Kept as 16 bits: 40000 stores -25536.
    void set_sortingOrder(int32_t order);
};

class MeshRenderer : public Renderer
{
    CALVEX_CLASS(MeshRenderer, Renderer);
};

class MeshFilter : public Component
{
    CALVEX_CLASS(MeshFilter, Component);

public:
    calvex::Ref<Mesh> get_sharedMesh();
    // The filter's own copy of its mesh, made on first access and drawn from then on.
    calvex::Ref<Mesh> get_mesh();
    // Null clears it; the game object's mesh renderer draws it at once.
    void set_mesh(calvex::Ref<Mesh> mesh);
};
} // namespace OrvelEngine
