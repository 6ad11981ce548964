#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

#include <cstdint>
#include <string>

namespace WidgetKit
{
class UIPanel;

// Where one draw call's object goes when its panel places its batches.
struct DrawCallPlacement
{
    OrvelEngine::Vector3 position;
    OrvelEngine::Quaternion rotation;
    OrvelEngine::Vector3 scale;
    int32_t sortingOrder;
};

// The component that draws one batch of a panel's widgets sharing material,
// texture and shader. It lives on an object of its own that survives scene
// loads, with an engine mesh filter and renderer. The panel fills its five
// streams (four vertices a quad, drawn as (v, v+1, v+2) and (v+2, v+3, v)) and
// calls UpdateGeometry, which uploads them into the owned dynamic mesh and
// builds the owned material: a copy of the widgets' material whose shader is
// the clip variant for the number of clipping panels around it. Just before
// rendering it writes each clipping panel's rectangle, softness and turn into
// that material, own panel first. During play released draw calls are
// deactivated into a pool that Acquire takes from before making an object.
// Callers may rely on: at most 64,996 vertices a call (65,000 and more are
// refused with an error and an empty mesh); index arrays shared through a
// cache of at most 11; Shutdown destroys every draw call object. Main thread.
class UIDrawCall : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIDrawCall, OrvelEngine::MonoBehaviour);

