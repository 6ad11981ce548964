#pragma once

#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineUI/Core/VertexHelper.h"

// What components beside a graphic implement to change what it draws: IMeshModifier edits its geometry
// after OnPopulateMesh (every one on the object, enabled or not, in component order), IMaterialModifier
// turns the material it renders with into another (in component order, each from the one before).
namespace OrvelEngine::UI
{
class IMeshModifier
{
public:
    [[deprecated("use IMeshModifier.ModifyMesh (VertexHelper verts) instead")]] virtual void
    ModifyMesh(calvex::Ref<Mesh> mesh) = 0;
    virtual void ModifyMesh(calvex::Ref<VertexHelper> verts) = 0;
    static void Reflect(calvex::ClassBuilder<IMeshModifier>& r);

protected:
    ~IMeshModifier() = default;
};

class IMaterialModifier
{
public:
    virtual calvex::Ref<Material> GetModifiedMaterial(calvex::Ref<Material> baseMaterial) = 0;
    static void Reflect(calvex::ClassBuilder<IMaterialModifier>& r);

protected:
    ~IMaterialModifier() = default;
};
} // namespace OrvelEngine::UI
