/*
 * Draws sprites either one at a time through a dynamic vertex chunk or as runs packed into shared
 * draws, whose vertices worker jobs write. Drawing starts by taking a counted reference on the
 * sprite's geometry; in a batch that reference passes to a job, which releases it after writing.
 * Textures and related values travel separately in the renderer's property sheet, refreshed after
 * loading and when the sprite changes. A run keeps its item order, even around a sprite too large
 * for any batch. The default material is looked up once and remembered until the class is cleaned
 * up.
 */
#include "Runtime/Renderers/SpriteRenderer.h"

#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"
#include "Runtime/Shaders/Material.h"

#include <cstring>
#include <string>

namespace
{
// Vertex channel bits. Those in kAlwaysWritten go into each sprite vertex whatever the shader
// reads; normal and tangent are added on request.
constexpr uint32_t kNormalBit = 1u << 1;
constexpr uint32_t kTangentBit = 1u << 7;
constexpr uint32_t kAlwaysWritten = (1u << 0) | (1u << 2) | (1u << 3);

Orvel::Material* s_DefaultMaterial = nullptr;
// Kept apart from the pointer so that a failed lookup is remembered too and not repeated at each
// request.
bool s_DefaultMaterialLooked = false;

struct SpritePropertyNames
{
    FastPropertyName mainTex, alphaTex, alphaSplitEnabled, mainTexTexelSize;
    SpritePropertyNames()
    {
        mainTex.Init("_MainTex");
        alphaTex.Init("_AlphaTex");
        alphaSplitEnabled.Init("_AlphaSplitEnabled");
        mainTexTexelSize.Init("_MainTex_TexelSize");
    }
};

// Looked up at each use: the name table is made again when the engine starts
// again in one process, and a cached number would name another property.
SpritePropertyNames GetPropertyNames()
{
    return SpritePropertyNames();
}

// One worker job's sprites; the device fills the output before the job runs.
struct SpriteBatchJob
{
    GeometryJobOutput output;
    // Only the first spriteCount entries count. Each holds one reference, given back by
    // ReleaseBatchJob.
    SharedSpriteRenderData* sprites[SpriteRenderer::kSpritesPerJob];
    ColorRGBAf colors[SpriteRenderer::kSpritesPerJob];
    Matrix4x4f matrices[SpriteRenderer::kSpritesPerJob];
    uint32_t channelMask = 0;
    // Vertices of the same draw that come before this job. All jobs of a draw share one vertex
    // range, so this job's indices must start from here.
    uint32_t firstVertex = 0;
    uint32_t spriteCount = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};
// DrawBatch also depends on this: it casts an entry's output pointer straight back to the job.
static_assert(offsetof(SpriteBatchJob, output) == 0, "the device writes the output at the job's start");

// Ends a job's life and must run exactly once for it: from ExecuteBatchJob when it was scheduled,
// otherwise from SpriteDraw::Close or DrawBatch. The destructor is called by hand because
// NewBatchJob built the job with placement new.
void ReleaseBatchJob(SpriteBatchJob* job)
{
    for (uint32_t i = 0; i < job->spriteCount; ++i)
        job->sprites[i]->Release();
    job->~SpriteBatchJob();
    FreeWithLabel(job, kMemTempJobAlloc);
}

// Works from the job's own copies and the retained sprite data, never from a renderer. If the
// device supplied no buffers, the writing is skipped but the job is still released.
void ExecuteBatchJob(void* userData)
{
    auto* job = static_cast<SpriteBatchJob*>(userData);
    if (job->output.vertices != nullptr && job->output.indices != nullptr)
    {
        auto* vertices = static_cast<uint8_t*>(job->output.vertices);
        auto* indices = static_cast<uint16_t*>(job->output.indices);
        // Runs on from sprite to sprite: with firstVertex 128 and sprites of 4 vertices, the bases
        // are 128, 132, 136. It is narrowed to 16 bits below, which is why RenderMultiple limits
        // the vertices of a draw.
        uint32_t base = job->firstVertex;
        for (uint32_t i = 0; i < job->spriteCount; ++i)
        {
            const SharedSpriteRenderData& data = *job->sprites[i];
            WriteSpriteVertices(vertices, indices, job->channelMask, job->matrices[i], data.vertices.data(),
                                uint32_t(data.vertices.size()), data.indices.data(),
                                uint32_t(data.indices.size()),
                                SpriteRenderer::PackVertexColor(job->colors[i]), uint16_t(base));
            base += uint32_t(data.vertices.size());
        }
    }
    ReleaseBatchJob(job);
}

// The memory label must match the one ReleaseBatchJob frees with.
SpriteBatchJob* NewBatchJob(uint32_t firstVertex, uint32_t channelMask)
{
    void* memory = AllocateWithLabel(sizeof(SpriteBatchJob), kMemTempJobAlloc, 16, __FILE__, __LINE__);
    auto* job = new (memory) SpriteBatchJob();
    job->firstVertex = firstVertex;
    job->channelMask = channelMask;
    return job;
}

// Built from both the channels the vertices contain and those the shader reads. Null when there is
// no format for the mask.
VertexDeclaration* SpriteDeclaration(GfxDevice& device, uint32_t channelMask, const ChannelAssigns& channels)
{
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetFormatForChannels(channelMask);
    return format != nullptr ? format->GetVertexDeclaration(device, channels.GetTargetMask()) : nullptr;
}

// A flip is a scale by -1 on its axis; flipping both gives (-1, -1, 1).
Matrix4x4f FlipMatrix(const Matrix4x4f& matrix, bool flipX, bool flipY)
{
    Matrix4x4f flipped = matrix;
    if (flipX || flipY)
        flipped.Scale(Vector3f(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f));
    return flipped;
}
} // namespace

