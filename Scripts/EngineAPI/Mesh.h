#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// A mesh as scripts see it: made empty, then given positions, texture
// coordinates and triangles as arrays, and read back. Calls on a mesh that
// is not readable log why and leave it unchanged or answer empty arrays;
// the vertex count answers for every mesh.
namespace OrvelEngine
{
class Mesh : public Object
{
    CALVEX_CLASS(Mesh, Object);

public:
    using Vector3s = calvex::Array<Vector3>;
    using Vector2s = calvex::Array<Vector2>;
    using Ints = calvex::Array<int32_t>;

    void Ctor();
    calvex::Ref<Vector3s> get_vertices();
    void set_vertices(calvex::Ref<Vector3s> value);
    calvex::Ref<Vector2s> get_uv();
    void set_uv(calvex::Ref<Vector2s> value);
    calvex::Ref<Ints> get_triangles();
    void set_triangles(calvex::Ref<Ints> value);
    int32_t get_vertexCount();
};
} // namespace OrvelEngine
