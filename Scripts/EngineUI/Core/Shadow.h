#pragma once

#include "Scripts/EngineUI/Core/BaseMeshEffect.h"

// A recoloured copy of the geometry, offset by shadowOffset (each axis kept in [-600, 600]), drawn under
// it: every vertex becomes its shadow in place and the unshadowed copies follow. With
// multiplyGraphicAlpha the shadow's alpha is the vertex alpha times the shadow alpha / 255 (truncated).
// A disabled effect leaves the geometry as it is.
namespace OrvelEngine::UI
{
class Shadow : public BaseMeshEffect
{
    CALVEX_CLASS(Shadow, BaseMeshEffect);

public:
    static constexpr float kMaxOffset = 600.0f;

    void Ctor();

    Color get_shadowColor() { return m_ShadowColor; }
    void set_shadowColor(Color value);
    Vector2 get_shadowOffset() { return m_ShadowOffset; }
    void set_shadowOffset(Vector2 value);
    bool get_multiplyGraphicAlpha() { return m_MultiplyGraphicAlpha; }
    void set_multiplyGraphicAlpha(bool value);

    // Appends a copy of each vertex in [start, end) and turns the original into its shadow.
    void AppendShadowCopies(const calvex::Ref<calvex::List<UIVertex>>& verts, Color32 color, int32_t start,
                            int32_t end, float dx, float dy);
    // The same after raising the list's capacity to twice its count.
    void AppendShadow(const calvex::Ref<calvex::List<UIVertex>>& verts, Color32 color, int32_t start,
                      int32_t end, float dx, float dy);
    void ModifyMesh(calvex::Ref<VertexHelper> vh) override;
    using BaseMeshEffect::ModifyMesh;

    Color m_ShadowColor;
    Vector2 m_ShadowOffset;
    bool m_MultiplyGraphicAlpha;
};

// Keeps at least capacity elements' room in a managed list, so that appends do not grow it step by step.
template <class T> void ReserveList(calvex::List<T>& list, int32_t capacity)
{
    if (list.Items() != nullptr && static_cast<int32_t>(list.Items()->Length()) >= capacity)
        return;
    calvex::Ref<calvex::Array<T>> bigger = calvex::Array<T>::New(capacity);
    for (int32_t i = 0; i < list.Count(); ++i)
        bigger->Elements()[i] = list.Elements()[i];
    list._items = bigger;
}
} // namespace OrvelEngine::UI