SpriteRenderer::SpriteRenderer(int32_t label, CreationMode mode) : Renderer(kRendererType, label, mode)
{
    m_CastShadows = 0;
    m_ReceiveShadows = 0;
    m_LightProbeUsage = 0;
    m_ReflectionProbeUsage = 0;
}

// Resolved anew at each use rather than kept as a pointer, so callers must handle null.
Sprite* SpriteRenderer::ResolveSprite() const
{
    return static_cast<Sprite*>(DereferenceInstanceIDOfClass(m_Sprite.GetInstanceID(), Sprite::kClassID));
}

// Loading fills the fields without going through SetSprite, so the bounds and the property sheet
// are brought up to date here.
void SpriteRenderer::AfterLoad(int32_t mode)
{
    Renderer::AfterLoad(mode);
    MarkBoundsDirty();
    RefreshSpriteProperties();
}

// Unlike the base class, fills the single slot with the default sprite material; the slot stays
// empty if that cannot be found.
void SpriteRenderer::ResetFull()
{
    SetMaterialCount(1);
    const Orvel::Material* material = GetDefaultMaterial();
    SetMaterial(PPtr<Orvel::Material>(material != nullptr ? material->GetInstanceID() : 0), 0);
}

void SpriteRenderer::SetSprite(int32_t instanceID)
{
    if (instanceID == m_Sprite.GetInstanceID())
        return;
    m_Sprite = PPtr<Sprite>(instanceID);
    // A new sprite may be too large as well, so it gets its own warning.
    m_WarnedTooLarge = false;
    MarkBoundsDirty();
    RefreshSpriteProperties();
}

