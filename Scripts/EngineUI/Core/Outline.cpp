/*
 * Rewrites a graphic's vertices after it has built them: Outline replaces the whole list with a
 * five times longer one, PositionAsUV1 edits vertices in place.
 */
#include "Scripts/EngineUI/Core/Outline.h"

#include "Scripts/EngineUI/Core/PooledLists.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
void Outline::Reflect(calvex::ClassBuilder<Outline>& r)
{
    r.Method(".ctor", &Outline::Ctor);
}

void Outline::ModifyMesh(Ref<VertexHelper> vh)
{
    if (!IsActive())
        return;
    const PooledList<UIVertex> verts;
    vh->ExpandToTriangleList(verts.Get());
    const int32_t n = verts->Count();
    // Copies past the mesh limit could never be written: stacked effects stop here, not after growing.
    VertexHelper::CheckVertexLimit(int64_t(n) * 5);
    // The limit check above multiplies in 64 bits, so the 32-bit product is formed only once it
    // has passed.
    ReserveList(*verts.Get(), n * 5);
    const Color32 color = Color32::FromColor(m_ShadowColor);
    const float x = m_ShadowOffset.x, y = m_ShadowOffset.y;
    // Each call works on the block that follows the previous one. With n = 6 the ranges start at
    // 0, 6, 12 and 18, and vertices 24 to 29 remain as the unshifted geometry.
    AppendShadowCopies(verts.Get(), color, 0, n, x, y);
    AppendShadowCopies(verts.Get(), color, n, 2 * n, x, -y);
    AppendShadowCopies(verts.Get(), color, 2 * n, 3 * n, -x, y);
    AppendShadowCopies(verts.Get(), color, 3 * n, 4 * n, -x, -y);
    vh->Clear();
    vh->LoadTriangleList(verts.Get());
}

void PositionAsUV1::Reflect(calvex::ClassBuilder<PositionAsUV1>& r)
{
    r.Method(".ctor", &PositionAsUV1::Ctor);
}

void PositionAsUV1::ModifyMesh(Ref<VertexHelper> vh)
{
    UIVertex v;
    for (int32_t i = 0; i < vh->vertexCount(); ++i)
    {
        vh->ReadVertex(v, i);
        v.uv1 = Vector2{v.position.x, v.position.y};
        vh->WriteVertex(v, i);
    }
}
} // namespace OrvelEngine::UI
