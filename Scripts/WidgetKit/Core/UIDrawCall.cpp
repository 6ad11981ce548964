/*
 * Turns filled vertex streams into a mesh and a generated material, and keeps the lists through
 * which draw call objects are reused. Setters mostly record state or raise rebuildMaterial; the
 * work happens when UpdateGeometry uploads the streams or OnWillRenderObject runs, and both go
 * through RefreshMaterial, which does nothing until the panel field is set. Clip values are
 * written to the material at render time, after that refresh, so they land on the current
 * instance. The active and inactive lists, the index arrays and the shader property ids are shared
 * by all draw calls. Create takes an object from the pool or makes one, then applies the batch
 * key; Release gives it back.
 */
#include "Scripts/WidgetKit/Core/UIDrawCall.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>
#include <limits>
#include <vector>

namespace WidgetKit
{
using calvex::Ref;
using calvex::String;
using OrvelEngine::GameObject;
using OrvelEngine::HideFlags;
using OrvelEngine::Material;
using OrvelEngine::Mesh;
using OrvelEngine::Shader;
using OrvelEngine::Texture;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;

namespace
{
using IndexCache = std::vector<Ref<Mesh::Ints>>;

constexpr int32_t kMaterialHideFlags = 60;
constexpr int32_t kMeshHideFlags = 52;
// Stands in for half size divided by softness on an axis whose softness is zero or less, which
// avoids the division.
constexpr float kNoSoftnessSharpness = 1000.0f;
constexpr float kDegreesToRadians = 0.017453292f;
// In degrees: the tilt about x or y between two panels that WriteClipLevels accepts without a
// warning.
constexpr float kRotatedClipEpsilon = 0.001f;

// Null until first use; go through ActiveList and InactiveList, which create them.
Ref<UIDrawCall::DrawCallList> s_Active;
Ref<UIDrawCall::DrawCallList> s_Inactive;
// Ordered by age: GetQuadIndices appends at the back and evicts from the front.
IndexCache s_IndexCache;
// Indexed by clip level, own panel's level first. Awake fills both tables, so a material can be
// given clip values only after some draw call has awoken.
int32_t s_ClipRangeIds[kMaxClipLevels];
int32_t s_ClipArgsIds[kMaxClipLevels];

Ref<String> Text(const std::string& text)
{
    return calvex::NewString(std::string_view(text));
}

Ref<calvex::MObject> Message(const std::string& text)
{
    return Ref<calvex::MObject>(Text(text).Get());
}

// A null name gives an empty string, but the object itself must not be null.
std::string NameOf(const Ref<OrvelEngine::Object>& object)
{
    const Ref<String> name = object->get_name();
    return name.IsNull() ? std::string() : name->ToUtf8();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not matched again. The pattern must not be empty, since an empty one matches at every
    // position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Adds or removes whole turns until the angle lies in -180 to 180, both ends included: 340 becomes
// -20, while 180 stays as it is.
float WrapDegrees(float angle)
{
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

// Without trim the backing array itself is returned, including the entries beyond the list's
// count.
template <class T> Ref<calvex::Array<T>> WholeStorage(BufferList<T>& list, bool trim)
{
    return trim ? list.ToArray() : list.items;
}

// Normals and tangents are optional, so a stream without storage never forces a trim. One that has
// storage must match the vertex capacity, because all streams of a mesh need the same length when
// uploaded whole.
bool HasOtherStorage(BufferList<Vector3>& normals, BufferList<Vector4>& tangents, int32_t capacity)
{
    return (!normals.items.IsNull() && normals.Capacity() != capacity) ||
           (!tangents.items.IsNull() && tangents.Capacity() != capacity);
}
} // namespace

void UIDrawCall::Ctor()
{
    OrvelEngine::MonoBehaviour::Ctor();
    // The range starts inverted, so the first depth merged in by minimum and maximum sets both
    // ends.
    depthStart = std::numeric_limits<int32_t>::max();
    depthEnd = std::numeric_limits<int32_t>::min();
    // The lists are made once and afterwards only cleared; the geometry code uses them without
    // null checks.
    verts = calvex::New<BufferList<Vector3>>();
    norms = calvex::New<BufferList<Vector3>>();
    tans = calvex::New<BufferList<Vector4>>();
    uvs = calvex::New<BufferList<Vector2>>();
    cols = calvex::New<BufferList<OrvelEngine::Color32>>();
    rebuildMaterial = true;
    renderQueue = 3000;
}

void UIDrawCall::Awake()
{
    // Resolved by every new draw call, not once a process: the engine's property names may be
    // cleared and numbered again between runs of a game in one process.
    for (int32_t level = 0; level < kMaxClipLevels; ++level)
    {
        s_ClipRangeIds[level] = Shader::PropertyToID(Text(kClipRangeNames[level]));
        s_ClipArgsIds[level] = Shader::PropertyToID(Text(kClipArgsNames[level]));
    }
}

void UIDrawCall::OnEnable()
{
    // OnDisable has destroyed the generated material, so the next refresh has to build a new one.
    rebuildMaterial = true;
}

// Lets go of what belongs to the panel and the batch, but keeps the mesh, its filter and the
// renderer, so a pooled draw call can be filled again without making them anew.
void UIDrawCall::OnDisable()
{
    depthStart = std::numeric_limits<int32_t>::max();
    depthEnd = std::numeric_limits<int32_t>::min();
    clipTexture = nullptr;
    manager = nullptr;
    panel = nullptr;
    baseMaterial = nullptr;
    mainTexture = nullptr;
    // The renderer may already be gone when the whole object is being destroyed. While it exists
    // it is emptied first, so that it does not go on referring to the material destroyed next.
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(meshRenderer.Get())))
        meshRenderer->set_sharedMaterials(calvex::Array<Ref<Material>>::New(0));
    WidgetTools::DestroyNow(Ref<OrvelEngine::Object>(dynamicMaterial.Get()));
    dynamicMaterial = nullptr;
}

void UIDrawCall::OnDestroy()
{
    // The mesh outlives OnDisable, and so every stay in the pool; it is released only here.
    WidgetTools::DestroyNow(Ref<OrvelEngine::Object>(mesh.Get()));
    mesh = nullptr;
}

// Accessors ------------------------------------------------------------------

void UIDrawCall::SetRenderQueue(int32_t queue)
{
    // The value is kept in the field as well, because RecreateMaterial has to apply it to each
    // newly built material.
    if (queue == renderQueue)
        return;
    renderQueue = queue;
    if (!dynamicMaterial.IsNull())
        dynamicMaterial->set_renderQueue(queue);
}

int32_t UIDrawCall::GetSortingOrder()
{
    return meshRenderer.IsNull() ? 0 : meshRenderer->get_sortingOrder();
}

void UIDrawCall::SetSortingOrder(int32_t order)
{
    // The order is stored on the renderer alone, so without a renderer the call has no effect and
    // nothing is remembered for later.
    if (!meshRenderer.IsNull() && meshRenderer->get_sortingOrder() != order)
        meshRenderer->set_sortingOrder(order);
}

int32_t UIDrawCall::GetFinalRenderQueue()
{
    // The material's queue may have been changed from outside, for instance by a render callback,
    // so it takes precedence over the field.
    return dynamicMaterial.IsNull() ? renderQueue : dynamicMaterial->get_renderQueue();
}

Ref<OrvelEngine::Transform> UIDrawCall::GetCachedTransform()
{
    if (cachedTransform.IsNull())
        cachedTransform = get_transform();
    return cachedTransform;
}

void UIDrawCall::SetBaseMaterial(const Ref<Material>& material)
{
    if (material.Get() == baseMaterial.Get())
        return;
    // Only marks the change; the material is rebuilt at the next RefreshMaterial, so several
    // setters in a row cost one rebuild.
    baseMaterial = material;
    rebuildMaterial = true;
}

void UIDrawCall::SetMainTexture(const Ref<Texture>& texture)
{
    // Remembered even without a generated material, since RecreateMaterial applies it to the next
    // one.
    mainTexture = texture;
    if (!dynamicMaterial.IsNull())
        dynamicMaterial->SetFixedPropertyTexture(texture);
}

void UIDrawCall::SetShader(const Ref<Shader>& value)
{
    // Compares with the shader field, which BuildMaterial overwrites with the clip variant it
    // found. Passing the plain shader of a clipped batch again therefore counts as a change and
    // triggers a rebuild.
    if (value.Get() == shader.Get())
        return;
    shader = value;
    rebuildMaterial = true;
}

void UIDrawCall::SetLayer(int32_t layer)
{
    get_gameObject()->set_layer(layer);
}

void UIDrawCall::Place(const DrawCallPlacement& placement)
{
    const Ref<OrvelEngine::Transform> transform = GetCachedTransform();
    transform->set_position(placement.position);
    transform->set_rotation(placement.rotation);
    transform->set_localScale(placement.scale);
    SetSortingOrder(placement.sortingOrder);
}

// Material -------------------------------------------------------------------

std::string UIDrawCall::ShaderBaseName(std::string name)
{
    // Needed because the shader field may already hold a variant found by an earlier build:
    // reducing its name to the base lets BuildMaterial pick the variant for another clip count
    // instead of stacking suffixes.
    ReplaceAll(name, kLegacyShaderFragment, kCurrentShaderFragment);
    const size_t size = name.size();
    // Strips a space and one digit from 1 to 9 at the end, so "A 2" becomes "A", while "A 10" is
    // left alone. The size test keeps at least one character.
    if (size > 2 && name[size - 2] == ' ' && name[size - 1] >= '1' && name[size - 1] <= '9')
        name.resize(size - 2);
    const std::string prefix = kHiddenShaderPrefix;
    if (name.compare(0, prefix.size(), prefix) == 0)
        name.erase(0, prefix.size());
    ReplaceAll(name, kSoftClipSuffix, "");
    ReplaceAll(name, kTextureMaskSuffix, "");
    return name;
}

void UIDrawCall::StoreShader(const Ref<Shader>& found)
{
    // A failed lookup is stored too: the null it leaves is what makes BuildMaterial try its next
    // candidate. Each change also raises rebuildMaterial, which is why RefreshMaterial lowers that
    // flag only after the build.
    if (found.Get() == shader.Get())
        return;
    shader = found;
    rebuildMaterial = true;
}

// Picks the shader variant for the panel's clipping, then makes the material from it. The panel
// must be set, which RefreshMaterial checks. The clip count and mask state recorded here are what
// RefreshMaterial later compares to notice a change of clipping.
void UIDrawCall::BuildMaterial()
{
    textureClip = false;
    legacyShader = false;
    clipCount = panel->GetClipCount();

    // The name comes from the shader field if set, else from the base material's shader, else from
    // the default.
    std::string source = kDefaultShaderName;
    if (!shader.IsNull())
        source = NameOf(Ref<OrvelEngine::Object>(shader.Get()));
    else if (!baseMaterial.IsNull() && !baseMaterial->get_shader().IsNull())
        source = NameOf(Ref<OrvelEngine::Object>(baseMaterial->get_shader().Get()));
    const std::string base = ShaderBaseName(source);
    const std::string count = std::to_string(clipCount);

    // Mask clipping is decided before the clip count, so a masked panel gets the mask variant
    // whatever its number of levels.
    if (panel->GetClipping() == UIPanel::Clipping::MaskTexture)
    {
        textureClip = true;
        StoreShader(Shader::Find(Text(kHiddenShaderPrefix + base + kTextureMaskSuffix)));
    }
    else if (clipCount == 0)
        StoreShader(Shader::Find(Text(base)));
    else
    {
        // Candidates go from the prefixed variant to the same name without the prefix. Only a
        // single clip level can then fall back to the soft clip shader, which has its own way of
        // taking the rectangle.
        StoreShader(Shader::Find(Text(kHiddenShaderPrefix + base + kClipCountSeparator + count)));
        if (shader.IsNull())
            StoreShader(Shader::Find(Text(base + kClipCountSeparator + count)));
        if (shader.IsNull() && clipCount == 1)
        {
            // Makes OnWillRenderObject write the clip through WriteLegacyClip instead of the
            // per-level vectors.
            legacyShader = true;
            StoreShader(Shader::Find(Text(base + kSoftClipSuffix)));
        }
    }
    if (shader.IsNull())
        StoreShader(Shader::Find(Text(kDefaultShaderName)));

    if (!baseMaterial.IsNull())
    {
        // Works on a copy, so the queue, texture and clip values set later never touch the
        // material the widgets share.
        dynamicMaterial = calvex::New<Material>(baseMaterial);
        dynamicMaterial->set_name(
            Text(kGeneratedNamePrefix + NameOf(Ref<OrvelEngine::Object>(baseMaterial.Get()))));
        dynamicMaterial->set_hideFlags(static_cast<HideFlags>(kMaterialHideFlags));
        dynamicMaterial->CopyPropertiesFromMaterial(baseMaterial);
        const auto keywords = baseMaterial->get_shaderKeywords();
        for (uint32_t i = 0; !keywords.IsNull() && i < keywords->Length(); ++i)
            dynamicMaterial->EnableKeyword((*keywords)[i]);
        // Set last, over the copied shader. When no lookup succeeded, the copy keeps the base
        // material's own shader.
        if (!shader.IsNull())
            dynamicMaterial->set_shader(shader);
        else if (clipCount != 0)
            OrvelEngine::Debug::LogError(
                Message(base + kMissingClipVariantBefore + count + kMissingClipVariantAfter));
        return;
    }
    // Without a material and without even the default shader there is nothing to draw with.
    if (shader.IsNull())
        return;
    // With no base material, the shader found above is all there is to build from.
    dynamicMaterial = calvex::New<Material>(shader);
    dynamicMaterial->set_name(Text(kGeneratedNamePrefix + NameOf(Ref<OrvelEngine::Object>(shader.Get()))));
    dynamicMaterial->set_hideFlags(static_cast<HideFlags>(kMaterialHideFlags));
}

// The renderer must exist; both callers check it. RefreshMaterial compares the renderer's shared
// material with dynamicMaterial to see whether this is needed again.
void UIDrawCall::SetRendererMaterial()
{
    auto materials = calvex::Array<Ref<Material>>::New(1);
    (*materials)[0] = dynamicMaterial;
    meshRenderer->set_sharedMaterials(materials);
}

Ref<Material> UIDrawCall::RecreateMaterial()
{
    // The old instance is destroyed before building, as this object owns it. If the build yields
    // nothing, dynamicMaterial stays null and the next RefreshMaterial tries again.
    WidgetTools::DestroyNow(Ref<OrvelEngine::Object>(dynamicMaterial.Get()));
    dynamicMaterial = nullptr;
    BuildMaterial();
    if (dynamicMaterial.IsNull())
        return dynamicMaterial;
    // A new material knows nothing of earlier setter calls, so the stored queue and texture are
    // applied again.
    dynamicMaterial->set_renderQueue(renderQueue);
    if (!mainTexture.IsNull())
        dynamicMaterial->SetFixedPropertyTexture(mainTexture);
    if (!meshRenderer.IsNull())
        SetRendererMaterial();
    return dynamicMaterial;
}

// Runs on every upload and every render, so it rebuilds only when flagged, when the material is
// missing, or when the panel's clip count or masking differs from what the last build recorded.
// Otherwise it just puts the material back on a renderer that holds another one.
void UIDrawCall::RefreshMaterial()
{
    if (panel.IsNull())
        return;
    const bool maskClip = panel->GetClipping() == UIPanel::Clipping::MaskTexture;
    if (rebuildMaterial || dynamicMaterial.IsNull() || clipCount != panel->GetClipCount() ||
        textureClip != maskClip)
    {
        RecreateMaterial();
        rebuildMaterial = false;
    }
    else if (!meshRenderer.IsNull() && meshRenderer->get_sharedMaterial().Get() != dynamicMaterial.Get())
        SetRendererMaterial();
}

// Geometry -------------------------------------------------------------------

bool UIDrawCall::MustTrim(int32_t vertexCount)
{
    // Whole storage can go to the mesh only if all streams have equal capacity; otherwise their
    // lengths would differ.
    const int32_t capacity = verts->Capacity();
    if (uvs->Capacity() != capacity || cols->Capacity() != capacity ||
        HasOtherStorage(*norms, *tans, capacity))
        return true;
    // With a queue mode other than Auto, storage goes up whole only when the mesh already holds
    // exactly that many vertices.
    if (!panel.IsNull() && panel->renderQueueMode != UIPanel::RenderQueueMode::Auto)
        return mesh->get_vertexCount() != capacity;
    // Trims when less than half the storage is used: with a capacity of 256, 124 vertices are
    // trimmed (248 < 256) and 128 are not.
    return 2 * vertexCount < capacity;
}

// Hands the streams to the mesh: their storage as it is while it is well used, else trimmed to the count.
bool UIDrawCall::UploadStreams(int32_t vertexCount)
{
    bool assignIndices = false;
    // Four vertices make six indices, so 8 vertices need 12.
    const int32_t indexCount = (vertexCount / 2) * 3;
    if (indices.IsNull() || static_cast<int32_t>(indices->Length()) != indexCount)
        assignIndices = true;
    if (mesh.IsNull())
    {
        mesh = calvex::New<Mesh>();
        mesh->set_hideFlags(static_cast<HideFlags>(kMeshHideFlags));
        mesh->set_name(Text(baseMaterial.IsNull() ? std::string(kDefaultMeshName)
                                                  : kGeneratedNamePrefix + NameOf(Ref<OrvelEngine::Object>(
                                                                               baseMaterial.Get()))));
        mesh->MarkDynamic();
        assignIndices = true;
    }
    // Asked only now because MustTrim may read the mesh's vertex count, so the mesh has to exist.
    const bool trim = MustTrim(vertexCount);
    triangleCount = vertexCount / 2;
    const int32_t capacity = verts->Capacity();
    // Storage can grow past the vertex limit while the count is still under it; such streams are
    // trimmed even if MustTrim did not ask for it.
    const bool whole = !trim && capacity <= kMaxVertices;
    const int32_t meshSize = whole ? capacity : vertexCount;
    // A mesh of another size is cleared before its arrays change, so old indices never point
    // outside the new vertices. Clearing drops the triangles, hence they must be assigned again.
    if (trim || mesh->get_vertexCount() != meshSize)
    {
        mesh->Clear();
        assignIndices = true;
    }
    mesh->set_vertices(WholeStorage(*verts, !whole));
    mesh->set_uv(WholeStorage(*uvs, !whole));
    mesh->set_colors32(WholeStorage(*cols, !whole));
    if (!norms->items.IsNull())
        mesh->set_normals(WholeStorage(*norms, !whole));
    if (!tans->items.IsNull())
        mesh->set_tangents(WholeStorage(*tans, !whole));
    // Indices cover only the used vertices, so the spare tail of whole storage is uploaded but not
    // drawn: with capacity 128 and 100 vertices the mesh holds 128 vertices and 150 indices. An
    // unchanged count on an unchanged mesh size skips this step.
    if (assignIndices)
    {
        indices = GetQuadIndices(vertexCount, indexCount);
        mesh->set_triangles(indices);
    }
    // Tells the caller whether to recalculate the bounds. Draw calls that are always on screen can
    // skip it, except after a trim, which has just cleared the mesh.
    return trim || !alwaysOnScreen;
}

void UIDrawCall::UpdateGeometry(int32_t count)
{
    widgetCount = count;
    const int32_t vertexCount = verts->Size();
    // Streams must hold whole quads and agree in length. A rejected fill empties the displayed
    // mesh and the streams, so neither old geometry nor bad data carries over to the next fill.
    if (vertexCount <= 0 || vertexCount % 4 != 0 || uvs->Size() != vertexCount || cols->Size() != vertexCount)
    {
        if (!meshFilter.IsNull() && !meshFilter->get_sharedMesh().IsNull())
            meshFilter->get_sharedMesh()->Clear();
        OrvelEngine::Debug::LogError(Message(kBadStreamCounts + std::to_string(vertexCount)));
        ClearStreams();
        return;
    }
    meshFilter = WidgetTools::GetOrAddComponent<OrvelEngine::MeshFilter>(get_gameObject());
    // An oversized batch shows nothing but still goes on to the renderer, material and stream
    // clearing below, leaving the draw call ready for a smaller fill.
    if (vertexCount >= kMaxVertices)
    {
        triangleCount = 0;
        if (!meshFilter->get_sharedMesh().IsNull())
            meshFilter->get_sharedMesh()->Clear();
        OrvelEngine::Debug::LogError(Message(kTooManyVertices + std::to_string(vertexCount)));
    }
    else
    {
        if (UploadStreams(vertexCount))
            mesh->RecalculateBounds();
        meshFilter->set_mesh(mesh);
    }
    // Fetched before the refresh, since RecreateMaterial hands its material only to a renderer
    // that is already there.
    meshRenderer = WidgetTools::GetOrAddComponent<OrvelEngine::MeshRenderer>(get_gameObject());
    RefreshMaterial();
    ClearStreams();
}

void UIDrawCall::ClearStreams()
{
    verts->Clear();
    norms->Clear();
    tans->Clear();
    uvs->Clear();
    cols->Clear();
}

Ref<Mesh::Ints> UIDrawCall::GetQuadIndices(int32_t vertexCount, int32_t indexCount)
{
    // Length alone identifies an array, because every quad list starts at vertex 0 and follows one
    // pattern. The result is shared between draw calls, so callers must not write to it.
    for (const Ref<Mesh::Ints>& cached : s_IndexCache)
        if (static_cast<int32_t>(cached->Length()) == indexCount)
            return cached;
    Ref<Mesh::Ints> made = Mesh::Ints::New(indexCount);
    int32_t at = 0;
    // The second quad, with v = 4, gives 4, 5, 6, 6, 7, 4. The test on the index count keeps
    // writes inside the array if the two arguments disagree.
    for (int32_t v = 0; v < vertexCount && at + 6 <= indexCount; v += 4)
        for (int32_t corner : {0, 1, 2, 2, 3, 0})
            (*made)[static_cast<uint32_t>(at++)] = v + corner;
    // Evicts the array made longest ago, however recently it was used. Testing before the append
    // lets the cache reach 11 entries and then stay there.
    if (static_cast<int32_t>(s_IndexCache.size()) > kIndexCacheSize)
        s_IndexCache.erase(s_IndexCache.begin());
    s_IndexCache.push_back(made);
    return made;
}

int32_t UIDrawCall::CachedIndexArrays()
{
    return static_cast<int32_t>(s_IndexCache.size());
}

// Clipping -------------------------------------------------------------------

void UIDrawCall::SetClipLevel(int32_t level, Vector4 range, Vector2 softness, float angle)
{
    // Ancestors beyond the last level are dropped here, so WriteClipLevels can count on without
    // checking.
    if (level < 0 || level >= kMaxClipLevels || dynamicMaterial.IsNull())
        return;
    Vector2 sharpness{kNoSoftnessSharpness, kNoSoftnessSharpness};
    // Half size over softness: a half width of 100 with softness 4 gives 25, so a smaller softness
    // means a steeper edge.
    if (softness.x > 0.0f)
        sharpness.x = range.z / softness.x;
    if (softness.y > 0.0f)
        sharpness.y = range.w / softness.y;
    const float radians = angle * -kDegreesToRadians;
    // Packs offset and scale so that position * scale + offset is -1 to 1 across the rectangle.
    // With centre 50 and half width 100 they are -0.5 and 0.01, and x = 150 maps to 1. Both half
    // sizes are divisors and must not be zero.
    dynamicMaterial->SetVector(s_ClipRangeIds[level], Vector4{-range.x / range.z, -range.y / range.w,
                                                              1.0f / range.z, 1.0f / range.w});
    dynamicMaterial->SetVector(s_ClipArgsIds[level],
                               Vector4{sharpness.x, sharpness.y, std::sin(radians), std::cos(radians)});
}

// Own panel first, then each clipping ancestor, its range moved into the own panel's space.
void UIDrawCall::WriteClipLevels()
{
    const Ref<OrvelEngine::Transform> own = panel->GetCachedTransform();
    const Vector3 ownAngles = own->get_rotation().GetEulerDegrees();
    int32_t level = 0;
    for (Ref<UIPanel> current = panel; !current.IsNull(); current = current->parentPanel)
    {
        // Panels without clipping use up no level, so levels stay consecutive.
        if (!current->HasClipping())
            continue;
        // A copy, as the shift below must not reach the panel's own range.
        Vector4 range = current->drawCallClipRange;
        float angle = 0.0f;
        if (current.Get() != panel.Get())
        {
            const Ref<OrvelEngine::Transform> other = current->GetCachedTransform();
            // The own panel's position as the ancestor sees it is subtracted from the centre: a
            // centre at 100 with the own panel at 30 becomes 70.
            const Vector3 seen = other->InverseTransformPoint(own->get_position());
            range.x -= seen.x;
            range.y -= seen.y;
            const Vector3 otherAngles = other->get_rotation().GetEulerDegrees();
            const float dx = WrapDegrees(otherAngles.x - ownAngles.x);
            const float dy = WrapDegrees(otherAngles.y - ownAngles.y);
            // Only a turn about z can be passed on to the material. A tilt about x or y is
            // reported and otherwise left out of the clip.
            if (std::fabs(dx) > kRotatedClipEpsilon || std::fabs(dy) > kRotatedClipEpsilon)
                OrvelEngine::Debug::LogWarning(Message(kRotatedClipWarning),
                                               Ref<OrvelEngine::Object>(panel.Get()));
            // Wrapped because Euler angles jump at a full turn: 350 against 10 is a turn of -20,
            // not 340.
            angle = WrapDegrees(otherAngles.z - ownAngles.z);
        }
        SetClipLevel(level++, range, current->GetClipSoftness(), angle);
    }
}

void UIDrawCall::WriteLegacyClip()
{
    const Vector4 range = panel->drawCallClipRange;
    const Vector2 softness = panel->GetClipSoftness();
    Vector2 sharpness{kNoSoftnessSharpness, kNoSoftnessSharpness};
    if (softness.x > 0.0f)
        sharpness.x = range.z / softness.x;
    if (softness.y > 0.0f)
        sharpness.y = range.w / softness.y;
    // This shader takes its rectangle through the main texture's offset and scale, by the same
    // arithmetic as SetClipLevel, and has no place for a turn or further levels.
    dynamicMaterial->SetFixedPropertyTextureOffset(Vector2{-range.x / range.z, -range.y / range.w});
    dynamicMaterial->SetFixedPropertyTextureScale(Vector2{1.0f / range.z, 1.0f / range.w});
    dynamicMaterial->SetVector(Text(kLegacyClipSharpnessName), Vector4{sharpness.x, sharpness.y, 0.0f, 0.0f});
}

void UIDrawCall::OnWillRenderObject()
{
    // Comes first, because a rebuild replaces the material and would lose clip values written
    // before it.
    RefreshMaterial();
    // Callbacks run before the clip values are written, so clip properties they set on the
    // generated material are overwritten below. They get the base material when there is no
    // generated one.
    if (!onRender.IsNull())
        RenderCallback::CallList(onRender.Get(), dynamicMaterial.IsNull() ? baseMaterial : dynamicMaterial);
    if (dynamicMaterial.IsNull() || clipCount == 0 || panel.IsNull())
        return;
    // Mask clipping uses the first level's range to place the texture and writes no sharpness or
    // angle.
    if (textureClip)
    {
        const Vector4 range = panel->drawCallClipRange;
        dynamicMaterial->SetVector(s_ClipRangeIds[0], Vector4{-range.x / range.z, -range.y / range.w,
                                                              1.0f / range.z, 1.0f / range.w});
        dynamicMaterial->SetTexture(Text(kClipTextureName), Ref<Texture>(clipTexture.Get()));
    }
    else if (!legacyShader)
        WriteClipLevels();
    else
        WriteLegacyClip();
}

// Pool -----------------------------------------------------------------------

UIDrawCall::DrawCallList& UIDrawCall::ActiveList()
{
    if (s_Active.IsNull())
        s_Active = calvex::New<DrawCallList>();
    return *s_Active;
}

UIDrawCall::DrawCallList& UIDrawCall::InactiveList()
{
    if (s_Inactive.IsNull())
        s_Inactive = calvex::New<DrawCallList>();
    return *s_Inactive;
}

Ref<UIDrawCall> UIDrawCall::Create(const Ref<UIPanel>& panel, const Ref<Material>& material,
                                   const Ref<Texture>& texture, const Ref<Shader>& shader)
{
    return Create(Ref<String>(), panel, material, texture, shader);
}

Ref<UIDrawCall> UIDrawCall::Create(const Ref<String>& name, const Ref<UIPanel>& panel,
                                   const Ref<Material>& material, const Ref<Texture>& texture,
                                   const Ref<Shader>& shader)
{
    Ref<UIDrawCall> drawCall = Acquire(name);
    drawCall->TakeFor(panel, material, texture, shader);
    return drawCall;
}

void UIDrawCall::TakeFor(const Ref<UIPanel>& owner, const Ref<Material>& material,
                         const Ref<Texture>& texture, const Ref<Shader>& batchShader)
{
    // Sets manager but not panel: until the panel field is assigned, RefreshMaterial builds
    // nothing.
    SetLayer(owner->GetCachedGameObject()->get_layer());
    SetBaseMaterial(material);
    SetMainTexture(texture);
    SetShader(batchShader);
    SetRenderQueue(owner->startRenderQueue);
    SetSortingOrder(owner->GetSortingOrder());
    manager = owner;
}

bool UIDrawCall::Renew(const Ref<UIDrawCall>& drawCall, const Ref<UIPanel>& panel,
                       const Ref<Material>& material, const Ref<Texture>& texture, const Ref<Shader>& shader)
{
    // Membership in the active list is required because the call stays in it; a pooled one has to
    // come back through Acquire.
    if (!drawCall || !OrvelEngine::Application::get_isPlaying() || !ActiveList().Contains(drawCall))
        return false;
    // The two messages the object's deactivation and reactivation would bring, without the engine's
    // work of taking its renderer out of the scene and back.
    drawCall->onRender = nullptr;
    // Must precede TakeFor, as it clears the manager, base material and texture that TakeFor sets.
    drawCall->OnDisable();
    drawCall->OnEnable();
    drawCall->TakeFor(panel, material, texture, shader);
    return true;
}

Ref<UIDrawCall> UIDrawCall::Acquire(const Ref<String>& name)
{
    DrawCallList& inactive = InactiveList();
    // A pooled object something else destroyed cannot come back.
    while (inactive.Size() != 0 &&
           !OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(inactive.Get(inactive.Size() - 1).Get())))
        inactive.Pop();
    // A new object goes straight to the active list; it joins the pool only when released or
    // deactivated.
    if (inactive.Size() == 0)
    {
        Ref<GameObject> object = calvex::New<GameObject>(name);
        OrvelEngine::Object::DontDestroyOnLoad(Ref<OrvelEngine::Object>(object.Get()));
        Ref<UIDrawCall> made = object->AddComponent<UIDrawCall>();
        ActiveList().Add(made);
        return made;
    }
    Ref<UIDrawCall> pooled = inactive.Pop();
    ActiveList().Add(pooled);
    if (!name.IsNull())
        pooled->get_gameObject()->set_name(name);
    // Reactivation comes last, when the object is already listed as active and carries its new
    // name.
    WidgetTools::SetActive(pooled->get_gameObject(), true);
    return pooled;
}