// Returns the hash of the refreshed sheet, or 0 without a sprite. In that case the sheet keeps its
// old contents, which are not drawn because AcquireSpriteData then returns null.
uint32_t SpriteRenderer::RefreshSpriteProperties()
{
    const Sprite* sprite = ResolveSprite();
    if (sprite == nullptr)
        return 0;
    const SpritePropertyNames names = GetPropertyNames();
    ShaderPropertySheet& sheet = GetCustomPropertiesForWrite();
    // Room for the main texture, its texel size, the alpha texture and the split flag.
    sheet.ReserveProperties(4);
    const SpriteRenderData& rd = sprite->GetRenderData();
    const Texture2D* texture = rd.GetTexture();
    sheet.SetTextureID(names.mainTex, texture != nullptr ? texture->GetTextureID() : TextureID(), 2);
    const Vector4f texelSize = texture != nullptr
                                   ? Vector4f{texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                              float(texture->GetDataWidth()), float(texture->GetDataHeight())}
                                   : Vector4f();
    sheet.SetVector(names.mainTexTexelSize, texelSize, false);
    const auto* alpha = static_cast<const Texture2D*>(
        DereferenceInstanceIDOfClass(rd.alphaTexture.GetInstanceID(), Texture2D::kClassID));
    if (alpha != nullptr)
        sheet.SetTextureID(names.alphaTex, alpha->GetTextureID(), 2);
    // Written in both cases, because an alpha texture set for an earlier sprite stays in the
    // sheet; the 0 marks it as not in use.
    sheet.SetFloat(names.alphaSplitEnabled, alpha != nullptr ? 1.0f : 0.0f, false);
    // Last, so that the hash covers all the values set above.
    return sheet.ComputeHash();
}

void SpriteRenderer::UpdateLocalAABB()
{
    const Sprite* sprite = ResolveSprite();
    m_LocalBounds = sprite != nullptr ? sprite->GetBounds() : AABB();
}

void SpriteRenderer::UpdateTransformInfo()
{
    // Has to come first, since the transform type and world bounds are replaced below.
    Renderer::UpdateTransformInfo();
    // Mirroring is written into the vertices, so the device never turns the
    // winding for a sprite; a flip may still scale non-uniformly.
    m_TransformType = (m_TransformType & ~7u) | 2u;
    m_WorldBounds = TransformAABBByCorners(m_LocalBounds, m_WorldMatrix);
}

// The caller owns one reference on the result and must release it or hand it to a SpriteDraw. Null
// means there is nothing to draw and nothing to release. A non-null result has at least one vertex
// and one index, which RenderMultiple relies on.
SharedSpriteRenderData* SpriteRenderer::AcquireSpriteData() const
{
    Sprite* sprite = ResolveSprite();
    if (sprite == nullptr)
        return nullptr;
    SharedSpriteRenderData* data = sprite->GetRenderData().GetSharedData();
    if (data->vertices.empty() || data->indices.empty())
        return nullptr;
    data->Retain();
    return data;
}

uint32_t SpriteRenderer::GetSpriteChannelMask(uint32_t requiredChannels)
{
    // A request for normal and tangent, 0x82, gives 0x8F. A tangent alone, 0x80, first gives 0x8D
    // and then 0xD.
    uint32_t mask = (requiredChannels & (kNormalBit | kTangentBit)) | kAlwaysWritten;
    // The writer puts a tangent only after a normal; without one the vertex has neither.
    if ((mask & kNormalBit) == 0)
        mask &= ~kTangentBit;
    return mask;
}

// In linear colour space the colour channels are converted before packing while alpha is kept: a
// red of 0.5 becomes about 0.21, an alpha of 0.5 stays.
uint32_t SpriteRenderer::PackVertexColor(const ColorRGBAf& color)
{
    ColorRGBAf converted = color;
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        converted.r = GammaToLinearSpace(color.r);
        converted.g = GammaToLinearSpace(color.g);
        converted.b = GammaToLinearSpace(color.b);
    }
    // NaN components come out as 0.
    return ColorRGBA32::FromFloatColor(converted).GetBits();
}

void SpriteRenderer::WarnTooLargeForBatch()
{
    // Once per assigned sprite, as this would otherwise be logged each time the sprite is drawn.
    if (m_WarnedTooLarge)
        return;
    m_WarnedTooLarge = true;
    const std::string message = std::string(IsAttached() ? GetGameObject()->GetName() : "") +
                                ": its sprite has too many vertices to be batched; it is drawn on its own.";
    ORVEL_LOG_WARNING(message.c_str());
}