public:
    using RenderCallback = calvex::Delegate<void(calvex::Ref<OrvelEngine::Material>)>;
    using DrawCallList = BufferList<calvex::Ref<UIDrawCall>>;

    // Vertex counts from this one on are refused.
    static constexpr int32_t kMaxVertices = 65000;
    // Index arrays kept for reuse beyond the newest one.
    static constexpr int32_t kIndexCacheSize = 10;

    int32_t widgetCount;
    int32_t depthStart; // int maximum while empty
    int32_t depthEnd;   // int minimum while empty
    calvex::Ref<UIPanel> manager;
    calvex::Ref<UIPanel> panel;
    calvex::Ref<OrvelEngine::Texture2D> clipTexture;
    bool alwaysOnScreen;
    calvex::Ref<BufferList<OrvelEngine::Vector3>> verts;
    calvex::Ref<BufferList<OrvelEngine::Vector3>> norms;
    calvex::Ref<BufferList<OrvelEngine::Vector4>> tans;
    calvex::Ref<BufferList<OrvelEngine::Vector2>> uvs;
    calvex::Ref<BufferList<OrvelEngine::Color32>> cols;
    calvex::Ref<OrvelEngine::Material> baseMaterial;
    calvex::Ref<OrvelEngine::Texture> mainTexture;
    calvex::Ref<OrvelEngine::Shader> shader;
    int32_t clipCount;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;
    calvex::Ref<OrvelEngine::Mesh> mesh;
    calvex::Ref<OrvelEngine::MeshFilter> meshFilter;
    calvex::Ref<OrvelEngine::MeshRenderer> meshRenderer;
    calvex::Ref<OrvelEngine::Material> dynamicMaterial;
    calvex::Ref<OrvelEngine::Mesh::Ints> indices;
    bool rebuildMaterial;
    bool legacyShader;
    int32_t renderQueue;
    int32_t triangleCount;
    bool isDirty;
    bool textureClip;
    calvex::Ref<calvex::DelegateList> onRender; // RenderCallback entries

    void Ctor();
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnWillRenderObject();

    int32_t GetRenderQueue() { return renderQueue; }
    // An unchanged queue is ignored; a new one reaches the generated material.
    void SetRenderQueue(int32_t queue);
    // The renderer's order, 0 without a renderer.
    int32_t GetSortingOrder();
    void SetSortingOrder(int32_t order);
    int32_t GetFinalRenderQueue();
    calvex::Ref<OrvelEngine::Transform> GetCachedTransform();
    calvex::Ref<OrvelEngine::Material> GetBaseMaterial() { return baseMaterial; }
    void SetBaseMaterial(const calvex::Ref<OrvelEngine::Material>& material);
    calvex::Ref<OrvelEngine::Material> GetDynamicMaterial() { return dynamicMaterial; }
    calvex::Ref<OrvelEngine::Texture> GetMainTexture() { return mainTexture; }
    // Swaps the generated material's texture in place, without a rebuild.
    void SetMainTexture(const calvex::Ref<OrvelEngine::Texture>& texture);
    calvex::Ref<OrvelEngine::Shader> GetShader() { return shader; }
    void SetShader(const calvex::Ref<OrvelEngine::Shader>& value);
    int32_t GetTriangleCount() { return mesh.IsNull() ? 0 : triangleCount; }
    bool IsClipped() { return clipCount != 0; }
    void SetLayer(int32_t layer);
    void Place(const DrawCallPlacement& placement);
    // Uploads the streams for the given number of widgets, then empties them
    // (their storage is kept for the next fill).
    void UpdateGeometry(int32_t count);
    // Writes one clip level (0 to 3; others are ignored) into the generated
    // material: range is (centre x, y, half width, half height), angle in degrees.
    void SetClipLevel(int32_t level, OrvelEngine::Vector4 range, OrvelEngine::Vector2 softness, float angle);

    static calvex::Ref<UIDrawCall> Create(const calvex::Ref<UIPanel>& panel,
                                          const calvex::Ref<OrvelEngine::Material>& material,
                                          const calvex::Ref<OrvelEngine::Texture>& texture,
                                          const calvex::Ref<OrvelEngine::Shader>& shader);
    // A draw call of the panel for the key, in the panel's layer and with its
    // starting render queue and sorting order; a null name keeps a pooled one's.
    static calvex::Ref<UIDrawCall> Create(const calvex::Ref<calvex::String>& name,
                                          const calvex::Ref<UIPanel>& panel,
                                          const calvex::Ref<OrvelEngine::Material>& material,
                                          const calvex::Ref<OrvelEngine::Texture>& texture,
                                          const calvex::Ref<OrvelEngine::Shader>& shader);
    // The last pooled draw call, reactivated, or a new object kept across scene loads.
    static calvex::Ref<UIDrawCall> Acquire(const calvex::Ref<calvex::String>& name);
    // During play, an active draw call made ready for a new batch of the panel as Release then
    // Create would leave it (its material dropped, to be built again on the next upload), yet kept
    // in the active list and its object active; false, with nothing done, when not playing or the
    // call is not an active one.
    static bool Renew(const calvex::Ref<UIDrawCall>& drawCall, const calvex::Ref<UIPanel>& panel,
                      const calvex::Ref<OrvelEngine::Material>& material,
                      const calvex::Ref<OrvelEngine::Texture>& texture,
                      const calvex::Ref<OrvelEngine::Shader>& shader);
    // Pools an active draw call during play, destroys it otherwise; drops its render callbacks.
    static void Release(const calvex::Ref<UIDrawCall>& drawCall);
    // Every active draw call deactivated into the pool during play, destroyed otherwise.
    static void DeactivateAll();
    static void PurgeInactive();
    // Ends both lists, destroying every draw call object.
    static void Shutdown();
    static int32_t CountFor(const calvex::Ref<UIPanel>& panel);
    static DrawCallList& ActiveList();
    static DrawCallList& InactiveList();

    // The shared index array of indexCount entries for quads over vertexCount vertices.
    static calvex::Ref<OrvelEngine::Mesh::Ints> GetQuadIndices(int32_t vertexCount, int32_t indexCount);
    static int32_t CachedIndexArrays();
    // A shader name reduced to the base its clip variants are named after.
    static std::string ShaderBaseName(std::string name);

private:
    // What Create sets for the panel and the batch key.
    void TakeFor(const calvex::Ref<UIPanel>& panel, const calvex::Ref<OrvelEngine::Material>& material,
                 const calvex::Ref<OrvelEngine::Texture>& texture,
                 const calvex::Ref<OrvelEngine::Shader>& shader);
    void BuildMaterial();
    calvex::Ref<OrvelEngine::Material> RecreateMaterial();
    void RefreshMaterial();
    bool UploadStreams(int32_t vertexCount);
    bool MustTrim(int32_t vertexCount);
    void StoreShader(const calvex::Ref<OrvelEngine::Shader>& found);
    void WriteClipLevels();
    void WriteLegacyClip();
    void SetRendererMaterial();
    void ClearStreams();
};
} // namespace WidgetKit
