#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"
#include "Scripts/EngineAPI/Text/TextGenerator.h"

// One UI element's hand-over to its canvas as scripts see it: colour, clip
// rectangle, materials, texture and mesh. Calls on a destroyed renderer
// raise a null-reference exception.
namespace OrvelEngine
{
class CanvasRenderer : public Component
{
    CALVEX_CLASS(CanvasRenderer, Component);

public:
    void SetColor(Color color);
    Color GetColor();
    void EnableRectClipping(Rect rect);
    void DisableRectClipping();
    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t count);
    // An index outside the material count logs an error and changes nothing.
    void SetMaterial(calvex::Ref<Material> material, int32_t index);
    // Slot 0 and the texture; the count becomes at least 1.
    void SetMaterial(calvex::Ref<Material> material, calvex::Ref<Texture> texture);
    void set_popMaterialCount(int32_t count);
    void SetPopMaterial(calvex::Ref<Material> material, int32_t index);
    void SetTexture(calvex::Ref<Texture> texture);
    void SetMesh(calvex::Ref<Mesh> mesh);
    void Clear();
    bool get_cull();
    void set_cull(bool value);
    int32_t get_absoluteDepth();
    bool get_hasMoved();
    // The vertex list as one list per channel, and the indices 0 to count - 1.
    static void SplitUIVertexStreams(
        calvex::Ref<calvex::List<UIVertex>> vertices, calvex::Ref<calvex::List<Vector3>> positions,
        calvex::Ref<calvex::List<Color32>> colors, calvex::Ref<calvex::List<Vector2>> uv0S,
        calvex::Ref<calvex::List<Vector2>> uv1S, calvex::Ref<calvex::List<Vector3>> normals,
        calvex::Ref<calvex::List<Vector4>> tangents, calvex::Ref<calvex::List<int32_t>> indices);
    // One vertex per index, from the channel lists; an index outside them raises ArgumentException.
    static void CreateUIVertexStream(
        calvex::Ref<calvex::List<UIVertex>> vertices, calvex::Ref<calvex::List<Vector3>> positions,
        calvex::Ref<calvex::List<Color32>> colors, calvex::Ref<calvex::List<Vector2>> uv0S,
        calvex::Ref<calvex::List<Vector2>> uv1S, calvex::Ref<calvex::List<Vector3>> normals,
        calvex::Ref<calvex::List<Vector4>> tangents, calvex::Ref<calvex::List<int32_t>> indices);
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static void INTERNAL_CALL_SetColor(calvex::Ref<CanvasRenderer> self, Color& color);
    static void INTERNAL_CALL_GetColor(calvex::Ref<CanvasRenderer> self, Color& color);
    static void INTERNAL_CALL_EnableRectClipping(calvex::Ref<CanvasRenderer> self, Rect& rect);
};
} // namespace OrvelEngine