void SpriteRenderer::Render(int32_t subsetIndex, const ChannelAssigns& channels)
{
    // A sprite is a single subset, so further material slots have nothing to draw.
    if (subsetIndex >= 1)
    {
        const std::string message =
            std::string(IsAttached() ? GetGameObject()->GetName() : "") +
            " has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the "
            "SpriteRenderer's material list.";
        ORVEL_LOG_WARNING(message.c_str());
        return;
    }
    SharedSpriteRenderData* data = AcquireSpriteData();
    if (data == nullptr)
        return;
    // The vertices receive just the flip, so the world matrix that places the sprite must already
    // be set on the device.
    DrawAlone(*data, FlipMatrix(Matrix4x4f(), m_FlipX, m_FlipY),
              GetSpriteChannelMask(channels.GetTargetMask()), channels);
    data->Release();
}

// Borrows data; the caller keeps the reference and releases it on all paths. Draws nothing when
// the device has no dynamic buffer or no chunk is available.
void SpriteRenderer::DrawAlone(SharedSpriteRenderData& data, const Matrix4x4f& objectMatrix,
                               uint32_t channelMask, const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    if (vbo == nullptr)
        return;
    const uint32_t stride = GetSpriteVertexSize(channelMask);
    const auto vertexCount = uint32_t(data.vertices.size());
    const auto indexCount = uint32_t(data.indices.size());
    DynamicVBOChunkHandle chunk;
    if (!vbo->GetChunk(stride, vertexCount, indexCount, kDynamicVBOTriangles, chunk))
        return;
    auto* vertices = static_cast<uint8_t*>(chunk.vbPtr);
    auto* indices = static_cast<uint16_t*>(chunk.ibPtr);
    // The chunk holds this sprite alone, so its indices start at 0.
    WriteSpriteVertices(vertices, indices, channelMask, objectMatrix, data.vertices.data(), vertexCount,
                        data.indices.data(), indexCount, PackVertexColor(m_Color), 0);
    // The written chunk has to be given back before it can be drawn; the handle stays in use for
    // the draw.
    vbo->ReleaseChunk(chunk, vertexCount, indexCount);
    if (const ShaderPropertySheet* properties = GetCustomProperties())
        device.SetShaderPropertiesOther(*properties);
    vbo->DrawChunk(chunk, channels, channelMask, SpriteDeclaration(device, channelMask, channels), nullptr);
}

namespace
{
// One batched draw: the jobs scheduled so far and the totals of the draw.
struct SpriteDraw
{
    // Belongs to RenderMultiple, which clears it between draws; it must be empty when a new draw
    // starts.
    dynamic_array<GeometryJobData>& jobs;
    uint32_t handle = 0;
    uint32_t stride = 0;
    uint32_t channelMask = 0;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    // The job being filled. It is not in the list yet, so Close has to run before the draw is
    // submitted.
    SpriteBatchJob* open = nullptr;

    void Close()
    {
        if (open == nullptr)
            return;
        if (open->spriteCount == 0)
            ReleaseBatchJob(open);
        else
        {
            GeometryJobData entry;
            entry.handle = handle;
            // The entry now stands for the job: whoever handles the list must see that it is
            // executed or released.
            entry.output = &open->output;
            entry.vertexStride = stride;
            entry.vertexCount = open->vertexCount;
            entry.indexCount = open->indexCount;
            jobs.push_back(entry);
        }
        open = nullptr;
    }
    // Takes over the caller's reference on data. Colour and flipped matrix are copied, so later
    // changes to the renderer do not reach the job.
    void Append(SharedSpriteRenderData* data, const SpriteRenderer& renderer, const Matrix4x4f& matrix)
    {
        // A new job starts where the previous ones ended: if they hold 256 vertices, its indices
        // begin at 256.
        if (open == nullptr)
            open = NewBatchJob(vertices, channelMask);
        const uint32_t i = open->spriteCount++;
        open->sprites[i] = data;
        open->colors[i] = renderer.GetColor();
        open->matrices[i] = FlipMatrix(matrix, renderer.GetFlipX(), renderer.GetFlipY());
        open->vertexCount += uint32_t(data->vertices.size());
        open->indexCount += uint32_t(data->indices.size());
        vertices += uint32_t(data->vertices.size());
        indices += uint32_t(data->indices.size());
        // A full job is closed at once, so the next sprite opens a new one and the fixed arrays
        // are never overrun.
        if (open->spriteCount == SpriteRenderer::kSpritesPerJob)
            Close();
    }
    // Counts the open job too: the draw ends when its last job is begun.
    size_t JobCount() const { return jobs.size() + (open != nullptr ? 1 : 0); }
};
} // namespace

