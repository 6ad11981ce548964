/*
 * Keeps the list of halos and draws the visible ones as camera-facing fans in one call. Callers
 * add, update and delete records by handle; Render moves the records into view space, picks those
 * far enough in front of the camera and on a visible layer, splits them into geometry jobs and
 * waits for the jobs before drawing the chunk they filled. The jobs read the records and the drawn
 * indices through raw pointers, so neither vector may change between scheduling and that wait.
 * Create needs the render manager to exist, and Destroy must run while it still does.
 */
#include "Runtime/Camera/Extras/HaloManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Camera/Extras/FlareManager.h"
#include "Runtime/Camera/Extras/StaticVertexFormat.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kBuiltinHideFlags = 61;
constexpr int32_t kTriangleStrip = 1;

HaloManager* gHaloManager = nullptr;

// The point in view space, written out here so it inlines: it runs for every halo of every render.
Vector3f ToView(const Matrix4x4f& m, const Vector3f& p)
{
    return Vector3f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3),
                    m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3),
                    m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3));
}

uint8_t GammaByteToLinear(uint8_t byte)
{
    return uint8_t(std::lround(std::clamp(GammaToLinearSpace(byte / 255.0f), 0.0f, 1.0f) * 255.0f));
}
} // namespace

// Up to kHalosPerJob of the render's drawn halos, by index into the records;
// the header comes first, as the device writes the destination into it.
struct HaloManager::Job
{
    GeometryJobOutput output;
    const HaloRecord* records = nullptr;
    const uint32_t* drawn = nullptr;
    int32_t count = 0;
    bool linear = false;

    static void Run(void* data)
    {
        const Job& job = *static_cast<const Job*>(data);
        auto* out = static_cast<FlareVertex*>(job.output.vertices);
        if (out == nullptr)
            return;
        for (int32_t i = 0; i < job.count; ++i)
            WriteHaloVertices(job.records[job.drawn[i]], job.linear, out + i * kVerticesPerHalo);
    }
};

