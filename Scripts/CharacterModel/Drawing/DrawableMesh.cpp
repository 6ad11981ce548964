#include "Scripts/CharacterModel/Drawing/DrawableMesh.h"

namespace Puppet
{
void DrawableMesh::Reflect(calvex::ClassBuilder<DrawableMesh>& r)
{
    using calvex::FA::Public;
    r.Field("id", &DrawableMesh::id, Public);
    r.Field("mesh", &DrawableMesh::mesh, Public);
    r.Native(&DrawableMesh::combine);
    r.Field("vertices", &DrawableMesh::vertices, Public);
    r.Field("colors", &DrawableMesh::colors, Public);
    r.Field("appliedAlpha", &DrawableMesh::appliedAlpha, Public);
    r.Field("appliedRed", &DrawableMesh::appliedRed, Public);
    r.Field("appliedGreen", &DrawableMesh::appliedGreen, Public);
    r.Field("appliedBlue", &DrawableMesh::appliedBlue, Public);
    r.Method(".ctor", &DrawableMesh::Ctor);
}

void DrawableMesh::Ctor(const calvex::Ref<DrawableId>& drawable)
{
    id = drawable;
    combine.m_Transform = OrvelEngine::Matrix4x4::Identity();
}

bool DrawableMesh::NeedsMesh() const
{
    // The engine reference's truth value (bound and alive), without a reference to the base class made and
    // dropped for every drawable of every frame.
    return !mesh;
}
} // namespace Puppet