// Used between batches, whose vertices are already in world space. The world matrix is therefore
// set for this sprite alone and put back to identity for the draws that follow.
void SpriteRenderer::DrawAloneInRun(SharedSpriteRenderData& data, const Matrix4x4f& world,
                                    uint32_t channelMask, const ChannelAssigns& channels)
{
    WarnTooLargeForBatch();
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrix(world);
    DrawAlone(data, FlipMatrix(Matrix4x4f(), m_FlipX, m_FlipY), channelMask, channels);
    device.SetWorldMatrix(Matrix4x4f());
}

namespace
{
void DrawBatch(GfxDevice& device, SpriteDraw& draw, const ChannelAssigns& channels,
               VertexDeclaration* declaration, const ShaderPropertySheet* properties)
{
    if (!device.IsGeometryJobHandleValid(draw.handle))
    {
        // The device runs no job without a handle of its own: give back what they hold.
        for (const GeometryJobData& job : draw.jobs)
            ReleaseBatchJob(reinterpret_cast<SpriteBatchJob*>(job.output));
        return;
    }
    // Happens when the sprites of a pass had nothing to draw or one was drawn on its own. The
    // handle was still allocated and has to be ended.
    if (draw.jobs.empty())
    {
        device.EndGeometryJob(draw.handle);
        return;
    }
    DynamicVBOChunkHandle chunk;
    // From here on the jobs belong to the workers, and ExecuteBatchJob frees them; their contents
    // must not be touched again.
    device.ScheduleGeometryJobsWithDependency(&ExecuteBatchJob, draw.jobs.data(), int32_t(draw.jobs.size()),
                                              kDynamicVBOTriangles, &chunk);
    device.EndGeometryJob(draw.handle);
    if (properties != nullptr)
        device.SetShaderPropertiesOther(*properties);
    DynamicVBO* vbo = device.GetDynamicVBO();
    // Covers the whole chunk, from vertex and index 0 to the totals of all jobs.
    const DynamicVBODrawParams range{draw.stride, 0, draw.vertices, 0, draw.indices};
    if (vbo != nullptr)
        vbo->DrawChunk(chunk, channels, draw.channelMask, declaration, &range);
}
} // namespace

