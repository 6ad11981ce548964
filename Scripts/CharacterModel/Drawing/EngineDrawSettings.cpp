/*
 * Turns a stream of drawables into batched engine draws and avoids rewriting what did not change
 * since the last frame. DrawTexture finds the drawable's mesh, makes or updates it, then appends
 * it to a batch; EndDraw later combines and draws the batches in list order. The counter
 * meshChanges ties the two halves together: MakeMesh and UpdateMesh raise it, and a batch whose
 * instances and count both match its last combine keeps its mesh. SetTexture must have covered a
 * texture number before DrawTexture uses it, since larger numbers are dropped.
 */
#include "Scripts/CharacterModel/Drawing/EngineDrawSettings.h"

#include "Scripts/CharacterModel/Drawing/ClipContext.h"
#include "Scripts/CharacterModel/Drawing/EngineTextureSettings.h"
#include "Scripts/CharacterModel/Drawing/ModelMaterials.h"

#include <algorithm>
#include <cstring>

namespace Puppet
{
namespace
{
using OrvelEngine::Color;
using OrvelEngine::Mesh;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

constexpr uint32_t kMatrixSize = 16;
// Engine hide flags of a drawable's mesh: not saved.
constexpr int32_t kMeshHideFlags = 4;

bool SameColor(const DrawableMesh& holder, const Color& c)
{
    return holder.appliedAlpha == c.a && holder.appliedRed == c.r && holder.appliedGreen == c.g &&
           holder.appliedBlue == c.b;
}

void Fill(Mesh::Colors& colors, const Color& c)
{
    for (uint32_t i = 0; i < colors.Length(); ++i)
        colors[i] = c;
}

// Writes the points at the depth; whether any position differs from what the array held, bit for bit
// (without a branch per point: a steady frame compares every point of every drawable).
bool WritePositions(Mesh::Vector3s& vertices, const calvex::Array<float>& points, float depth)
{
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    Vector3* out = vertices.Elements();
    const float* xy = points.Elements();
    uint32_t depthBits;
    std::memcpy(&depthBits, &depth, sizeof(depthBits));
    uint64_t differs = 0;
    for (uint32_t i = 0, n = vertices.Length(); i < n; ++i)
    {
        // Two floats are copied as one 64-bit word, so x and y are compared together. Comparing
        // bits makes 0.0 and -0.0 count as different and an unchanged NaN as equal, unlike a float
        // comparison.
        uint64_t held, given;
        uint32_t heldDepth;
        std::memcpy(&held, &out[i], sizeof(held));
        std::memcpy(&heldDepth, &out[i].z, sizeof(heldDepth));
        // The points are packed as x, y, so vertex 3 reads floats 6 and 7. There must be at least
        // two floats per vertex, which holds because the vertex array is sized from the point
        // array's length divided by two.
        std::memcpy(&given, xy + 2 * i, sizeof(given));
        differs |= (held ^ given) | (heldDepth ^ depthBits);
        std::memcpy(&out[i], &given, sizeof(given));
        out[i].z = depth;
    }
    return differs != 0;
}
} // namespace

void EngineDrawSettings::Reflect(calvex::ClassBuilder<EngineDrawSettings>& r)
{
    using calvex::FA::Public;
    r.Field("meshes", &EngineDrawSettings::meshes, Public);
    r.Field("batches", &EngineDrawSettings::batches, Public);
    r.Field("batchIndex", &EngineDrawSettings::batchIndex, Public);
    r.Field("textures", &EngineDrawSettings::textures, Public);
    r.Native(&EngineDrawSettings::drawMatrix);
    r.Field("currentClipContext", &EngineDrawSettings::currentClipContext, Public);
    r.Field("drawClipContext", &EngineDrawSettings::drawClipContext, Public);
    r.Field("currentDrawable", &EngineDrawSettings::currentDrawable, Public);
    r.Field("colorChanged", &EngineDrawSettings::colorChanged, Public);
    r.Field("meshCursor", &EngineDrawSettings::meshCursor, Public);
    r.Field("meshChanges", &EngineDrawSettings::meshChanges, Public);
    r.Method(".ctor", &EngineDrawSettings::Ctor);
    r.Method("SetCurrentClipContext", &EngineDrawSettings::SetCurrentClipContext);
    r.Method("ResetForDraw", &EngineDrawSettings::ResetForDraw);
    r.Method("SetTexture", &EngineDrawSettings::SetTexture);
    r.Method("GetTextures", &EngineDrawSettings::GetTextures);
    r.Method("GetTextureSettings", &EngineDrawSettings::GetTextureSettings);
}

void EngineDrawSettings::Ctor()
{
    DrawSettings::Ctor();
    meshes = Meshes::New();
    batches = Batches::New();
    textures = Textures::New();
}

void EngineDrawSettings::SetDrawClipContext(const calvex::Ref<calvex::MObject>& context)
{
    const bool isContext =
        !context.IsNull() && calvex::IsInstanceOf(context.Get(), calvex::ClassOf<ClipContext>());
    drawClipContext =
        isContext ? calvex::Ref<ClipContext>(static_cast<ClipContext*>(context.Get())) : nullptr;
}

void EngineDrawSettings::SetMatrix(const OrvelEngine::Matrix4x4& value)
{
    for (uint32_t i = 0; i < kMatrixSize; ++i)
        (*matrix)[i] = value.m[i];
}

void EngineDrawSettings::ResetForDraw()
{
    for (int32_t i = 0; i < batches->Count(); ++i)
        batches->At(i)->Clear();
    drawCount = 0;
    batchIndex = 0;
    currentDrawable = nullptr;
    // The pass draws with this copy, so a SetMatrix call made after BeginDraw takes effect only
    // from the next pass.
    for (uint32_t i = 0; i < kMatrixSize; ++i)
        drawMatrix.m[i] = (*matrix)[i];
}

void EngineDrawSettings::BeginDraw()
{
    ResetForDraw();
    if (textureOption > 0)
        ModelMaterials::GetInstance()->SetAnisoLevel(textureOption);
}

void EngineDrawSettings::SetDrawable(const calvex::Ref<DrawableId>& id)
{
    currentDrawable = id;
}

void EngineDrawSettings::DrawTexture(int32_t textureNumber, int32_t indexCount,
                                     const calvex::Ref<calvex::Array<uint16_t>>& indices,
                                     const calvex::Ref<calvex::Array<float>>& points,
                                     const calvex::Ref<calvex::Array<float>>& uvs, float opacity,
                                     int32_t blendMode)
{
    // Returning before the mesh lookup means a skipped drawable takes no depth, joins no batch and
    // is not counted in drawCount.
    if (opacity < kMinOpacity && currentClipContext.IsNull() && maskPhase == 0)
        return;
    if (textureNumber < 0 || textureNumber >= textures->Count())
        return;
    EnsureTint(textureNumber);
    const TextureTint& tint = *(*tints)[static_cast<uint32_t>(textureNumber)];
    // The base colour scales the tint channel by channel, and opacity goes into alpha only: a base
    // alpha of 0.8 at opacity 0.5 gives 0.4.
    const Color color{tint.red * baseRed, tint.green * baseGreen, tint.blue * baseBlue, baseAlpha * opacity};
    const calvex::Ref<DrawableMesh>& holder = MeshOf(currentDrawable);
    const uint32_t vertexCount = points->Length() / 2;
    // NeedsMesh comes first because a holder without a mesh may not have a vertex array yet. A
    // changed point count also forces a new mesh, as UpdateMesh writes into arrays of fixed
    // length.
    if (holder->NeedsMesh() || holder->vertices->Length() != vertexCount)
        MakeMesh(*holder, indexCount, *indices, *points, *uvs, color);
    else
        UpdateMesh(*holder, *points, color);
    const BatchState state{
        textureNumber,        optionNumber, maskPhase, blendMode, culling, currentClipContext.Get(),
        drawClipContext.Get()};
    BatchFor(state, static_cast<int32_t>(vertexCount))
        .Add(holder->combine, static_cast<int32_t>(vertexCount));
    ++drawCount;
}

void EngineDrawSettings::EndDraw()
{
    const calvex::Ref<ModelMaterials> materials = ModelMaterials::GetInstance();
    const calvex::Ref<EngineDrawSettings> self(this);
    for (int32_t i = 0; i < batches->Count(); ++i)
    {
        const calvex::Ref<DrawBatch>& batch = batches->At(i);
        if (batch->IsEmpty() || batch->textureNumber >= textures->Count())
            continue;
        // A number below the highest set one may have no texture: nothing to draw it with.
        const calvex::Ref<OrvelEngine::Texture>& texture = textures->At(batch->textureNumber);
        if (!OrvelEngine::Object::Exists(texture))
            continue;
        // Prepare comes before Combine, so a batch it turns down costs no combining.
        if (!materials->Prepare(self, batch, texture))
            continue;
        batch->Combine(meshChanges);
        materials->Draw(batch, drawMatrix, DrawLayer());
    }
}

void EngineDrawSettings::SetTexture(int32_t textureNumber, const calvex::Ref<OrvelEngine::Texture>& texture)
{
    if (textureNumber < 0)
        calvex::RaiseIndexOutOfRange();
    // Setting number 3 on an empty list grows it to four entries, the first three null; EndDraw
    // passes over batches with such numbers.
    while (textures->Count() <= textureNumber)
        textures->Add(nullptr);
    // The mask pass lends the same textures every frame: an equal reference is left as it is.
    calvex::Ref<OrvelEngine::Texture>& slot = textures->At(textureNumber);
    if (slot.Get() != texture.Get())
        slot = texture;
    EnsureTint(textureNumber);
}

calvex::Ref<EngineTextureSettings> EngineDrawSettings::GetTextureSettings(int32_t index)
{
    if (index < 0)
        return nullptr;
    // The cast below relies on MakeTextureSlot, which puts an EngineTextureSettings into the slot
    // it makes; a slot holding another settings type would break it.
    const calvex::Ref<TextureSettings> settings = GetTextureSlot(index)->settings;
    return calvex::Ref<EngineTextureSettings>(static_cast<EngineTextureSettings*>(settings.Get()));
}

calvex::Ref<TextureSlot> EngineDrawSettings::MakeTextureSlot()
{
    return calvex::New<TextureSlot>(calvex::Ref<TextureSettings>(calvex::New<EngineTextureSettings>()));
}

// Searches the list as a ring, beginning just after the last hit. With three meshes drawn in list
// order, a hit at 2 wraps the cursor to 0, where the next frame's first drawable is found on the
// first try. A drawable skipped in between costs one extra step. Identifiers are matched by
// reference, not by content.
const calvex::Ref<DrawableMesh>& EngineDrawSettings::MeshOf(const calvex::Ref<DrawableId>& id)
{
    const int32_t count = meshes->Count();
    // Only one mesh has the drawable's identifier, so where the search starts changes nothing but its length.
    int32_t i = meshCursor >= 0 && meshCursor < count ? meshCursor : 0;
    for (int32_t n = 0; n < count; ++n, i = i + 1 < count ? i + 1 : 0)
    {
        if (meshes->At(i)->id.Get() == id.Get())
        {
            meshCursor = i + 1 < count ? i + 1 : 0;
            return meshes->At(i);
        }
    }
    meshes->Add(calvex::New<DrawableMesh>(id));
    meshCursor = 0;
    // The count was read before the Add, so it is the index of the new entry.
    return meshes->At(count);
}

// Takes the triangles and texture coordinates, which UpdateMesh never touches: later changes to
// them reach the engine only if the mesh is made again.
void EngineDrawSettings::MakeMesh(DrawableMesh& holder, int32_t indexCount,
                                  const calvex::Array<uint16_t>& indices, const calvex::Array<float>& points,
                                  const calvex::Array<float>& uvs, const Color& color)
{
    const uint32_t count = points.Length() / 2;
    const calvex::Ref<Mesh> mesh = calvex::New<Mesh>();
    mesh->MarkDynamic();
    mesh->Optimize();
    const calvex::Ref<Mesh::Vector3s> vertices = Mesh::Vector3s::New(count);
    WritePositions(*vertices, points, NextDepth());
    const calvex::Ref<Mesh::Vector2s> coordinates = Mesh::Vector2s::New(count);
    for (uint32_t i = 0; i < count && 2 * i + 1 < uvs.Length(); ++i)
        (*coordinates)[i] = Vector2{uvs[2 * i], 1.0f - uvs[2 * i + 1]};
    // Clamps the count to what the array holds: 12 requested of 9 gives 9, and a negative request
    // gives 0, where the cast alone would turn it into a huge unsigned number.
    const uint32_t triangleIndices =
        std::min(static_cast<uint32_t>(std::max(indexCount, 0)), indices.Length());
    const calvex::Ref<Mesh::Ints> triangles = Mesh::Ints::New(triangleIndices);
    for (uint32_t i = 0; i < triangleIndices; ++i)
        (*triangles)[i] = indices[i];
    const calvex::Ref<Mesh::Colors> colors = Mesh::Colors::New(count);
    Fill(*colors, color);
    mesh->set_vertices(vertices);
    mesh->set_uv(coordinates);
    mesh->set_triangles(triangles);
    mesh->set_colors(colors);
    mesh->set_hideFlags(static_cast<OrvelEngine::HideFlags>(kMeshHideFlags));
    holder.mesh = mesh;
    holder.combine.set_mesh(mesh);
    holder.vertices = vertices;
    holder.colors = colors;
    ++meshChanges;
    StoreApplied(holder, color);
}

// NextDepth is called even when nothing moved, because each drawable must take its turn; a
// different depth alone counts as a moved mesh.
void EngineDrawSettings::UpdateMesh(DrawableMesh& holder, const calvex::Array<float>& points,
                                    const Color& color)
{
    // Unchanged positions are already the mesh's.
    if (WritePositions(*holder.vertices, points, NextDepth()))
    {
        holder.mesh->set_vertices(holder.vertices);
        ++meshChanges;
    }
    if (!colorChanged && SameColor(holder, color))
        return;
    Fill(*holder.colors, color);
    holder.mesh->set_colors(holder.colors);
    ++meshChanges;
    StoreApplied(holder, color);
    colorChanged = false;
}

void EngineDrawSettings::StoreApplied(DrawableMesh& holder, const Color& color)
{
    holder.appliedAlpha = color.a;
    holder.appliedRed = color.r;
    holder.appliedGreen = color.g;
    holder.appliedBlue = color.b;
}

// Looks only at the current batch and never back at earlier ones, so drawables with states A, B, A
// fill three batches and keep their order. A current batch of another state is passed over even
// when empty, and EndDraw skips it.
DrawBatch& EngineDrawSettings::BatchFor(const BatchState& state, int32_t vertices)
{
    if (batchIndex < batches->Count())
    {
        DrawBatch& current = *batches->At(batchIndex);
        // With 65000 vertices held, a drawable of 600 would make 65600, above the limit of 65535,
        // so it starts another batch of the same state.
        if (current.Holds(state) && (current.IsEmpty() || current.HasRoomFor(vertices)))
            return current;
        ++batchIndex;
    }
    if (batchIndex >= batches->Count())
        batches->Add(calvex::New<DrawBatch>());
    // Batches past the old index have been empty since ResetForDraw, because the index only moves
    // forward during a pass, so replacing the state here cannot affect drawables already added.
    DrawBatch& batch = *batches->At(batchIndex);
    if (!batch.Holds(state))
        batch.Store(state);
    return batch;
}
} // namespace Puppet
