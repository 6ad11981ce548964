/*
 * Draws renderers through their materials' meta passes to make albedo and emission images in CPU
 * memory, and can then dilate and halve them. A request is checked, its records are drawn twice
 * into a temporary target, and the target is read back and reordered; the result goes to the
 * caller's buffer either as it is or through the post-processing. The drawing steps hand their
 * settings on through shared state: global shader properties are set before the records, and the
 * lightmap scale and offset before each record's slots. Drawing stays on the calling thread, while
 * post-processing may run on job workers that read the caller's local arrays, so a fence is waited
 * on before those arrays go away.
 */
#include "Runtime/GI/Enlighten/GIAlbedoRendering.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GI/Enlighten/GIAlbedoPostProcess.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <cstring>

namespace
{
// Besides picking the kind of temporary target, the value decides two things in the draws: kAlbedo
// switches the albedo term on whatever the flags say, and kEmission leaves out materials that
// EmitsFor rejects.
enum class GIOutput
{
    kAlbedo,
    kEmission,
};

constexpr float kMaxOutputValue = 0.97f;

StaticPropertyName s_MetaVertexControl("orvel_MetaVertexControl");
StaticPropertyName s_MetaFragmentControl("orvel_MetaFragmentControl");
StaticPropertyName s_OneOverOutputBoost("orvel_OneOverOutputBoost");
StaticPropertyName s_MaxOutputValue("orvel_MaxOutputValue");
StaticPropertyName s_UseLinearSpace("orvel_UseLinearSpace");

// Writes to the same global pass context that DrawSlot later gives to SetPassForSubShader, so it
// has to run before the first slot is drawn.
void SetGlobalMetaProperties(int32_t metaFlags, GIOutput output)
{
    ShaderPropertySheet& globals = GetGlobalPassContext().properties;
    // Exactly one of the first two components is 1: (1, 0) with the first UV set's flag, (0, 1)
    // without it.
    const bool firstUVSet = (metaFlags & kGIMetaFirstUVSet) != 0;
    globals.SetVector(s_MetaVertexControl, Vector4f{firstUVSet ? 1.0f : 0.0f, firstUVSet ? 0.0f : 1.0f, 0, 0},
                      false);
    // The two terms are not exclusive. An albedo request with metaFlags 0 gives (1, 0), and one
    // that also carries kGIMetaBakedEmission gives (1, 1).
    const bool albedo = (metaFlags & kGIMetaAlbedo) != 0 || output == GIOutput::kAlbedo;
    const bool emission = (metaFlags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0;
    globals.SetVector(s_MetaFragmentControl, Vector4f{albedo ? 1.0f : 0.0f, emission ? 1.0f : 0.0f, 0, 0},
                      false);
    // Without a settings object the boost counts as 1 and the output is not scaled; a boost of 2
    // sends 0.5.
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    const float boost = settings != nullptr ? settings->m_GISettings.m_AlbedoBoost : 1.0f;
    globals.SetFloat(s_OneOverOutputBoost, 1.0f / boost, false);
    globals.SetFloat(s_MaxOutputValue, kMaxOutputValue, false);
    globals.SetFloat(s_UseLinearSpace, GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f, false);
}

// The black flag overrides both emit bits. Otherwise one matching pair is enough: a material that
// only emits realtime is refused when metaFlags asks for baked emission alone, and accepted when
// it asks for both.
bool EmitsFor(const Orvel::Material& material, int32_t metaFlags)
{
    const uint32_t bits = material.GetLightmapFlags();
    if ((bits & kGIEmissionBlack) != 0)
        return false;
    return ((metaFlags & kGIMetaRealtimeEmission) != 0 && (bits & kGIEmitsRealtime) != 0) ||
           ((metaFlags & kGIMetaBakedEmission) != 0 && (bits & kGIEmitsBaked) != 0);
}

// The result may be null, which DrawSlot answers with the default material.
Orvel::Material* ResolveMaterial(PPtr<Orvel::Material> material)
{
    return static_cast<Orvel::Material*>(
        DereferenceInstanceIDOfClass(material.GetInstanceID(), Orvel::Material::kClassID));
}

// One material slot of a renderer with the material's meta pass, or the
// default meta material's when the slot's has none.
void DrawSlot(Orvel::Material* material, const Mesh& mesh, const Mesh* additional, int32_t subMesh,
              int32_t metaFlags, GIOutput output)
{
    Vesperine::Pass* pass = nullptr;
    int32_t passIndex = -1;
    // The null test has to come first. FindMetaPass takes a null material to mean the default
    // shader and can succeed for it, which would leave a null material to be dereferenced below.
    if (material == nullptr || !FindMetaPass(material, pass, passIndex))
    {
        // From here on the default material replaces the slot's own entirely, so the emission test
        // below reads the default's flags too.
        material = Orvel::Material::GetStandardDefault();
        if (material == nullptr || !FindMetaPass(material, pass, passIndex))
        {
            ConsolePrintf("GI: material does not have Meta pass, and could not find default material. Object "
                          "will not be affecting GI.\n");
            return;
        }
    }
    // A slot skipped here leaves its texels at the clear's zero alpha unless another draw covers
    // them, and dilation treats such texels as empty.
    if (output == GIOutput::kEmission && !EmitsFor(*material, metaFlags))
        return;
    // passIndex counts within the active sub-shader, where FindMetaPass searched, so the same
    // sub-shader index must be given here. GetShader is not null at this point, because
    // FindMetaPass fails for a material without a shader.
    const ChannelAssigns* channels = material->SetPassForSubShader(
        passIndex, GetGlobalPassContext(), material->GetShader()->GetActiveSubShaderIndex());
    if (channels == nullptr)
        return;
    // The vertex buffers are picked by the channels the pass reads, so the pass must be set before
    // they are requested.
    MeshBuffers buffers;
    if (!mesh.GetMeshBuffers(buffers, channels->GetTargetMask(), additional))
        return;
    DrawMeshBuffersSubMesh(buffers, mesh, *channels, subMesh);
}

// The record holds only an instance ID, looked up again on every draw. A renderer that is gone, or
// has no mesh or no materials, is skipped without failing the image.
void DrawRenderer(const GIRendererRecord& record, int32_t metaFlags, GIOutput output)
{
    MeshRenderer* renderer = FindMeshRendererByInstanceID(record.instanceID);
    if (renderer == nullptr)
        return;
    const Mesh* mesh = renderer->GetCachedMesh();
    if (mesh == nullptr || renderer->GetMaterialCount() == 0)
        return;
    const Mesh* additional = renderer->GetAdditionalVertexStreamsMesh();
    // This is device state rather than an argument of the draw, so it is set once here and holds
    // for all the slots below.
    SetGILightmapScaleOffsets(record.lightmapST[0], record.lightmapST[1], record.lightmapST[2],
                              record.lightmapST[3]);
    for (int32_t slot = 0; slot < renderer->GetMaterialCount(); ++slot)
    {
        // A slot naming no sub-mesh draws nothing, as on the forward path (the
        // mesh drawing would draw the last sub-mesh in its place).
        const int32_t subMesh = renderer->GetSubsetIndex(slot);
        if (subMesh < 0 || size_t(subMesh) >= mesh->GetSubMeshCount())
            continue;
        DrawSlot(ResolveMaterial(renderer->GetMaterial(slot)), *mesh, additional, subMesh, metaFlags, output);
    }
}

// With null records or a count of 0 nothing is drawn, and the request can still succeed with an
// image that is empty throughout.
void DrawAllRenderers(const GIRendererRecord* records, int32_t recordCount, int32_t metaFlags,
                      GIOutput output)
{
    SetGlobalMetaProperties(metaFlags, output);
    for (int32_t i = 0; records != nullptr && i < recordCount; ++i)
        DrawRenderer(records[i], metaFlags, output);
}

// Draws the renderers into a temporary target of the image's size and reads
// it back as R, G, B, A bytes. False when no target is available.
bool RenderIntoImage(ImageReference& image, const GIRendererRecord* records, int32_t recordCount,
                     int32_t metaFlags, GIOutput output)
{
    GfxDevice& device = GetGfxDevice();
    // Only a frame begun here is ended here, on the failure exit as well as the normal one; a
    // caller already inside a frame finds it still open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    RenderBufferManager* pool = GetRenderBufferManager();
    const int32_t readWrite = output == GIOutput::kEmission ? 1 : 0;
    RenderTexture* target =
        pool != nullptr ? pool->GetTempBuffer(image.width, image.height, 0, 0, 0, readWrite, 1) : nullptr;
    // A target the device cannot bind would leave the draws and the read-back
    // on the back buffer; one made smaller than asked would be read past its edges.
    if (target == nullptr || !RenderTexture::SetActive(target, 0, -1) || !target->IsCreated() ||
        target->GetDataWidth() != image.width || target->GetDataHeight() != image.height)
    {
        // Undoes just what has been done so far. The matrices and the wireframe setting have not
        // been touched yet, so they need no restoring on this path.
        if (target != nullptr)
            pool->ReleaseTempBuffer(target);
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    // The alpha must start at 0: the dilation takes alpha 0 to mean that no chart covers the
    // texel, and fills only those.
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);

    // The three matrices belong to whoever drew before, so they are kept and put back after the
    // read-back.
    const Matrix4x4f world = device.GetWorldMatrix();
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    Matrix4x4f ortho, identity;
    // Maps the unit square onto the whole target: with the identity view and world, x = 0.25 lies
    // a quarter of the way across whatever the image's width.
    ortho.SetOrtho(0, 1, 0, 1, -1, 1);
    identity.SetIdentity();
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);

    DrawAllRenderers(records, recordCount, metaFlags, output);
    // Conservative rasterisation is not available: a wireframe pass adds the
    // texels of charts thinner than a texel. A device that does not take the
    // setting (GL ES) repeats the first pass; it draws it all the same, as
    // the threaded device's client cannot tell which kind it stands for, and
    // a threaded run must make the calls a direct one makes.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    DrawAllRenderers(records, recordCount, metaFlags, output);
    device.SetWireframe(wireframe);

    // The read-back has to happen while the target is still active and before it returns to the
    // pool. Its result is kept rather than tested at once, so that the restoring below runs after
    // a failure too.
    const bool readBack = device.ReadbackImage(image, 0, 0, image.width, image.height, 0, 0);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    pool->ReleaseTempBuffer(target);
    if (beganFrame)
        device.EndFrame();
    // The whole buffer is treated as one run of pixels, which holds because ReadGIImage makes the
    // rows exactly width * 4 bytes. The bytes 255, 10, 20, 30 become 10, 20, 30, 255.
    ReorderARGBToRGBA(image.data, size_t(image.width) * size_t(image.height));
    RenderTexture::SetActive(nullptr);
    return readBack;
}

// The read-back image of one output (width x height pixels of R, G, B, A
// bytes) in pixels: false when it could not be made.
bool ReadGIImage(GIOutput output, int32_t width, int32_t height, const GIRendererRecord* records,
                 int32_t recordCount, int32_t metaFlags, dynamic_array<uint8_t>& pixels)
{
    // A successful read-back writes every pixel.
    if (!pixels.resize_uninitialized(size_t(width) * size_t(height) * 4))
        return false;
    // The image works directly on the array's memory, so the array must not be resized while the
    // image is in use.
    ImageReference image(kTexFormatARGB32, width, height, width * 4, pixels.data());
    return RenderIntoImage(image, records, recordCount, metaFlags, output);
}

// The destination's size depends on postProcess. For 512 x 256 and one halving it receives 256 x
// 128 x 4 = 131072 bytes with post-processing, but the full 524288 without.
bool RenderGIImage(GIOutput output, int32_t width, int32_t height, const GIRendererRecord* records,
                   int32_t recordCount, uint8_t* destination, int32_t downsampleCount, int32_t dilationPasses,
                   int32_t metaFlags, bool postProcess, const TexelGroupMap* texelGroups)
{
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    if (!ReadGIImage(output, width, height, records, recordCount, metaFlags, pixels))
        return false;
    if (!postProcess)
    {
        // downsampleCount, dilationPasses and the texel groups have no effect on this path.
        std::memcpy(destination, pixels.data(), pixels.size());
        return true;
    }
    // Post-processing on this thread is shared with the job queue's workers
    // in bands of rows; a band much shorter costs more to hand out than it saves.
    constexpr int32_t kRowsPerBand = 32;
    // The division rounds up: a height of 100 gives 131 / 32 = 4 bands of 25 rows. Up to 32 rows
    // give a single band, which the dilation runs directly without scheduling a job.
    return PostProcessGIImageInBands(pixels.data(), width, height, destination, downsampleCount,
                                     dilationPasses, texelGroups, (height + kRowsPerBand - 1) / kRowsPerBand);
}

// A zero-sized request would get a temporary target of the camera's size.
bool IsDrawableRequest(int32_t width, int32_t height, const uint8_t* destination)
{
    // Negative sizes must be stopped here as well, since the sizes are later converted to size_t,
    // where -1 would become an enormous count.
    return width > 0 && height > 0 && destination != nullptr;
}

bool HasAlbedoDevice()
{
    const GfxDevice* device = PeekGfxDevice();
    if (device == nullptr || device->GetRenderer() == kGfxRendererNone)
    {
        ORVEL_LOG_ERROR("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    return true;
}

// Lives on the stack of RenderGIAlbedoAndEmission and only borrows its pointers, so the struct,
// the image and the texel groups must all outlast the job.
struct PostProcessJob
{
    const uint8_t* image;
    int32_t width, height;
    uint8_t* destination;
    int32_t downsampleCount, dilationPasses;
    const TexelGroupMap* texelGroups;
    // Written by the worker and read by the scheduling thread only after SyncFence, which is what
    // orders the two accesses.
    bool done;
};

// Uses the single-band form, so the job schedules no jobs of its own and does not wait on a fence
// inside a worker.
void RunPostProcessJob(void* data)
{
    PostProcessJob& job = *static_cast<PostProcessJob*>(data);
    job.done = PostProcessGIImage(job.image, job.width, job.height, job.destination, job.downsampleCount,
                                  job.dilationPasses, job.texelGroups);
}
} // namespace

bool RenderGIAlbedo(int32_t width, int32_t height, const GIRendererRecord* records, int32_t recordCount,
                    uint8_t* destination, int32_t downsampleCount, int32_t dilationPasses, int32_t metaFlags,
                    bool postProcess, const TexelGroupMap* texelGroups)
{
    if (!HasAlbedoDevice() || !IsDrawableRequest(width, height, destination))
        return false;
    // False from any step means the destination was not written, because the copy into it comes
    // last, after everything that can fail.
    return RenderGIImage(GIOutput::kAlbedo, width, height, records, recordCount, destination, downsampleCount,
                         dilationPasses, metaFlags, postProcess, texelGroups);
}

// metaFlags must hold the realtime or the baked emission flag. With neither, EmitsFor refuses
// every material and the image stays as it was cleared.
bool RenderGIEmission(int32_t width, int32_t height, const GIRendererRecord* records, int32_t recordCount,
                      uint8_t* destination, int32_t downsampleCount, int32_t dilationPasses,
                      int32_t metaFlags, bool postProcess, const TexelGroupMap* texelGroups)
{
    if (PeekGfxDevice() == nullptr || !IsDrawableRequest(width, height, destination))
        return false;
    return RenderGIImage(GIOutput::kEmission, width, height, records, recordCount, destination,
                         downsampleCount, dilationPasses, metaFlags, postProcess, texelGroups);
}

bool RenderGIAlbedoAndEmission(int32_t width, int32_t height, const GIRendererRecord* records,
                               int32_t recordCount, uint8_t* albedoDestination, uint8_t* emissionDestination,
                               int32_t emissionFlags, int32_t downsampleCount, int32_t dilationPasses,
                               const TexelGroupMap* texelGroups)
{
    if (!HasAlbedoDevice() || !IsDrawableRequest(width, height, albedoDestination))
        return false;
    dynamic_array<uint8_t> albedo(kMemTempAlloc);
    // The albedo must be completely read back before the job is scheduled, as the job reads this
    // array from another thread.
    if (!ReadGIImage(GIOutput::kAlbedo, width, height, records, recordCount, kGIMetaAlbedo, albedo))
        return false;
    // The albedo is dilated and halved on a worker while this thread draws
    // and reads back the emission.
    PostProcessJob job{albedo.data(),   width,          height,      albedoDestination,
                       downsampleCount, dilationPasses, texelGroups, false};
    JobFence fence;
    ScheduleJob(fence, &RunPostProcessJob, &job);
    // A missing emission destination counts as success. A failure is only noted, without
    // returning, because the job may still be reading albedo and job, which a return would
    // destroy.
    const bool emitted =
        emissionDestination == nullptr ||
        RenderGIImage(GIOutput::kEmission, width, height, records, recordCount, emissionDestination,
                      downsampleCount, dilationPasses, emissionFlags, true, texelGroups);
    // Must come before done is read and before the locals go out of scope. When the result is
    // false, one of the two destinations may still have been filled.
    SyncFence(fence);
    return job.done && emitted;
}

// Searches the active sub-shader from the last pass to the first, so the highest index wins: with
// meta passes at 1 and 3 it returns 3.
bool FindMetaPass(const Orvel::Material* material, Vesperine::Pass*& pass, int32_t& passIndex)
{
    // Both outputs are reset before anything can fail, so a caller may rely on null and -1 instead
    // of the return value, as GetMetaPassIndex does.
    pass = nullptr;
    passIndex = -1;
    // Only a null material falls back to the default shader; a material that has no shader fails
    // the search.
    const Shader* shader = material != nullptr ? material->GetShader() : Shader::GetDefault();
    const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // The count is tested before the active index is used, because a shader without sub-shaders
    // has none to look up.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return false;
    const Vesperine::SubShader& subShader = runtime->GetSubShader(shader->GetActiveSubShaderIndex());
    for (int32_t i = subShader.GetPassCount() - 1; i >= 0; --i)
    {
        if (subShader.GetPass(i)->lightMode == kLightModeMeta)
        {
            pass = subShader.GetPass(i);
            passIndex = i;
            return true;
        }
    }
    return false;
}

int32_t GetMetaPassIndex(const Orvel::Material* material)
{
    Vesperine::Pass* pass = nullptr;
    int32_t passIndex = -1;
    FindMetaPass(material, pass, passIndex);
    return passIndex;
}

// Gives both lightmap vectors the same value, so a meta pass finds the record's scale and offset
// whichever of the two it reads.
void SetGILightmapScaleOffsets(float scaleX, float scaleY, float offsetX, float offsetY)
{
    // The indices are kept across calls. While orvel_LightmapST has not been found, each call
    // repeats both lookups.
    static int32_t s_Index = -1, s_DynamicIndex = -1;
    if (s_Index < 0)
    {
        FindBuiltinVector("orvel_LightmapST", &s_Index);
        FindBuiltinVector("orvel_DynamicLightmapST", &s_DynamicIndex);
    }
    // If either name is unknown neither vector is written, and the draws go on with the values the
    // device already holds.
    if (s_Index < 0 || s_DynamicIndex < 0)
        return;
    const Vector4f value{scaleX, scaleY, offsetX, offsetY};
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.SetVector(s_Index, value);
    values.SetVector(s_DynamicIndex, value);
}