void UIDrawCall::Release(const Ref<UIDrawCall>& drawCall)
{
    // A null or already destroyed draw call is ignored, and no list is changed.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(drawCall.Get())))
        return;
    drawCall->onRender = nullptr;
    if (OrvelEngine::Application::get_isPlaying())
    {
        // Pools only what was really active, so releasing the same draw call twice cannot put it
        // into the pool twice and hand it to two batches.
        if (ActiveList().Remove(drawCall))
        {
            WidgetTools::SetActive(drawCall->get_gameObject(), false);
            InactiveList().Add(drawCall);
        }
        return;
    }
    // Outside play nothing is pooled, and the whole object goes, not just the component.
    ActiveList().Remove(drawCall);
    WidgetTools::DestroyNow(Ref<OrvelEngine::Object>(drawCall->get_gameObject().Get()));
}

// Deactivated draw calls join the pool, so that Shutdown's purge reaches them.
void UIDrawCall::DeactivateAll()
{
    const bool playing = OrvelEngine::Application::get_isPlaying();
    DrawCallList& active = ActiveList();
    for (int32_t i = active.Size() - 1; i >= 0; --i)
    {
        const Ref<UIDrawCall> drawCall = active.Get(i);
        if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(drawCall.Get())))
            continue;
        if (playing)
        {
            WidgetTools::SetActive(drawCall->get_gameObject(), false);
            InactiveList().Add(drawCall);
        }
        else
            WidgetTools::DestroyNow(Ref<OrvelEngine::Object>(drawCall->get_gameObject().Get()));
    }
    // The list is emptied in one go after the walk, so its indices stay valid during it; entries
    // already destroyed simply drop out.
    active.Clear();
}