// Packs the items into as few draws as the vertex and job limits allow without reordering them.
// Each pass of the outer loop makes one draw and consumes at least one item: an empty draw accepts
// any sprite below the limit, and a larger one is drawn alone and stepped over.
void SpriteRenderer::RenderMultiple(const BatchInstance* items, uint32_t count,
                                    const ChannelAssigns& channels, bool)
{
    GfxDevice& device = GetGfxDevice();
    // Each item's matrix is applied while its vertices are written, so the device must not
    // transform them again.
    device.SetWorldMatrix(Matrix4x4f());
    const uint32_t channelMask = GetSpriteChannelMask(channels.GetTargetMask());
    const uint32_t stride = GetSpriteVertexSize(channelMask);
    VertexDeclaration* declaration = SpriteDeclaration(device, channelMask, channels);
    // The first item's sheet serves the whole run, so the caller must only group renderers whose
    // properties match.
    const ShaderPropertySheet* properties =
        count > 0 ? static_cast<SpriteRenderer*>(items[0].renderer)->GetCustomProperties() : nullptr;
    dynamic_array<GeometryJobData> jobs(kMemTempAlloc);
    jobs.reserve(kJobsPerDraw);
    uint32_t next = 0;
    while (next < count)
    {
        SpriteDraw draw{jobs};
        draw.handle = device.AllocateGeometryJobHandle();
        draw.stride = stride;
        draw.channelMask = channelMask;
        for (; next < count && draw.JobCount() < kJobsPerDraw; ++next)
        {
            auto& renderer = *static_cast<SpriteRenderer*>(items[next].renderer);
            SharedSpriteRenderData* data = renderer.AcquireSpriteData();
            if (data == nullptr)
                continue;
            const auto spriteVertices = uint32_t(data->vertices.size());
            if (spriteVertices >= kMaxBatchVertices)
            {
                // No batch can hold it: it is drawn on its own, in its place in the run.
                if (draw.vertices == 0)
                {
                    // Nothing has been appended at this point, so no earlier item is overtaken. In
                    // a run of small, huge, small, the first pass draws the small one and stops,
                    // the second draws the huge one here, and the third takes the last.
                    renderer.DrawAloneInRun(*data, items[next].matrix, channelMask, channels);
                    // The break below skips the loop's own increment.
                    ++next;
                }
                // The reference is returned whether or not the sprite was drawn; if it was not,
                // the next pass acquires it again.
                data->Release();
                break;
            }
            // The total stays strictly below the limit. A sprite that does not fit is left for the
            // next draw, which starts empty and can take it.
            if (draw.vertices + spriteVertices >= kMaxBatchVertices)
            {
                data->Release();
                break;
            }
            draw.Append(data, renderer, items[next].matrix);
        }
        // The last job is usually only partly filled and would otherwise never be scheduled.
        draw.Close();
        DrawBatch(device, draw, channels, declaration, properties);
        // Drops the entries only; the jobs themselves have already been passed on or released by
        // DrawBatch.
        jobs.clear();
    }
}

Orvel::Material* SpriteRenderer::GetDefaultMaterial()
{
    // Looked up on first need, so a game without sprites never loads the sprite shader.
    if (!s_DefaultMaterialLooked)
        LoadDefaultMaterial();
    return s_DefaultMaterial;
}

void SpriteRenderer::LoadDefaultMaterial()
{
    // Set before the lookup, so a missing resource is not searched for again until
    // ForgetDefaultMaterial.
    s_DefaultMaterialLooked = true;
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    Object* object = resources != nullptr
                         ? resources->GetResource(Orvel::Material::kClassID, "Sprites-Default.mat")
                         : nullptr;
    // The class is checked because the result is cast without any further test.
    s_DefaultMaterial = object != nullptr && object->GetClassID() == Orvel::Material::kClassID
                            ? static_cast<Orvel::Material*>(object)
                            : nullptr;
}

// Clears the pointer without freeing the material. After an engine restart in the same process,
// the next request looks it up afresh.
void SpriteRenderer::ForgetDefaultMaterial()
{
    s_DefaultMaterial = nullptr;
    s_DefaultMaterialLooked = false;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

void RegisterClass_SpriteRenderer()
{
    // The base class must be registered before a class that names it as its parent.
    if (Object::ClassIDToClassInfo(Renderer::kClassID) == nullptr)
        RegisterClass_Renderer();
    Object::RegisterClass(SpriteRenderer::kClassID, Renderer::kClassID, "SpriteRenderer",
                          sizeof(SpriteRenderer), &ProduceObject<SpriteRenderer>, false);
}

void InitializeSpriteRendererClass()
{
    InitializeSpriteRendererAnimationBinding();
}

void CleanupSpriteRendererClass()
{
    CleanupSpriteRendererAnimationBinding();
    SpriteRenderer::ForgetDefaultMaterial();
}
