#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"

#include <cstdint>

// The engine mesh of one drawable, made on its first draw and rewritten in
// place afterwards: positions and colours only when they change. It
// keeps the mesh's vertex and colour arrays so a steady frame allocates
// nothing. Main thread only.
namespace Puppet
{
class DrawableMesh : public calvex::MObject
{
    CALVEX_CLASS(DrawableMesh, calvex::MObject);

public:
    calvex::Ref<DrawableId> id;
    calvex::Ref<OrvelEngine::Mesh> mesh;
    // The mesh and an identity matrix, as a batch combines it.
    OrvelEngine::CombineInstance combine;
    calvex::Ref<OrvelEngine::Mesh::Vector3s> vertices;
    calvex::Ref<OrvelEngine::Mesh::Colors> colors;
    // The colour last written to every vertex (alpha already times opacity).
    float appliedAlpha;
    float appliedRed;
    float appliedGreen;
    float appliedBlue;

    void Ctor(const calvex::Ref<DrawableId>& drawable);

    // Whether the engine mesh was never made or has been destroyed since.
    bool NeedsMesh() const;
    int32_t VertexCount() const { return vertices.IsNull() ? 0 : static_cast<int32_t>(vertices->Length()); }
};
} // namespace Puppet
