#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

// One widget's geometry between its fill and its panel's batching: the
// quads' vertices in the widget's space with their texture coordinates and
// colours (equal counts, four per quad), and the vertices transformed into
// the panel's space with the widget's normal and tangent there. A moved
// widget re-transforms without refilling; all lists keep their storage.
namespace WidgetKit
{
class WidgetGeometry : public calvex::MObject
{
    CALVEX_CLASS(WidgetGeometry, calvex::MObject);

    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;
    using Vector4 = OrvelEngine::Vector4;
    using Color32 = OrvelEngine::Color32;

    calvex::Ref<BufferList<Vector3>> verts;
    calvex::Ref<BufferList<Vector2>> uvs;
    calvex::Ref<BufferList<Color32>> cols;
    calvex::Ref<BufferList<Vector3>> panelVerts;
    Vector3 panelNormal;
    Vector4 panelTangent;

    void Ctor();

    bool HasVertices() const { return verts->count > 0; }
    // The transformed copy matches the current vertices.
    bool HasTransformed() const;
    void Clear();
    // Transforms the vertices into the panel's space; the normal is -z and
    // the tangent +x through the matrix, normalised (degenerate ones zero).
    void ApplyTransform(const OrvelEngine::Matrix4x4& widgetToPanel);
    // Appends the transformed vertices with their texture coordinates and
    // colours; with a normal stream, also a normal and a tangent per vertex
    // (the tangent stream is then required).
    void WriteToBuffers(BufferList<Vector3>& vertices, BufferList<Vector2>& texCoords,
                        BufferList<Color32>& colours, BufferList<Vector3>* normals,
                        BufferList<Vector4>* tangents);
};
} // namespace WidgetKit
