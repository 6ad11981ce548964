/*
 * Doubles a graphic's mesh on its way through ModifyMesh. The vertices are expanded to a plain
 * triangle list, the list grows to hold shadow first and original after it, and the result
 * replaces what the helper held. The setters only store a value and mark the graphic dirty, so a
 * change takes effect when the mesh is next modified.
 */
#include "Scripts/EngineUI/Core/Shadow.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineUI/Core/PooledLists.h"

using calvex::List;
using calvex::Ref;

namespace OrvelEngine::UI
{
void Shadow::Reflect(calvex::ClassBuilder<Shadow>& r)
{
    using calvex::FA::Private;
    r.Field("m_ShadowColor", &Shadow::m_ShadowColor, Private).Attr<SerializeField>();
    r.Field("m_ShadowOffset", &Shadow::m_ShadowOffset, Private).Attr<SerializeField>();
    r.Field("m_MultiplyGraphicAlpha", &Shadow::m_MultiplyGraphicAlpha, Private).Attr<SerializeField>();
    r.Method(".ctor", &Shadow::Ctor);
    r.Property("shadowColor", &Shadow::get_shadowColor, &Shadow::set_shadowColor);
    r.Property("shadowOffset", &Shadow::get_shadowOffset, &Shadow::set_shadowOffset);
    r.Property("multiplyGraphicAlpha", &Shadow::get_multiplyGraphicAlpha, &Shadow::set_multiplyGraphicAlpha);
}

void Shadow::Ctor()
{
    m_ShadowColor = Color{0.0f, 0.0f, 0.0f, 0.5f};
    m_ShadowOffset = Vector2{1.0f, -1.0f};
    m_MultiplyGraphicAlpha = true;
    BaseMeshEffect::Ctor();
}

void Shadow::set_shadowColor(Color value)
{
    m_ShadowColor = value;
    MarkGraphicDirty();
}

void Shadow::set_shadowOffset(Vector2 value)
{
    // The clamp comes before the comparison, so asking for 700 while 600 is stored counts as no
    // change and leaves the graphic undirtied.
    const Vector2 clamped{Mathf::Clamp(value.x, -kMaxOffset, kMaxOffset),
                          Mathf::Clamp(value.y, -kMaxOffset, kMaxOffset)};
    if (Vector2::Equal(clamped, m_ShadowOffset))
        return;
    m_ShadowOffset = clamped;
    MarkGraphicDirty();
}

void Shadow::set_multiplyGraphicAlpha(bool value)
{
    m_MultiplyGraphicAlpha = value;
    MarkGraphicDirty();
}

// Needs 0 <= start <= end <= the count on entry. Because end is fixed by the caller, the loop does
// not run on into the copies it appends.
void Shadow::AppendShadowCopies(const Ref<List<UIVertex>>& verts, Color32 color, int32_t start, int32_t end,
                                float dx, float dy)
{
    ReserveList(*verts, verts->Count() * 2);
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex v = verts->At(i);
        // The untouched copy goes to the end because later triangles are drawn over earlier ones.
        verts->Add(v);
        v.position.x += dx;
        v.position.y += dy;
        Color32 shadow = color;
        // The slot still holds the original vertex here, so its own alpha is used. Vertex alpha
        // 128 with shadow alpha 128 gives 128 * 128 / 255 = 64.
        if (m_MultiplyGraphicAlpha)
            shadow.a = static_cast<uint8_t>(static_cast<uint32_t>(verts->At(i).color.a) * color.a / 255u);
        v.color = shadow;
        verts->At(i) = v;
    }
}

void Shadow::AppendShadow(const Ref<List<UIVertex>>& verts, Color32 color, int32_t start, int32_t end,
                          float dx, float dy)
{
    ReserveList(*verts, verts->Count() * 2);
    AppendShadowCopies(verts, color, start, end, dx, dy);
}

void Shadow::ModifyMesh(Ref<VertexHelper> vh)
{
    if (!IsActive())
        return;
    const PooledList<UIVertex> verts;
    vh->ExpandToTriangleList(verts.Get());
    // A copy past the mesh limit could never be written: stacked effects stop here, not after growing.
    VertexHelper::CheckVertexLimit(int64_t(verts->Count()) * 2);
    AppendShadow(verts.Get(), Color32::FromColor(m_ShadowColor), 0, verts->Count(), m_ShadowOffset.x,
                 m_ShadowOffset.y);
    vh->Clear();
    vh->LoadTriangleList(verts.Get());
}
} // namespace OrvelEngine::UI
