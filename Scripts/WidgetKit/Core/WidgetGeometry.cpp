#include "Scripts/WidgetKit/Core/WidgetGeometry.h"

#include <algorithm>

namespace WidgetKit
{
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;

void WidgetGeometry::Ctor()
{
    verts = NewBufferList<Vector3>();
    uvs = NewBufferList<Vector2>();
    cols = NewBufferList<Color32>();
    panelVerts = NewBufferList<Vector3>();
}

bool WidgetGeometry::HasTransformed() const
{
    return panelVerts && panelVerts->count > 0 && panelVerts->count == verts->count;
}

void WidgetGeometry::Clear()
{
    verts->Clear();
    uvs->Clear();
    cols->Clear();
    panelVerts->Clear();
}

void WidgetGeometry::ApplyTransform(const OrvelEngine::Matrix4x4& widgetToPanel)
{
    panelVerts->Clear();
    if (verts->count == 0)
        return;
    const int32_t n = verts->count;
    const Vector3* from = &verts->Get(0);
    Vector3* to = panelVerts->Extend(n);
    for (int32_t i = 0; i < n; ++i)
        to[i] = widgetToPanel.MultiplyPointAffine(from[i]);
    panelNormal = Vector3::NormalizedOf(widgetToPanel.MultiplyDirection(Vector3{0, 0, -1}));
    const Vector3 tangent = Vector3::NormalizedOf(widgetToPanel.MultiplyDirection(Vector3{1, 0, 0}));
    panelTangent = Vector4{tangent.x, tangent.y, tangent.z, -1.0f};
}

void WidgetGeometry::WriteToBuffers(BufferList<Vector3>& vertices, BufferList<Vector2>& texCoords,
                                    BufferList<Color32>& colours, BufferList<Vector3>* normals,
                                    BufferList<Vector4>* tangents)
{
    if (!panelVerts)
        return;
    const int32_t n = panelVerts->count;
    // Streams that hold every vertex are copied at once, as a panel writes every widget of its calls.
    if (n > 0 && normals == nullptr && uvs->Capacity() >= n && cols->Capacity() >= n)
    {
        std::copy_n(&panelVerts->Get(0), n, vertices.Extend(n));
        std::copy_n(&uvs->Get(0), n, texCoords.Extend(n));
        std::copy_n(&cols->Get(0), n, colours.Extend(n));
        return;
    }
    // The source streams are read checked: a refill may have left fewer
    // coordinates than transformed vertices until the next transform.
    for (int32_t i = 0; i < n; ++i)
    {
        vertices.Add(panelVerts->Get(i));
        texCoords.Add(uvs->Get(i));
        colours.Add(cols->Get(i));
        if (normals != nullptr)
        {
            normals->Add(panelNormal);
            tangents->Add(panelTangent);
        }
    }
}

void WidgetGeometry::Reflect(calvex::ClassBuilder<WidgetGeometry>& r)
{
    r.Field("verts", &WidgetGeometry::verts, calvex::FA::Public);
    r.Field("uvs", &WidgetGeometry::uvs, calvex::FA::Public);
    r.Field("cols", &WidgetGeometry::cols, calvex::FA::Public);
    r.Field("panelVerts", &WidgetGeometry::panelVerts, calvex::FA::Public);
    r.Field("panelNormal", &WidgetGeometry::panelNormal, calvex::FA::Public);
    r.Field("panelTangent", &WidgetGeometry::panelTangent, calvex::FA::Public);
    r.Method(".ctor", &WidgetGeometry::Ctor);
}
} // namespace WidgetKit