// Scales all four channels, alpha included, by f / 256, where f runs from 1 at one radius in front
// of the camera to 256 at two. With size 2 and viewZ -3, f is floor(382.5 - 255 + 0.5) + 1 = 129,
// and a channel of 255 becomes 255 * 129 >> 8 = 128. viewZ must be -size or lower, as Render's
// cull ensures: nearer than that, f leaves its range.
ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float viewZ, float size)
{
    // The camera looks down -z, so this is two radii away or farther. A size of 0 with viewZ at or
    // below 0 also leaves here, before the division.
    if (!(viewZ > -2.0f * size))
        return color;
    const uint32_t f = uint32_t(int32_t(std::floor(-viewZ * 255.0f / size - 255.0f + 0.5f)) + 1);
    // Red/blue and green/alpha are scaled as byte pairs of one word.
    const uint32_t bits = color.GetBits();
    // 255 * 256 still fits in 16 bits, so the lower product never carries into the upper one; the
    // second mask drops the upper product's low byte, which the shift brought down between the
    // two.
    const uint32_t rb = (((bits & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const uint32_t ga = ((((bits >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const uint32_t scaled = rb | (ga << 8);
    uint8_t bytes[4];
    std::memcpy(bytes, &scaled, sizeof(bytes));
    return ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
}

void WriteHaloVertices(const HaloRecord& halo, bool linearColorSpace, FlareVertex* out)
{
    const Vector3f& p = halo.viewPosition;
    const float s = halo.size;
    ColorRGBA32 color = FadeHaloColor(halo.color, p.z, s);
    if (linearColorSpace)
    {
        color.r = GammaByteToLinear(color.r);
        color.g = GammaByteToLinear(color.g);
        color.b = GammaByteToLinear(color.b);
    }
    // The centre sits a third of a radius nearer the camera than the rim. At the closest drawn
    // distance, z = -s, it is still in front of the camera at -0.667 * s.
    const FlareVertex centre{Vector3f(p.x, p.y, p.z + 0.333f * s), color, 0.5f, 0.5f};
    // Goes once around the square's eight points and repeats the first, so the last triangle
    // closes the fan.
    const float rim[9][4] = {{-s, 0, 0, 0.5f}, {-s, -s, 0, 0},  {0, -s, 0.5f, 0},
                             {s, -s, 1, 0},    {s, 0, 1, 0.5f}, {s, s, 1, 1},
                             {0, s, 0.5f, 1},  {-s, s, 0, 1},   {-s, 0, 0, 0.5f}};
    // As a strip, each run of rim, centre, next rim is a real triangle, eight in all, and the runs
    // with two centres have no area. The doubled centre at both ends joins one halo to the next
    // with such empty triangles: 2 + 9 * 2 + 1 = 21 vertices.
    int32_t n = 0;
    out[n++] = centre;
    out[n++] = centre;
    for (const auto& r : rim)
    {
        out[n++] = {Vector3f(p.x + r[0], p.y + r[1], p.z), color, r[2], r[3]};
        out[n++] = centre;
    }
    out[n++] = centre;
}

void HaloManager::Create()
{
    if (gHaloManager != nullptr)
        return;
    gHaloManager = new HaloManager();
    GetRenderManager()->AddCustomRenderable(gHaloManager, kRenderQueue);
}

void HaloManager::Destroy()
{
    if (gHaloManager == nullptr)
        return;
    // Unregistered before the delete, or the render manager would keep a pointer to a dead object.
    GetRenderManager()->RemoveCustomRenderable(gHaloManager);
    delete gHaloManager;
    gHaloManager = nullptr;
}

HaloManager::HaloManager() = default;

HaloManager::~HaloManager() = default;

HaloManager* HaloManager::Get()
{
    return gHaloManager;
}

int32_t HaloManager::AddHalo()
{
    HaloRecord record;
    // New records go to the end and erasing keeps the order, so the last handle is the highest.
    // The handle of a deleted last record is given out again: after 1, 2, 3 and DeleteHalo(3), the
    // next is 3. A caller must drop its handle once it has deleted the halo.
    record.handle = m_Records.empty() ? 1 : m_Records.back().handle + 1;
    m_Records.push_back(record);
    return record.handle;
}

void HaloManager::UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, int32_t layerMask,
                             float size)
{
    auto found = std::find_if(m_Records.begin(), m_Records.end(),
                              [handle](const HaloRecord& record) { return record.handle == handle; });
    if (found == m_Records.end())
        return;
    found->position = position;
    found->color = color;
    found->layerMask = layerMask;
    found->size = size;
}

void HaloManager::DeleteHalo(int32_t handle)
{
    auto found = std::find_if(m_Records.begin(), m_Records.end(),
                              [handle](const HaloRecord& record) { return record.handle == handle; });
    if (found != m_Records.end())
        m_Records.erase(found);
}

void HaloManager::AddCustomRenderNode(RenderNodeQueue& queue, uint32_t listIndex)
{
    RenderNode& node = queue.PushBackNode();
    node = RenderNode();
    node.listIndex = listIndex;
    node.reserved = 1;
    node.custom = this;
}

void HaloManager::Render(const CameraCullingOutput& culling, ShaderPassContext& context)
{
    if (m_Records.empty() || culling.replacementShader != nullptr)
        return;
    if (m_Material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperIfExists();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Halo") : nullptr;
        if (shader != nullptr)
            m_Material = Orvel::Material::CreateMaterial(shader, kBuiltinHideFlags);
    }
    Shader* shader = m_Material != nullptr ? m_Material->GetShader() : nullptr;
    Camera* camera = GetRenderManager()->GetCurrentCamera();
    if (shader == nullptr || camera == nullptr)
        return;
    const int32_t subShader = shader->GetActiveSubShaderIndex();
    const uint32_t cullingMask = camera->GetCullingMask();
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;

    m_Drawn.clear();
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        HaloRecord& halo = m_Records[i];
        halo.viewPosition = ToView(worldToCamera, halo.position);
        // A halo must be at least its own radius in front of the camera: with size 2, z = -2 is
        // drawn and z = -1.9 is not. FadeHaloColor relies on this.
        if (halo.viewPosition.z <= -halo.size && (uint32_t(halo.layerMask) & cullingMask) != 0)
            m_Drawn.push_back(uint32_t(i));
    }
    if (m_Drawn.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    // Rounded up: 130 halos make (130 + 63) / 64 = 3 jobs of 64, 64 and 2, with 2730 vertices
    // together.
    const size_t jobCount = (m_Drawn.size() + kHalosPerJob - 1) / kHalosPerJob;
    // Sized before the loop, since the job data below keeps pointers to the outputs inside m_Jobs.
    m_Jobs.resize(jobCount);
    m_JobData.assign(jobCount, GeometryJobData());
    uint32_t vertices = 0;
    for (size_t j = 0; j < jobCount; ++j)
    {
        Job& job = m_Jobs[j];
        const size_t first = j * kHalosPerJob;
        job.output = GeometryJobOutput();
        job.records = m_Records.data();
        job.drawn = m_Drawn.data() + first;
        job.count = int32_t(std::min<size_t>(kHalosPerJob, m_Drawn.size() - first));
        job.linear = linear;
        GeometryJobData& data = m_JobData[j];
        data.handle = device.AllocateGeometryJobHandle();
        data.output = &job.output;
        data.vertexStride = sizeof(FlareVertex);
        data.vertexCount = uint32_t(job.count) * kVerticesPerHalo;
        vertices += data.vertexCount;
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleGeometryJobsWithDependency(&Job::Run, m_JobData.data(), int32_t(jobCount), kTriangleStrip,
                                              &chunk);
    // The jobs read the records: they end before anything here can change them.
    device.EndGeometryJob(m_JobData[0].handle);

    DeviceMatricesState saved(device);
    Matrix4x4f identity;
    identity.SetIdentity();
    // The vertices are already in view space, so the view matrix must not move them again.
    device.SetViewMatrix(identity);
    const ChannelAssigns* channels = m_Material->SetPassForSubShader(0, context, subShader);
    DynamicVBO* vbo = device.GetDynamicVBO();
    if (channels == nullptr || vbo == nullptr)
        return;
    static StaticVertexFormat format(13);
    DynamicVBODrawParams params;
    params.stride = sizeof(FlareVertex);
    params.vertexCount = vertices;
    vbo->DrawChunk(chunk, *channels, channels->GetTargetMask(),
                   format.Get().GetVertexDeclaration(device, channels->GetTargetMask()), &params);
}