void UIDrawCall::PurgeInactive()
{
    DrawCallList& inactive = InactiveList();
    for (int32_t i = inactive.Size() - 1; i >= 0; --i)
    {
        const Ref<UIDrawCall> drawCall = inactive.Get(i);
        // Pooled objects can be destroyed by something else, so each is checked before it is
        // touched.
        if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(drawCall.Get())))
            WidgetTools::DestroyNow(Ref<OrvelEngine::Object>(drawCall->get_gameObject().Get()));
    }
    inactive.Clear();
}

void UIDrawCall::Shutdown()
{
    // The order matters: during play the first call fills the pool that the second destroys. Both
    // lists remain, empty and usable, and the index cache is kept.
    DeactivateAll();
    PurgeInactive();
}

int32_t UIDrawCall::CountFor(const Ref<UIPanel>& panel)
{
    int32_t count = 0;
    DrawCallList& active = ActiveList();
    // Goes by manager, not by the panel field, and leaves pooled draw calls out. A null panel
    // counts the active ones without a manager.
    for (int32_t i = 0; i < active.Size(); ++i)
        if (!active.Get(i).IsNull() && active.Get(i)->manager.Get() == panel.Get())
            ++count;
    return count;
}

void UIDrawCall::Reflect(calvex::ClassBuilder<UIDrawCall>& r)
{
    // Nothing of a draw call is stored: panels make them as they run.
    constexpr uint16_t kState = calvex::FA::Public | calvex::FA::NotSerialized;
    // Plain values are registered through Native without a name, references through Field with a
    // name and the flags above; a new member should follow the same split.
    r.Native(&UIDrawCall::widgetCount);
    r.Native(&UIDrawCall::depthStart);
    r.Native(&UIDrawCall::depthEnd);
    r.Field("manager", &UIDrawCall::manager, kState);
    r.Field("panel", &UIDrawCall::panel, kState);
    r.Field("clipTexture", &UIDrawCall::clipTexture, kState);
    r.Native(&UIDrawCall::alwaysOnScreen);
    r.Field("verts", &UIDrawCall::verts, kState);
    r.Field("norms", &UIDrawCall::norms, kState);
    r.Field("tans", &UIDrawCall::tans, kState);
    r.Field("uvs", &UIDrawCall::uvs, kState);
    r.Field("cols", &UIDrawCall::cols, kState);
    r.Field("baseMaterial", &UIDrawCall::baseMaterial, kState);
    r.Field("mainTexture", &UIDrawCall::mainTexture, kState);
    r.Field("shader", &UIDrawCall::shader, kState);
    r.Native(&UIDrawCall::clipCount);
    r.Field("cachedTransform", &UIDrawCall::cachedTransform, kState);
    r.Field("mesh", &UIDrawCall::mesh, kState);
    r.Field("meshFilter", &UIDrawCall::meshFilter, kState);
    r.Field("meshRenderer", &UIDrawCall::meshRenderer, kState);
    r.Field("dynamicMaterial", &UIDrawCall::dynamicMaterial, kState);
    r.Field("indices", &UIDrawCall::indices, kState);
    r.Native(&UIDrawCall::rebuildMaterial);
    r.Native(&UIDrawCall::legacyShader);
    r.Native(&UIDrawCall::renderQueue);
    r.Native(&UIDrawCall::triangleCount);
    r.Native(&UIDrawCall::isDirty);
    r.Native(&UIDrawCall::textureClip);
    r.Field("onRender", &UIDrawCall::onRender, kState);
    r.Method(".ctor", &UIDrawCall::Ctor);
    r.Method<&UIDrawCall::Awake>("Awake");
    r.Method<&UIDrawCall::OnEnable>("OnEnable");
    r.Method<&UIDrawCall::OnDisable>("OnDisable");
    r.Method<&UIDrawCall::OnDestroy>("OnDestroy");
    r.Method<&UIDrawCall::OnWillRenderObject>("OnWillRenderObject");
    r.Method("get_renderQueue", &UIDrawCall::GetRenderQueue);
    r.Method("set_renderQueue", &UIDrawCall::SetRenderQueue);
    // Despite its name this returns the number of triangles, not the index array.
    r.Method("get_triangles", &UIDrawCall::GetTriangleCount);
    r.Method("get_isClipped", &UIDrawCall::IsClipped);
    r.Method("UpdateGeometry", &UIDrawCall::UpdateGeometry);
}
} // namespace WidgetKit
