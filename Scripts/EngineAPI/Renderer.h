#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Material.h"
#include "Scripts/EngineAPI/Mesh.h"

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
    // Null clears it; the game object's mesh renderer draws it at once.
    void set_mesh(calvex::Ref<Mesh> mesh);
};
} // namespace OrvelEngine
