#pragma once

#include "Scripts/EngineUI/Core/Shadow.h"

// Four shadow copies, offset by (x, y), (x, -y), (-x, y) and (-x, -y) of shadowOffset, then the geometry
// itself, drawn last: 5 times the triangle-list vertices.
namespace OrvelEngine::UI
{
class Outline : public Shadow
{
    CALVEX_CLASS(Outline, Shadow);

public:
    void Ctor() { Shadow::Ctor(); }
    void ModifyMesh(calvex::Ref<VertexHelper> vh) override;
    using Shadow::ModifyMesh;
};

// Copies each vertex position (x, y) into its second texture coordinates; it works while disabled too.
class PositionAsUV1 : public BaseMeshEffect
{
    CALVEX_CLASS(PositionAsUV1, BaseMeshEffect);

public:
    void Ctor() { BaseMeshEffect::Ctor(); }
    void ModifyMesh(calvex::Ref<VertexHelper> vh) override;
    using BaseMeshEffect::ModifyMesh;
};

// Retired extension points, kept so that old code fails with a pointer to what replaced them.
class [[deprecated("Use BaseMeshEffect instead")]] LegacyVertexEffect
{
public:
    LegacyVertexEffect() = delete;
    [[deprecated("Use BaseMeshEffect.ModifyMeshes instead")]] void ModifyVertices(
        calvex::Ref<calvex::List<UIVertex>> verts) = delete;
};

class [[deprecated("Use IMeshModifier instead")]] ILegacyVertexModifier
{
public:
    ILegacyVertexModifier() = delete;
    [[deprecated("use IMeshModifier.ModifyMesh (VertexHelper verts)  instead")]] void ModifyVertices(
        calvex::Ref<calvex::List<UIVertex>> verts) = delete;
};
} // namespace OrvelEngine::UI
